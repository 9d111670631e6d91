/*
 * Keeps the estimate's settings and each row's settings inside the ordinary file format. The
 * estimate's settings are written as a specification with an empty title, the marker and
 * "=key=value" pairs. A row's settings are hidden cells "=key=value" after its last column. The
 * producer writes both with settingsSpecification and rowSettingCell. The reader takes them back
 * with readSettingsSpecification and takeRowSettings. Keys and values pass through percentEncode
 * on the way out and percentDecode on the way in.
 */
#include "documents/estimate_file_settings.h"

#include <algorithm>
#include <utility>

namespace vertix {

namespace {

void appendPairs(std::string& out, const KeyValues& values) {
    for (const auto& [key, value] : values) {
        out += '=';
        out += percentEncode(key);
        out += '=';
        out += percentEncode(value);
    }
}

// "=key=value": one "=" in front and exactly one between; an empty key is no setting.
bool readRowSettingCell(std::string_view cell, KeyValues& settings) {
    // "=a=b" is read as a→b. "=a" (no second '='), "==b" (empty key) and "=a=b=c" (a third '=')
    // are left as ordinary hidden cells.
    if (cell.size() < 2 || cell.front() != '=')
        return false;
    cell.remove_prefix(1);
    const std::size_t separator = cell.find('=');
    if (separator == 0 || separator == std::string_view::npos ||
        cell.find('=', separator + 1) != std::string_view::npos)
        return false;
    settings[percentDecode(cell.substr(0, separator))] = percentDecode(cell.substr(separator + 1));
    return true;
}

} // namespace

std::string settingsSpecification(const KeyValues& settings) {
    if (settings.empty())
        return {};
    std::string specification = "=";
    specification += kSettingsMarker;
    appendPairs(specification, settings);
    return specification;
}

bool readSettingsSpecification(std::string_view specification, KeyValues& settings) {
    const std::string prefix = "=" + std::string(kSettingsMarker);
    // After the prefix there must be nothing or an '=', so a field that only starts with the
    // marker is not taken as settings.
    if (specification.substr(0, prefix.size()) != prefix)
        return false;
    std::string_view rest = specification.substr(prefix.size());
    if (!rest.empty() && rest.front() != '=')
        return false;
    // Fields come in pairs; a last key without its value reads as an empty value.
    while (!rest.empty()) {
        rest.remove_prefix(1);
        const std::size_t keyEnd = std::min(rest.find('='), rest.size());
        const std::string_view key = rest.substr(0, keyEnd);
        rest.remove_prefix(keyEnd);
        std::string_view value;
        if (!rest.empty()) {
            rest.remove_prefix(1);
            const std::size_t valueEnd = std::min(rest.find('='), rest.size());
            value = rest.substr(0, valueEnd);
            rest.remove_prefix(valueEnd);
        }
        if (!key.empty())
            settings[percentDecode(key)] = percentDecode(value);
    }
    return true;
}

std::string rowSettingCell(std::string_view key, std::string_view value) {
    std::string cell = "=";
    cell += percentEncode(key);
    cell += '=';
    cell += percentEncode(value);
    return cell;
}

bool takeRowSettings(TextTable::Row& row, std::size_t columns, KeyValues& settings) {
    // Without columns a row's cells go into the standard ones: none of them is hidden.
    if (columns == 0)
        return false;
    // kept marks where the next hidden non-settings cell goes. With 2 columns, the row [a, b, x,
    // =k=v, y] becomes [a, b, x, y], settings gets k→v, and the result is true.
    std::size_t kept = columns;
    for (std::size_t c = columns; c < row.size(); ++c)
        if (!readRowSettingCell(row[c], settings)) {
            if (kept != c)
                row[kept] = std::move(row[c]);
            ++kept;
        }
    const bool taken = kept < row.size();
    // The row is resized only when it had cells past the columns, so a short row is never padded.
    if (row.size() > columns)
        row.resize(kept);
    return taken;
}

} // namespace vertix
