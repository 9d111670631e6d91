/*
 * Tests of estimate typesetting. They cover amount grouping with kGroupSpace, reading the
 * estimator into an EstimateSheet, breaking cell text into lines, laying the sheet out as pages of
 * placed texts and cell frames, column widths, and progress with stopping. FixedPitch makes each
 * width predictable: every byte is half the font size wide, so a width of c × points / 2 holds
 * exactly c characters. SlowCells and CountingPitch wrap FixedPitch to add delay or to count
 * measured characters. sheetOf builds sheets whose rows cycle through four heights. The tests tell
 * titles, cells and footers apart by each PlacedText's style.
 */
#include "documents/estimate_typesetting.h"

#include "documents/document_template.h"
#include "documents/estimate_sheet.h"
#include "documents_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace vertix {
namespace {

// Every character as wide as half its font size; lines 1.2 font sizes apart.
struct FixedPitch final : TextMeasurer {
    double width(std::string_view text, TextStyle style) const override {
        // The width depends only on the byte count. For example, 10 bytes in a 10-point font
        // measure 50 points, so single-byte text is needed for bytes to equal characters.
        return static_cast<double>(text.size()) * fontOf(style).points / 2;
    }
    double ascent(TextStyle style) const override { return fontOf(style).points * 0.8; }
    double lineSpacing(TextStyle style) const override { return fontOf(style).points * 1.2; }
};

std::string cp(std::string_view utf8) {
    // Converting the literals to CP1251 makes each Cyrillic letter one byte, which is what
    // FixedPitch counts.
    return utf8ToCp1251(utf8);
}

TEST(GroupedAmount, TwoDecimalsAndThinSpacedThousands) {
    // -1234.5 shows the minus sign kept outside the groups, and 999.5 shows that no separator
    // appears below a thousand.
    const std::pair<double, std::string_view> cases[] = {
        {0.0, "0.00"},
        {5.0, "5.00"},
        {999.5, "999.50"},
        {1180.0, "1 180.00"},
        {34590.06, "34 590.06"},
        {2233999.91, "2 233 999.91"},
        {123456789.01, "123 456 789.01"},
        {-1234.5, "-1 234.50"},
    };
    for (const auto& [roubles, expected] : cases) {
        std::string wanted(expected);
        // The expected strings use ordinary spaces for readability. They are swapped for
        // kGroupSpace before comparing.
        std::replace(wanted.begin(), wanted.end(), ' ', kGroupSpace);
        EXPECT_EQ(groupedAmount(roubles), wanted) << roubles;
    }
}

TEST(EstimateSheet, ReadsTheTotalsStageAndRows) {
    test::PricedEstimate e;
    // With no rows added, the total reads "0.00" and the sheet uses the default book name.
    EstimateSheet empty = estimateSheet(e.estimator);
    EXPECT_EQ(empty.total, "0.00") << "nothing published yet";
    EXPECT_EQ(empty.bookName, kReferenceBookName);

    e.add(0, 0);
    const EstimateSheet sheet = estimateSheet(e.estimator, "Книга");
    // "\xC2\xA0" is the UTF-8 no-break space, converted by cp. The literal is split so the hex
    // escape does not absorb the digits after it. Here the stage total is half the total: 34
    // 590.06 / 2 = 17 295.03.
    EXPECT_EQ(sheet.total, cp("34\xC2\xA0"
                              "590.06"));
    EXPECT_EQ(sheet.stageTotal, cp("17\xC2\xA0"
                                   "295.03"));
    EXPECT_EQ(sheet.stageCode, "(П)"_w);
    EXPECT_EQ(sheet.amountInWords, e.estimator.amountInWords());
    EXPECT_FALSE(sheet.amountInWords.empty());
    EXPECT_EQ(sheet.bookName, "Книга");
    ASSERT_EQ(sheet.rows.rowCount(), 1u);
    EXPECT_EQ(sheet.rows.rowText(0), test::kWorkedRow);
}

TEST(EstimateSheet, TitleNamesTheBook) {
    // The 2006 book maps to the default title. Any other name is appended after the quoted
    // reference book title.
    EXPECT_EQ(referenceBookTitle("СБЦ 2006"_w), kReferenceBookName);
    EXPECT_EQ(referenceBookTitle("СБЦП 81-2001-14 (2015)"_w),
              "«СПРАВОЧНИКА БАЗОВЫХ ЦЕН НА ПРОЕКТНЫЕ РАБОТЫ ДЛЯ СТРОИТЕЛЬСТВА». "
              "СБЦП 81-2001-14 (2015)"_w);
}

TEST(BreakCellText, NumbersStayWholeAndFormulasBreakAfterOperators) {
    const FixedPitch m;
    struct Case {
        const char* name;
        std::string text;
        CellBreaks breaks;
        double chars; // the cell's width in characters
        std::vector<std::string> lines;
    };
    // Widths are given in characters. "after operators only" breaks at 11 after "+" and "х",
    // giving two lines of 10 characters each. "a sign stays" breaks after "х" and "+" but never
    // between "-" and its digits. "empty" still gives one empty line, not zero lines.
    const Case cases[] = {
        {"fits",
         cp("с=(10.578+0х1)х3.27х1x1"),
         CellBreaks::Operators,
         40,
         {cp("с=(10.578+0х1)х3.27х1x1")}},
        {"after operators only",
         cp("с=(10.578+0х1)х3.27х1x1"),
         CellBreaks::Operators,
         11,
         {cp("с=(10.578+"), cp("0х1)х3.27х"), "1x1"}},
        {"a number wider than the cell stays whole",
         cp("с=(123456789.125+1)"),
         CellBreaks::Operators,
         6,
         {cp("с="), "(123456789.125+", "1)"}},
        {"a sign stays with its number",
         cp("(2х-5.5+-3)"),
         CellBreaks::Operators,
         5,
         {cp("(2х"), "-5.5+", "-3)"}},
        {"quantities never break", "1234567.891", CellBreaks::Never, 3, {"1234567.891"}},
        {"words at blanks",
         "one two three four",
         CellBreaks::Words,
         9,
         {"one two", "three", "four"}},
        {"an overlong word is cut",
         "abcdefghij xy",
         CellBreaks::Words,
         4,
         {"abcd", "efgh", "ij", "xy"}},
        {"empty", "", CellBreaks::Words, 4, {""}},
    };
    for (const Case& c : cases) {
        // chars × points / 2 is exactly chars characters wide under FixedPitch.
        const double width = c.chars * fontOf(TextStyle::Cell).points / 2;
        EXPECT_EQ(breakCellText(c.text, c.breaks, width, TextStyle::Cell, m), c.lines) << c.name;
    }
}

// A sheet of n rows whose item texts take one to four lines.
EstimateSheet sheetOf(std::size_t rows) {
    EstimateSheet sheet;
    sheet.bookName = kReferenceBookName;
    for (std::size_t r = 0; r < rows; ++r) {
        std::string item = "item" + std::to_string(r + 1);
        // Row r gets (r % 4) × 10 extra words, i.e. 0, 10, 20 or 30, so row heights cycle. The
        // formula has r appended, so for 20 rows the widest is row 19's: 24 characters plus "19"
        // makes 26.
        for (std::size_t w = 0; w < (r % 4) * 10; ++w)
            item += " word";
        sheet.rows.addRow({std::to_string(r + 1), item, "2.5",
                           cp("с=(10.578+0х1)х3.27х1x1+") + std::to_string(r), "34.59006"});
    }
    // These values are fixed placeholders. amountInWords starts with the rate, which the closing
    // VAT line shows.
    sheet.total = "1";
    sheet.stageTotal = "2";
    sheet.stageCode = "(Р)"_w;
    sheet.amountInWords = "18%";
    return sheet;
}

bool isTitleText(const PlacedText& t) {
    // Texts styled CellHeader are counted as the column titles, so counting them per page shows
    // whether the title band was repeated.
    return t.style == TextStyle::CellHeader;
}

TEST(TypesetEstimate, RowsStayWholeUnderTheColumnTitlesOfEveryPage) {
    const FixedPitch m;
    const PageGeometry g;
    // 200 rows of up to four item lines must run to at least 10 pages.
    const auto typeset = typesetEstimate(sheetOf(200), m);
    ASSERT_TRUE(typeset);
    const auto& pages = typeset->pages;
    ASSERT_GE(pages.size(), 10u);

    std::size_t bands = 0; // rows of cells: the rows and the repeated title rows
    std::vector<std::string> numbers;
    // This is the number of title texts on the first page, which every page that has a table must
    // repeat.
    const auto titleLines =
        std::count_if(pages[0].texts.begin(), pages[0].texts.end(), isTitleText);
    EXPECT_GE(titleLines, 5);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const auto& texts = pages[p].texts;
        const auto& frames = pages[p].frames;
        // The last text of each page is its footer, "Лист p из n".
        EXPECT_EQ(texts.back().text, test::concat("Лист "_w) + std::to_string(p + 1) +
                                         std::string(" из "_w) + std::to_string(pages.size()));
        if (frames.empty()) { // the lines after the table may start a page of their own
            EXPECT_EQ(p + 1, pages.size());
            continue;
        }
        // Frames come in whole bands, one frame per column.
        ASSERT_EQ(frames.size() % kTableColumns.size(), 0u);
        bands += frames.size() / kTableColumns.size();
        // Frames inside the margins, the titles at the top of every page after the first.
        for (const CellFrame& f : frames) {
            // The 1e-9 tolerance absorbs floating-point error at the margins.
            EXPECT_GE(f.x, g.left - 1e-9);
            EXPECT_LE(f.x + f.width, g.width - g.right + 1e-9);
            EXPECT_GE(f.y, g.top - 1e-9);
            EXPECT_LE(f.y + f.height, g.textBottom() + 1e-9);
        }
        if (p != 0) {
            // After page 1, the table starts exactly at the top margin with the repeated titles.
            EXPECT_DOUBLE_EQ(frames.front().y, g.top);
        }
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), isTitleText), titleLines);
        for (const PlacedText& t : texts) {
            // Only footers may sit in the bottom margin. Every other baseline must stay above the
            // text bottom.
            EXPECT_LE(t.baseline, g.textBottom() + (t.style == TextStyle::Footer ? g.bottom : 0));
            // Cell texts starting inside the first column are the row numbers. Collecting them
            // checks that each row appears once and in order.
            if (t.style == TextStyle::Cell && t.x < g.left + kTableColumns[0].width)
                numbers.push_back(t.text);
        }
        // A page is cut only when the next row does not fit on it.
        if (p + 1 < pages.size() && pages[p + 1].frames.size() > kTableColumns.size()) {
            const CellFrame& last = frames.back();
            const double next = pages[p + 1].frames[kTableColumns.size()].height;
            EXPECT_GT(last.y + last.height + next, g.textBottom());
        }
    }
    // Every row once, in order, in one band of cells: no row was split.
    ASSERT_EQ(numbers.size(), 200u);
    for (std::size_t r = 0; r < numbers.size(); ++r)
        EXPECT_EQ(numbers[r], std::to_string(r + 1));
    // Bands are 200 rows plus one title band per table page. For example, 12 pages whose last
    // holds only the closing lines give 200 + 12 - 1 = 211.
    EXPECT_EQ(bands, 200u + pages.size() - (pages.back().frames.empty() ? 1 : 0));
}

