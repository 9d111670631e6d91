/*
 * Tests the estimate table as driven through an Estimator. Adding a priced item appends a row and
 * publishes the totals, deleting renumbers and recomputes, a stage change rescales the totals, and
 * loading replaces every row, possibly with other columns. The Estimate fixture wires the
 * estimator to the coefficient fixture and records, in order, each amount line, each refreshed sum
 * and each input error. ChangeLog and ShownLog record the grid notifications. The last test runs
 * random edits beside EagerEstimate, a plain table renumbered and summed in full. It requires the
 * same events, the same shown text and bit-identical sums.
 */
#include "engine/estimate_table.h"

#include "common/number_text.h"
#include "engine/estimator.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vertix {
namespace {

using test::MessageLog;

const std::string_view kFirstItem =
    "1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7"_w;

// The estimator on the fixture matrix, every notification it sends recorded.
struct Estimate {
    // Declared before the estimator because members are initialized in declaration order. The
    // matrix and the message log must exist before the estimator is built from them.
    TextTable matrix = test::coefficientFixture();
    MessageLog messages;
    std::vector<std::string> publications; // "amount <line>" and "refresh <sum>", in order
    // The three notifications, in order, are: the amount line, the refreshed sum, and the
    // input-error handler.
    Estimator estimator{
        matrix,
        {[this](const std::string& line) { publications.push_back("amount " + line); },
         [this](double sum) { publications.push_back("refresh " + numberToText(sum)); },
         messages.handler()}};

    // Each estimate starts with section 0, item 0 chosen under kFirstItem. So add() alone prices
    // 10.578 * 3.27 = 34.59006 with the default fields.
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
    // Searches from the newest entry and strips the kind and the space after it. Returns "(none)"
    // when no entry of that kind exists.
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
    // All totals derive from the running sum 34.59006. The total is 1000 times it. At stage 0 the
    // stage total is half of that, 17295.03. The VAT total is 1.18 times the stage total:
    // 20408.1354, shown as 20408.14.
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
    // On the total 34590.06 the stage factors are 0.5, 1 and 1.25; the last gives 43237.575, shown
    // as 43237.58. Each stage total is then multiplied by 1.18 for VAT.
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
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet the cell shows "0.3". A quantity without a
    // number leaves the cell empty.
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
    test::ChangeLog listener;
    e.estimator.setChangeListener(&listener);

    // Removing row 1 moves only the old third row's number from 3 to 2, hence the single "numbers
    // 1-1" event after the removal pair.
    e.estimator.remove(1);
    ASSERT_EQ(e.table().rowCount(), 2u);
    EXPECT_EQ(e.numbers(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(e.table().cell(EstimateTable::kItemColumn, 1), "third");
    EXPECT_EQ(e.table().runningSum(), 69.18012 + 34.59006);
    // The remaining costs sum to 103.77018, which in thousands gives the total 103770.18.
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

// Builds a ';'-separated table with the five standard titles and widths, holding the given row
// texts.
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
    test::ChangeLog listener;
    e.estimator.setChangeListener(&listener);
    // Loading sends only the replace pair. The loaded numbers "7" and "9" stay as they are, with
    // no numbers event.
    e.estimator.replaceAll(loadedRows({"7;x;1;f;1.5", "9;y;2;g;2,5"}));

    EXPECT_EQ(e.numbers(), (std::vector<std::string>{"7", "9"}));
    // "2,5" reads 25: the comma is not a decimal point.
    EXPECT_EQ(e.table().runningSum(), 26.5);
    EXPECT_EQ(e.shown(kTotalName), "26500");

    ASSERT_TRUE(e.estimator.add());
    // The add renumbers from row 0, so a single "numbers 0-2" event covers both loaded rows and
    // the new one.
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
    // The row text has five cells, but only the two loaded columns show, so the row reads "1;2".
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
        // The empty case loads no row at all; the other case loads one row of five cells.
        if (*row)
            loaded.addRowText(row);
        e.estimator.replaceAll(std::move(loaded));
        ASSERT_EQ(e.table().table().columnCount(), EstimateTable::kColumns.size());
        EXPECT_EQ(e.table().table().column(1).width, 505);
        EXPECT_EQ(e.table().runningSum(), *row ? 2.5 : 0.0);
        // A row added afterwards is shown and counted.
        ASSERT_TRUE(e.estimator.add());
        EXPECT_GT(e.table().runningSum(), 2.5);
        // After a one-row load the added row is numbered 2; after an empty load it is numbered 1.
        EXPECT_EQ(e.numbers().back(), *row ? "2" : "1");
    }
}

TEST(EstimateTable, AddAppendsWithoutResettingTheGrid) {
    Estimate e;
    test::ChangeLog listener;
    e.estimator.setChangeListener(&listener);
    ASSERT_TRUE(e.estimator.add());
    ASSERT_TRUE(e.estimator.add());
    // Each add sends its own append pair and then a numbers event for the new row only. No replace
    // event is sent.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"about to append 0", "appended 0", "numbers 0-0",
                                        "about to append 1", "appended 1", "numbers 1-1"}));
}

