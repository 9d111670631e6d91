/*
 * Tests lookupCoefficients and both quantityUnitLabel overloads against the built-in price book.
 * The coefficient table holds an a and a b column per section, so the pair for section s and item
 * i sits in columns 2s and 2s+1 at row i. The cases separate three outcomes: a filled pair, empty
 * texts for a row inside the table but past the section's items, and no value for a section
 * without columns or a row or section outside the table. The unit label comes from the section and
 * from b compared as text with "0".
 */
#include "pricebook/coefficients.h"

#include "pricebook/price_book.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>

namespace vertix {
namespace {

using Text = std::optional<std::string>;

// One lookup case. nullopt means the lookup gives no value, and an empty string means the cell
// exists but is blank.
struct LookupCase {
    const char* name;
    long long section; // 0-based section index
    long long item;
    Text a;
    Text b;
};

// gtest prints a failing parameter with this. Printing only the name matches the generated
// instance name.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class CoefficientLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CoefficientLookup, ReadsThePairOfTheSectionAtTheItemsRow) {
    const LookupCase& c = GetParam();
    const PriceBook book;
    const CoefficientPair pair = lookupCoefficients(book.coefficientTable(), c.section, c.item);
    EXPECT_EQ(pair.a, c.a);
    EXPECT_EQ(pair.b, c.b);
}

// Row 35 is one past the 35 rows. The LLONG_MAX and LLONG_MIN sections check that the extremes
// also give no value rather than landing on some column.
INSTANTIATE_TEST_SUITE_P(
    BuiltInBook, CoefficientLookup,
    ::testing::Values(LookupCase{"FirstItemOfFirstSection", 0, 0, "10.578", "0"},
                      LookupCase{"SecondItemOfFirstSectionPerMegawatt", 0, 1, "8.634", "1.140"},
                      LookupCase{"LastItemOfFirstSection", 0, 34, "39.714", "0"},
                      LookupCase{"FirstItemOfSection18HasZeroA", 17, 0, "0", "1.773"},
                      LookupCase{"OnlyItemOfSection11", 10, 0, "1245.897", "0"},
                      LookupCase{"OnlyItemOfSection13", 12, 0, "21", "0"},
                      LookupCase{"FourthRowOfSection15", 14, 3, "27.691", "0.085"},
                      // Inside the table but past the section's items: empty texts, not no value.
                      LookupCase{"PastTheItemsOfSection11", 10, 1, "", ""},
                      LookupCase{"PastTheItemsOfSection18", 17, 34, "", ""},
                      LookupCase{"Section19HasNoColumns", 18, 0, std::nullopt, std::nullopt},
                      LookupCase{"Section19LastItem", 18, 6, std::nullopt, std::nullopt},
                      LookupCase{"RowPastTheTable", 0, 35, std::nullopt, std::nullopt},
                      LookupCase{"NegativeRow", 0, -1, std::nullopt, std::nullopt},
                      LookupCase{"NegativeSection", -1, 0, std::nullopt, std::nullopt},
                      LookupCase{"HugeSection", LLONG_MAX, 0, std::nullopt, std::nullopt},
                      LookupCase{"HugeNegativeSection", LLONG_MIN, 0, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Section index 18 has seven items but no columns, so every item looks up nothing. Sections 11 and
// 13 (indices 10 and 12) have one item each, which is why row 1 of section 11 reads as blank
// above.
TEST(SectionLookups, AdditionalWorksHaveNoValuesAndSections11And13OneItem) {
    const PriceBook book;
    ASSERT_EQ(book.items(18).size(), 7u);
    for (long long item = 0; item < 7; ++item) {
        const CoefficientPair pair = lookupCoefficients(book.coefficientTable(), 18, item);
        EXPECT_FALSE(pair.a) << item;
        EXPECT_FALSE(pair.b) << item;
    }
    EXPECT_EQ(book.items(10).size(), 1u);
    EXPECT_EQ(book.items(12).size(), 1u);
}

// One label case: a 0-based section, a b text and the label expected for them.
struct UnitCase {
    const char* name;
    long long section;
    std::string b;
    std::string_view unit;
};

void PrintTo(const UnitCase& c, std::ostream* out) {
    *out << c.name;
}

class UnitLabelOfB : public ::testing::TestWithParam<UnitCase> {};

// b is compared with "0" as a byte string, not as a number. Texts that order at or before "0" are
// per object and later ones per size, so "0.0" and "00" are per size although numerically zero.
TEST_P(UnitLabelOfB, ComparesBAsTextWithZero) {
    const UnitCase& c = GetParam();
    EXPECT_EQ(quantityUnitLabel(c.section, c.b), c.unit);
}

// Section indices 4 and 14 have their own units whatever b holds. Index 5, right next to the heat
// section, shows the rule is tied to those exact sections.
INSTANTIATE_TEST_SUITE_P(
    TextRule, UnitLabelOfB,
    ::testing::Values(UnitCase{"ZeroIsPerObject", 0, "0", kUnitPerObject},
                      UnitCase{"EmptyIsPerObject", 0, "", kUnitPerObject},
                      UnitCase{"NegativeSortsBeforeZero", 0, "-1", kUnitPerObject},
                      UnitCase{"FigureIsPerSize", 0, "1.140", kUnitPerSize},
                      UnitCase{"ZeroPointZeroSortsAfterZero", 0, "0.0", kUnitPerSize},
                      UnitCase{"LongerZeroSortsAfter", 0, "00", kUnitPerSize},
                      // Bytes above 0x7F compare as unsigned: a Cyrillic letter is after "0".
                      UnitCase{"CyrillicSortsAfterZero", 0, std::string("а"_w), kUnitPerSize},
                      UnitCase{"HeatSectionWithZero", 4, "0", kUnitHeatPower},
                      UnitCase{"HeatSectionWithFigure", 4, "0.546", kUnitHeatPower},
                      UnitCase{"ConsumerSectionWithFigure", 14, "0.355", kUnitConsumers},
                      UnitCase{"ConsumerSectionWithZero", 14, "0", kUnitConsumers},
                      UnitCase{"NeighbourOfHeatSection", 5, "0", kUnitPerObject}),
    [](const auto& info) { return std::string(info.param.name); });

// This overload first looks up the item's b in the table. Where the lookup gives no value, as for
// the additional works, the label is per object.
TEST(UnitLabelOfItem, FollowsTheBookAndTheTwoSectionsWithOwnUnits) {
    const PriceBook book;
    const TextTable& table = book.coefficientTable();
    EXPECT_EQ(quantityUnitLabel(table, 0, 0), kUnitPerObject);
    EXPECT_EQ(quantityUnitLabel(table, 0, 1), kUnitPerSize);
    EXPECT_EQ(quantityUnitLabel(table, 17, 0), kUnitPerSize);
    EXPECT_EQ(quantityUnitLabel(table, 18, 0), kUnitPerObject); // b has no value
    for (std::size_t item = 0; item < book.items(4).size(); ++item)
        EXPECT_EQ(quantityUnitLabel(table, 4, item), kUnitHeatPower) << item;
    for (std::size_t item = 0; item < book.items(14).size(); ++item)
        EXPECT_EQ(quantityUnitLabel(table, 14, item), kUnitConsumers) << item;
}

} // namespace
} // namespace vertix