TEST(TypesetEstimate, ARowTallerThanAPageContinuesUnderTheTitlesOfTheNext) {
    const FixedPitch m;
    EstimateSheet sheet = sheetOf(1);
    std::string item;
    // 2000 words make one row taller than a page. Its lines must continue over at least three
    // pages, each with titles, and read back in order.
    for (int w = 0; w < 2000; ++w)
        item += "w" + std::to_string(w) + " ";
    sheet.rows.addRow({"2", item, "1", "1", "1"});
    const auto typeset = typesetEstimate(sheet, m);
    ASSERT_TRUE(typeset);
    std::string read;
    for (const TypesetPage& page : typeset->pages)
        for (const PlacedText& t : page.texts)
            if (t.style == TextStyle::Cell && t.text.starts_with("w"))
                read += t.text + " ";
    EXPECT_EQ(read, item) << "every line of the row, in order";
    ASSERT_GE(typeset->pages.size(), 3u);
    for (const TypesetPage& page : typeset->pages)
        EXPECT_TRUE(std::any_of(page.texts.begin(), page.texts.end(), isTitleText));
}

TEST(TypesetEstimate, ContentOfTheDocumentInItsOrder) {
    const FixedPitch m;
    EstimateSheet sheet = sheetOf(1);
    sheet.bookName = "«КНИГА ЦЕН». 2024"_w;
    sheet.total = cp("34\xC2\xA0"
                     "590.06");
    // The double space inside the words must collapse to one in the ИТОГО line below.
    sheet.amountInWords = "18% 20 руб.14 коп.(двадцать рублей  14 коп.)"_w;
    const auto typeset = typesetEstimate(sheet, m);
    ASSERT_TRUE(typeset);
    ASSERT_EQ(typeset->pages.size(), 1u);
    std::string all;
    for (const PlacedText& t : typeset->pages[0].texts)
        all += t.text + "|";

    const std::string totalLine =
        test::concat("ВСЕГО: 34"_w, std::string(1, kGroupSpace), "590.06 руб.|"_w);
    // Each part must be found after the end of the previous one, which checks the order as well as
    // the presence.
    std::size_t at = 0;
    for (const std::string_view part : std::vector<std::string_view>{
             "Расчет стоимости проектирования согласно «КНИГА ЦЕН». 2024|"_w, "Приложение №|"_w,
             "к договору №______ от ______________г.|"_w, "СМЕТА НА ПРОЕКТНЫЕ РАБОТЫ № ___.|"_w,
             "Виды проектных работ:|Рабочий проект «Техническое перевооружение"_w,
             "Наименование проектной организации:|ООО «Проектная мастерская»|"_w,
             "Наименование организации заказчика:|ООО «Газовое хозяйство»|"_w, "№|"_w,
             "Стоимость|(тыс.руб)|1|item1|2.5|"_w, "34.59006|"_w, totalLine,
             "Стадия - (Р): 2 руб.|"_w,
             "ИТОГО с НДС 18% 20 руб.14 коп.(двадцать рублей 14 коп.)|"_w, "Лист 1 из 1|"_w}) {
        const std::size_t found = all.find(part, at);
        EXPECT_NE(found, std::string::npos) << cp1251ToUtf8(part) << "\n" << cp1251ToUtf8(all);
        if (found != std::string::npos)
            at = found + part.size();
    }

    // The paragraphs are the template's own texts.
    const std::string templ = documentTemplate();
    // Every body paragraph that has no "[" and is not one of the three total lines must be text
    // copied from the template.
    for (const PlacedText& t : typeset->pages[0].texts) {
        if (t.style != TextStyle::Body && t.style != TextStyle::BodyBold &&
            t.style != TextStyle::Small && t.style != TextStyle::Heading)
            continue;
        if (t.text.find('[') == std::string::npos && !t.text.starts_with("ВСЕГО"_w) &&
            !t.text.starts_with("Стадия"_w) && !t.text.starts_with("ИТОГО"_w)) {
            EXPECT_NE(templ.find(t.text), std::string::npos) << cp1251ToUtf8(t.text);
        }
    }
}

