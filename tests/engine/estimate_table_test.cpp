#include "engine/estimate_table.h"

#include "common/number_text.h"
#include "engine/estimator.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vertix {
namespace {

using test::MessageLog;

const std::string_view kFirstItem =
    "1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7"_w;

// Records the grid's view of the changes.
struct ListenerLog : EstimateChangeListener {
    std::vector<std::string> events;
    void rowAboutToBeAppended(std::size_t i) override { add("about to append", i); }
    void rowAppended(std::size_t i) override { add("appended", i); }
    void rowAboutToBeRemoved(std::size_t i) override { add("about to remove", i); }
    void rowRemoved(std::size_t i) override { add("removed", i); }
    void allAboutToBeReplaced() override { events.push_back("about to replace"); }
    void allReplaced() override { events.push_back("replaced"); }
    void numbersChanged(std::size_t first, std::size_t last) override {
        events.push_back("numbers " + std::to_string(first) + "-" + std::to_string(last));
    }
    void add(const char* what, std::size_t i) {
        events.push_back(what + (" " + std::to_string(i)));
    }
};

// The estimator on the fixture matrix, every notification it sends recorded.
struct Estimate {
    TextTable matrix = test::coefficientFixture();
    MessageLog messages;
    std::vector<std::string> publications; // "amount <line>" and "refresh <sum>", in order
    Estimator estimator{
        matrix,
        {[this](const std::string& line) { publications.push_back("amount " + line); },
         [this](double sum) { publications.push_back("refresh " + numberToText(sum)); },
         messages.handler()}};

    Estimate() { estimator.chooseItem(0, 0, std::string(kFirstItem)); }

    void addItem(long long section, long long item, double q, std::string text) {
        estimator.chooseItem(section, item, std::move(text));
        estimator.setQuantity(q);
        ASSERT_TRUE(estimator.add());
    }

    const EstimateTable& table() const { return estimator.table(); }
    std::optional<std::string> shown(std::string_view name) const {
        return estimator.sharedValues().text(name);
    }
    std::vector<std::string> numbers() const {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < table().rowCount(); ++r)
            out.push_back(
                table().cell(EstimateTable::kNumberColumn, static_cast<long long>(r)).value());
        return out;
    }
    std::string lastPublication(std::string_view kind) const {
        for (auto it = publications.rbegin(); it != publications.rend(); ++it)
            if (it->starts_with(kind))
                return it->substr(kind.size() + 1);
        return "(none)";
    }
};

TEST(EstimateTable, HasTheFiveColumns) {
    Estimate e;
    const TextTable& t = e.table().table();
    ASSERT_EQ(t.columnCount(), 5u);
    const std::pair<std::string_view, int> expected[] = {
        {"№"_w, 40},
        {"Наименование объекта строительства"_w, 505},
        {"Кол-во"_w, 60},
        {"Расчетная формула"_w, 230},
        {"Стоимость (тыс.руб)"_w, 140}};
    for (std::size_t c = 0; c < 5; ++c) {
        EXPECT_EQ(t.column(c).title, expected[c].first);
        EXPECT_EQ(t.column(c).width, expected[c].second);
    }
    EXPECT_EQ(t.separator(), ';');
    EXPECT_EQ(e.shown(kTotalName), std::nullopt); // nothing is published before the first change
}

TEST(EstimateTable, AddPricesTheItemAndPublishesTheTotals) {
    Estimate e;
    ASSERT_TRUE(e.estimator.add());
    ASSERT_EQ(e.table().rowCount(), 1u);
    EXPECT_EQ(e.table().rowText(0), "1;" + std::string(kFirstItem) + ";1;" +
                                        std::string("с=(10.578+0х1)х3.27х1x1"_w) + ";34.59006");
    EXPECT_EQ(e.shown(kTotalName), "34590.06");
    EXPECT_EQ(e.shown(kStageTotalName), "17295.03");
    EXPECT_EQ(e.shown(kVatTotalName), "20408.14");
    EXPECT_EQ(e.lastPublication("amount"),
              "18% 20408 руб.14 коп.(двадцать тысяч четыреста восемь рублей  14 коп.)"_w);
    EXPECT_EQ(e.lastPublication("refresh"), "34.59006");
    // Each publication reaches the amount in words before the results refresh.
    ASSERT_FALSE(e.publications.empty());
    EXPECT_TRUE(e.publications.back().starts_with("refresh"));
    EXPECT_TRUE(e.messages.shown.empty());
}

