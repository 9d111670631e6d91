#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// One end of the range of a table's main indicator ("до 8" is an upper end that is included,
// "свыше 1,7" a lower end that is not).
struct RangeEnd {
    double value = 0.0;
    bool included = true;

    friend bool operator==(const RangeEnd&, const RangeEnd&) = default;
};

// The values of the main indicator a row of a table is priced for. A missing end is open: "до 8"
// has no lower end, "свыше 1000" no upper one.
struct QuantityRange {
    std::optional<RangeEnd> lower;
    std::optional<RangeEnd> upper;

    bool contains(double x) const;
    bool isBelow(double x) const;
    bool isAbove(double x) const;
    // The range as the books write it, in Windows-1251: "до 1,7", "св. 1,7 до 8", "от 5 до 10",
    // "св. 1000".
    std::string text() const;

    friend bool operator==(const QuantityRange&, const QuantityRange&) = default;
};

// Whether an item's text names a range of its indicator.
enum class RangeReading {
    None, // the item names no range ("Газовый колодец"): it is priced per object
    Read, // the range is in `range`
    Unreadable, // the text names a range this reader does not take for one ("до 174. ")
};

// How the quantity of an item enters its price.
enum class QuantityPricing {
    PerUnit,   // the quantity is the indicator X: a + b * X
    PerObject, // the quantity counts objects, each priced a
    // A fixed price that continues a scale of per-unit rows beyond its last boundary ("свыше
    // 1000" after "свыше 500 до 1000"): the price of the boundary, whatever the quantity.
    HeldPrice,
    // An additional work priced as a share of other rows ("навес - 15%").
    Share,
};

// What the methodology needs to know about one item of a book beyond its a and b.
struct ItemScale {
    RangeReading reading = RangeReading::None;
    QuantityRange range; // meaningful when reading is Read
    // The rows that share the item's object and differ only by range: item indices first ...
    // last, inclusive, of the same section. An item without a range is a group of its own.
    std::size_t groupFirst = 0;
    std::size_t groupLast = 0;
    QuantityPricing pricing = QuantityPricing::PerObject;
    // The share of the base an additional work costs (0.15 for "- 15%"); 0 for the others.
    double share = 0.0;
    // A note of the book for quantities under the lower end of the group's first range: the
    // price of the lower end times this factor replaces the extrapolation there (0: no note).
    double belowRangeFactor = 0.0;
    // Where the note stands in the book, for the formula reader.
    std::string belowRangeNote;

    bool hasRange() const { return reading == RangeReading::Read; }
    // Whether the quantity is the indicator the range speaks of, so that it can be checked.
    bool quantityIsIndicator() const {
        return hasRange() &&
               (pricing == QuantityPricing::PerUnit || pricing == QuantityPricing::HeldPrice);
    }
};

// The range at the end of an item's text: "до N", "от N", "св. N", "свыше N", each optionally
// followed by "до M", with decimal commas; after it only a unit word ("м") or a condition
// ("когда ...") may follow. The object text is what precedes the range, without the item's
// number and a trailing ":" or ","; items of one object share it.
struct RangeText {
    RangeReading reading = RangeReading::None;
    QuantityRange range;
    std::string object;
};
RangeText readRangeText(std::string_view itemText);

// The share in the text of an additional work: "навес - 15%" gives 0.15; no value otherwise.
std::optional<double> readShare(std::string_view itemText);

// The scales of a section's items from their texts and whether each has a b (a price per unit).
// Consecutive items of the same object form a group. A fixed-price item whose range is open
// above and that follows a per-unit item of its group holds its price beyond the boundary; an
// item with neither a nor b whose text names a share is an additional work.
std::vector<ItemScale> readSectionScales(const std::vector<std::string>& itemTexts,
                                         const std::vector<bool>& perUnit,
                                         const std::vector<bool>& hasA);

// The item of the group of `item` whose range holds x: the item itself when it does, else the
// first of the group that does; no value when none does. With indicatorOnly, only items whose
// quantity is the indicator count (an item priced per object would read x as a count).
std::optional<std::size_t> itemHolding(const std::vector<ItemScale>& scales, std::size_t item,
                                       double x, bool indicatorOnly);

} // namespace vertix
