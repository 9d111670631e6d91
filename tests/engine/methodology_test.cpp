// Pricing by the methodological instructions: the quantity against the item's range,
// extrapolation beyond a table, the fixed prices that hold beyond their boundary, additional
// works as a share of other rows and complexity coefficients. Costs worked by hand from the
// books' printed a and b, with I = K = 1 unless a case says otherwise.

#include "engine/complexity.h"
#include "engine/estimator.h"
#include "engine_test_support.h"
#include "pricebook/price_book.h"
#include "pricebook/reference_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vertix {
namespace {

struct MethodEstimate {
    PriceBook book2006;
    TabulatedBook book2015 = makeSbcp2015Book();
    test::MessageLog messages;
    Estimator estimator{book2006.coefficientTable(), {nullptr, nullptr, messages.handler()}};

    void price(const ReferenceBook& book, long long section, long long item, double quantity,
               double index = 1, double contract = 1) {
        estimator.setBook(book);
        estimator.chooseItem(section, item, book.items(section).at(static_cast<std::size_t>(item)));
        estimator.setQuantity(quantity);
        estimator.setIndexCoefficient(index);
        estimator.setContractCoefficient(contract);
        ASSERT_TRUE(estimator.add());
    }
    std::string cell(std::size_t column) const {
        return *estimator.table().cell(static_cast<long long>(column),
                                       static_cast<long long>(estimator.table().rowCount() - 1));
    }
};

TEST(Methodology, CostsBelowInsideAboveAndAtTheBoundaryWithExtrapolationOnAndOff) {
    struct Case {
        const char* name;
        bool book2015;
        long long section, item;
        double quantity;
        bool extrapolate;
        std::string_view formula;
        std::string cost;
    };
    const Case cases[] = {
        // 2015, table 1 item 9, св. 400 до 600 МВт: a 198.716, b 0.213.
        {"inside", true, 0, 8, 500, true, "с=(198.716+0.213х500)х1х1x1"_w, "305.216"},
        {"at the upper end", true, 0, 8, 600, true, "с=(198.716+0.213х600)х1х1x1"_w, "326.516"},
        {"above, linear", true, 0, 8, 1000, false, "с=(198.716+0.213х1000)х1х1x1"_w, "411.716"},
        // 198.716 + 0.213 * (240 + 600) = 377.636
        {"above, extrapolated", true, 0, 8, 1000, true,
         "с=(198.716+0.213х(0.4х600+0.6х1000))х1х1x1"_w, "377.636"},
        // 2015, table 2 item 1, от 0,36 до 1 МВт: a 326.325, b 129.507.
        {"below, linear", true, 1, 0, 0.2, false, "с=(326.325+129.507х0.2)х1х1x1"_w, "352.2264"},
        // 326.325 + 129.507 * (0.144 + 0.12) = 360.514848
        {"below, extrapolated", true, 1, 0, 0.2, true,
         "с=(326.325+129.507х(0.4х0.36+0.6х0.2))х1х1x1"_w, "360.51485"},
        {"at the lower end, included", true, 1, 0, 0.36, true, "с=(326.325+129.507х0.36)х1х1x1"_w,
         "372.94752"},
        // Not the group's first or last row: the hint, not the cost, deals with it.
        {"beyond a middle row", true, 0, 2, 100, true, "с=(14.486+1.851х100)х1х1x1"_w, "199.586"},
        // 2015, table 17 item 1, от 0,1 до 1 км; its note: under 0.1 km the price of 0.1 km times
        // 0.4: (10.596 + 7.266 * 0.1) * 0.4 = 4.52904.
        {"table 17 under 0.1 km", true, 16, 0, 0.05, true, "с=(10.596+7.266х0.1)х0.4х1х1x1"_w,
         "4.52904"},
        {"table 17 under 0.1 km, linear", true, 16, 0, 0.05, false, "с=(10.596+7.266х0.05)х1х1x1"_w,
         "10.9593"},
        // 2006, item 1.9, св. 400 до 600: a 120.434, b 0.129; 120.434 + 0.129 * 840 = 228.794.
        {"2006 above, linear", false, 0, 8, 1000, false, "с=(120.434+0.129х1000)х1х1x1"_w,
         "249.434"},
        {"2006 above, extrapolated", false, 0, 8, 1000, true,
         "с=(120.434+0.129х(0.4х600+0.6х1000))х1х1x1"_w, "228.794"},
        // 2006, item 1.11, св. 58 до 174: 69.512 + 0.369 * (69.6 + 120) = 139.4744.
        {"2006 second group, extrapolated", false, 0, 10, 200, true,
         "с=(69.512+0.369х(0.4х174+0.6х200))х1х1x1"_w, "139.4744"},
        // 2006, item 1.2, св. 1,7 до 8, the group's row after one priced per object: its lower
        // end is no table's end.
        {"2006 below a middle row", false, 0, 1, 1, true, "с=(8.634+1.140х1)х1х1x1"_w, "9.774"},
        // 2006, item 1.3, whose range cannot be read: linear whatever the switch.
        {"2006 unreadable range", false, 0, 2, 1000, true, "с=(8.779+1.122х1000)х1х1x1"_w,
         "1130.779"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MethodEstimate e;
        e.estimator.setExtrapolation(c.extrapolate);
        e.price(c.book2015 ? static_cast<const ReferenceBook&>(e.book2015) : e.book2006, c.section,
                c.item, c.quantity);
        EXPECT_EQ(e.cell(EstimateTable::kFormulaColumn), c.formula);
        EXPECT_EQ(e.cell(EstimateTable::kCostColumn), c.cost);
    }
}

// The three rows of the 2015 book printed with b "–" after a scale of per-unit rows hold the
// price of the boundary beyond it; a row priced per object still counts objects.
TEST(Methodology, FixedPricesBeyondTheBoundaryHoldAndObjectsAreCounted) {
    const struct {
        long long section, item;
        double quantity;
        std::string_view formula;
        std::string cost;
    } cases[] = {
        {7, 5, 1500, "с=(197.528+0х1500)х1х1x1"_w, "197.528"}, // table 8 item 6, п.м
        {9, 2, 12, "с=(76.199+0х12)х1х1x1"_w, "76.199"},       // table 10 item 3, м
        {15, 4, 25, "с=(495.483+0х25)х1х1x1"_w, "495.483"},    // table 16 item 5
        {0, 0, 2, "с=(17.444+0х2)х1х2x1"_w, "34.888"},         // table 1 item 1, per object
        {0, 12, 3, "с=(11.768+0х3)х1х3x1"_w, "35.304"},        // table 1 item 13, 1 ШРП
    };
    for (const bool extrapolate : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.section + 1) + "." + std::to_string(c.item + 1));
            MethodEstimate e;
            e.estimator.setExtrapolation(extrapolate);
            e.price(e.book2015, c.section, c.item, c.quantity);
            EXPECT_EQ(e.cell(EstimateTable::kFormulaColumn), c.formula);
            EXPECT_EQ(e.cell(EstimateTable::kCostColumn), c.cost);
        }
}

