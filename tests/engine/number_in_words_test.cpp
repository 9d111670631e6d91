/*
 * Checks NumberInWords::convert, which spells a signed 64-bit count in words followed by the form
 * of the unit noun that suits the count. Each test builds a converter from three noun forms and a
 * gender, then compares convert against fixed texts case by case. The expected texts fix the exact
 * spacing. Zero ends without a blank. Each empty group of thousands or above, below the highest,
 * adds one more blank, so one million has two spaces before the unit and one billion three.
 */
#include "engine/number_in_words.h"

#include "common/cp1251.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace vertix {
namespace {

// The three forms are the one after 1, the one after 2 to 4 and the one after 5 and more; the
// cases below bear this order out (1 рубль, 2 рубля, 5 рублей, 0 рублей).
NumberInWords roubles() {
    return NumberInWords({std::string("рубль"_w), std::string("рубля"_w), std::string("рублей"_w),
                          Gender::Masculine});
}

// One number and the exact text convert must give for it, trailing blanks included.
struct Case {
    std::int64_t n;
    std::string_view words;
};

// Double and triple spaces, and the trailing space of every non-zero count, are part of the
// text the document prints.
TEST(NumberInWords, RoublesOfTheThirtyTwoBitRange) {
    // The teens take the many form although they end in 1 or 2, while 21 and 22 follow their last
    // digit again. Thousands use одна and две whatever the unit's gender. Negatives get a leading
    // минус and otherwise spell the magnitude.
    const Case cases[] = {
        {0, "ноль рублей"_w},
        {1, "один рубль "_w},
        {2, "два рубля "_w},
        {4, "четыре рубля "_w},
        {5, "пять рублей "_w},
        {10, "десять рублей "_w},
        {11, "одиннадцать рублей "_w},
        {12, "двенадцать рублей "_w},
        {19, "девятнадцать рублей "_w},
        {20, "двадцать рублей "_w},
        {21, "двадцать один рубль "_w},
        {22, "двадцать два рубля "_w},
        {100, "сто рублей "_w},
        {110, "сто десять рублей "_w},
        {111, "сто одиннадцать рублей "_w},
        {1000, "одна тысяча рублей "_w},
        {1001, "одна тысяча один рубль "_w},
        {2000, "две тысячи рублей "_w},
        {3000, "три тысячи рублей "_w},
        {5000, "пять тысяч рублей "_w},
        {11000, "одиннадцать тысяч рублей "_w},
        {12000, "двенадцать тысяч рублей "_w},
        {21000, "двадцать одна тысяча рублей "_w},
        {22000, "двадцать две тысячи рублей "_w},
        {1000000, "один миллион  рублей "_w},
        {1000001, "один миллион  один рубль "_w},
        {1001001, "один миллион одна тысяча один рубль "_w},
        {2000000, "два миллиона  рублей "_w},
        {5000000, "пять миллионов  рублей "_w},
        {1000000000, "один миллиард   рублей "_w},
        {1234567, "один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей "_w},
        {2147483647, "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи "
                     "шестьсот сорок семь рублей "_w},
        {-5, "минус пять рублей "_w},
        {-1001, "минус одна тысяча один рубль "_w},
    };
    const NumberInWords converter = roubles();
    // Streaming c.n names the failing number. EXPECT_EQ does not stop the loop, so one run reports
    // every mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(converter.convert(c.n), c.words) << c.n;
}

// Totals can pass the billions; the groups go on with the same rules.
TEST(NumberInWords, RoublesBeyondThirtyTwoBits) {
    // The int64 minimum has no positive int64 counterpart. Its expected text ends in восемь, one
    // above the maximum's семь, so its magnitude must be spelled in full.
    const Case cases[] = {
        {-2147483648LL, "минус два миллиарда сто сорок семь миллионов четыреста восемьдесят "
                        "три тысячи шестьсот сорок восемь рублей "_w},
        {3000000000LL, "три миллиарда   рублей "_w},
        {1000000000000LL, "один триллион    рублей "_w},
        {2000000000001LL, "два триллиона    один рубль "_w},
        {5000000000000000LL, "пять квадриллионов     рублей "_w},
        {std::numeric_limits<std::int64_t>::max(),
         "девять квинтиллионов двести двадцать три квадриллиона триста семьдесят два "
         "триллиона тридцать шесть миллиардов восемьсот пятьдесят четыре миллиона семьсот "
         "семьдесят пять тысяч восемьсот семь рублей "_w},
        {std::numeric_limits<std::int64_t>::min(),
         "минус девять квинтиллионов двести двадцать три квадриллиона триста семьдесят два "
         "триллиона тридцать шесть миллиардов восемьсот пятьдесят четыре миллиона семьсот "
         "семьдесят пять тысяч восемьсот восемь рублей "_w},
    };
    const NumberInWords converter = roubles();
    for (const Case& c : cases)
        EXPECT_EQ(converter.convert(c.n), c.words) << c.n;
}

// The unit's gender picks the form of one and two in the lowest group only: feminine gives одна
// and две, neuter одно but два. Thousands keep одна and millions один whatever the gender, and
// zero still takes the many form.
TEST(NumberInWords, UnitGenderChoosesOneAndTwo) {
    struct GenderCase {
        Gender gender;
        std::int64_t n;
        std::string_view words;
    };
    const GenderCase cases[] = {
        {Gender::Feminine, 1, "одна штука "_w},
        {Gender::Feminine, 2, "две штуки "_w},
        {Gender::Feminine, 2002, "две тысячи две штуки "_w},
        {Gender::Neuter, 1, "одно штука "_w},
        {Gender::Neuter, 2, "два штуки "_w},
        {Gender::Neuter, 1001000, "один миллион одна тысяча штук "_w},
        {Gender::Feminine, 0, "ноль штук"_w},
    };
    for (const GenderCase& c : cases) {
        // The gender is passed at construction, so each case builds its own converter.
        const NumberInWords converter(
            {std::string("штука"_w), std::string("штуки"_w), std::string("штук"_w), c.gender});
        EXPECT_EQ(converter.convert(c.n), c.words) << c.n;
    }
}

} // namespace
} // namespace vertix
