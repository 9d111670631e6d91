// The amount in words. The words for any 64-bit count, read back by a reader of Russian
// numerals written here, give the count again, with every group noun and the unit in the form
// its number asks for and the thousands feminine. The line for any total with VAT carries the
// roubles of the number-to-text rule in digits and in those words, and no total that is not a
// number gives a line at all.

#include "common/cp1251.h"
#include "common/number_text.h"
#include "engine/amount_in_words.h"
#include "engine/number_in_words.h"
#include "fuzz/fuzz_check.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vertix;

struct Word {
    std::string_view text;
    unsigned value;
    int gender; // -1 any, 0 masculine, 1 feminine
};

const std::array<Word, 39> kNumerals{{
    {"один"_w, 1, 0},
    {"одна"_w, 1, 1},
    {"два"_w, 2, 0},
    {"две"_w, 2, 1},
    {"три"_w, 3, -1},
    {"четыре"_w, 4, -1},
    {"пять"_w, 5, -1},
    {"шесть"_w, 6, -1},
    {"семь"_w, 7, -1},
    {"восемь"_w, 8, -1},
    {"девять"_w, 9, -1},
    {"десять"_w, 10, -1},
    {"одиннадцать"_w, 11, -1},
    {"двенадцать"_w, 12, -1},
    {"тринадцать"_w, 13, -1},
    {"четырнадцать"_w, 14, -1},
    {"пятнадцать"_w, 15, -1},
    {"шестнадцать"_w, 16, -1},
    {"семнадцать"_w, 17, -1},
    {"восемнадцать"_w, 18, -1},
    {"девятнадцать"_w, 19, -1},
    {"двадцать"_w, 20, -1},
    {"тридцать"_w, 30, -1},
    {"сорок"_w, 40, -1},
    {"пятьдесят"_w, 50, -1},
    {"шестьдесят"_w, 60, -1},
    {"семьдесят"_w, 70, -1},
    {"восемьдесят"_w, 80, -1},
    {"девяносто"_w, 90, -1},
    {"сто"_w, 100, -1},
    {"двести"_w, 200, -1},
    {"триста"_w, 300, -1},
    {"четыреста"_w, 400, -1},
    {"пятьсот"_w, 500, -1},
    {"шестьсот"_w, 600, -1},
    {"семьсот"_w, 700, -1},
    {"восемьсот"_w, 800, -1},
    {"девятьсот"_w, 900, -1},
    {"ноль"_w, 0, -1},
}};

struct Noun {
    std::array<std::string_view, 3> forms;
    int power; // of 1000
    int gender;
};

const std::array<Noun, 7> kNouns{{
    {{"рубль"_w, "рубля"_w, "рублей"_w}, 0, 0},
    {{"тысяча"_w, "тысячи"_w, "тысяч"_w}, 1, 1},
    {{"миллион"_w, "миллиона"_w, "миллионов"_w}, 2, 0},
    {{"миллиард"_w, "миллиарда"_w, "миллиардов"_w}, 3, 0},
    {{"триллион"_w, "триллиона"_w, "триллионов"_w}, 4, 0},
    {{"квадриллион"_w, "квадриллиона"_w, "квадриллионов"_w}, 5, 0},
    {{"квинтиллион"_w, "квинтиллиона"_w, "квинтиллионов"_w}, 6, 0},
}};

int formFor(unsigned group) {
    if (group % 100 >= 11 && group % 100 <= 19)
        return 2;
    if (group % 10 == 1)
        return 0;
    if (group % 10 >= 2 && group % 10 <= 4)
        return 1;
    return 2;
}

