// Every change of the estimate taken back and made again: after each undo the rows, their "№"
// cells (computed or stored), their settings and the totals are those before the change, to
// the bit; after each redo those after it.

#include "common/number_text.h"
#include "engine/estimator.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vertix {
namespace {

// Holds the matrix, the message log and the estimator together. Members start in declaration
// order, so the estimator is built after the matrix it reads. Kept steps capture `this`, so the
// object must stay where it is once steps are kept.
struct UndoableEstimate {
    TextTable matrix = test::coefficientFixture();
    test::MessageLog messages;
    // The handler from `messages` collects what the estimator shows, so a test can check that
    // nothing was shown.
    Estimator estimator{matrix, {nullptr, nullptr, messages.handler()}};

    // `steps[i]` takes the estimate from `states[i + 1]` back to `states[i]` and forward again;
    // the name only labels failures.
    struct Step {
        std::string name;
        std::function<void()> undo;
        std::function<void()> redo;
    };
    std::vector<Step> steps;

    // Keeps a row change as an undo stack would.
    void keep(const char* name, EstimateTable::RowChange change) {
        // `std::function` needs copyable callables, so the move-only change is shared by both
        // lambdas instead of captured by value.
        auto shared = std::make_shared<EstimateTable::RowChange>(std::move(change));
        steps.push_back({name, [this, shared] { estimator.undo(*shared); },
                         [this, shared] { estimator.redo(*shared); }});
    }
};

// Everything anyone can read of the estimate; reading the whole table writes pending numbers
// out, so both ways of reading are taken, cell by cell first.
std::string fingerprint(const Estimator& estimator) {
    const EstimateTable& table = estimator.table();
    std::string text;
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        // The "№" cell as the estimate holds it, stored or computed, with "-" when it has none;
        // this is read before the whole-table pass below.
        text += table.rowText(row) + "|" + table.cell(0, static_cast<long long>(row)).value_or("-");
        for (const auto& [key, value] : table.rowSettings(row))
            text += "|" + key + "=" + value;
        text += "\n";
    }
    for (std::size_t row = 0; row < table.rowCount(); ++row)
        text += table.table().rowText(row) + "\n";
    // The bit pattern keeps sums that differ in the last bit, or 0 and -0, apart; `to_string` of
    // the double would round to six decimals.
    text += std::to_string(std::bit_cast<std::uint64_t>(table.runningSum()));
    // A missing shared value reads "none", so a total that undo should remove cannot pass for one
    // left behind.
    for (const std::string_view name : {kTotalName, kStageTotalName, kVatTotalName, kStageTextName})
        text += "|" + estimator.sharedValues().text(name).value_or("none");
    return text;
}

