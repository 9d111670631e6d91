/*
 * Tests splitLines and joinLines. splitLines ends a line at CR LF or a lone CR, keeps a lone LF
 * inside its line, adds no line after a final break and stops at the first NUL. joinLines ends
 * every line, the last included, with CR LF, so the two round-trip.
 */
#include "common/text_list.h"

#include <gtest/gtest.h>

namespace vertix {
namespace {

using Lines = std::vector<std::string>;

TEST(TextList, SplitsAtCarriageReturns) {
    const struct {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"empty", "", {}},
        {"one line", "a", {"a"}},
        {"final CR LF adds no line", "a\r\nb\r\n", {"a", "b"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"lone CR", "a\rb", {"a", "b"}},
        {"lone LF stays", "a\nb\r\nc", {"a\nb", "c"}},
        {"LF after break starts next line", "a\r\n\nb", {"a", "\nb"}},
        {"empty line kept", "a\r\n\r\nb", {"a", "", "b"}},
        {"only a break", "\r\n", {""}},
        {"two CRs", "\r\r", {"", ""}},
        {"NUL ends the text", std::string("a\r\nb\0c\r\nd", 10), {"a", "b"}},
        {"NUL at the start", std::string("\0a", 2), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << c.name;
}

TEST(TextList, JoinsEveryLineWithCrLf) {
    EXPECT_EQ(joinLines({}), "");
    EXPECT_EQ(joinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(splitLines(joinLines({"x", "y\nz"})), (Lines{"x", "y\nz"}));
}

TEST(TextList, TakesHugeInput) {
    const std::string text(1000000, '\r');
    // A million lone CRs give a million empty lines.
    EXPECT_EQ(splitLines(text).size(), 1000000u);
}

} // namespace
} // namespace vertix
