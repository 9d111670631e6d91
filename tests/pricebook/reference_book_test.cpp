/*
 * Tests the CSV line splitter, the 2015 tabulated book from makeSbcp2015Book, and the 2006
 * PriceBook used through the ReferenceBook interface. The 2015 book is checked against CSV
 * transcriptions in the test data directory. They are converted to CP1251, split with the same
 * splitCsvLine under test, and reshaped by expectedRows into the section title, item text, unit
 * and coefficient strings the book must return. The walk over sections and items must match the
 * two transcriptions concatenated in order, and indices outside the book must give false
 * coefficients.
 */
#include "pricebook/reference_book.h"

#include "common/cp1251.h"
#include "common/text_list.h"
#include "pricebook/price_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vertix {
namespace {

// Cases cover an empty line giving one empty cell, trailing commas giving empty cells, a quoted
// comma, doubled quotes collapsing to one, and an empty quoted cell.
TEST(CsvLine, CellsQuotesAndEmptyCells) {
    const struct {
        const char* line;
        std::vector<std::string> cells;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"", {""}},
        {"a,,", {"a", "", ""}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"say \"\"no\"\"\",1", {"say \"no\"", "1"}},
        {"1,\"\",2", {"1", "", "2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCsvLine(c.line), c.cells) << c.line;
}

// The transcribed tables kept with the tests, read independently of the embedded copy: every
// row the program offers must be the printed one.
std::vector<std::vector<std::string>> sourceRows(const char* file) {
    // Binary mode passes the file's bytes unchanged to utf8ToCp1251, since the book's strings are
    // compared in CP1251.
    std::ifstream in(std::filesystem::path(VERTIX_PRICEBOOK_TEST_DATA) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : splitLines(utf8ToCp1251(text.str())))
        rows.push_back(splitCsvLine(line));
    // A header plus at least one data row is required; the row counts are asserted by the caller.
    EXPECT_GT(rows.size(), 1u) << file;
    return rows;
}

struct Expected {
    std::string title, text, unit, a, b;
};

std::vector<Expected> expectedRows(const char* file) {
    const auto rows = sourceRows(file);
    // Columns of the transcription's header: table_no 1, table_title 2, item_no 3, item_text 4,
    // unit_of_X 5, a 6, b 7.
    EXPECT_EQ(rows.front()[1], "table_no");
    EXPECT_EQ(rows.front()[7], "b");
    std::vector<Expected> expected;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& r = rows[i];
        std::string item = r[3];
        // Trailing non-digits are stripped from the item number, so "2a" becomes "2". This is why
        // two sub-rows printed "2" both read "3.2 ".
        while (!item.empty() && !(item.back() >= '0' && item.back() <= '9'))
            item.pop_back();
        std::string text = r[4];
        // Only the colon of the last ": " is dropped, so "x: y" becomes "x y".
        if (const auto colon = text.rfind(": "); colon != std::string::npos)
            text.erase(colon, 1);
        // Table "1", item "2" and text "t" give "1.2 t". An empty cell becomes "0", the value the
        // book returns where the print has a dash.
        expected.push_back({r[2], r[1] + "." + item + " " + text, r[5], r[6].empty() ? "0" : r[6],
                            r[7].empty() ? "0" : r[7]});
    }
    return expected;
}

TEST(Sbcp2015Book, EveryRowIsThePrintedOneInTableOrder) {
    const TabulatedBook book = makeSbcp2015Book();
    std::vector<Expected> expected = expectedRows("sbcp_81-2001-14_2015.csv");
    // The lighting rows are appended after the 153 rows because they form the book's last section,
    // index 20.
    ASSERT_EQ(expected.size(), 153u);
    const std::vector<Expected> lighting = expectedRows("sbcp_81-2001-07_2012_lighting.csv");
    ASSERT_EQ(lighting.size(), 15u);
    expected.insert(expected.end(), lighting.begin(), lighting.end());

    ASSERT_EQ(book.sections().size(), 21u);
    std::size_t next = 0;
    // The counter next runs across sections, so the book's full order must equal the
    // concatenation. The check after the loop catches expected rows that were never reached.
    for (long long section = 0; section < 21; ++section) {
        const auto& items = book.items(section);
        for (long long item = 0; item < static_cast<long long>(items.size()); ++item, ++next) {
            ASSERT_LT(next, expected.size());
            const Expected& e = expected[next];
            // Converting to UTF-8 keeps failure traces readable.
            SCOPED_TRACE(cp1251ToUtf8(e.text));
            EXPECT_EQ(book.sections()[static_cast<std::size_t>(section)], e.title);
            EXPECT_EQ(items[static_cast<std::size_t>(item)], e.text);
            EXPECT_EQ(book.quantityUnit(section, item), e.unit);
            const CoefficientPair pair = book.coefficients(section, item);
            EXPECT_EQ(pair.a, e.a);
            EXPECT_EQ(pair.b, e.b);
        }
    }
    EXPECT_EQ(next, expected.size());
}

TEST(Sbcp2015Book, NumberingUnitsAndFixedPrices) {
    const TabulatedBook book = makeSbcp2015Book();
    EXPECT_EQ(book.name(), "СБЦП 81-2001-14 (2015)"_w);
    EXPECT_EQ(book.items(0)[1],
              "1.2 Газооборудование потребителей без ГРУ мощностью, МВт свыше 1,7 до 8"_w);
    EXPECT_EQ(book.quantityUnit(0, 1), "МВт"_w);
    // A fixed price: "–" for b in the book.
    EXPECT_EQ(book.coefficients(0, 0).a, "17.444");
    EXPECT_EQ(book.coefficients(0, 0).b, "0");
    // The lighting book prints its sub-rows "2" twice; no a for a price per link of a cascade.
    EXPECT_EQ(book.items(20)[1].substr(0, 4), "3.2 ");
    EXPECT_EQ(book.items(20)[2].substr(0, 4), "3.2 ");
    EXPECT_EQ(book.coefficients(20, 0).a, "0");
    EXPECT_EQ(book.coefficients(20, 0).b, "2.925");
    EXPECT_EQ(book.tables()[0].rows[1].source,
              "СБЦП 81-2001-14 (приложение 4 к приказу Минстроя России от 27.02.2015 № 140/пр), "
              "табл. 1, с. 11"_w);
}

TEST(Sbcp2015Book, OutsideTheBookThereIsNothing) {
    const TabulatedBook book = makeSbcp2015Book();
    // The cases are negative indices, one past the 21 sections, and an item index past the end of
    // a section. Each must give fields that test false.
    for (const auto& [section, item] :
         {std::pair{-1LL, 0LL}, {21LL, 0LL}, {0LL, -1LL}, {0LL, 28LL}, {1LL, 1000LL}}) {
        EXPECT_FALSE(book.coefficients(section, item).a) << section << ' ' << item;
        EXPECT_FALSE(book.coefficients(section, item).b) << section << ' ' << item;
    }
    EXPECT_TRUE(book.items(21).empty());
}

TEST(PriceBook2006, AnswersThroughTheSharedBookInterface) {
    const PriceBook concrete;
    // Calls go through the base reference, so the interface's dispatch is what is tested.
    const ReferenceBook& book = concrete;
    EXPECT_EQ(book.name(), "СБЦ 2006"_w);
    EXPECT_EQ(book.sections().size(), 19u);
    EXPECT_EQ(book.coefficients(0, 1).b, "1.140");
    EXPECT_EQ(book.quantityUnit(0, 1), "км (мВт)"_w);
    EXPECT_EQ(book.quantityUnit(4, 0), "кВт/час"_w);
    EXPECT_FALSE(book.coefficients(18, 0).a);
}

} // namespace
} // namespace vertix