// The count the words name; the groups must come from the highest down, each ended by its
// noun in the right form, and the unit noun must end the words.
std::optional<std::uint64_t> readWords(std::string_view words, bool& negative) {
    negative = false;
    std::uint64_t total = 0;
    unsigned group = 0;
    bool groupHasNumeral = false;
    int lastPower = 7;
    bool ended = false;
    std::size_t start = 0;
    while (start <= words.size()) {
        std::size_t space = words.find(' ', start);
        if (space == std::string_view::npos)
            space = words.size();
        const std::string_view token = words.substr(start, space - start);
        start = space + 1;
        if (token.empty())
            continue;
        if (ended)
            return std::nullopt;
        if (token == "минус"_w && total == 0 && !groupHasNumeral && !negative) {
            negative = true;
            continue;
        }
        bool known = false;
        for (const Word& w : kNumerals)
            if (token == w.text) {
                known = true;
                group += w.value;
                groupHasNumeral = true;
                // Numerals for one and two agree with the noun that closes their group; the
                // gender is checked there.
                if (w.value <= 2 && w.value != 0)
                    group |= w.gender == 1 ? 0x10000u : 0;
            }
        if (known)
            continue;
        for (const Noun& n : kNouns)
            for (int f = 0; f < 3; ++f)
                if (token == n.forms[static_cast<std::size_t>(f)]) {
                    known = true;
                    const bool feminine = (group & 0x10000u) != 0;
                    const unsigned value = group & 0xFFFFu;
                    if (n.power >= lastPower || value > 999)
                        return std::nullopt;
                    if (groupHasNumeral && value % 10 >= 1 && value % 10 <= 2 &&
                        value % 100 / 10 != 1 && feminine != (n.gender == 1))
                        return std::nullopt;
                    if (groupHasNumeral ? f != formFor(value) : f != 2)
                        return std::nullopt;
                    std::uint64_t scale = 1;
                    for (int p = 0; p < n.power; ++p)
                        scale *= 1000;
                    total += value * scale;
                    group = 0;
                    groupHasNumeral = false;
                    lastPower = n.power;
                    ended = n.power == 0;
                }
        if (!known)
            return std::nullopt;
    }
    if (!ended)
        return std::nullopt;
    return total;
}

void checkCount(const NumberInWords& words, std::int64_t n) {
    const std::string text = words.convert(n);
    bool negative = false;
    const std::optional<std::uint64_t> read = readWords(text, negative);
    check(read.has_value());
    check(negative == (n < 0));
    const std::uint64_t magnitude =
        n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    check(*read == magnitude);
    check(n == 0 ? text == "ноль рублей"_w : text.back() == ' ');
}

void checkLine(const AmountInWords& amount, const NumberInWords& words, double total) {
    const std::string line = amount.lineFor(total);
    if (!std::isfinite(total)) {
        check(line.empty());
        return;
    }
    const std::string text = numberToText(total);
    const std::size_t point = text.find('.');
    const std::string roubles = text.substr(0, point);
    std::string kopecks = point == std::string::npos ? "00" : text.substr(point + 1);
    if (kopecks.size() == 1)
        kopecks += '0';
    const std::optional<std::int64_t> count = textToExactInt64(roubles);
    const std::string expected =
        "18% " + roubles + std::string(" руб."_w) + kopecks + std::string(" коп.("_w) +
        (count ? words.convert(*count) : std::string()) + " " + kopecks + std::string(" коп.)"_w);
    check(line == expected);
    check(line.find("inf") == std::string::npos && line.find("nan") == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const NumberInWords words({std::string("рубль"_w), std::string("рубля"_w),
                                      std::string("рублей"_w), Gender::Masculine});
    static const AmountInWords amount(nullptr);
    if (size < 8)
        return 0;
    std::int64_t n = 0;
    std::memcpy(&n, data, sizeof n);
    checkCount(words, n);
    // Small counts are where the word forms change; the bytes also pick one of them.
    checkCount(words, n % 100000);

    double total = 0;
    std::memcpy(&total, data, sizeof total);
    checkLine(amount, words, total);
    checkLine(amount, words, std::round(static_cast<double>(n % 100000000000)) / 100.0);
    return 0;
}