TEST(EstimateTable, StageMovesTheFactorAndTheStageText) {
    struct Case {
        int stage;
        const char* stageTotal;
        const char* vatTotal;
        std::string_view text;
    };
    const Case cases[] = {
        {0, "17295.03", "20408.14", "(П)"_w},
        {1, "34590.06", "40816.27", "(Р)"_w},
        {2, "43237.58", "51020.34", "(РП)"_w},
    };
    for (const Case& c : cases) {
        Estimate e;
        ASSERT_TRUE(e.estimator.add());
        e.estimator.changeStage(c.stage);
        EXPECT_EQ(e.shown(kTotalName), "34590.06") << c.stage;
        EXPECT_EQ(e.shown(kStageTotalName), c.stageTotal) << c.stage;
        EXPECT_EQ(e.shown(kVatTotalName), c.vatTotal) << c.stage;
        EXPECT_EQ(e.shown(kStageTextName), std::string(c.text)) << c.stage;
    }
}

TEST(EstimateTable, StageChangeOnAnEmptyTablePublishesZeros) {
    Estimate e;
    e.estimator.changeStage(1);
    EXPECT_EQ(e.shown(kTotalName), "0");
    EXPECT_EQ(e.shown(kStageTotalName), "0");
    EXPECT_EQ(e.shown(kVatTotalName), "0");
    EXPECT_EQ(e.shown(kStageTextName), std::string("(Р)"_w));
    EXPECT_EQ(e.lastPublication("amount"), "18% 0 руб.00 коп.(ноль рублей 00 коп.)"_w);
    EXPECT_EQ(e.lastPublication("refresh"), "0");

    e.estimator.changeStage(3); // not a stage: nothing moves
    EXPECT_EQ(e.table().stageIndex(), 1);
    EXPECT_EQ(e.shown(kStageTextName), std::string("(Р)"_w));
}

TEST(EstimateTable, QuantityCellShowsTheNumberText) {
    struct Case {
        std::optional<double> q;
        std::string cell;
    };
    const Case cases[] = {{2.50, "2.5"}, {1000, "1000"}, {0.1 + 0.2, "0.3"}, {std::nullopt, ""}};
    for (const Case& c : cases) {
        Estimate e;
        e.estimator.chooseItem(0, 1, std::string(kFirstItem));
        e.estimator.setQuantity(c.q);
        ASSERT_TRUE(e.estimator.add());
        EXPECT_EQ(e.table().cell(EstimateTable::kQuantityColumn, 0), c.cell);
    }
}

TEST(EstimateTable, AddWithNoSelectedItemLeavesTheTextEmpty) {
    Estimate e;
    e.estimator.chooseItem(0, 0, std::string());
    ASSERT_TRUE(e.estimator.add());
    EXPECT_EQ(e.table().cell(EstimateTable::kItemColumn, 0), "");
}

TEST(EstimateTable, DeleteTheMiddleRowRenumbersAndRecomputes) {
    Estimate e;
    e.addItem(0, 0, 1, "first");  // 34.59006
    e.addItem(0, 1, 2, "second"); // 44.4066
    e.addItem(0, 0, 2, "third");  // 69.18012
    ListenerLog listener;
    e.estimator.setChangeListener(&listener);

    e.estimator.remove(1);
    ASSERT_EQ(e.table().rowCount(), 2u);
    EXPECT_EQ(e.numbers(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(e.table().cell(EstimateTable::kItemColumn, 1), "third");
    EXPECT_EQ(e.table().runningSum(), 69.18012 + 34.59006);
    EXPECT_EQ(e.shown(kTotalName), "103770.18");
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"about to remove 1", "removed 1", "numbers 1-1"}));
}

