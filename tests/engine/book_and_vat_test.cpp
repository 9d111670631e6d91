// The estimate priced by a chosen book and charged with a chosen VAT rate: costs worked by hand
// from the printed 2015 book, the totals and words lines at each rate, and the 2006 book and
// 18 % unchanged when chosen again.

#include "engine/estimator.h"
#include "engine_test_support.h"
#include "pricebook/price_book.h"
#include "pricebook/reference_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vertix {
namespace {

struct BookEstimate {
    PriceBook book2006;
    TabulatedBook book2015 = makeSbcp2015Book();
    test::MessageLog messages;
    Estimator estimator{book2006.coefficientTable(), {nullptr, nullptr, messages.handler()}};

    void choose(const ReferenceBook& book, long long section, long long item) {
        estimator.chooseItem(section, item, book.items(section).at(static_cast<std::size_t>(item)));
    }
    std::string lastRow() const {
        return estimator.table().rowText(estimator.table().rowCount() - 1);
    }
};

// (a + b * X) thousand roubles as the 2015 book prints a and b, times the index and contract
// coefficients; a fixed price ("–" for b) counts per object, a * X.
TEST(PricedByBook, CostsWorkedByHandFromThe2015Book) {
    struct Case {
        const char* name;
        long long section, item;
        double quantity, index, contract;
        std::string_view unit;
        std::string_view formula;
        std::string cost;
    };
    const Case cases[] = {
        // 14.246 + 1.881 * 5 = 23.651
        {"table 1 item 2", 0, 1, 5, 1, 1, "МВт"_w, "с=(14.246+1.881х5)х1х1x1"_w, "23.651"},
        // 23.651 * 3.27 * 1.2 = 92.806524
        {"with the multipliers", 0, 1, 5, 3.27, 1.2, "МВт"_w, "с=(14.246+1.881х5)х3.27х1x1.2"_w,
         "92.80652"},
        // fixed price: 17.444 * 2 = 34.888
        {"table 1 item 1, fixed price", 0, 0, 2, 1, 1, "объект"_w, "с=(17.444+0х2)х1х2x1"_w,
         "34.888"},
        // lighting, cascade: 0 + 2.925 * 3 = 8.775
        {"lighting table 3 item 1", 20, 0, 3, 1, 1, "1 звено каскада"_w, "с=(0+2.925х3)х1х1x1"_w,
         "8.775"},
        // lighting, per metre: 7.72 + 0.136 * 200 = 34.92
        {"lighting table 2 item 2", 19, 1, 200, 1, 1, "п.м."_w, "с=(7.72+0.136х200)х1х1x1"_w,
         "34.92"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookEstimate e;
        e.estimator.setBook(e.book2015);
        e.estimator.setQuantity(c.quantity);
        e.estimator.setIndexCoefficient(c.index);
        e.estimator.setContractCoefficient(c.contract);
        e.choose(e.book2015, c.section, c.item);
        EXPECT_EQ(e.estimator.unitLabel(), c.unit);
        ASSERT_TRUE(e.estimator.add());
        EXPECT_EQ(e.estimator.table().cell(EstimateTable::kFormulaColumn, 0), c.formula);
        EXPECT_EQ(e.estimator.table().cell(EstimateTable::kCostColumn, 0), c.cost);
        EXPECT_EQ(e.estimator.table().cell(1, 0),
                  e.book2015.items(c.section)[static_cast<std::size_t>(c.item)]);
        EXPECT_TRUE(e.messages.shown.empty());
    }
}

TEST(PricedByBook, SwitchingStandsOnTheFirstItemAndKeepsTheRows) {
    BookEstimate e;
    EXPECT_EQ(e.estimator.bookName(), "СБЦ 2006"_w);
    e.choose(e.book2006, 0, 0);
    ASSERT_TRUE(e.estimator.add());
    const std::string row2006 = e.lastRow();

    e.estimator.setBook(e.book2015);
    EXPECT_EQ(e.estimator.bookName(), "СБЦП 81-2001-14 (2015)"_w);
    EXPECT_EQ(e.estimator.inputs().selectedItemText(), e.book2015.items(0)[0]);
    EXPECT_EQ(e.estimator.cost().a(), "17.444");
    ASSERT_TRUE(e.estimator.add());
    EXPECT_EQ(e.estimator.table().rowText(0), row2006);
    EXPECT_EQ(e.lastRow(), "2;1.1 Газооборудование потребителей без ГРУ мощностью, МВт до 1,7;1;"
                           "с=(17.444+0х1)х3.27х1x1;57.04188"_w);
    // 34.59006 + 57.04188 thousand roubles
    EXPECT_EQ(e.estimator.totalText(), "91631.94");

    e.estimator.setBook(e.book2006);
    EXPECT_EQ(e.estimator.bookName(), "СБЦ 2006"_w);
    ASSERT_TRUE(e.estimator.add());
    EXPECT_EQ(e.lastRow().substr(1), row2006.substr(1));
}

// Each row keeps the name of the book it was priced by, beside what the caller gives it; the
// map follows its row through deletes and loads.
TEST(PricedByBook, EachRowKeepsItsBook) {
    BookEstimate e;
    e.choose(e.book2006, 0, 0);
    ASSERT_TRUE(e.estimator.add({{"row source", "x"}}));
    e.estimator.setBook(e.book2015);
    ASSERT_TRUE(e.estimator.add());
    ASSERT_TRUE(e.estimator.add());
    const EstimateTable& table = e.estimator.table();
    // Each row keeps its book and the justification of its price beside the caller's settings.
    EXPECT_EQ(table.rowSettings(0),
              (KeyValues{{"book", std::string("СБЦ 2006"_w)},
                         {"row source", "x"},
                         {"source", std::string("СБЦ 2006, разд. 1, п. 1.1"_w)}}));
    EXPECT_EQ(table.rowSettings(1),
              (KeyValues{{"book", std::string("СБЦП 81-2001-14 (2015)"_w)},
                         {"source", std::string("СБЦП 81-2001-14, табл. 1, п. 1"_w)}}));
    e.estimator.remove(0);
    EXPECT_EQ(table.rowSettings(0).at("book"), "СБЦП 81-2001-14 (2015)"_w);
    EXPECT_TRUE(table.rowSettings(5).empty());

    TextTable loaded(';');
    loaded.addColumn("A", 10, Alignment::Left);
    loaded.addRow({"1"});
    loaded.addRow({"2"});
    e.estimator.replaceAll(loaded, {{}, {{"book", "b"}}});
    EXPECT_TRUE(table.rowSettings(0).empty());
    EXPECT_EQ(table.rowSettings(1).at("book"), "b");
    e.estimator.replaceAll(loaded);
    EXPECT_TRUE(table.rowSettings(1).empty());

    e.estimator.setSetting("stage", std::string("(Р)"_w));
    e.estimator.setSetting("stage", std::string("(РП)"_w));
    e.estimator.setSetting("vat", "20");
    e.estimator.eraseSetting("vat");
    EXPECT_EQ(e.estimator.settings(), (KeyValues{{"stage", std::string("(РП)"_w)}}));
}

// The 2006 book chosen through the book interface looks up exactly what the coefficient table
// path gives, item by item, unit words included.
TEST(PricedByBook, The2006BookChosenAgainLooksUpAsTheTableDoes) {
    BookEstimate byTable;
    BookEstimate byBook;
    byBook.estimator.setBook(byBook.book2015);
    byBook.estimator.setBook(byBook.book2006);
    for (long long section = 0; section < PriceBook::kSectionCount; ++section)
        for (long long item = 0;
             item < static_cast<long long>(byBook.book2006.items(section).size()); ++item) {
            byTable.choose(byTable.book2006, section, item);
            byBook.choose(byBook.book2006, section, item);
            const CostCalculation& t = byTable.estimator.cost();
            const CostCalculation& b = byBook.estimator.cost();
            EXPECT_EQ(t.a(), b.a()) << section << '/' << item;
            EXPECT_EQ(t.b(), b.b()) << section << '/' << item;
            EXPECT_EQ(t.isBPresent(), b.isBPresent()) << section << '/' << item;
            EXPECT_EQ(t.unitLabel(), b.unitLabel()) << section << '/' << item;
        }
}

// One row of 34.59006 thousand roubles at the stage "(Р)": 34590.06 roubles times the rate.
TEST(VatRate, TotalsAndWordsFollowTheRate) {
    struct Case {
        VatRate rate;
        const char* vatTotal;
        std::string_view line;
    };
    const Case cases[] = {
        {VatRate::Percent18, "40816.27",
         "18% 40816 руб.27 коп.(сорок тысяч восемьсот шестнадцать рублей  27 коп.)"_w},
        {VatRate::Percent20, "41508.07",
         "20% 41508 руб.07 коп.(сорок одна тысяча пятьсот восемь рублей  07 коп.)"_w},
        {VatRate::Percent22, "42199.87",
         "22% 42199 руб.87 коп.(сорок две тысячи сто девяносто девять рублей  87 коп.)"_w},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vatPercent(c.rate));
        BookEstimate e;
        std::vector<std::string> heard;
        e.estimator.setNotifications({[&heard](const std::string& line) { heard.push_back(line); },
                                      [&heard](double) { heard.push_back("totals"); }, nullptr});
        e.choose(e.book2006, 0, 0);
        e.estimator.add();
        e.estimator.changeStage(1);
        heard.clear();

        e.estimator.setVatRate(c.rate);
        EXPECT_EQ(e.estimator.vatRate(), c.rate);
        EXPECT_EQ(e.estimator.vatTotalText(), c.vatTotal);
        EXPECT_EQ(e.estimator.amountInWords(), c.line);
        EXPECT_EQ(e.estimator.totalText(), "34590.06");
        EXPECT_EQ(e.estimator.stageTotalText(), "34590.06");
        // The new line is announced before the totals, as in every publication.
        EXPECT_EQ(heard, (std::vector<std::string>{std::string(c.line), "totals"}));
    }
}

TEST(VatRate, ARateChosenBeforeAnyTotalsPublishesNothing) {
    BookEstimate e;
    int announcements = 0;
    e.estimator.setNotifications({nullptr, [&announcements](double) { ++announcements; }, nullptr});
    e.estimator.setVatRate(VatRate::Percent22);
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(e.estimator.vatTotalText(), std::nullopt);
    EXPECT_EQ(e.estimator.amountInWords(), "");

    e.choose(e.book2006, 0, 0);
    e.estimator.add();
    // 34590.06 * 0.5 * 1.22 = 21099.9366
    EXPECT_EQ(e.estimator.vatTotalText(), "21099.94");
    EXPECT_EQ(e.estimator.amountInWords().substr(0, 4), "22% ");
}

// Back at 18 % every published value and the words line are those of an estimate that never
// left it.
TEST(VatRate, BackTo18PercentIsByteIdentical) {
    BookEstimate stayed;
    BookEstimate travelled;
    for (BookEstimate* e : {&stayed, &travelled}) {
        e->choose(e->book2006, 0, 1);
        e->estimator.setQuantity(3.5);
        e->estimator.add();
        e->estimator.changeStage(2);
    }
    travelled.estimator.setVatRate(VatRate::Percent22);
    travelled.estimator.setVatRate(VatRate::Percent20);
    travelled.estimator.add();
    stayed.estimator.add();
    travelled.estimator.setVatRate(VatRate::Percent18);
    EXPECT_EQ(travelled.estimator.totalText(), stayed.estimator.totalText());
    EXPECT_EQ(travelled.estimator.stageTotalText(), stayed.estimator.stageTotalText());
    EXPECT_EQ(travelled.estimator.vatTotalText(), stayed.estimator.vatTotalText());
    EXPECT_EQ(travelled.estimator.amountInWords(), stayed.estimator.amountInWords());
    EXPECT_EQ(travelled.estimator.table().table().rows(), stayed.estimator.table().table().rows());
}

} // namespace
} // namespace vertix
