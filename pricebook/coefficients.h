#pragma once

#include "common/cp1251.h"
#include "common/text_table.h"

#include <optional>
#include <string>
#include <string_view>

namespace vertix {

// The base price of an item of quantity X is a + b * X thousand roubles.
struct CoefficientPair {
    std::optional<std::string> a;
    std::optional<std::string> b;
};

// a from column 2s, b from column 2s + 1, both from row `item` of the coefficient table. A cell
// inside the table gives its text, possibly empty; outside (a negative index, or past the last
// row or column, as for the last section, which has no columns) it gives no value.
CoefficientPair lookupCoefficients(const TextTable& table, long long section, long long item);

// "b present": the b text compares greater than "0", byte by byte as unsigned values after a-z
// are mapped to A-Z, a text that ends first being the smaller. A text comparison, not a numeric
// one: "", "0" and "-1" are not present, "0.0" and "1.140" are.
bool isCoefficientPresent(std::string_view bText);

inline constexpr std::string_view kUnitPerSize = "км (мВт)"_w;
inline constexpr std::string_view kUnitPerObject = "объект"_w;
inline constexpr std::string_view kUnitHeatPower = "кВт/час"_w;     // section index 4
inline constexpr std::string_view kUnitConsumers = "потребитель"_w; // section index 14

// The word the item's quantity is counted in. An item whose b is present is priced per
// unit of size (length or power), any other per object; two sections count their own units.
std::string_view quantityUnitLabel(long long section, std::string_view bText);

// The same for item `item` of a section, its b read from the coefficient table; a b that has no
// value counts as the empty text.
std::string_view quantityUnitLabel(const TextTable& table, long long section, long long item);

} // namespace vertix