TEST(EstimateTable, DeleteWithoutASelectionStillRecomputes) {
    for (const std::optional<std::size_t> selection :
         {std::optional<std::size_t>{}, std::optional<std::size_t>{5}}) {
        Estimate e;
        e.estimator.remove(selection);
        EXPECT_EQ(e.table().rowCount(), 0u);
        EXPECT_EQ(e.shown(kVatTotalName), "0");
        EXPECT_EQ(e.lastPublication("refresh"), "0");
    }
}

TextTable loadedRows(const std::vector<std::string>& rows) {
    TextTable loaded(';');
    for (const auto& column : EstimateTable::kColumns)
        loaded.addColumn(std::string(column.title), column.width, Alignment::Left);
    for (const std::string& row : rows)
        loaded.addRowText(row);
    return loaded;
}

TEST(EstimateTable, LoadedRowsKeepTheirNumbersUntilTheNextAdd) {
    Estimate e;
    ListenerLog listener;
    e.estimator.setChangeListener(&listener);
    e.estimator.replaceAll(loadedRows({"7;x;1;f;1.5", "9;y;2;g;2,5"}));

    EXPECT_EQ(e.numbers(), (std::vector<std::string>{"7", "9"}));
    // "2,5" reads 25: the comma is not a decimal point.
    EXPECT_EQ(e.table().runningSum(), 26.5);
    EXPECT_EQ(e.shown(kTotalName), "26500");

    ASSERT_TRUE(e.estimator.add());
    EXPECT_EQ(e.numbers(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"about to replace", "replaced", "about to append 2",
                                        "appended 2", "numbers 0-2"}));
}

TEST(EstimateTable, DeleteRenumbersLoadedRowsToo) {
    Estimate e;
    e.estimator.replaceAll(loadedRows({"7;x;1;f;1", "9;y;2;g;2"}));
    e.estimator.remove(std::nullopt);
    EXPECT_EQ(e.numbers(), (std::vector<std::string>{"1", "2"}));
}

TEST(EstimateTable, LoadedColumnsReplaceTheirOwn) {
    Estimate e;
    TextTable loaded(';');
    loaded.addColumn("A", 150, Alignment::Left);
    loaded.addColumn("B", 150, Alignment::Left);
    loaded.addRowText("1;2;3;4;5");
    e.estimator.replaceAll(std::move(loaded));
    ASSERT_EQ(e.table().table().columnCount(), 2u);
    // The cost column lies outside the loaded columns, so it counts 0.
    EXPECT_EQ(e.table().runningSum(), 0.0);
    EXPECT_EQ(e.table().rowText(0), "1;2");
}

TEST(EstimateTable, LoadWithoutColumnsKeepsTheStandardFive) {
    for (const char* row : {"", "1;x;2;f;2.5"}) {
        SCOPED_TRACE(row);
        Estimate e;
        TextTable loaded(';');
        if (*row)
            loaded.addRowText(row);
        e.estimator.replaceAll(std::move(loaded));
        ASSERT_EQ(e.table().table().columnCount(), EstimateTable::kColumns.size());
        EXPECT_EQ(e.table().table().column(1).width, 505);
        EXPECT_EQ(e.table().runningSum(), *row ? 2.5 : 0.0);
        // A row added afterwards is shown and counted.
        ASSERT_TRUE(e.estimator.add());
        EXPECT_GT(e.table().runningSum(), 2.5);
        EXPECT_EQ(e.numbers().back(), *row ? "2" : "1");
    }
}

TEST(EstimateTable, AddAppendsWithoutResettingTheGrid) {
    Estimate e;
    ListenerLog listener;
    e.estimator.setChangeListener(&listener);
    ASSERT_TRUE(e.estimator.add());
    ASSERT_TRUE(e.estimator.add());
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"about to append 0", "appended 0", "numbers 0-0",
                                        "about to append 1", "appended 1", "numbers 1-1"}));
}

