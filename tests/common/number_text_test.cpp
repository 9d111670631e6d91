/*
 * Tests number text conversion. numberToText writes 15 significant digits, ties to even, in plain
 * notation without an exponent or trailing zeros. textToNumber reads byte by byte: it skips bytes
 * it cannot use, takes a sign only as the first byte, stops at a second point and multiplies by
 * nearestPowerOfTen for an exponent. textToInt and textToInt64 read a sign and leading digits and
 * saturate. fitsInt32, roundHalfEven and roundToStep cover the range check and rounding.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace vertix {
namespace {

// One row: a name for the failure message, a value and its text, used in either direction.
struct NumberCase {
    const char* name;
    double value;
    const char* text;
};

TEST(NumberToText, WritesFifteenSignificantDigitsPlainly) {
    // Fifteen digits turn 1234567890123456789 into 123456789012346 followed by zeros, and drop the
    // noise a 17-digit form would show in 40816.270000000004.
    const NumberCase cases[] = {
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"decimals", 1234.56, "1234.56"},
        {"one decimal", 2.5, "2.5"},
        {"cost", 34.59006, "34.59006"},
        {"whole", 1180, "1180"},
        {"binary noise dropped", 40816.270000000004, "40816.27"},
        {"negative", -5.25, "-5.25"},
        {"third", 1.0 / 3.0, "0.333333333333333"},
        {"two thirds rounds up", 2.0 / 3.0, "0.666666666666667"},
        {"tenth", 0.1, "0.1"},
        {"sum of tenths", 0.1 + 0.2, "0.3"},
        {"small", 0.000004, "0.000004"},
        {"tiny", 1e-20, "0.00000000000000000001"},
        {"exactly 1e14", 1e14, "100000000000000"},
        {"1e14 and a half rounds to even", 100000000000002.5, "100000000000002"},
        {"1e14 and a half rounds up to even", 100000000000003.5, "100000000000004"},
        {"above 15 digits gets zeros", 1234567890123456789.0, "1234567890123460000"},
        {"fifteen digits kept", 123456.789012345, "123456.789012345"},
        {"sixteenth digit rounds", 0.1234567890123456, "0.123456789012346"},
        {"rounds into next power", 9.9999999999999999, "10"},
        {"negative large", -2147483648.0, "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberToText(c.value), c.text) << c.name;
    // The smallest denormal, about 4.9406564584124654e-324, rounds its 16th digit up and so ends
    // in ...247 after a point and 323 zeros.
    EXPECT_EQ(numberToText(5e-324), "0." + std::string(323, '0') + "494065645841247");
    EXPECT_EQ(numberToText(1e300), "1" + std::string(300, '0'));
    EXPECT_EQ(numberToText(std::numeric_limits<double>::max()),
              "179769313486232" + std::string(294, '0'));
}

TEST(NumberToText, AppendsWithoutTouchingWhatIsThere) {
    std::string out = "x=";
    appendNumberText(out, 2.5);
    EXPECT_EQ(out, "x=2.5");
}

TEST(TextToNumber, ReadsStepByStep) {
    // Skipped bytes do not end the read: "0,5" gives 5 and "1-2" gives 12. A blank before a minus
    // makes the minus inner, so " -1" is 1. Only a second point ends the number, and exponent
    // digits stop at the first non-digit, so "2e2x5" is 200. Empty and letter-only text read as 0.
    const NumberCase cases[] = {
        {"empty", 0, ""},
        {"integer", 12, "12"},
        {"decimal", 0.5, "0.5"},
        {"comma is skipped", 5, "0,5"},
        {"comma in a cost", 125, "12,5"},
        {"blank is skipped", 1234, "1 234"},
        {"sign only first", 1, " -1"},
        {"negative", -2.5, "-2.5"},
        {"inner minus skipped", 12, "1-2"},
        {"second point ends", 12.5, "12.5.7"},
        {"letters", 0, "abc"},
        {"exponent", 1500, "1.5e3"},
        {"exponent with plus", 1500, "1.5E+3"},
        {"negative exponent", 0.015, "1.5e-2"},
        {"exponent without digits", 2, "2e"},
        {"exponent stops at non digit", 200, "2e2x5"},
        {"zero with huge exponent", 0, "0e999999"},
        {"overflow", std::numeric_limits<double>::infinity(), "1e400"},
        {"underflow", 0, "1e-400"},
        {"lone minus", -0.0, "-"},
        {"point alone", 0, "."},
        {"plus skipped", 3, "+3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textToNumber(c.text), c.value) << c.name << ": \"" << c.text << '"';
}

TEST(TextToNumber, ExponentMultipliesByTheNearestPowerOfTen) {
    // The value times the one double nearest to 10^e: exact where that product is exact, never
    // a quotient, never a power built up from inexact steps.
    const NumberCase cases[] = {
        {"beyond the exact powers", 1e75, "1e75"},
        {"exactly 1e23", 1e23, "1e23"},
        {"tiny", 1e-300, "1e-300"},
        {"product, not quotient", 0.0022500000000000003, "2.25e-3"},
        {"largest power", 1e308, "1e308"},
        {"overflowing product", std::numeric_limits<double>::infinity(), "2e308"},
        {"smallest normal range", 2.5e-308, "2.5e-308"},
        {"denormal", 1e-320, "1e-320"},
        {"last denormal power", 1e-323, "1e-323"},
        {"power below the denormals", 0, "5e-324"},
        {"mantissa digits first", 12345 * 1e-2, "12345e-2"},
        {"fraction then power", (1 + 2 * 0.1) * 1e-5, "1.2e-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textToNumber(c.text), c.value) << c.name << ": \"" << c.text << '"';
    // The product really differs from the correctly rounded 0.00225.
    EXPECT_NE(textToNumber("2.25e-3"), 0.00225);
    // A denormal product is kept rather than rounded to zero.
    EXPECT_GT(textToNumber("1e-320"), 0.0);
}

TEST(NearestPowerOfTen, IsTheCorrectlyRoundedDoubleForEveryExponent) {
    // The range runs past both ends of double, where the expected values are 0 below and infinity
    // above.
    for (int e = -330; e <= 315; ++e) {
        const std::string text = "1e" + std::to_string(e);
        const double expected = std::strtod(text.c_str(), nullptr); // correctly rounded
        EXPECT_EQ(nearestPowerOfTen(e), expected) << text;
    }
    // The int64 extremes give the same infinity and 0 that the ends of the loop reach.
    EXPECT_EQ(nearestPowerOfTen(std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(nearestPowerOfTen(std::numeric_limits<std::int64_t>::min()), 0.0);
}

TEST(TextToNumber, FractionDigitsAccumulateInDoubles) {
    // "0.3" is 0 + 3 * 0.1 and "0.12" is 0.1 + 2 * (0.1 * 0.1): the exact steps, which may
    // differ in the last bit from a correctly rounded conversion.
    EXPECT_EQ(textToNumber("0.3"), 3 * 0.1);
    EXPECT_EQ(textToNumber("0.12"), 0.1 + 2 * (0.1 * 0.1));
    // Each fraction digit adds the digit times a running product of 0.1s, summed left to right:
    // 10.578 is 10 + 0.5, then + 0.07, then + 0.008, each step rounded in double.
    EXPECT_EQ(textToNumber("10.578"), ((10.0 + 5 * 0.1) + 7 * (0.1 * 0.1)) + 8 * (0.1 * 0.1 * 0.1));
}

TEST(TextToNumber, TakesArbitraryBytes) {
    // The explicit length 3 keeps the NUL and the 2; the NUL is skipped like any other byte,
    // giving 12.
    EXPECT_EQ(textToNumber(std::string("1\0"
                                       "2",
                                       3)),
              12);
    EXPECT_EQ(textToNumber("\xFF\x80"
                           "7"),
              7);
    // Huge inputs still give plain results: 400 nines overflow to infinity, a million commas read
    // as 0, and a 100000-digit exponent saturates to infinity, or to 0 when negative.
    EXPECT_TRUE(std::isinf(textToNumber(std::string(400, '9'))));
    EXPECT_EQ(textToNumber(std::string(1000000, ',')), 0);
    EXPECT_EQ(textToNumber("1e" + std::string(100000, '9')),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(textToNumber("1e-" + std::string(100000, '9')), 0);
}

TEST(TextToInt, ReadsSignAndLeadingDigits) {
    // Only a leading sign and the digits right after it count, so " 5" is 0 and "12.5" is 12, and
    // values past 32 bits clamp. The minimum is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"", 0},
        {"12", 12},
        {"-12", -12},
        {"+7", 7},
        {"12.5", 12},
        {"abc", 0},
        {" 5", 0},
        {"-", 0},
        {"2147483647", 2147483647},
        {"99999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textToInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(textToInt64("123456789012"), 123456789012LL);
    // textToInt64 clamps the same way, here a 100000-digit run to the int64 maximum.
    EXPECT_EQ(textToInt64(std::string(100000, '9')), std::numeric_limits<std::int64_t>::max());
}

TEST(FitsInt32, HoldsExactlyTheThirtyTwoBitRange) {
    // Only whole values from -2147483648 to 2147483647 fit; a fraction, infinity or NaN does not.
    const struct {
        double value;
        bool fits;
    } cases[] = {
        {0.0, true},
        {2147483647.0, true},
        {-2147483648.0, true},
        {2147483648.0, false},
        {-2147483649.0, false},
        {2147483647.5, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitsInt32(c.value), c.fits) << c.value;
}

TEST(Rounding, GoesToTheNearestStepTiesToEven) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.4999999), 2);
    // roundToStep goes to the nearest multiple of the step: 34.59006 * 1000 to 0.01 gives
    // 34590.06.
    EXPECT_EQ(numberToText(roundToStep(34.59006 * 1000, 0.01)), "34590.06");
    EXPECT_EQ(numberToText(roundToStep(12.3456749999, 0.00001)), "12.34567");
    // 0.000004 is 0.4 of a 0.00001 step, so it rounds to 0.
    EXPECT_EQ(roundToStep(0.000004, 0.00001), 0);
    EXPECT_EQ(roundToStep(0.125, 0.25), 0.0); // 0.5 steps: tie to even
    // 0.375 is 1.5 steps, and the tie goes to the even 2 steps, 0.5.
    EXPECT_EQ(roundToStep(0.375, 0.25), 0.5);
}

// The whole range rounds like std::nearbyint in the default mode, to the bit: the sign of a
// zero result, the last doubles with a fraction, whole values beyond, infinities and NaN.
TEST(Rounding, MatchesNearbyintAtTheEdges) {
    // 2^52: from here up every double is whole, so the values around it test the last doubles with
    // a fraction and the first without.
    constexpr double kTwoTo52 = 4503599627370496.0;
    const double values[] = {
        -0.4,
        -0.5,
        -0.0,
        0.0,
        0.5,
        1.5,
        -1.5,
        0.49999999999999994,
        kTwoTo52 - 0.5,
        kTwoTo52 - 1.5,
        -(kTwoTo52 - 0.5),
        kTwoTo52,
        kTwoTo52 + 1,
        2 * kTwoTo52 + 2,
        1e300,
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
    };
    for (const double value : values) {
        const double expected = std::nearbyint(value);
        EXPECT_EQ(roundHalfEven(value), expected) << value;
        // EXPECT_EQ counts -0.0 and 0.0 as equal, so the sign is compared separately; -0.4 must
        // give -0.0.
        EXPECT_EQ(std::signbit(roundHalfEven(value)), std::signbit(expected)) << value;
    }
    // NaN is unequal to itself, so only isnan is checked.
    EXPECT_TRUE(std::isnan(roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
} // namespace vertix