// Measures as FixedPitch does, but a cell reading "slow" takes 60 ms to measure.
struct SlowCells final : TextMeasurer {
    FixedPitch pitch;
    // The 60 ms pause per "slow" cell makes each row take long enough to be reported on its own.
    double width(std::string_view text, TextStyle style) const override {
        if (text == "slow")
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return pitch.width(text, style);
    }
    double ascent(TextStyle style) const override { return pitch.ascent(style); }
    double lineSpacing(TextStyle style) const override { return pitch.lineSpacing(style); }
};

// Progress is told by time, not by a count of rows: rows that take long are each told, and a
// stop is heard after the row under way.
TEST(TypesetEstimate, ProgressReportsTheRowsByTimeAndCanStop) {
    const FixedPitch m;
    std::vector<std::size_t> reported;
    // The callback gets the rows done so far and the total number of rows, and returns true to go
    // on.
    const auto typeset = typesetEstimate(sheetOf(300), m, [&](std::size_t done, std::size_t rows) {
        EXPECT_EQ(rows, 300u);
        reported.push_back(done);
        return true;
    });
    ASSERT_TRUE(typeset);
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    // Reports rise from 0 to 300 and never go back.
    EXPECT_EQ(reported.front(), 0u);
    EXPECT_EQ(reported.back(), 300u);

    EstimateSheet slow = sheetOf(0);
    for (int r = 0; r < 4; ++r)
        slow.rows.addRow({"1", "slow", "1", "f", "1"});
    const SlowCells s;
    reported.clear();
    EXPECT_TRUE(typesetEstimate(slow, s, [&](std::size_t done, std::size_t) {
        reported.push_back(done);
        return true;
    }));
    // Four slow rows give a report before any row and one after each: 0, 1, 2, 3, 4.
    EXPECT_EQ(reported, (std::vector<std::size_t>{0, 1, 2, 3, 4}));

    int calls = 0;
    // Returning false on the second call must stop the typesetting with a false result and no
    // third call.
    EXPECT_FALSE(typesetEstimate(slow, s, [&](std::size_t, std::size_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2) << "no call after the answer to stop";
}

// Counts the characters it is asked to measure: the work of the typesetting.
struct CountingPitch final : TextMeasurer {
    FixedPitch pitch;
    // This is mutable because width() is const and still has to count.
    mutable std::size_t measured = 0;
    double width(std::string_view text, TextStyle style) const override {
        measured += text.size();
        return pitch.width(text, style);
    }
    double ascent(TextStyle style) const override { return pitch.ascent(style); }
    double lineSpacing(TextStyle style) const override { return pitch.lineSpacing(style); }
};

// A cell of one long word (a loaded cell may hold 1 MiB of it) is cut in time linear in its
// length: each character is measured a few times, not once for every part before it.
TEST(BreakCellText, ALongWordIsCutInLinearTime) {
    // The two lengths are 16 times apart, and the same bound of 8 measured characters per
    // character must hold for both. Measuring every prefix again would exceed it.
    for (const std::size_t length : {std::size_t{4000}, std::size_t{64000}}) {
        std::string word(length, 'w');
        for (std::size_t i = 0; i < length; i += 7)
            word[i] = 'i';
        const CountingPitch m;
        // The cell is 30 characters wide. 4000 characters give (4000 + 29) / 30 = 134 lines: 133
        // full lines and one of 10.
        const double width = 30 * fontOf(TextStyle::Cell).points / 2;
        const std::vector<std::string> lines =
            breakCellText(word, CellBreaks::Words, width, TextStyle::Cell, m);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 30u);
            joined += line;
        }
        EXPECT_EQ(joined, word);
        EXPECT_EQ(lines.size(), (length + 29) / 30);
        EXPECT_LE(m.measured, 8 * length) << length;
    }
}

