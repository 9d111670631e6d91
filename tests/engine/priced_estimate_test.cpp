// The engine on the real price book, from the choice of an item to the published totals.

#include "engine/estimator.h"
#include "engine_test_support.h"
#include "pricebook/price_book.h"

#include <gtest/gtest.h>

namespace vertix {
namespace {

// The members are declared in this order so that book and messages are constructed before
// estimator, whose initializer reads the book's coefficient table and the log's handler. The two
// nullptr entries leave the other callbacks unset.
struct PricedEstimate {
    PriceBook book;
    test::MessageLog messages;
    Estimator estimator{book.coefficientTable(), {nullptr, nullptr, messages.handler()}};

    // The item text is taken with at(), so an item past the end of its section throws instead of
    // reading outside the list.
    void choose(long long section, long long item) {
        estimator.chooseItem(section, item, book.items(section).at(static_cast<std::size_t>(item)));
    }
};

TEST(PricedEstimate, FirstItemOfTheFirstSection) {
    PricedEstimate e;
    e.choose(0, 0);
    ASSERT_TRUE(e.estimator.add());
    // The row multiplies a = 10.578 plus b = 0 times quantity 1 by 3.27: 10.578 × 3.27 = 34.59006.
    EXPECT_EQ(e.estimator.table().rowText(0),
              "1;1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7;1;"
              "с=(10.578+0х1)х3.27х1x1;34.59006"_w);
    EXPECT_EQ(e.estimator.cost().unitLabel(), kUnitPerObject);
    // The total is the row cost scaled by 1000. The stage total starts at half of it, and the VAT
    // total is the stage total times 1.18: 17295.03 × 1.18 = 20408.1354, shown as 20408.14.
    EXPECT_EQ(e.estimator.sharedValues().text(kTotalName), "34590.06");
    EXPECT_EQ(e.estimator.sharedValues().text(kStageTotalName), "17295.03");
    EXPECT_EQ(e.estimator.sharedValues().text(kVatTotalName), "20408.14");
    EXPECT_EQ(e.estimator.amountInWords(),
              "18% 20408 руб.14 коп.(двадцать тысяч четыреста восемь рублей  14 коп.)"_w);

    // After changeStage(1) the stage total is the whole total, and VAT follows it: 34590.06 × 1.18
    // = 40816.27.
    e.estimator.changeStage(1);
    EXPECT_EQ(e.estimator.sharedValues().text(kStageTotalName), "34590.06");
    EXPECT_EQ(e.estimator.sharedValues().text(kVatTotalName), "40816.27");
    EXPECT_TRUE(e.messages.shown.empty());
}

TEST(PricedEstimate, LookupsOnTheRealMatrix) {
    struct Case {
        long long section, item;
        bool pinA; // the a of some items is data this test does not fix
        std::optional<std::string> a, b;
        bool present;
        std::string_view unit;
    };
    // A b of "0" gives isBPresent false and the per-object unit. Section index 18 has no columns,
    // so a and b have no value and the unit also falls back to per object.
    const Case cases[] = {
        {0, 1, false, std::nullopt, "1.140", true, kUnitPerSize},
        {0, 34, true, "39.714", "0", false, kUnitPerObject},
        {17, 0, true, "0", "1.773", true, kUnitPerSize},
        {18, 0, true, std::nullopt, std::nullopt, false, kUnitPerObject},
        {18, 6, true, std::nullopt, std::nullopt, false, kUnitPerObject},
    };
    for (const Case& c : cases) {
        PricedEstimate e;
        e.choose(c.section, c.item);
        if (c.pinA) {
            EXPECT_EQ(e.estimator.cost().a(), c.a) << c.section << '/' << c.item;
        }
        EXPECT_EQ(e.estimator.cost().b(), c.b) << c.section << '/' << c.item;
        EXPECT_EQ(e.estimator.cost().isBPresent(), c.present) << c.section << '/' << c.item;
        EXPECT_EQ(e.estimator.cost().unitLabel(), c.unit) << c.section << '/' << c.item;
    }
}

// Priced by the book, an additional work is a share of the rows above it, never the empty
// "с=(+х1)х3.27х1x1" of an item without coefficients.
TEST(PricedEstimate, AdditionalWorksCostTheirShareOfTheRowsAbove) {
    PricedEstimate e;
    e.estimator.setBook(e.book);
    e.choose(0, 0);
    ASSERT_TRUE(e.estimator.add());
    e.choose(18, 3);
    ASSERT_TRUE(e.estimator.add());
    // 0.15 * 34.59006 = 5.188509
    EXPECT_EQ(e.estimator.table().cell(EstimateTable::kFormulaColumn, 1),
              std::string("с=0.15х(34.59006: стр. 1)"_w));
    // The cost is rounded to five decimals, as the first row's 34.59006 is.
    EXPECT_EQ(e.estimator.table().cell(EstimateTable::kCostColumn, 1), "5.18851");
    // The total rises by 1000 × 5.18851 = 5188.51: 34590.06 + 5188.51 = 39778.57.
    EXPECT_EQ(e.estimator.sharedValues().text(kTotalName), "39778.57");
}

} // namespace
} // namespace vertix