TEST(EstimateTable, FailedCalculationInAnAddAppendsNothing) {
    Estimate e;
    // 10.578 * 1e300 * 1e300 overflows, so the calculation fails before the append. The add sends
    // no totals, no amount and no refresh.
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
    // The recompute uses the row's stored cost 34.59006: 34590.06 * 1 * 1.18 = 40816.27. The
    // failing calculation leaves the pending cost unchanged.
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
        // At "(П)" only the total overflows, in its rounding; the VAT total alone is finite and
        // must not make a words line of its own.
        {"total overflowing while the VAT total is finite", {"1;x;1;f;1.8e303"}},
    };
    for (const Case& c : cases) {
        Estimate e;
        e.estimator.replaceAll(loadedRows(c.rows));
        for (const std::string_view name : {kTotalName, kStageTotalName, kVatTotalName})
            EXPECT_EQ(e.shown(name), std::nullopt) << c.name;
        EXPECT_EQ(e.lastPublication("amount"), "") << c.name;
        EXPECT_EQ(e.messages.shown, std::vector<std::string>{test::expectedInputError()}) << c.name;
        // While the totals stay non-finite, neither a stage change nor a delete with no selection
        // repeats the message.
        e.estimator.changeStage(2);
        e.estimator.remove(std::nullopt);
        EXPECT_EQ(e.messages.shown.size(), 1u) << c.name;

        // A finite load brings the totals back. Stage 2 set above still applies, so 1000 * 1.25 *
        // 1.18 = 1475 appears in words.
        e.estimator.replaceAll(loadedRows({"1;x;1;f;1"}));
        EXPECT_EQ(e.shown(kTotalName), "1000") << c.name;
        EXPECT_EQ(e.lastPublication("amount"),
                  "18% 1475 руб.00 коп.(одна тысяча четыреста семьдесят пять рублей  00 коп.)"_w)
            << c.name;
        // Turning non-finite again shows the input error a second time.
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
    // Row 99 does not exist, so nothing is removed. The count goes 5 + 1 - 1 + 1 - 1, leaving five
    // rows numbered 1 to 5.
    e.estimator.remove(99);

    // Adds each row's cost in row order. EXPECT_EQ compares the doubles exactly, so the order of
    // the additions matters.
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

// Each edit asks the cost calculation as often as its steps say: an add once before the append
// and once in each of its two recomputes, a delete in its two, a stage change in its one. A
// failing calculation shows its message every time.
TEST(EstimateTable, EachEditCalculatesTheCostAsItsStepsSay) {
    struct Case {
        const char* edit;
        std::size_t messages;
    };
    // A failing add stops at its first calculation, so it shows one message and publishes nothing.
    const Case cases[] = {{"delete first", 2}, {"delete last", 2}, {"delete none", 2},
                          {"stage", 1},        {"load", 1},        {"add", 1}};
    for (const Case& c : cases) {
        Estimate e;
        e.addItem(0, 0, 1, "a");
        e.addItem(0, 0, 2, "b");
        const std::size_t published = e.publications.size();
        // After two good rows, these fields make every calculation the edit runs overflow and
        // fail.
        e.estimator.setQuantity(1e300);
        e.estimator.setIndexCoefficient(1e300);
        const std::string edit = c.edit;
        if (edit == "delete first")
            e.estimator.remove(0);
        else if (edit == "delete last")
            e.estimator.remove(1);
        else if (edit == "delete none")
            e.estimator.remove(std::nullopt);
        else if (edit == "stage")
            e.estimator.changeStage(2);
        else if (edit == "load")
            e.estimator.replaceAll(loadedRows({"1;x;1;f;1"}));
        else
            EXPECT_FALSE(e.estimator.add());
        EXPECT_EQ(e.messages.shown.size(), c.messages) << edit;
        // Two entries per publication: the amount in words, then the refresh.
        EXPECT_EQ((e.publications.size() - published) / 2, edit == "add" ? 0 : c.messages) << edit;
    }
}

// The rows, their "№" cells and the sums are kept partly lazily; whatever anyone reads must be
// what a table that renumbers every row and sums every cost at once would show, also while a
// delete's notifications run, before its renumbering. A plain table of that kind runs the same
// random edits beside it.
class EagerEstimate {
public:
    explicit EagerEstimate(TextTable table) : m_table(std::move(table)) {}

    const TextTable& table() const { return m_table; }
    void append(TextTable::Row row) { m_table.addRow(std::move(row)); }
    void remove(std::size_t row) {
        m_table.removeRow(row);
        // Rows before the removed one keep their numbers, so renumbering restarts from the removed
        // row or earlier.
        m_numbered = std::min(m_numbered, row);
    }
    // The "numbers first-last" event, if any cell changed.
    std::optional<std::string> renumber() {
        std::optional<std::size_t> first;
        std::size_t last = 0;
        // Only rows from m_numbered onward can be out of step. Each row gets the text of its index
        // + 1.
        for (std::size_t row = m_numbered; row < m_table.rowCount(); ++row) {
            const std::string number = numberToText(static_cast<double>(row + 1));
            // A cell that already matches, or one that cannot be set, stays out of the reported
            // range. So first and last span only cells that actually changed.
            if (m_table.cell(0, static_cast<long long>(row)) == number ||
                !m_table.setCell(0, row, number))
                continue;
            first = first.value_or(row);
            last = row;
        }
        // Every row is numbered now. A later append adds a row at or past this index, so the next
        // renumber still reaches it.
        m_numbered = m_table.rowCount();
        if (!first)
            return std::nullopt;
        return "numbers " + std::to_string(*first) + "-" + std::to_string(last);
    }
    double sum() const {
        double sum = 0.0;
        for (std::size_t row = 0; row < m_table.rowCount(); ++row)
            sum = textToNumber(m_table.cell(4, static_cast<long long>(row)).value_or("")) + sum;
        return sum;
    }
    // What the table shows: every row text and every "№" cell.
    std::string shown() const {
        std::string text;
        for (std::size_t row = 0; row < m_table.rowCount(); ++row)
            text += m_table.rowText(row) + "|" +
                    m_table.cell(0, static_cast<long long>(row)).value_or("(none)") + "\n";
        return text;
    }

private:
    TextTable m_table;
    // Rows below this index are known to carry their right numbers.
    std::size_t m_numbered = 0;
};

// What the table shows, read either cell by cell or from the whole table as saving and printing
// read it (which writes the pending numbers out).
std::string shownBy(const EstimateTable& table, bool whole) {
    std::string text;
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        const auto r = static_cast<long long>(row);
        text += whole
                    ? table.table().rowText(row) + "|" + table.table().cell(0, r).value_or("(none)")
                    : table.rowText(row) + "|" + table.cell(0, r).value_or("(none)");
        text += "\n";
    }
    return text;
}

