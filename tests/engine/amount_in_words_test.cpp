/*
 * Checks the line AmountInWords passes to its callback for an amount: the VAT rate, whole roubles,
 * kopecks as two digits, and the amount in words in parentheses. Each case uses a fresh block, and
 * each receiveAmount is expected to produce exactly one line.
 */
#include "engine/amount_in_words.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <string_view>
#include <vector>

namespace vertix {
namespace {

struct Case {
    double amount;
    std::string_view line;
};

// Comparing with a one-element vector requires one callback call per amount, neither none nor two.
void expectLines(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::vector<std::string> received;
        const AmountInWords block(
            [&received](const std::string& line) { received.push_back(line); });
        block.receiveAmount(c.amount);
        EXPECT_EQ(received, std::vector<std::string>{std::string(c.line)}) << c.amount;
    }
}

// Kopecks are always two digits: 0.5 and 1234.5 give 50, and 21.05 and 1.01 give 05 and 01. A
// negative amount keeps its minus sign on the digits.
TEST(AmountInWords, LinesOfTheTotalWithVat) {
    expectLines({
        {1234567.89, "18% 1234567 руб.89 коп.(один миллион двести тридцать четыре тысячи "
                     "пятьсот шестьдесят семь рублей  89 коп.)"_w},
        {1234.56, "18% 1234 руб.56 коп.(одна тысяча двести тридцать четыре рубля  56 коп.)"_w},
        {20408.14, "18% 20408 руб.14 коп.(двадцать тысяч четыреста восемь рублей  14 коп.)"_w},
        {51020.34, "18% 51020 руб.34 коп.(пятьдесят одна тысяча двадцать рублей  34 коп.)"_w},
        {21.05, "18% 21 руб.05 коп.(двадцать один рубль  05 коп.)"_w},
        {1.01, "18% 1 руб.01 коп.(один рубль  01 коп.)"_w},
        {1180, "18% 1180 руб.00 коп.(одна тысяча сто восемьдесят рублей  00 коп.)"_w},
        {0.5, "18% 0 руб.50 коп.(ноль рублей 50 коп.)"_w},
        {0, "18% 0 руб.00 коп.(ноль рублей 00 коп.)"_w},
        {1234.5, "18% 1234 руб.50 коп.(одна тысяча двести тридцать четыре рубля  50 коп.)"_w},
        {-1234.56, "18% -1234 руб.56 коп.(минус одна тысяча двести тридцать четыре рубля  56 "
                   "коп.)"_w},
    });
}

// Past the 32-bit range the words go on with the next groups; past 64 bits there are no
// words rather than wrong ones.
TEST(AmountInWords, LargeTotals) {
    // 2147483648 is one past the largest signed 32-bit value. 1e20 lies beyond the 64-bit range,
    // where the digits are still printed but the words are empty.
    expectLines({
        {3000000000.5, "18% 3000000000 руб.50 коп.(три миллиарда   рублей  50 коп.)"_w},
        {2147483648.0, "18% 2147483648 руб.00 коп.(два миллиарда сто сорок семь миллионов "
                       "четыреста восемьдесят три тысячи шестьсот сорок восемь рублей  00 "
                       "коп.)"_w},
        {1e15, "18% 1000000000000000 руб.00 коп.(один квадриллион     рублей  00 коп.)"_w},
        {1e20, "18% 100000000000000000000 руб.00 коп.( 00 коп.)"_w},
    });
}

// No amount gives no line: never "inf" roubles with the words for zero.
TEST(AmountInWords, NonFiniteTotalsGiveNoLine) {
    // Each of these still yields one callback call, with an empty line.
    expectLines({
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    });
}

} // namespace
} // namespace vertix