TEST(EstimateUndo, EveryChangeTakenBackAndMadeAgainToTheBit) {
    // Fixed seeds make every run repeat the same 40 steps.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        UndoableEstimate e;
        Estimator& estimator = e.estimator;
        std::mt19937 random(seed);
        // Undo goes back to published totals: the first publication is not taken back.
        estimator.changeStage(0);
        // `states` always holds one entry more than `steps`: `states[0]` before any step,
        // `states[i + 1]` after step i.
        std::vector<std::string> states{fingerprint(estimator)};
        const long long items[][2] = {{0, 0}, {0, 1}, {0, 2}, {4, 0}, {14, 0}, {17, 0}};
        auto chooseSome = [&] {
            const auto& item = items[random() % std::size(items)];
            estimator.chooseItem(item[0], item[1], "item " + std::to_string(item[0]));
            // The quantity is `(random() % 40) / 4 + 0.1`, from 0.1 to 9.85 in quarters; a draw of
            // 7 gives 1.85.
            estimator.setQuantity(static_cast<double>(random() % 40) / 4.0 + 0.1);
        };
        for (int i = 0; i < 40; ++i) {
            const std::size_t rows = estimator.table().rowCount();
            // Draws 0–3 add, 4–5 remove, 6–7 replace, 8 changes the stage, 9 loads. An empty table
            // always adds, since `random() % rows` would divide by zero.
            const unsigned what = random() % 10;
            EstimateTable::RowChange change;
            if (what < 4 || rows == 0) {
                chooseSome();
                ASSERT_TRUE(estimator.add({{"n", std::to_string(i)}}, &change));
                e.keep("add", std::move(change));
            } else if (what < 6) {
                ASSERT_TRUE(estimator.remove(random() % rows, &change));
                e.keep("remove", std::move(change));
            } else if (what < 8) {
                chooseSome();
                ASSERT_TRUE(estimator.replace(random() % rows, &change));
                e.keep("replace", std::move(change));
            } else if (what < 9) {
                // A stage change is not a row change, so the stages before and after are captured
                // by value and simply set again.
                const int before = estimator.table().stageIndex();
                const int after = static_cast<int>(random() % 3);
                estimator.changeStage(after);
                e.steps.push_back({"stage", [&estimator, before] { estimator.changeStage(before); },
                                   [&estimator, after] { estimator.changeStage(after); }});
            } else {
                // A load: rows that keep their stored numbers until the next add or delete.
                auto before = std::make_shared<EstimateTable::Snapshot>(estimator.snapshot());
                // The loaded text uses ';' and the estimate's own columns. Its rows include an
                // empty "№", a comma decimal, -0 and a row of two fields.
                TextTable loaded(';');
                for (const auto& column : EstimateTable::kColumns)
                    loaded.addColumn(std::string(column.title), column.width, Alignment::Left);
                for (const char* row : {"7;x;1;f;1.5", "9;y;2;g;2,5", ";z;1;f;-0", "4;d"})
                    loaded.addRowText(row);
                estimator.replaceAll(loaded, {{{"book", "old"}}, {}, {}, {}});
                // A load is undone and redone by restoring whole snapshots taken around it.
                auto after = std::make_shared<EstimateTable::Snapshot>(estimator.snapshot());
                e.steps.push_back({"load", [&estimator, before] { estimator.restore(*before); },
                                   [&estimator, after] { estimator.restore(*after); }});
            }
            states.push_back(fingerprint(estimator));
        }
        // `step-- > 0` runs from `size - 1` down to 0 without wrapping the unsigned counter.
        for (std::size_t step = e.steps.size(); step-- > 0;) {
            e.steps[step].undo();
            ASSERT_EQ(fingerprint(estimator), states[step])
                << seed << " undo " << step << " " << e.steps[step].name;
        }
        for (std::size_t step = 0; step < e.steps.size(); ++step) {
            e.steps[step].redo();
            ASSERT_EQ(fingerprint(estimator), states[step + 1])
                << seed << " redo " << step << " " << e.steps[step].name;
        }
        // Half-way back and forward again, as a user trying things does.
        for (std::size_t step = e.steps.size(); step-- > e.steps.size() / 2;)
            e.steps[step].undo();
        // With 40 steps, steps 39 to 20 were undone, and 20 to 39 are redone here.
        for (std::size_t step = e.steps.size() / 2; step < e.steps.size(); ++step)
            e.steps[step].redo();
        EXPECT_EQ(fingerprint(estimator), states.back()) << seed;
        // No step, undo or redo may show a message.
        EXPECT_TRUE(e.messages.shown.empty());
    }
}

TEST(EstimateUndo, AReplacedRowKeepsItsPlaceNumberAndSettings) {
    UndoableEstimate e;
    Estimator& estimator = e.estimator;
    test::ChangeLog log;
    estimator.setChangeListener(&log);
    estimator.chooseItem(0, 0, "first");
    ASSERT_TRUE(estimator.add({{"row source", "s"}}));
    ASSERT_TRUE(estimator.add());
    estimator.chooseItem(0, 1, "second");
    estimator.setQuantity(2.0);
    // Cleared so that only the notifications of the replace are checked.
    log.events.clear();
    ASSERT_TRUE(estimator.replace(0));
    EXPECT_EQ(log.events, std::vector<std::string>{"changed 0"});
    // Row 0 keeps its number 1 but takes the second item, its quantity 2 and the index 3.27.
    EXPECT_EQ(estimator.table().rowText(0), "1;second;2;с=(11.3+1.140х2)х3.27х1x1;44.4066"_w);
    EXPECT_EQ(estimator.table().rowSettings(0).at("row source"), "s");
    EXPECT_EQ(estimator.table().rowCount(), 2u);
    EXPECT_EQ(estimator.totalText(), "78996.66"); // 44.4066 + 34.59006 thousand roubles
    // Index 2 equals the row count, so there is no row to replace.
    EXPECT_FALSE(estimator.replace(2));
    estimator.setQuantity(1e300);
    estimator.setIndexCoefficient(1e300);
    // With both fields at 1e300 the replace fails. It shows exactly one message and leaves row 0
    // as it was.
    EXPECT_FALSE(estimator.replace(0));
    EXPECT_EQ(e.messages.shown.size(), 1u);
    EXPECT_EQ(estimator.table().rowText(0), "1;second;2;с=(11.3+1.140х2)х3.27х1x1;44.4066"_w);
}

} // namespace
} // namespace vertix