// Records each notification and each refresh with what the table shows at that moment; can
// start a second delete from inside a delete's notification.
struct ShownLog : EstimateChangeListener {
    // Set by the test before any notification arrives; note reads the table through it.
    Estimator* estimator = nullptr;
    // A fixed seed, so the choice of which notes read the whole table, about one in four, repeats
    // on every run.
    std::mt19937 random{5};
    std::vector<std::string> events;
    std::optional<std::size_t> nestedRemove;
    void note(const std::string& what) {
        events.push_back(what + "\n" + shownBy(estimator->table(), random() % 4 == 0));
    }
    void rowAboutToBeAppended(std::size_t i) override { note("about to append " + num(i)); }
    void rowAppended(std::size_t i) override { note("appended " + num(i)); }
    void rowAboutToBeRemoved(std::size_t i) override { note("about to remove " + num(i)); }
    void rowRemoved(std::size_t i) override {
        note("removed " + num(i));
        // exchange clears the request before the nested delete runs, so that delete's own
        // rowRemoved starts no further one.
        if (const std::optional<std::size_t> row = std::exchange(nestedRemove, std::nullopt))
            estimator->remove(*row);
    }
    void allAboutToBeReplaced() override { note("about to replace"); }
    void allReplaced() override { note("replaced"); }
    void numbersChanged(std::size_t first, std::size_t last) override {
        note("numbers " + num(first) + "-" + num(last));
    }
    static std::string num(std::size_t i) { return std::to_string(i); }
};

