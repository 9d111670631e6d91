/*
 * Reads the quantity ranges and pricing kinds of a price book's items from their texts.
 * readRangeText removes the leading item number, splits the rest into words and scans backward for
 * a range word followed by a decimal-comma number, giving the range and the object text in front
 * of it. readSectionScales runs it over a section, groups consecutive ranged items with equal
 * object text, and then picks each item's pricing from its per-unit and a flags, the previous item
 * of its group and a trailing share. itemHolding later searches an item's group for the range that
 * holds a quantity.
 */
#include "pricebook/item_scale.h"

#include "common/cp1251.h"
#include "common/number_text.h"

#include <algorithm>
#include <charconv>

namespace vertix {
namespace {

constexpr std::string_view kUpTo = "до"_w;
constexpr std::string_view kFrom = "от"_w;
constexpr std::string_view kOver = "св."_w;
constexpr std::string_view kOverWord = "свыше"_w;
constexpr std::string_view kWhen = "когда"_w;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A Cyrillic letter of Windows-1251 (0xC0 ... 0xFF, plus Ё and ё) or an ASCII letter.
bool isLetter(char c) {
    // Cast to unsigned char so that Windows-1251 bytes of 0x80 and above compare as large values
    // and not as negative chars.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0xC0 || u == 0xA8 || u == 0xB8 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// "1,7", "42,5", "10,0", "1000": digits with at most one decimal comma between digits.
std::optional<double> bookNumber(std::string_view token) {
    // Requiring a digit at both ends rejects "", ",5" and "5," before the loop, which then allows
    // only one comma: "42,5" becomes "42.5" for from_chars.
    if (token.empty() || !isDigit(token.front()) || !isDigit(token.back()))
        return std::nullopt;
    std::string plain;
    bool comma = false;
    for (const char c : token) {
        if (c == ',') {
            if (comma)
                return std::nullopt;
            comma = true;
            plain += '.';
        } else if (isDigit(c)) {
            plain += c;
        } else {
            return std::nullopt;
        }
    }
    double value = 0.0;
    // from_chars ignores the locale, so the '.' put in place of the comma always reads as the
    // decimal point; a digit run too large for a double fails here with an error.
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

// Splits on the space character only: runs of blanks give no empty words, and a tab stays inside
// its word, so "  a  b" gives "a" and "b".
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > start)
            result.push_back(text.substr(start, i - start));
    }
    return result;
}

// The item number the lists put in front: "1.2. ", "4.1 ", "14. 1 ", "17.12 ".
std::string_view withoutNumber(std::string_view text) {
    // A text that does not fit the pattern comes back whole: "12 x" has no dot and "1.2.x" has no
    // blank after the number. "14. 1 x" passes the optional blank after the first dot and gives
    // "x".
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i > start;
    };
    if (!digits() || i >= text.size() || text[i] != '.')
        return text;
    ++i;
    if (i < text.size() && text[i] == ' ')
        ++i;
    if (!digits())
        return text;
    if (i < text.size() && text[i] == '.')
        ++i;
    if (i >= text.size() || text[i] != ' ')
        return text;
    return text.substr(i + 1);
}

bool opensRange(std::string_view word) {
    // Only kFrom opens an included lower end; kOver and kOverWord open an excluded one, as
    // readRangeText sets it.
    return word == kFrom || word == kOver || word == kOverWord;
}

// What may follow a range: nothing, one unit word ("м") or a condition ("когда ...").
bool isRangeTail(const std::vector<std::string_view>& tokens, std::size_t from) {
    // So "до 8 м" reads and "до 8 м 2" is Unreadable; a word holding a digit or a dot, such as
    // "м.", is not a unit word.
    if (from == tokens.size())
        return true;
    if (tokens[from] == kWhen)
        return true;
    return from + 1 == tokens.size() &&
           std::all_of(tokens[from].begin(), tokens[from].end(), isLetter);
}

// Joins the first `end` words with single blanks, so repeated blanks in the item text do not keep
// two items of one object apart; "Колодец, до 8" gives the object "Колодец".
std::string joined(const std::vector<std::string_view>& tokens, std::size_t end) {
    std::string text;
    for (std::size_t i = 0; i < end; ++i) {
        if (i > 0)
            text += ' ';
        text.append(tokens[i]);
    }
    while (!text.empty() && (text.back() == ':' || text.back() == ','))
        text.pop_back();
    return text;
}

std::string bookNumberText(double value) {
    // numberToText writes plain decimals without an exponent, so 1.7 becomes "1,7" once its point
    // is swapped.
    std::string text = numberToText(value);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

} // namespace

bool QuantityRange::isBelow(double x) const {
    // A missing lower end means no value lies below. With lower {1.7, excluded}, 1.7 itself is
    // below; with {5, included}, 5 is not.
    return lower && (x < lower->value || (x == lower->value && !lower->included));
}

bool QuantityRange::isAbove(double x) const {
    return upper && (x > upper->value || (x == upper->value && !upper->included));
}

bool QuantityRange::contains(double x) const {
    return !isBelow(x) && !isAbove(x);
}

// An excluded lower end is always written as kOver, so a range read from "свыше 1000" comes back
// as "св. 1000"; the upper end is written with kUpTo whether or not it is included.
std::string QuantityRange::text() const {
    std::string text;
    if (lower) {
        text.append(lower->included ? kFrom : kOver)
            .append(" ")
            .append(bookNumberText(lower->value));
    }
    if (upper) {
        if (!text.empty())
            text += ' ';
        text.append(kUpTo).append(" ").append(bookNumberText(upper->value));
    }
    return text;
}

