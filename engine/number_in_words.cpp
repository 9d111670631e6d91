/*
 * Spells a signed 64-bit integer in Russian words, followed by a noun from the settings' three
 * forms that agrees with the number in form and gender. convert splits the magnitude into groups
 * of three digits, starting from the lowest. It renders each group with groupText and that group's
 * noun from kGroupNouns, then prepends it, so the highest group ends up first. Zero and the minus
 * sign are handled outside the loop.
 */
#include "engine/number_in_words.h"

#include "common/cp1251.h"

#include <array>
#include <string_view>

namespace vertix {
namespace {

constexpr std::array<std::string_view, 10> kUnits{
    ""_w, ""_w, ""_w, "три"_w, "четыре"_w, "пять"_w, "шесть"_w, "семь"_w, "восемь"_w, "девять"_w};
constexpr std::array<std::string_view, 10> kTeens{
    ""_w,           "одиннадцать"_w, "двенадцать"_w, "тринадцать"_w,   "четырнадцать"_w,
    "пятнадцать"_w, "шестнадцать"_w, "семнадцать"_w, "восемнадцать"_w, "девятнадцать"_w};
constexpr std::array<std::string_view, 10> kTens{
    ""_w,          "десять"_w,     "двадцать"_w,  "тридцать"_w,    "сорок"_w,
    "пятьдесят"_w, "шестьдесят"_w, "семьдесят"_w, "восемьдесят"_w, "девяносто"_w};
constexpr std::array<std::string_view, 10> kHundreds{
    ""_w,        "сто"_w,      "двести"_w,  "триста"_w,    "четыреста"_w,
    "пятьсот"_w, "шестьсот"_w, "семьсот"_w, "восемьсот"_w, "девятьсот"_w};

constexpr std::string_view kZero = "ноль "_w;
constexpr std::string_view kMinus = "минус "_w;

std::string_view wordForOne(Gender gender) {
    switch (gender) {
    case Gender::Feminine:
        return "одна "_w;
    case Gender::Neuter:
        return "одно "_w;
    case Gender::Masculine:
        break;
    }
    return "один "_w;
}

std::string_view wordForTwo(Gender gender) {
    return gender == Gender::Feminine ? "две "_w : "два "_w;
}

struct GroupNoun {
    std::array<std::string_view, 3> forms;
    Gender gender;
};

// Groups above the units. The billions are the last a 32-bit count needs; the rest keep the
// words right for every 64-bit total.
constexpr std::array<GroupNoun, 6> kGroupNouns{{
    {{"тысяча"_w, "тысячи"_w, "тысяч"_w}, Gender::Feminine},
    {{"миллион"_w, "миллиона"_w, "миллионов"_w}, Gender::Masculine},
    {{"миллиард"_w, "миллиарда"_w, "миллиардов"_w}, Gender::Masculine},
    {{"триллион"_w, "триллиона"_w, "триллионов"_w}, Gender::Masculine},
    {{"квадриллион"_w, "квадриллиона"_w, "квадриллионов"_w}, Gender::Masculine},
    {{"квинтиллион"_w, "квинтиллиона"_w, "квинтиллионов"_w}, Gender::Masculine},
}};

// The words of one group of three digits (value 0 ... 999) with its noun.
std::string groupText(unsigned value, const std::array<std::string_view, 3>& forms, Gender gender,
                      bool isUnitsGroup) {
    // An empty units group still yields the plural noun, so 1000 ends in the settings' third form.
    // An empty higher group yields nothing.
    if (value == 0)
        return isUnitsGroup ? std::string(forms[2]) : std::string();

    const unsigned h = value / 100;
    const unsigned t = value / 10 % 10;
    const unsigned u = value % 10;
    // The noun form is 0 after a final one, 1 after two to four, and 2 otherwise, which includes
    // teens and round tens. So 21 takes form 0, 12 and 20 take form 2, and 344 takes form 1.
    std::size_t form = 2;
    std::string text;
    if (h != 0) {
        text += kHundreds[h];
        text += ' ';
    }
    // Eleven to nineteen are each one word. Ten itself (u is 0) goes through kTens instead.
    if (t == 1 && u != 0) {
        text += kTeens[u];
        text += ' ';
    } else {
        if (t != 0) {
            text += kTens[t];
            text += ' ';
        }
        // One and two agree with the gender of the noun they count: feminine for thousands, and
        // the settings' gender for units.
        if (u == 1) {
            text += wordForOne(gender);
            form = 0;
        } else if (u == 2) {
            text += wordForTwo(gender);
            form = 1;
        } else if (u >= 3) {
            text += kUnits[u];
            text += ' ';
            form = u <= 4 ? 1 : 2;
        }
    }
    text += forms[form];
    return text;
}

} // namespace

std::string NumberInWords::convert(std::int64_t n) const {
    // Zero is handled apart from the loop, which for 0 would give the noun alone with no number
    // word.
    if (n == 0)
        return std::string(kZero) + m_settings.thirdForm;

    const bool negative = n < 0;
    // The magnitude as unsigned, so that the most negative value has one too.
    std::uint64_t rest =
        negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);

    const std::array<std::string_view, 3> unitForms{m_settings.firstForm, m_settings.secondForm,
                                                    m_settings.thirdForm};
    std::string result;
    // Group 0 is the units, and group k takes kGroupNouns[k - 1]. The largest magnitude, 9 223 372
    // 036 854 775 808, has seven groups, so k - 1 reaches 5, the last entry.
    std::size_t group = 0;
    do {
        const auto value = static_cast<unsigned>(rest % 1000);
        rest /= 1000;
        std::string text = group == 0 ? groupText(value, unitForms, m_settings.gender, true)
                                      : groupText(value, kGroupNouns[group - 1].forms,
                                                  kGroupNouns[group - 1].gender, false);
        text += ' ';
        // Groups arrive lowest first, so each one is put in front of those already written.
        result.insert(0, text);
        ++group;
    } while (rest != 0);

    // The sign is added only after every group is written, so it stands before the highest group.
    if (negative)
        result.insert(0, kMinus);
    return result;
}

} // namespace vertix
