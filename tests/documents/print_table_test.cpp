/*
 * Checks printTableText, which renders an estimate table as HTML table text: a fixed header line,
 * one CR LF-ended <tr> line per row, then the closing tag. Cell texts are escaped so they cannot
 * open markup, bracketed placeholders stay as they are, and each row shows one cell per column.
 * buildPrintTable is checked to store that same text as a shared value and to replace it on each
 * rebuild.
 */
#include "documents/print_table.h"

#include "documents_test_support.h"

#include <gtest/gtest.h>

namespace vertix {
namespace {

// Header line that starts every expected text; an empty table is this line followed directly by
// the closing tag.
constexpr std::string_view kHeaderLine =
    "<table border=1 cellspacing=0 cellpadding=0>  <tr> <!-- 0 --> <th> №  <th>  "
    "Наименование объекта строительства  <th>  Количество  <th> Расчетная формула <th> "
    "Стоимость (тыс.руб)\r\n"_w;

TEST(PrintTable, EmptyEstimateIsHeaderAndEnd) {
    test::PricedEstimate e;
    EXPECT_EQ(printTableText(e.table().table()), std::string(kHeaderLine) + "</table>\r\n");
}

// Two identical rows still give two lines. The HTML comment counts rows from 0, while the visible
// number in the first cell counts from 1.
TEST(PrintTable, OneLinePerRowNumberedFromZero) {
    test::PricedEstimate e;
    e.add(0, 0);
    e.add(0, 0);
    EXPECT_EQ(
        printTableText(e.table().table()),
        test::concat(kHeaderLine,
                     "<tr> <!-- 0 --> <th> 1<th>1.1. Газооборудование потребителей без ГРУ "
                     "мощностью, мВт до 1,7<th>1<th>с=(10.578+0х1)х3.27х1x1<th>34.59006\r\n"_w,
                     "<tr> <!-- 1 --> <th> 2<th>1.1. Газооборудование потребителей без ГРУ "
                     "мощностью, мВт до 1,7<th>1<th>с=(10.578+0х1)х3.27х1x1<th>34.59006\r\n"_w,
                     "</table>\r\n"));
}

TEST(PrintTable, CellTextsCannotCarryMarkup) {
    struct Case {
        std::vector<std::string> cells;
        std::string line;
    };
    const Case cases[] = {
        {{"<b>bold</b>", "a&b", "x>y"}, "&lt;b&gt;bold&lt;/b&gt;<th>a&amp;b<th>x&gt;y"},
        // The ";" of an escape is not taken for a cell boundary; one in the text is.
        {{"&amp;", "", ""}, "&amp;amp<th><th><th>"},
        {{"</table><script>", "-->", ""}, "&lt;/table&gt;&lt;script&gt;<th>--&gt;<th>"},
        // Placeholders are left for the document builder, a ";" still opens a new cell.
        {{"[7]", "[1]", "a;b"}, "[7]<th>[1]<th>a<th>b"},
        // One cell per column: missing cells are empty, a hidden extra cell is not shown.
        {{"only"}, "only<th><th>"},
        {{"1", "2", "3", "hidden"}, "1<th>2<th>3"},
    };
    for (const Case& c : cases) {
        TextTable table(';');
        for (const char* title : {"A", "B", "C"})
            table.addColumn(title, 10, Alignment::Left);
        table.addRow(c.cells);
        const std::string text = printTableText(table);
        // Skips the header line, so the row under test is the text between the first and the
        // second CR LF.
        const std::size_t start = text.find("\r\n") + 2;
        // The expected line is the row prefix with index 0 plus the case's cells, since each table
        // holds one row.
        EXPECT_EQ(text.substr(start, text.find("\r\n", start) - start),
                  "<tr> <!-- 0 --> <th> " + c.line)
            << c.line;
    }
}

TEST(PrintTable, StoredAsTheSharedValue) {
    test::PricedEstimate e;
    e.add(0, 0);
    SharedValues values;
    buildPrintTable(e.table().table(), values);
    EXPECT_EQ(values.text("таблица для печати"_w), printTableText(e.table().table()));
    // Rebuilding after the only row is removed overwrites the stored text with that of the empty
    // table.
    e.estimator.remove(0);
    buildPrintTable(e.table().table(), values);
    EXPECT_EQ(values.text("таблица для печати"_w), std::string(kHeaderLine) + "</table>\r\n");
}

} // namespace
} // namespace vertix