TEST(EstimateTable, LazyNumbersAndSumsReadAsEagerOnes) {
    const std::vector<std::vector<std::string>> loads = {
        {"7;x;1;f;1.5", "9;y;2;g;2,5", ";z;1;f;-0", "4;d", "", "3;w;1;f;x7", "5;v;1;f;0.1"},
        {"1;a;1;f;0.2", "2;b;1;f;0.3", "3;c;1;f;0.1"},
    };
    for (const int columns : {5, 2, 1, 0}) {
        Estimate e;
        Estimator& estimator = e.estimator;
        const EstimateTable& table = estimator.table();
        ShownLog log;
        log.estimator = &estimator;
        std::vector<double> refreshed;
        // Only the refresh is watched: it records its sum and logs the table as shown at that
        // moment. The amount line and the error handler are passed as nullptr.
        estimator.setNotifications({nullptr,
                                    [&](double sum) {
                                        refreshed.push_back(sum);
                                        log.note("refresh");
                                    },
                                    nullptr});
        estimator.setChangeListener(&log);
        EagerEstimate eager(TextTable{';'});
        // A fixed seed per column count gives repeatable but distinct edit sequences for the four
        // column counts.
        std::mt19937 random(17 + static_cast<unsigned>(columns));
        std::vector<std::string> expected;
        // Each expected event carries the text the eager table shows at that point, to be compared
        // with what ShownLog saw.
        const auto expect = [&](const std::string& what) {
            expected.push_back(what + "\n" + eager.shown());
        };

        for (int step = 0; step < 400; ++step) {
            // Pick 0, and always the first step, loads. Picks 1 to 6 add while there are fewer
            // than 14 rows. The rest up to 13 delete, and 14 and 15 change the stage.
            const unsigned pick = random() % 16;
            expected.clear();
            log.events.clear();
            refreshed.clear();
            const std::size_t rows = table.rowCount();
            if (pick == 0 || step == 0) {
                TextTable loaded(';');
                for (int c = 0; c < columns; ++c)
                    loaded.addColumn("c" + std::to_string(c), 50, Alignment::Left);
                for (const std::string& row : loads[random() % loads.size()])
                    loaded.addRowText(row);
                expect("about to replace");
                // Copied here, before the estimator takes loaded by move below.
                eager = EagerEstimate(loaded);
                if (columns == 0) {
                    // A load without columns puts its rows in the standard ones.
                    TextTable standard = loadedRows({});
                    for (const TextTable::Row& row : loaded.rows())
                        standard.addRow(row);
                    eager = EagerEstimate(std::move(standard));
                }
                estimator.replaceAll(std::move(loaded));
                expect("replaced");
                expect("refresh");
            } else if (pick < 7 && rows < 14) {
                const double q = static_cast<double>(random() % 9) * 0.7;
                const std::string item = "item " + std::to_string(step);
                estimator.setQuantity(q);
                estimator.chooseItem(0, static_cast<long long>(random() % 3), item);
                expect("about to append " + std::to_string(rows));
                ASSERT_TRUE(estimator.add());
                // The eager row is built from what the estimator just priced, with an empty "№"
                // cell that renumber then fills.
                eager.append({"", item, numberToText(q), estimator.cost().formulaLine(),
                              numberToText(estimator.cost().pendingCost())});
                expect("appended " + std::to_string(rows));
                // One refresh for each of the add's two recomputes, then the numbers event if
                // renumbering changed a cell.
                expect("refresh");
                expect("refresh");
                if (const auto numbers = eager.renumber())
                    expect(*numbers);
            } else if (pick < 14) {
                // at == rows selects a row past the end, which removes nothing, and rows + 1 means
                // no selection. Both cases still recompute twice.
                const std::size_t at = random() % (rows + 2);
                const std::optional<std::size_t> selected =
                    at == rows + 1 ? std::nullopt : std::optional<std::size_t>(at);
                if (selected && *selected < rows) {
                    expect("about to remove " + std::to_string(*selected));
                    eager.remove(*selected);
                    expect("removed " + std::to_string(*selected));
                    if (rows >= 2 && random() % 4 == 0) {
                        // The nested index stays below rows - 1, so it still exists once the outer
                        // row is gone. Its delete runs whole inside the outer rowRemoved,
                        // refreshes and renumbering included, before the outer delete's own.
                        const std::size_t nested = random() % (rows - 1);
                        log.nestedRemove = nested;
                        expect("about to remove " + std::to_string(nested));
                        eager.remove(nested);
                        expect("removed " + std::to_string(nested));
                        expect("refresh");
                        expect("refresh");
                        if (const auto numbers = eager.renumber())
                            expect(*numbers);
                    }
                }
                estimator.remove(selected);
                expect("refresh");
                expect("refresh");
                // After a nested delete the eager table is already fully renumbered, so this call
                // adds no event.
                if (const auto numbers = eager.renumber())
                    expect(*numbers);
            } else {
                estimator.changeStage(static_cast<int>(random() % 3));
                expect("refresh");
            }
            ASSERT_EQ(log.events, expected) << "columns " << columns << ", step " << step;
            const double sum = eager.sum();
            // Every refresh sent during the edit must carry the eager sum bit for bit, not only
            // the last one. Comparing the bits also tells -0 from 0, which the "-0" row can
            // produce.
            for (const double published : refreshed)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(published),
                          std::bit_cast<std::uint64_t>(sum));
            ASSERT_EQ(std::bit_cast<std::uint64_t>(table.runningSum()),
                      std::bit_cast<std::uint64_t>(sum));
            // The whole table, as saving and printing read it, now and then, so that the
            // computed reads are also met with nothing written out.
            if (random() % 3 == 0) {
                ASSERT_EQ(table.table().rows(), eager.table().rows()) << "step " << step;
                // After the whole-table read, the cell-by-cell view must show the same text as the
                // eager table.
                ASSERT_EQ(shownBy(table, false), eager.shown());
            }
        }
    }
}

} // namespace
} // namespace vertix
