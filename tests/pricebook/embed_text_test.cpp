/*
 * Tests embedText, which turns UTF-8 text into Windows-1251 bytes with CR LF line breaks, or
 * reports an error with the kind of fault and its line. The conversion cases fix the break rules.
 * LF, a lone CR and CR LF each become one CR LF, while LF CR counts as two breaks. One final break
 * and a leading byte order mark are dropped. The fault cases check that a failure gives a line
 * counted from 1 and leaves the bytes empty.
 */
#include "resources/embed_text.h"

#include "common/cp1251.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vertix {
namespace {

// The UTF-8 input and the exact bytes expected from it.
struct ConversionCase {
    const char* name;
    std::string utf8;
    std::string expected;
};

void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.name;
}

class EmbedTextConversion : public ::testing::TestWithParam<ConversionCase> {};

// The streamed message dereferences error, which gtest evaluates only when the assertion fails,
// that is only when an error is present.
TEST_P(EmbedTextConversion, GivesWindows1251WithCrLf) {
    const ConversionCase& c = GetParam();
    const EmbedResult result = embedText(c.utf8);
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.bytes, c.expected);
}

// Only one final break is dropped, so "a\n\n" keeps one CR LF. A blank before a break stays in
// place.
INSTANTIATE_TEST_SUITE_P(
    LineBreaksAndCodePage, EmbedTextConversion,
    ::testing::Values(
        ConversionCase{"Empty", "", ""}, ConversionCase{"LfBecomesCrLf", "a\nb", "a\r\nb"},
        ConversionCase{"FinalLineBreakDropped", "a\nb\n", "a\r\nb"},
        ConversionCase{"OnlyOneFinalBreakDropped", "a\n\n", "a\r\n"},
        ConversionCase{"CrLfStaysOneBreak", "a\r\nb\r\n", "a\r\nb"},
        ConversionCase{"LoneCrBecomesCrLf", "a\rb", "a\r\nb"},
        ConversionCase{"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"},
        ConversionCase{"BlankLineKept", "a\n\nb\n", "a\r\n\r\nb"},
        ConversionCase{"ByteOrderMarkDropped",
                       "\xEF\xBB\xBF"
                       "a\n",
                       "a"},
        ConversionCase{"CyrillicAndSigns", "Ёж № «в»", "\xA8\xE6 \xB9 \xAB\xE2\xBB"},
        ConversionCase{"TemplateEndsAtClosingTag", "<html>\n</html>\n", "<html>\r\n</html>"},
        ConversionCase{"TrailingBlankKept", "до 174. \nx", std::string("до 174. "_w) + "\r\nx"}),
    [](const auto& info) { return std::string(info.param.name); });

// One rejected input, the fault kind expected for it and the line, counted from 1, on which it is
// reported.
struct FaultCase {
    const char* name;
    std::string utf8;
    EmbedError::Kind kind;
    std::size_t line;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class EmbedTextFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(EmbedTextFault, ReportsKindAndLine) {
    const FaultCase& c = GetParam();
    const EmbedResult result = embedText(c.utf8);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, c.kind);
    EXPECT_EQ(result.error->line, c.line);
    EXPECT_TRUE(result.bytes.empty());
}

// A truncated sequence is malformed even when a break follows it. An overlong NUL and an encoded
// surrogate are malformed UTF-8, while valid code points the code page lacks are NotInCodePage.
// The NUL case gives the length 5 explicitly so that the zero byte is kept.
INSTANTIATE_TEST_SUITE_P(
    RejectedInput, EmbedTextFault,
    ::testing::Values(
        FaultCase{"TruncatedSequence", "ab\xE2\x82", EmbedError::Kind::MalformedUtf8, 1},
        FaultCase{"TruncatedBeforeBreak", "\xD0\n", EmbedError::Kind::MalformedUtf8, 1},
        FaultCase{"OverlongNul", "\xC0\x80", EmbedError::Kind::MalformedUtf8, 1},
        FaultCase{"StrayContinuation", "a\r\n\r\n\x80", EmbedError::Kind::MalformedUtf8, 3},
        FaultCase{"Latin1Byte", "a\n\xFF", EmbedError::Kind::MalformedUtf8, 2},
        FaultCase{"EncodedSurrogate", "a\n\xED\xA0\x80", EmbedError::Kind::MalformedUtf8, 2},
        FaultCase{"Emoji", "a\nb\n\xF0\x9F\x98\x80", EmbedError::Kind::NotInCodePage, 3},
        FaultCase{"GreekLetter", "\xCE\xB1", EmbedError::Kind::NotInCodePage, 1},
        FaultCase{"NulByte", std::string("a\rb\0c", 5), EmbedError::Kind::NulByte, 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vertix
