/*
 * Tests decodeUtf8, which reads one character at a byte offset and gives its code point and
 * length, a length of 0 meaning refused, and appendUtf8, which writes a code point back. Decoding
 * accepts only shortest forms up to U+10FFFF outside the surrogates. It refuses stray continuation
 * bytes, cut-short sequences and five-byte leads, and it works at compile time.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vertix {
namespace {

TEST(Utf8, DecodesWellFormedCharactersAndRefusesTheRest) {
    const struct {
        const char* name;
        std::string bytes;
        char32_t codePoint;
        std::size_t length; // 0: refused
    } cases[] = {
        {"ASCII", "A", U'A', 1},
        {"two bytes", "\xD0\x81", U'\u0401', 2},
        {"three bytes", "\xE2\x84\x96", U'\u2116', 3},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"last before the surrogates", "\xED\x9F\xBF", U'\uD7FF', 3},
        {"first after the surrogates", "\xEE\x80\x80", U'\uE000', 3},
        {"last code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"first surrogate", "\xED\xA0\x80", 0, 0},
        {"last surrogate", "\xED\xBF\xBF", 0, 0},
        {"surrogate pair as two sequences", "\xED\xA0\xBD\xED\xB8\x80", 0, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"overlong NUL", "\xC0\x80", 0, 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
        {"stray continuation", "\x80", 0, 0},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", 0, 0},
        {"cut short", "\xE2\x84", 0, 0},
        {"continuation missing",
         "\xD0"
         "A",
         0, 0},
    };
    for (const auto& c : cases) {
        const Utf8Char decoded = decodeUtf8(c.bytes, 0);
        EXPECT_EQ(decoded.length, c.length) << c.name;
        // A refused sequence's code point is left unchecked; only its zero length matters.
        if (c.length != 0) {
            EXPECT_EQ(decoded.codePoint, c.codePoint) << c.name;
        }
    }
}

TEST(Utf8, DecodesAtAnyPlaceOfTheText) {
    const std::string text = "a\xD0\x81"
                             "b";
    EXPECT_EQ(decodeUtf8(text, 1).codePoint, U'\u0401');
    // Offset 2 is the continuation byte of the two-byte character, so it is refused like a stray
    // one.
    EXPECT_EQ(decodeUtf8(text, 2).length, 0u) << "the middle of a character";
    EXPECT_EQ(decodeUtf8(text, 3).codePoint, U'b');
    // static_assert proves decodeUtf8 runs in a constant expression.
    static_assert(decodeUtf8("\xD0\x81", 0).length == 2, "usable at compile time");
}

TEST(Utf8, EncodesWhatItDecodes) {
    // NUL, the edges of the one-, two- and three-byte ranges (7F/80, 7FF/800) and U+FFFD must
    // decode to themselves with the written byte count.
    for (const char16_t codePoint : {u'\u0000', u'A', u'\u007F', u'\u0080', u'\u0401', u'\u07FF',
                                     u'\u0800', u'\u2116', u'\uFFFD'}) {
        std::string bytes;
        appendUtf8(bytes, codePoint);
        const Utf8Char decoded = decodeUtf8(bytes, 0);
        EXPECT_EQ(decoded.codePoint, codePoint);
        EXPECT_EQ(decoded.length, bytes.size());
    }
}

} // namespace
} // namespace vertix
