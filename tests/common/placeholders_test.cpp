/*
 * Tests fillPlaceholders: %N with one digit from 1 to the value count becomes the Nth value. Any
 * other '%', %0, a place past the values or one followed by another digit stays as written, and
 * inserted text is not scanned again.
 */
#include "common/placeholders.h"

#include <gtest/gtest.h>

namespace vertix {
namespace {

TEST(Placeholders, FillsEachNumberedPlaceOnce) {
    const struct {
        const char* name;
        const char* pattern;
        const char* filled;
    } cases[] = {
        {"every place", "(%1+%2x%3)", "(a+bbx)"},
        {"a place used twice", "%2 and %2", "bb and bb"},
        {"percent before a blank", "18% %1", "18% a"},
        {"percent at the end", "%1%", "a%"},
        {"place beyond the values", "%4%0", "%4%0"},
        {"another digit follows", "%12 %1", "%12 a"},
        {"an empty value", "%3%1", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillPlaceholders(c.pattern, {"a", "bb", ""}), c.filled) << c.name;
    EXPECT_EQ(fillPlaceholders("%1-%2", {"%2", "x"}), "%2-x") << "an inserted %2 stays";
}

} // namespace
} // namespace vertix
