#pragma once

#include "common/key_values.h"
#include "common/text_table.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// Where an estimate file keeps settings so that it still reads, by the format's own rule, as
// the same columns and rows:
//
// - The estimate's settings are one more column specification at the end of line 1, with an
//   empty title (which adds no column): "=vertix=key=value=key=value" (then ";" as after every
//   specification). The field after the empty title marks it as ours; a specification with an
//   empty title and any other second field is not read as settings.
// - A row's settings are cells after the row's last column (which the format keeps with the row
//   but neither shows nor saves), one per key: "=key=value". A cell beyond the columns that does
//   not start with "=" and hold a second "=" stays an ordinary hidden cell.
//
// Keys and values are percent-encoded (percentEncode), so they never hold ";", "=", "#" or a
// line break and the format's cutting leaves them whole. Settings are written only when there
// are any: an estimate without them is written byte for byte as before.
inline constexpr std::string_view kSettingsMarker = "vertix";

// The specification for the estimate's settings, without the ";" after it; empty for none.
std::string settingsSpecification(const KeyValues& settings);
// Reads a specification with an empty title into `settings` when it is ours; false otherwise.
bool readSettingsSpecification(std::string_view specification, KeyValues& settings);

// The hidden cell for one row setting.
std::string rowSettingCell(std::string_view key, std::string_view value);
// Takes the settings cells beyond the first `columns` cells out of the row into `settings`;
// other hidden cells stay in the row in their order. Returns whether any was taken.
bool takeRowSettings(TextTable::Row& row, std::size_t columns, KeyValues& settings);

} // namespace vertix
