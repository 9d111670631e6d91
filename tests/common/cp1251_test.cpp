/*
 * Tests the Windows-1251 conversions: the _w literal gives code-page bytes at compile time, and
 * converting to UTF-8 and back keeps every byte except the code page's one unused byte.
 */
#include "common/cp1251.h"

#include <gtest/gtest.h>

namespace vertix {
namespace {

TEST(Cp1251, LiteralIsConvertedAtCompileTime) {
    constexpr std::string_view text = "с=(х)x №"_w;
    EXPECT_EQ(text, "\xF1=(\xF5)x \xB9");
    EXPECT_EQ("Ёё"_w, "\xA8\xB8");
}

TEST(Cp1251, RoundTripsEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98) // the one byte the code page leaves unused
            all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
    EXPECT_EQ(cp1251ToUtf8("\xC8\xD2\xCE\xC3\xCE"), "ИТОГО");
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
    // The literal is split so that the b is not read as a further hex digit of the escape.
    EXPECT_EQ(utf8ToCp1251("a€b"), "a\x88"
                                   "b");
    // An unmappable character gives one '?', while each byte of a malformed or cut-short sequence
    // gives its own '?', as the next four checks show.
    EXPECT_EQ(utf8ToCp1251("日本"), "??");
    EXPECT_EQ(utf8ToCp1251("\xFF\xC3"), "??");
    EXPECT_EQ(utf8ToCp1251("\xE2\x82"), "??");
    EXPECT_EQ(utf8ToCp1251("\xC0\x80"), "??") << "overlong encodings are refused";
    EXPECT_EQ(utf8ToCp1251("\xED\xA0\x80"), "???") << "an encoded surrogate is malformed";
    EXPECT_EQ(cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
}

} // namespace
} // namespace vertix