// With the switches off and no coefficients the 2006 book prices every item of sections 1-18
// to the bit as the coefficient table alone does.
TEST(Methodology, SwitchesOffThe2006BookPricesAsTheCoefficientTable) {
    MethodEstimate byBook;
    byBook.estimator.setBook(byBook.book2006);
    PriceBook book;
    Estimator byTable(book.coefficientTable());
    for (long long section = 0; section < 18; ++section)
        for (long long item = 0; item < static_cast<long long>(book.items(section).size()); ++item)
            for (const double q : {0.05, 1.0, 7.5, 1000.0}) {
                for (Estimator* e : {&byBook.estimator, &byTable}) {
                    e->chooseItem(section, item, "x");
                    e->setQuantity(q);
                    ASSERT_TRUE(e->add());
                }
            }
    ASSERT_EQ(byBook.estimator.table().rowCount(), byTable.table().rowCount());
    for (std::size_t row = 0; row < byTable.table().rowCount(); ++row)
        ASSERT_EQ(byBook.estimator.table().rowText(row), byTable.table().rowText(row));
    EXPECT_EQ(byBook.estimator.totalText(), byTable.totalText());
}

TEST(Methodology, ComplexityCoefficientsCombineByTheRule) {
    const auto list = [](std::vector<double> values) {
        std::vector<ComplexityCoefficient> coefficients;
        for (const double v : values)
            coefficients.push_back({"k", v});
        return coefficients;
    };
    const struct {
        const char* name;
        std::vector<double> values;
        double combined;
    } cases[] = {
        {"none", {}, 1.0},
        {"three greater than 1: 1 + 0.2 + 0.1 + 0.3", {1.2, 1.1, 1.3}, 1.6},
        {"two smaller than 1: 0.9 * 0.8", {0.9, 0.8}, 0.72},
        {"mixed: (1 + 0.2 + 0.1) * 0.9", {1.2, 0.9, 1.1}, 1.17},
        {"ones change nothing", {1.0, 1.5, 1.0}, 1.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(combineComplexity(list(c.values)), c.combined, 1e-12) << c.name;

    // In a row: 34.59006 * 1.6 = 55.344096; the row keeps its list, the next row may go without.
    MethodEstimate e;
    e.estimator.setComplexity(list({1.2, 1.1, 1.3}));
    e.price(e.book2006, 0, 0, 1, 3.27);
    EXPECT_EQ(e.cell(EstimateTable::kFormulaColumn), "с=(10.578+0х1)х3.27х1x1x1.6"_w);
    EXPECT_EQ(e.cell(EstimateTable::kCostColumn), "55.3441");
    e.estimator.setComplexity({});
    e.price(e.book2006, 0, 0, 1, 3.27);
    EXPECT_EQ(e.cell(EstimateTable::kFormulaColumn), "с=(10.578+0х1)х3.27х1x1"_w);
    EXPECT_EQ(e.estimator.table().complexityOf(0), list({1.2, 1.1, 1.3}));
    EXPECT_TRUE(e.estimator.table().complexityOf(1).empty());
    // With extrapolation too: 377.636 * 0.72 = 271.89792.
    MethodEstimate both;
    both.estimator.setExtrapolation(true);
    both.estimator.setComplexity(list({0.9, 0.8}));
    both.price(both.book2015, 0, 8, 1000);
    EXPECT_EQ(both.cell(EstimateTable::kFormulaColumn),
              "с=(198.716+0.213х(0.4х600+0.6х1000))х1х1x1x0.72"_w);
    EXPECT_EQ(both.cell(EstimateTable::kCostColumn), "271.89792");
}

// A row's coefficients live in its settings: a delete taken back brings them back with the row,
// and their text reads back to the same names and bits.
TEST(Methodology, ARowsCoefficientsTravelWithItsSettings) {
    // Names with the file's separators, values whose shortest text has 17 digits.
    std::vector<ComplexityCoefficient> odd(2);
    odd[0].name.append("Сложность; рельеф=#1"_w);
    odd[0].value = 1.1 + 0.2;
    odd[1].name.append("Стеснённость"_w);
    odd[1].value = 0.1 * 3;
    EXPECT_EQ(complexityListFromText(complexityListText(odd)), odd);
    EXPECT_TRUE(complexityListFromText("").empty());
    EXPECT_TRUE(complexityListFromText("no value\t").empty());

    MethodEstimate e;
    e.estimator.setComplexity(odd);
    e.price(e.book2006, 0, 0, 1, 3.27);
    EXPECT_EQ(e.estimator.table().complexityOf(0), odd);
    EstimateTable::RowChange removed;
    ASSERT_TRUE(e.estimator.remove(0, &removed));
    EXPECT_TRUE(e.estimator.table().complexityOf(0).empty());
    e.estimator.undo(removed);
    EXPECT_EQ(e.estimator.table().complexityOf(0), odd);
}

// "навес - 15%" and the other additional works cost their share of the rows above, or of one
// row chosen as the base.
TEST(Methodology, AdditionalWorksCostTheirShareOfTheRowsAboveOrOfOneRow) {
    MethodEstimate e;
    e.price(e.book2006, 18, 3, 1, 3.27); // nothing above: 0
    EXPECT_EQ(e.cell(EstimateTable::kFormulaColumn), "с=0.15х(0: нет строк)"_w);
    EXPECT_EQ(e.cell(EstimateTable::kCostColumn), "0");
    e.estimator.remove(0);
    e.price(e.book2006, 0, 0, 1, 3.27); // 34.59006
    e.price(e.book2006, 0, 1, 2, 3.27); // (8.634 + 1.140 * 2) * 3.27 = 35.68878
    // 0.15 * 70.27884 = 10.541826
    e.price(e.book2006, 18, 3, 1, 3.27);
    EXPECT_EQ(e.cell(EstimateTable::kFormulaColumn), "с=0.15х(70.27884: стр. 1-2)"_w);
    EXPECT_EQ(e.cell(EstimateTable::kCostColumn), "10.54183");
    // 0.05 * 35.68878 = 1.784439
    e.estimator.setShareBase(1);
    e.price(e.book2006, 18, 0, 1, 3.27);
    EXPECT_EQ(e.cell(EstimateTable::kFormulaColumn), "с=0.05х(35.68878: стр. 2)"_w);
    EXPECT_EQ(e.cell(EstimateTable::kCostColumn), "1.78444");
    EXPECT_EQ(e.estimator.totalText(), "82605.11");
    EXPECT_TRUE(e.messages.shown.empty());
}

} // namespace
} // namespace vertix
