#pragma once

#include "common/cp1251.h"
#include "common/text_table.h"
#include "engine/cost_calculation.h"
#include "engine/estimate_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertix::test {

// Input fields a test sets directly; a field without a number is std::nullopt.
struct FakeFields : InputFields {
    std::optional<double> q = 1.0;
    std::optional<double> index = 3.27;
    std::optional<double> contract = 1.0;
    std::string item;

    std::optional<double> quantity() const override { return q; }
    std::optional<double> indexCoefficient() const override { return index; }
    std::optional<double> contractCoefficient() const override { return contract; }
    std::string selectedItemText() const override { return item; }
};

// Every input-error message shown, as "caption|text".
struct MessageLog {
    std::vector<std::string> shown;
    CostCalculation::InputErrorHandler handler() {
        return [this](std::string_view message, std::string_view caption) {
            shown.push_back(std::string(caption) + "|" + std::string(message));
        };
    }
};

// Records the grid's view of the changes; a test may add its own events to the same log.
struct ChangeLog : EstimateChangeListener {
    std::vector<std::string> events;
    void rowAboutToBeAppended(std::size_t i) override { add("about to append", i); }
    void rowAppended(std::size_t i) override { add("appended", i); }
    void rowAboutToBeRemoved(std::size_t i) override { add("about to remove", i); }
    void rowRemoved(std::size_t i) override { add("removed", i); }
    void rowAboutToBeInserted(std::size_t i) override { add("about to insert", i); }
    void rowInserted(std::size_t i) override { add("inserted", i); }
    void rowChanged(std::size_t i) override { add("changed", i); }
    void allAboutToBeReplaced() override { events.push_back("about to replace"); }
    void allReplaced() override { events.push_back("replaced"); }
    void numbersChanged(std::size_t first, std::size_t last) override {
        events.push_back("numbers " + std::to_string(first) + "-" + std::to_string(last));
    }
    void add(const char* what, std::size_t i) {
        events.push_back(what + (" " + std::to_string(i)));
    }
};

inline std::string expectedInputError() {
    return std::string(kInputErrorCaption) + "|" + std::string(kInputErrorMessage);
}

// A small coefficient matrix of 36 columns: the cells a test needs, everything else empty.
//   section 0: item 0 a "10.578" b "0", item 1 a "11.3" b "1.140", item 2 a "12.3456749999" b "0"
//   section 4: item 0 a "2.812" b "1.888"
//   section 14: item 0 a "30" b "0.087", item 1 a "7" b "0"
//   section 17: item 0 a "0" b "1.773"
inline TextTable coefficientFixture() {
    TextTable table('=');
    for (int section = 1; section <= 18; ++section) {
        table.addColumn(std::to_string(section) + std::string("а"_w), 150, Alignment::Left);
        table.addColumn(std::to_string(section) + std::string("в"_w), 150, Alignment::Left);
    }
    for (int row = 0; row < 3; ++row)
        table.addRow(TextTable::Row(36));
    table.setCell(0, 0, "10.578");
    table.setCell(1, 0, "0");
    table.setCell(0, 1, "11.3");
    table.setCell(1, 1, "1.140");
    table.setCell(0, 2, "12.3456749999");
    table.setCell(1, 2, "0");
    table.setCell(8, 0, "2.812");
    table.setCell(9, 0, "1.888");
    table.setCell(28, 0, "30");
    table.setCell(29, 0, "0.087");
    table.setCell(28, 1, "7");
    table.setCell(29, 1, "0");
    table.setCell(34, 0, "0");
    table.setCell(35, 0, "1.773");
    return table;
}

} // namespace vertix::test