RangeText readRangeText(std::string_view itemText) {
    const std::vector<std::string_view> tokens = words(withoutNumber(itemText));
    RangeText result;
    // The range is the last phrase of the text that a range word and a number begin.
    for (std::size_t i = tokens.size(); i-- > 0;) {
        const bool upTo = tokens[i] == kUpTo;
        if (!(upTo || opensRange(tokens[i])) || i + 1 >= tokens.size())
            continue;
        // A range word not followed by a number, such as a "до" inside a phrase, is passed over
        // and the scan goes on to earlier words.
        const std::optional<double> first = bookNumber(tokens[i + 1]);
        if (!first)
            continue;
        // start is the first word of the range and end one past its last number; the object is the
        // words before start and the tail the words from end.
        std::size_t start = i;
        std::size_t end = i + 2;
        QuantityRange range;
        // Scanning backward meets "до" before the word that opens the range, so "св. 1,7 до 8" is
        // found at "до" with 8, then 1.7 two words back becomes the excluded lower end and start
        // moves to "св.".
        if (upTo) {
            range.upper = RangeEnd{*first, true};
            // "от 5 до 10", "св. 1,7 до 8": the lower end stands before.
            if (i >= 2 && opensRange(tokens[i - 2])) {
                if (const std::optional<double> low = bookNumber(tokens[i - 1])) {
                    range.lower = RangeEnd{*low, tokens[i - 2] == kFrom};
                    start = i - 2;
                }
            }
        } else {
            range.lower = RangeEnd{*first, tokens[i] == kFrom};
        }
        result.object = joined(tokens, start);
        result.range = range;
        // An Unreadable result still keeps its range and object, so the item can still join the
        // group of its object.
        result.reading = isRangeTail(tokens, end) ? RangeReading::Read : RangeReading::Unreadable;
        return result;
    }
    // No range phrase found: reading stays None and the object is the whole text without its
    // number.
    result.object = joined(tokens, tokens.size());
    return result;
}

std::optional<double> readShare(std::string_view itemText) {
    // "... - 15%": the number between the last " - " and a final "%".
    if (itemText.empty() || itemText.back() != '%')
        return std::nullopt;
    const std::size_t dash = itemText.rfind(" - ");
    if (dash == std::string_view::npos)
        return std::nullopt;
    // The final '%' cannot be part of " - ", so the length is never negative: in "навес - 15%" the
    // text between " - " and "%" is "15", giving 0.15.
    const std::string_view digits = itemText.substr(dash + 3, itemText.size() - dash - 4);
    const std::optional<double> percent = bookNumber(digits);
    if (!percent)
        return std::nullopt;
    return *percent / 100.0;
}

std::vector<ItemScale> readSectionScales(const std::vector<std::string>& itemTexts,
                                         const std::vector<bool>& perUnit,
                                         const std::vector<bool>& hasA) {
    const std::size_t count = itemTexts.size();
    std::vector<ItemScale> scales(count);
    std::vector<std::string> objects(count);
    for (std::size_t i = 0; i < count; ++i) {
        RangeText read = readRangeText(itemTexts[i]);
        scales[i].reading = read.reading;
        scales[i].range = read.range;
        objects[i] = std::move(read.object);
        scales[i].groupFirst = scales[i].groupLast = i;
    }
    // An item joins the group of the one before only when both name a range (read or not) with
    // equal object text; taking the previous groupFirst lets a chain of such items share the first
    // index.
    for (std::size_t i = 1; i < count; ++i) {
        const bool ranged =
            scales[i].reading != RangeReading::None && scales[i - 1].reading != RangeReading::None;
        if (ranged && objects[i] == objects[i - 1])
            scales[i].groupFirst = scales[i - 1].groupFirst;
    }
    // Runs after groupFirst is final, backward, so each item takes the groupLast of its successor
    // in the same group: objects A, A, B give groupFirst 0, 0, 2 and groupLast 1, 1, 2.
    for (std::size_t i = count; i-- > 0;)
        scales[i].groupLast = i + 1 < count && scales[i + 1].groupFirst == scales[i].groupFirst
                                  ? scales[i + 1].groupLast
                                  : i;
    for (std::size_t i = 0; i < count; ++i) {
        ItemScale& scale = scales[i];
        // perUnit and hasA may be shorter than the texts; a missing entry counts as false.
        const bool unit = i < perUnit.size() && perUnit[i];
        const bool a = i < hasA.size() && hasA[i];
        if (unit) {
            scale.pricing = QuantityPricing::PerUnit;
        } else if (scale.hasRange() && !scale.range.upper && i > scale.groupFirst &&
                   scales[i - 1].pricing == QuantityPricing::PerUnit) {
            scale.pricing = QuantityPricing::HeldPrice;
        } else if (const std::optional<double> share = readShare(itemTexts[i]); share && !a) {
            scale.pricing = QuantityPricing::Share;
            scale.share = *share;
        }
    }
    return scales;
}

std::optional<std::size_t> itemHolding(const std::vector<ItemScale>& scales, std::size_t item,
                                       double x, bool indicatorOnly) {
    if (item >= scales.size())
        return std::nullopt;
    const auto holds = [&](const ItemScale& scale) {
        return (indicatorOnly ? scale.quantityIsIndicator() : scale.hasRange()) &&
               scale.range.contains(x);
    };
    // The item itself is tried first, so where ranges of a group overlap it wins over earlier
    // rows; Unreadable rows never hold x because hasRange is false for them.
    if (holds(scales[item]))
        return item;
    const ItemScale& scale = scales[item];
    for (std::size_t i = scale.groupFirst; i <= scale.groupLast; ++i)
        if (holds(scales[i]))
            return i;
    return std::nullopt;
}

} // namespace vertix
