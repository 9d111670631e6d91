/*
 * Tests TextTable, whose rows are text cells cut and joined at one separator. splitRowText gives
 * one more cell than there are separators. cell and setCell refuse places outside the columns or
 * rows. A row keeps cells beyond its columns, while rowText joins exactly one cell per column and
 * fills missing ones with empty text.
 */
#include "common/text_table.h"

#include <gtest/gtest.h>

namespace vertix {
namespace {

using Row = TextTable::Row;

TEST(TextTable, CutsRowTextAtEverySeparator) {
    const struct {
        const char* text;
        Row cells;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a;b", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a", ""}},
        {";", {"", ""}},
        {"1;x=y;2", {"1", "x=y", "2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextTable::splitRowText(c.text, ';'), c.cells) << '"' << c.text << '"';
    // A million separators give 1000001 empty cells.
    EXPECT_EQ(TextTable::splitRowText(std::string(1000000, ';'), ';').size(), 1000001u);
}

TEST(TextTable, ReadsOutsideGiveNoValue) {
    TextTable table(';');
    table.addColumn("A", 40, Alignment::Left);
    table.addColumn("B", 50, Alignment::Right);
    table.addRowText("x");
    EXPECT_EQ(table.cell(0, 0), "x");
    EXPECT_EQ(table.cell(1, 0), "") << "a cell never set is the empty text";
    // Arguments are column first, then row: column 2 and row 1 lie outside this two-column,
    // one-row table, as do negative indices.
    EXPECT_EQ(table.cell(2, 0), std::nullopt);
    EXPECT_EQ(table.cell(0, 1), std::nullopt);
    EXPECT_EQ(table.cell(-1, 0), std::nullopt);
    EXPECT_EQ(table.cell(0, -1), std::nullopt);
    EXPECT_FALSE(table.setCell(2, 0, "y"));
    EXPECT_TRUE(table.setCell(1, 0, "y"));
    EXPECT_EQ(table.rowText(0), "x;y");
}

TEST(TextTable, RowTextHasOneCellPerColumn) {
    TextTable table(';');
    table.addColumn("A", 40, Alignment::Left);
    table.addColumn("B", 40, Alignment::Left);
    table.addColumn("C", 40, Alignment::Left);
    table.addRowText("1;2;3;hidden");
    table.addRowText("1");
    EXPECT_EQ(table.rowText(0), "1;2;3") << "cells beyond the columns are kept but not joined";
    EXPECT_EQ(table.row(0).size(), 4u);
    EXPECT_EQ(table.rowText(1), "1;;");
    table.removeRow(0);
    EXPECT_EQ(table.rowCount(), 1u);
    // Removing a row that does not exist changes nothing.
    table.removeRow(5);
    EXPECT_EQ(table.rowCount(), 1u);
}

TEST(TextTable, ColumnSpecificationText) {
    TextTable table(';');
    table.addColumn("№", 40, Alignment::Centre);
    // The spec is the name, width, an empty field and the alignment number, joined by '=': Left is
    // 0, Centre 2.
    EXPECT_EQ(table.column(0).spec, "№=40==2");
    EXPECT_EQ(columnSpec("t", 150, Alignment::Left), "t=150==0");
}

} // namespace
} // namespace vertix
