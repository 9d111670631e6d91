#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace vertix {

// One value of the shared store: none, an integer, a double or a text.
using SharedValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// The store of named values that the parts of the program share. There is one per program
// (the main window builds it); it is passed to whoever needs it, never reached globally.
// Names are compared after turning A-Z into a-z; other bytes, Cyrillic included, as they are.
class SharedValues {
public:
    void set(std::string_view name, SharedValue value);
    // A name never written reads as none.
    const SharedValue& get(std::string_view name) const;
    // The value as text: a double by the number-to-text rule, an integer in decimal, none as
    // no value.
    std::optional<std::string> text(std::string_view name) const;

private:
    static std::string key(std::string_view name);
    std::unordered_map<std::string, SharedValue> m_values;
};

} // namespace vertix
