/*
 * Tests percent escaping and valueOr. Only '%' and the bytes ';', '=', '#', CR, LF and NUL are
 * escaped, as '%' and two capital hex digits, and every other byte passes unchanged. Decoding
 * inverts that, accepts either letter case and leaves a broken escape as it stands.
 */
#include "common/key_values.h"

#include <gtest/gtest.h>

#include <string>

namespace vertix {
namespace {

using namespace std::string_literals;

TEST(PercentEncoding, EncodesOnlyTheBytesTheFileFormatUses) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text 1.5", "plain text 1.5"},
        {"%", "%25"},
        {"a;b=c#d", "a%3Bb%3Dc%23d"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"nul\0end"s, "nul%00end"},
        {"\xC0\xFF", "\xC0\xFF"}, // Windows-1251 letters stay bytes
        {"%25", "%2525"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentEncode(c.text), c.encoded) << c.encoded;
        EXPECT_EQ(percentDecode(c.encoded), c.text) << c.encoded;
    }
}

TEST(PercentEncoding, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string encoded = percentEncode(all);
    // No separator, comment mark, line break or NUL survives encoding, even with all 256 byte
    // values as input.
    EXPECT_EQ(encoded.find_first_of(";=#\r\n"s + '\0'), std::string::npos);
    EXPECT_EQ(percentDecode(encoded), all);
}

TEST(PercentEncoding, ABrokenEscapeDecodesAsItStands) {
    EXPECT_EQ(percentDecode("100%"), "100%");
    EXPECT_EQ(percentDecode("%4"), "%4");
    // A bad escape stays as written while a valid escape after it still decodes; "%3b" shows that
    // lowercase hex is accepted.
    EXPECT_EQ(percentDecode("%zz%41"), "%zzA");
    EXPECT_EQ(percentDecode("%3b"), ";");
}

TEST(KeyValuesTest, ValueOrFallsBackOnlyForAMissingKey) {
    const KeyValues values{{"stage", ""}, {"vat", "20"}};
    EXPECT_EQ(valueOr(values, "vat", "18"), "20");
    // A key with an empty value is still present, so the fallback is not taken.
    EXPECT_EQ(valueOr(values, "stage", "(П)"), "");
    EXPECT_EQ(valueOr(values, "book", "x"), "x");
}

} // namespace
} // namespace vertix
