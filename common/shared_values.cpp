/*
 * Keeps named values in one map whose keys are the names lowered in ASCII, so set, get and text
 * all reach the same entry whatever the letter case of the name.
 */
#include "common/shared_values.h"

#include "common/ascii.h"
#include "common/number_text.h"

namespace vertix {

// Every write and lookup goes through this key, so "Total" and "TOTAL" name one entry.
std::string SharedValues::key(std::string_view name) {
    return lowerAscii(name);
}

void SharedValues::set(std::string_view name, SharedValue value) {
    m_values[key(name)] = std::move(value);
}

const SharedValue& SharedValues::get(std::string_view name) const {
    // A static empty value lets get hand back a reference for unknown names that stays valid for
    // the program's life.
    static const SharedValue none;
    const auto it = m_values.find(key(name));
    return it == m_values.end() ? none : it->second;
}

std::optional<std::string> SharedValues::text(std::string_view name) const {
    const SharedValue& value = get(name);
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value))
        return numberToText(*d);
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    return std::nullopt;
}

} // namespace vertix