// The texts of a one-page typeset estimate joined with "|".
std::string pageText(const TypesetEstimate& typeset) {
    std::string all;
    // Only the first page is read, so callers first assert that there is exactly one page.
    for (const PlacedText& t : typeset.pages[0].texts)
        all += t.text + "|";
    return all;
}

TEST(TypesetEstimate, Form2PNamesEveryPriceAndIsSigned) {
    const FixedPitch m;
    EstimateSheet sheet = sheetOf(2);
    // Form2P adds a justification to each row, numbers the heading "СМЕТА № 7", and prints
    // signature lines even when no names are entered.
    sheet.layout = SheetLayout::Form2P;
    sheet.justifications = {std::string("СБЦ 2006, разд. 1, п. 1.1"_w),
                            std::string("СБЦП 14, табл. 1, п. 2"_w)};
    sheet.requisites.estimateNumber = "7";
    sheet.requisites.works = "Газоснабжение котельной"_w;
    const PageGeometry g;
    // The empty braces mean no progress callback; the geometry is passed explicitly.
    const auto typeset = typesetEstimate(sheet, m, {}, g);
    ASSERT_TRUE(typeset);
    ASSERT_EQ(typeset->pages.size(), 1u);
    const std::string all = pageText(*typeset);
    std::size_t at = 0;
    for (const std::string_view part : std::vector<std::string_view>{
             "Приложение №|"_w, "Наименование проектной организации:|ООО «Проектная мастерская»|"_w,
             "СМЕТА № 7 на проектные работы|"_w, "Виды проектных работ:|Газоснабжение котельной|"_w,
             "№|п/п|"_w, "1|item1|"_w, "СБЦ 2006, разд. 1, п. 1.1|"_w, "2|item2 word"_w,
             "СБЦП 14, табл. 1, п. 2|"_w, "ВСЕГО: 1 руб.|"_w,
             "Главный инженер проекта ____________________|"_w,
             "Составил ____________________|"_w}) {
        const std::size_t found = all.find(part, at);
        EXPECT_NE(found, std::string::npos) << cp1251ToUtf8(part) << "\n" << cp1251ToUtf8(all);
        if (found != std::string::npos)
            at = found + part.size();
    }
    // In Form2P the quantity 2.5 has no cell of its own; it appears only inside the formula.
    EXPECT_EQ(all.find("2.5|"), std::string::npos) << "the quantity is inside the formula";

    // The standard layout is signed only by the signatories entered.
    sheet.layout = SheetLayout::Standard;
    EXPECT_EQ(pageText(*typesetEstimate(sheet, m)).find("Составил"_w), std::string::npos);
    sheet.requisites.signatories[1] = {std::string("Составил"_w), std::string("Петров П. П."_w)};
    EXPECT_NE(
        pageText(*typesetEstimate(sheet, m)).find("Составил ____________________ Петров П. П.|"_w),
        std::string::npos);
}