TEST(EstimateTable, FailedCalculationInAnAddAppendsNothing) {
    Estimate e;
    e.estimator.setQuantity(1e300);
    e.estimator.setIndexCoefficient(1e300);
    EXPECT_FALSE(e.estimator.add());
    EXPECT_EQ(e.table().rowCount(), 0u);
    EXPECT_EQ(e.messages.shown, std::vector<std::string>{test::expectedInputError()});
    EXPECT_TRUE(e.publications.empty());
    EXPECT_EQ(e.shown(kTotalName), std::nullopt);
}

// Outside an add, a failing calculation shows its message once per recompute, and the totals
// of the rows are still published.
TEST(EstimateTable, FailedCalculationInARecomputeStillPublishes) {
    Estimate e;
    ASSERT_TRUE(e.estimator.add());
    e.estimator.setQuantity(1e300);
    e.estimator.setIndexCoefficient(1e300);
    e.estimator.changeStage(1);
    EXPECT_EQ(e.messages.shown, std::vector<std::string>{test::expectedInputError()});
    EXPECT_EQ(e.shown(kVatTotalName), "40816.27");
    EXPECT_EQ(e.estimator.cost().pendingCost(), 34.59006);
}

// A hand-edited cost such as "1e999", or costs too large to add up, leave no total: the three
// totals have no value and the words line is empty, never "inf" or "nan" with the words for
// zero. The input error shows once as the totals go, not on every recompute after.
TEST(EstimateTable, NonFiniteTotalsHaveNoValue) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"infinite cost", {"1;x;1;f;1e999"}},
        {"infinite costs of both signs", {"1;x;1;f;1e999", "2;y;1;f;-1e999"}},
        {"finite costs whose sum overflows", {"1;x;1;f;1e308", "2;y;1;f;1e308"}},
        {"finite cost whose total in roubles overflows", {"1;x;1;f;1e306"}},
    };
    for (const Case& c : cases) {
        Estimate e;
        e.estimator.replaceAll(loadedRows(c.rows));
        for (const std::string_view name : {kTotalName, kStageTotalName, kVatTotalName})
            EXPECT_EQ(e.shown(name), std::nullopt) << c.name;
        EXPECT_EQ(e.lastPublication("amount"), "") << c.name;
        EXPECT_EQ(e.messages.shown, std::vector<std::string>{test::expectedInputError()}) << c.name;
        e.estimator.changeStage(2);
        e.estimator.remove(std::nullopt);
        EXPECT_EQ(e.messages.shown.size(), 1u) << c.name;

        e.estimator.replaceAll(loadedRows({"1;x;1;f;1"}));
        EXPECT_EQ(e.shown(kTotalName), "1000") << c.name;
        EXPECT_EQ(e.lastPublication("amount"),
                  "18% 1475 руб.00 коп.(одна тысяча четыреста семьдесят пять рублей  00 коп.)"_w)
            << c.name;
        e.estimator.replaceAll(loadedRows(c.rows));
        EXPECT_EQ(e.messages.shown.size(), 2u) << c.name;
    }
}

// The sum kept beside the rows must always be the one the cost texts give.
TEST(EstimateTable, RunningSumFollowsTheCostCells) {
    Estimate e;
    e.estimator.replaceAll(
        loadedRows({"1;a;1;f;0.1", "2;b;1;f;0.2", "3;c;1;f;", "4;d", "5;e;1;f;x7"}));
    e.addItem(0, 1, 3, "g");
    e.estimator.remove(0);
    e.addItem(0, 0, 1, "h");
    e.estimator.remove(2);
    e.estimator.remove(99);

    double sum = 0.0;
    for (std::size_t r = 0; r < e.table().rowCount(); ++r)
        sum = textToNumber(e.table()
                               .cell(EstimateTable::kCostColumn, static_cast<long long>(r))
                               .value_or("")) +
              sum;
    EXPECT_EQ(e.table().runningSum(), sum);
    EXPECT_EQ(e.lastPublication("refresh"), numberToText(sum));
    EXPECT_EQ(e.numbers(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

} // namespace
} // namespace vertix
