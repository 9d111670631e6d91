/*
 * Builds a line by copying the pattern byte by byte and putting the matching value in place of
 * each "%k" placeholder. Room for the whole result is reserved before copying begins.
 */
#include "common/placeholders.h"

#include "common/ascii.h"

namespace vertix {

std::string fillPlaceholders(std::string_view pattern,
                             std::initializer_list<std::string_view> values) {
    // The reservation assumes each value is used once; a value used twice only makes the string
    // grow past it.
    std::size_t size = pattern.size();
    for (const std::string_view value : values)
        size += value.size();
    std::string line;
    line.reserve(size);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Worked cases with two values: "%2" at the end matches; "%3" and "%0" are copied as they
        // are; "%21" is copied too because a digit follows.
        const bool isPlaceholder = pattern[i] == '%' && next >= '1' &&
                                   static_cast<std::size_t>(next - '0') <= values.size() &&
                                   !(i + 2 < pattern.size() && isAsciiDigit(pattern[i + 2]));
        if (isPlaceholder) {
            line += values.begin()[next - '1'];
            // Skips the digit just consumed so it is not copied after the value.
            ++i;
        } else {
            line += pattern[i];
        }
    }
    return line;
}

} // namespace vertix