TEST(TypesetEstimate, ColumnsTakeTheWidthOfTheirContent) {
    const FixedPitch m;
    const PageGeometry g;
    const double pad = 6.0; // both sides of a cell
    const double chars = fontOf(TextStyle::Cell).points / 2;
    for (const SheetLayout layout : {SheetLayout::Standard, SheetLayout::Form2P}) {
        EstimateSheet sheet = sheetOf(20);
        sheet.layout = layout;
        sheet.justifications.assign(20, std::string("СБЦ 2006, разд. 1, п. 1.1"_w));
        // The widths must sum to the text width. The formula column must fit the widest formula
        // (26 characters plus 6 points of padding) yet take at most 42% of the width.
        const auto widths = columnWidths(sheet, m, g.textWidth());
        double sum = 0;
        for (const double w : widths)
            sum += w;
        EXPECT_NEAR(sum, g.textWidth(), 1e-9);
        // The widest formula ("с=(10.578+0х1)х3.27х1x1+19") takes one line.
        EXPECT_GE(widths[3], 26 * chars + pad);
        EXPECT_LE(widths[3], 0.42 * g.textWidth() + 1e-9);
        const auto typeset = typesetEstimate(sheet, m);
        ASSERT_TRUE(typeset);
        const double formulaX = g.left + widths[0] + widths[1] + widths[2];
        for (const PlacedText& t : typeset->pages[0].texts)
            if (t.style == TextStyle::Cell && t.x > formulaX && t.x < formulaX + widths[3]) {
                EXPECT_TRUE(t.text.starts_with(cp("с="))) << "a formula wrapped: " << t.text;
            }
    }
    // A formula far too long keeps the work column its share of the page.
    EstimateSheet wide = sheetOf(1);
    // A 400-character formula must still leave the item column at least a quarter of the width.
    wide.rows.addRow({"2", "item", "1", std::string(400, '1'), "1"});
    const auto widths = columnWidths(wide, m, g.textWidth());
    EXPECT_GE(widths[1], 0.25 * g.textWidth() - 1e-9);
}

TEST(GroupedWordsLine, GroupsTheRoublesOnly) {
    const std::string gs(1, kGroupSpace);
    // Only the number before "руб." is grouped. The rate and kopecks are untouched, 999 gets no
    // separator, and an empty line stays empty.
    const std::pair<std::string_view, std::string> cases[] = {
        {"18% 1318059 руб.95 коп.(один миллион)"_w,
         test::concat("18% 1"_w, gs, "318"_w, gs, "059 руб.95 коп.(один миллион)"_w)},
        {"20% 999 руб.00 коп.(x)"_w, std::string("20% 999 руб.00 коп.(x)"_w)},
        {"22% 1000 руб."_w, test::concat("22% 1"_w, gs, "000 руб."_w)},
        {"", ""},
    };
    for (const auto& [line, grouped] : cases)
        EXPECT_EQ(groupedWordsLine(line), grouped) << cp1251ToUtf8(line);
}

} // namespace
} // namespace vertix
