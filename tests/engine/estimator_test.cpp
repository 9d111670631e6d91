// The estimator's own promises: where it starts, the order in which one command's notifications
// reach the grid and the results, and that the fields count as they stand when a command runs.

#include "engine/estimator.h"

#include "common/number_text.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vertix {
namespace {

TEST(Estimator, StartsOnTheFirstStageWithNothingPublished) {
    const TextTable matrix = test::coefficientFixture();
    const Estimator e(matrix);
    EXPECT_EQ(e.stageText(), std::string("(П)"_w));
    EXPECT_EQ(e.totalText(), std::nullopt);
    EXPECT_EQ(e.stageTotalText(), std::nullopt);
    EXPECT_EQ(e.vatTotalText(), std::nullopt);
    EXPECT_EQ(e.amountInWords(), "");
    EXPECT_EQ(e.table().rowCount(), 0u);
    EXPECT_EQ(e.table().stageIndex(), 0);
    // The fields' initial texts "1", "3.27" and "1"; nothing chosen yet.
    EXPECT_EQ(e.inputs().quantity(), 1.0);
    EXPECT_EQ(e.inputs().indexCoefficient(), 3.27);
    EXPECT_EQ(e.inputs().contractCoefficient(), 1.0);
    EXPECT_EQ(e.inputs().selectedItemText(), "");
    EXPECT_EQ(e.cost().a(), std::nullopt);
    EXPECT_EQ(e.unitLabel(), kUnitPerObject);
}

// Each publication writes the totals, then hands the line on, then the totals; the renumbering
// of an add or a delete comes after the last publication.
TEST(Estimator, EachCommandNotifiesInTheProgramsOrder) {
    struct Case {
        const char* name;
        std::function<void(Estimator&)> command;
        std::vector<std::string> first; // the grid's changes that open the command
        std::string refresh;            // the last results refresh: sum, VAT total
        std::vector<std::string> last;  // what follows it
    };
    const Case cases[] = {
        {"add",
         [](Estimator& e) { e.add(); },
         {"about to append 2", "appended 2"},
         "refresh 103.77018 61224.41",
         {"numbers 2-2"}},
        {"delete",
         [](Estimator& e) { e.remove(0); },
         {"about to remove 0", "removed 0"},
         "refresh 34.59006 20408.14",
         {"numbers 0-0"}},
        {"delete nothing",
         [](Estimator& e) { e.remove(std::nullopt); },
         {},
         "refresh 69.18012 40816.27",
         {}},
        {"stage", [](Estimator& e) { e.changeStage(2); }, {}, "refresh 69.18012 102040.68", {}},
        {"load",
         [](Estimator& e) { e.replaceAll(e.table().table()); },
         {"about to replace", "replaced"},
         "refresh 69.18012 40816.27",
         {}},
    };
    const TextTable matrix = test::coefficientFixture();
    for (const Case& c : cases) {
        test::ChangeLog log; // the estimator's notifications join the grid's changes
        std::string lastLine;
        Estimator e(matrix);
        e.chooseItem(0, 0, "item");
        e.add();
        e.add();
        e.setChangeListener(&log);
        e.setNotifications({
            [&](const std::string& line) {
                lastLine = line;
                log.events.push_back("amount");
            },
            [&](double sum) {
                // By now the totals are written and the line is kept.
                EXPECT_EQ(e.amountInWords(), lastLine) << c.name;
                log.events.push_back("refresh " + numberToText(sum) + " " +
                                     e.vatTotalText().value_or("none"));
            },
            nullptr,
        });
        c.command(e);

        std::vector<std::string> expectedEnd{"amount", c.refresh};
        expectedEnd.insert(expectedEnd.end(), c.last.begin(), c.last.end());
        ASSERT_GE(log.events.size(), c.first.size() + expectedEnd.size()) << c.name;
        EXPECT_EQ(std::vector<std::string>(log.events.begin(), log.events.begin() + c.first.size()),
                  c.first)
            << c.name;
        EXPECT_EQ(std::vector<std::string>(log.events.end() - expectedEnd.size(), log.events.end()),
                  expectedEnd)
            << c.name;
        // Every refresh follows its own line.
        for (std::size_t i = 0; i < log.events.size(); ++i) {
            if (log.events[i].starts_with("refresh")) {
                EXPECT_TRUE(i > 0 && log.events[i - 1] == "amount") << c.name << " at " << i;
            }
        }
        EXPECT_EQ(e.amountInWords(), lastLine) << c.name;
    }
}

TEST(Estimator, FieldsCountAsTheyStandWhenTheAddRuns) {
    const TextTable matrix = test::coefficientFixture();
    test::MessageLog messages;
    Estimator e(matrix, {nullptr, nullptr, messages.handler()});
    e.chooseItem(0, 1, "second");
    e.setQuantity(2);
    e.setIndexCoefficient(1);
    e.setContractCoefficient(2);
    ASSERT_TRUE(e.add());
    e.setQuantity(std::nullopt); // a field with no number counts 0 and shows nothing
    ASSERT_TRUE(e.add());
    EXPECT_EQ(e.table().rowText(0), std::string("1;second;2;с=(11.3+1.140х2)х1х1x2;27.16"_w));
    EXPECT_EQ(e.table().rowText(1), std::string("2;second;;с=(11.3+1.140х)х1х1x2;22.6"_w));
    EXPECT_EQ(e.unitLabel(), kUnitPerSize);

    e.setQuantity(1e300);
    e.setIndexCoefficient(1e300);
    EXPECT_FALSE(e.add());
    EXPECT_EQ(messages.shown, std::vector<std::string>{test::expectedInputError()});
    EXPECT_EQ(e.table().rowCount(), 2u);
}

} // namespace
} // namespace vertix
