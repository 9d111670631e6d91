// The price book is data: these tests hold it to the structure the program relies on, so that a
// corrected text or value cannot silently break a lookup, a unit label or an estimate line.

#include "pricebook/price_book.h"

#include "common/cp1251.h"
#include "common/number_text.h"
#include "common/text_list.h"
#include "pricebook/reference_book.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vertix {
namespace {

constexpr int kMatrixRows = 35;

std::string utf8(std::string_view cp1251) {
    return cp1251ToUtf8(cp1251);
}

TEST(PriceBookSections, AreTheNineteenSectionsInOrder) {
    const std::vector<std::string_view> expected = {
        "1. Внутренние устройства газоснабжения зданий и сооружений"_w,
        "2. Автономные источники тепла (ЛИТ)"_w,
        "3. Металлические дымовые трубы для автономных источников тепла (АИТ)"_w,
        "4. Газооборудование жилых домов"_w,
        "5. Установка теплоагрегатов в одноквартирных или блокированных жилых зданиях, "
        "административных, общественных и производственных зданиях"_w,
        "6. Сети газоснабжения"_w,
        "7. Переходы газопроводов"_w,
        "8. Эстакада для надземного перехода газопроводов"_w,
        "9. Станция регазификации, автомобильная газозаправочная станция, резервуарная и "
        "баллонная установки"_w,
        "10. Газонаполнительные станции сжиженного газа"_w,
        "11. Районный пункт наполнения баллонов"_w,
        "12. Пункты обмена и сбора баллонов"_w,
        "13. Электрозащитная установка от коррозии"_w,
        "14. Линии связи объектов газового хозяйства"_w,
        "15. Газоснабжение промышленных узлов и коммунально-бытовых потребителей"_w,
        "16. Электроснабжение и молниезащита"_w,
        "17. Наружное освещение улиц, магистралей, проездов, площадей, парков, скверов, "
        "бульваров, кладбищ при однорядном расположении опор; территории школ, детских садов, "
        "яслей-садов, поликлиник"_w,
        "18. Отдельные виды работ наружного освещения"_w,
        "19. Дополнительные работы"_w,
    };
    const PriceBook book;
    ASSERT_EQ(book.sections().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(book.sections()[i], expected[i]) << "section index " << i;
}

struct ItemListCase {
    int section; // as numbered in the book
    std::size_t count;
    std::string_view first;
    std::string_view last;
};

// Counts, first and last items as the book has them; section 14 reads "Str8", 15 "Str7".
const ItemListCase kItemLists[] = {
    {1, 35, "1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7"_w,
     "Узел учета расхода газа в цеху условным диаметром, мм св. 100 до 200"_w},
    {2, 3, "2.1. Автономные источники тепла (АИТ) теплопроизводительностью, мВт от 0,5 до 5"_w,
     "2.3. Автономные источники тепла (АИТ) теплопроизводительностью, мВт св. 10 до 20"_w},
    {3, 3, "3.1. Высота трубы, м от 6 до 15"_w, "3.3. Высота трубы, м св. 30 до 60"_w},
    {4, 27, "4.1 Газооборудование одноквартирных жилых домов без водоподогревателей от 5 до 10"_w,
     "4.27 Проверочный расчет дымовых и вентиляционных каналов"_w},
    {5, 3,
     "5.1 Автоматизированный источник тепла для теплоснабжения одноквартирного или "
     "блокированного жилого здания, производственного здания тепловой мощностью, кВт/час от 20 "
     "до 60"_w,
     "5.3 Автоматизированный источник тепла для теплоснабжения одноквартирного или "
     "блокированного жилого здания, производственного здания тепловой мощностью, кВт/час св. 150 "
     "до 360"_w},
    {6, 24, "6.1 Подземные газопроводы протяженностью, км до 0,1"_w,
     "6.8 прим.11 проектирования опор для газопроводов протяженностью, км св. 20,0 до 30,0 когда "
     "количество типоразмеров опор более 2-х"_w},
    {7, 2,
     "7.1 Переход газопроводов под железными и автомобильными дорогами способом прокола или "
     "продавливания"_w,
     "7.2 Переход газопроводов методом микротоннелирования"_w},
    {8, 2, "8.1 Эстакада для надземного перехода газопроводов, м от 15 до 100"_w,
     "8.2 Эстакада для надземного перехода газопроводов, м св. 100 до 500"_w},
    {9, 7, "9.1 Станция регазификации производительностью, т/год от 1000 до 4000"_w,
     "9.7 Установка 10-ти баллонная"_w},
    {10, 2,
     "10.1 Газонаполнительная станция сжиженных газов производительностью, тыс.т/год от 6 до 10"_w,
     "10.2 Газонаполнительная станция сжиженных газов производительностью, тыс.т/год св. 10 до "
     "25"_w},
    {11, 1,
     "11.1 Районный пункт наполнения баллонов сжиженным газом производительностью 3000 т/год"_w,
     "11.1 Районный пункт наполнения баллонов сжиженным газом производительностью 3000 т/год"_w},
    {12, 4,
     "12.1 Газонаполнительный пункт бытовых установок сжиженного газа, по числу баллонов до 500"_w,
     "12.4 Пункт сбора баллонов бытовых установок сжиженного газа, по числу баллонов св. 500 до "
     "3000"_w},
    {13, 1, "13.1 Электрозащитная установка от коррозии (катодная, электродренажная)"_w,
     "13.1 Электрозащитная установка от коррозии (катодная, электродренажная)"_w},
    {14, 30,
     "14. 1 Кабельные линии связи и сигнализации неуплотненные, протяженностью, км однокабельные "
     "от 0,1 до 1"_w,
     "14. 30 Промежуточная станция в подземной камере (НУП) на линиях технологической связи"_w},
    {15, 5, "15.1 Схемы газоснабжения на количество потребителей до 50"_w,
     "15.5 Схемы газоснабжения на количество потребителей от 500 до 1000"_w},
    {16, 5, "16.1 Электропитание приборов в газовых объектах"_w, "16.5 Молниезащита ГРС"_w},
    {17, 12, "17.1 Наружное освещение участка протяженностью, км до 0,25"_w,
     "17.12 Освещение городских транспортных тоннелей протяженностью, м свыше 600"_w},
    {18, 8, "18.1 Каскадная схема управления наружным освещением"_w, "18.8 Иллюминация"_w},
    {19, 7, "подвесной транспорт - 5%"_w, "ландшафтное озеленение и благоустройство - 3%"_w},
};

TEST(PriceBookItems, HaveTheBooksCountsFirstAndLastItems) {
    const PriceBook book;
    for (const ItemListCase& c : kItemLists) {
        SCOPED_TRACE("section " + std::to_string(c.section));
        const std::vector<std::string>& items = book.items(c.section - 1);
        ASSERT_EQ(items.size(), c.count);
        EXPECT_EQ(items.front(), c.first) << utf8(items.front());
        EXPECT_EQ(items.back(), c.last) << utf8(items.back());
    }
}

TEST(PriceBookItems, OutsideTheSectionsThereAreNone) {
    const PriceBook book;
    for (long long section : {-1LL, 19LL, 1000LL})
        EXPECT_TRUE(book.items(section).empty()) << section;
}

TEST(PriceBookItems, QuotedMiddleItemsAndAdditionalWorks) {
    const PriceBook book;
    EXPECT_EQ(book.items(1)[1],
              "2.2. Автономные источники тепла (АИТ) теплопроизводительностью, мВт св. 5 до 10"_w);
    EXPECT_EQ(book.items(2)[1], "3.2. Высота трубы, м св. 15 до 30"_w);
    // The blank after "174." is part of the stored text.
    EXPECT_TRUE(book.items(0)[2].ends_with("до 174. "_w)) << '"' << utf8(book.items(0)[2]) << '"';
    const std::vector<std::string> additional = {
        std::string("подвесной транспорт - 5%"_w),
        std::string("площадка обслуживания - 5%"_w),
        std::string("опоры в регуляторном зале - 5%"_w),
        std::string("навес - 15%"_w),
        std::string("ограждение - 10%"_w),
        std::string("крепление продувочной свечи для ШРП - 3%"_w),
        std::string("ландшафтное озеленение и благоустройство - 3%"_w),
    };
    EXPECT_EQ(book.items(18), additional);
}

// Items carry the book's number: "1.1." ... "1.18." then none in section 1, "4.1 " style in the
// others and "14. 1 " in section 14. A list read from the wrong resource fails here.
TEST(PriceBookItems, CarryTheirSectionsNumbering) {
    const PriceBook book;
    const std::vector<std::string>& first = book.items(0);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::string& item = first[i];
        const bool numbered = item[0] >= '0' && item[0] <= '9';
        EXPECT_EQ(numbered, i < 18) << utf8(item);
        if (i < 18) {
            EXPECT_TRUE(item.starts_with("1." + std::to_string(i + 1) + ". ")) << utf8(item);
        }
    }
    const std::regex numbered(R"(^(\d+)\.\d+\.? \S)");
    for (int section = 2; section <= 18; ++section) {
        for (const std::string& item : book.items(section - 1)) {
            std::smatch match;
            if (section == 14) {
                EXPECT_TRUE(item.starts_with("14. ")) << utf8(item);
                continue;
            }
            ASSERT_TRUE(std::regex_search(item, match, numbered)) << utf8(item);
            EXPECT_EQ(match[1].str(), std::to_string(section)) << utf8(item);
        }
    }
    const std::vector<std::string>& links = book.items(13);
    for (std::size_t i = 0; i < links.size(); ++i)
        EXPECT_TRUE(links[i].starts_with("14. " + std::to_string(i + 1) + " ")) << utf8(links[i]);
}

// An item text ends up in an estimate row (cut at ";"), a saved file and the coefficient-like
// "=" specifications; none of these characters may appear in one, nor a line break.
TEST(PriceBookItems, HoldNoSeparatorCharacters) {
    const PriceBook book;
    for (int section = 0; section < PriceBook::kSectionCount; ++section)
        for (const std::string& item : book.items(section)) {
            EXPECT_FALSE(item.empty()) << "section index " << section;
            EXPECT_EQ(item.find_first_of(";=#\r\n"), std::string::npos) << utf8(item);
        }
}

TEST(CoefficientMatrix, HasThirtyFiveLinesOfThirtySixCells) {
    const std::vector<std::string> lines = splitLines(findResource("Str16").value_or(""));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMatrixRows));
    for (std::size_t r = 0; r < lines.size(); ++r)
        EXPECT_EQ(std::count(lines[r].begin(), lines[r].end(), '='), 35) << "row " << r;

    const PriceBook book;
    const TextTable& table = book.coefficientTable();
    EXPECT_EQ(table.separator(), '=');
    ASSERT_EQ(table.rowCount(), static_cast<std::size_t>(kMatrixRows));
    ASSERT_EQ(table.columnCount(), 36u);
    for (std::size_t r = 0; r < table.rowCount(); ++r)
        EXPECT_EQ(table.row(r).size(), 36u) << "row " << r;
}

TEST(CoefficientMatrix, ColumnsAreTitledBySectionWithCyrillicLetters) {
    const PriceBook book;
    const TextTable& table = book.coefficientTable();
    EXPECT_EQ(table.column(0).title, "1а"_w);
    EXPECT_EQ(table.column(1).title, "1в"_w);
    EXPECT_EQ(table.column(2).title, "2а"_w);
    EXPECT_EQ(table.column(21).title, "11в"_w);
    EXPECT_EQ(table.column(34).title, "18а"_w);
    EXPECT_EQ(table.column(35).title, "18в"_w);
}

TEST(CoefficientMatrix, QuotedRowsAreStoredAsInTheBook) {
    const PriceBook book;
    const TextTable& table = book.coefficientTable();
    EXPECT_EQ(table.rowText(0), "10.578=0=240.47=55.66=1.353=0.318=2.812=1.888=14.502=0.546="
                                "11.501=0=19.5=0=30=0.087=280.798=0.160=1478.756=19.468="
                                "1245.897=0=383.969=0=21=0=6.422=4.404=4.641=0.355=6.717=0="
                                "35.446=0=0=1.773");
    EXPECT_EQ(table.rowText(3), "17.023=0.637=====2.846=2.162===40.006=28.121=====76.267=0.720="
                                "====518.759=0===13.875=2.084=27.691=0.085=11.445=0.940=83.268="
                                "0=11.565=0");
    EXPECT_EQ(table.rowText(34), "39.714=0==================================");
    EXPECT_EQ(table.cell(1, 1), "1.140"); // section 1, second item: priced per megawatt
}

// Each section's pair is filled in rows 0 ... n - 1 exactly, so every item that can be chosen
// has both coefficients and nothing else has any.
TEST(CoefficientMatrix, FillsExactlyTheRowsOfEachSectionsItems) {
    const PriceBook book;
    const TextTable& table = book.coefficientTable();
    for (int section = 0; section < 18; ++section) {
        const std::size_t itemCount = book.items(section).size();
        for (int row = 0; row < kMatrixRows; ++row)
            for (int column : {2 * section, 2 * section + 1}) {
                const bool filled = !table.cell(column, row)->empty();
                EXPECT_EQ(filled, static_cast<std::size_t>(row) < itemCount)
                    << "section " << section + 1 << ", row " << row << ", column " << column;
            }
    }
}

// Plain non-negative decimals with at most four decimals; a zero is written "0" so that the unit
// label, which compares b as a text with "0", calls it per object; and no item is free.
TEST(CoefficientMatrix, FilledCellsArePlainDecimals) {
    const std::regex plainDecimal(R"(^(0|[1-9]\d*)(\.\d{1,4})?$)");
    const PriceBook book;
    const TextTable& table = book.coefficientTable();
    for (int section = 0; section < 18; ++section)
        for (std::size_t row = 0; row < book.items(section).size(); ++row) {
            SCOPED_TRACE("section " + std::to_string(section + 1) + ", row " + std::to_string(row));
            const std::string a = *table.cell(2 * section, row);
            const std::string b = *table.cell(2 * section + 1, row);
            for (const std::string& value : {a, b}) {
                EXPECT_TRUE(std::regex_match(value, plainDecimal)) << value;
                if (std::stod(value) == 0.0) {
                    EXPECT_EQ(value, "0");
                }
            }
            EXPECT_FALSE(a == "0" && b == "0");
        }
}

// Where every item's values come from, checked against the successor editions' tables.

// The book's own cells: rows 0, 3 and 34 and b of item 1.2 (column, row).
bool isQuotedCell(int column, int row) {
    return row == 0 || row == 3 || row == 34 || (column == 1 && row == 1);
}

// One line of the provenance table.
struct ProvenanceLine {
    int section = 0; // as numbered in the book
    int item = 0;    // 1-based
    std::string kind;
    std::string successor; // the successor table's file name without ".csv"
    std::string table;
    std::string successorItem;
};

std::vector<ProvenanceLine> provenanceLines() {
    std::vector<ProvenanceLine> result;
    const std::vector<std::string> lines = splitLines(findResource("provenance").value_or(""));
    EXPECT_FALSE(lines.empty());
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const TextTable::Row f = TextTable::splitRowText(lines[l], ',');
        EXPECT_EQ(f.size(), 6u) << lines[l];
        if (f.size() != 6)
            continue;
        result.push_back({std::stoi(f[0]), std::stoi(f[1]), f[2], f[3], f[4], f[5]});
    }
    return result;
}

// A CSV file of the test data (CR LF lines): the header's names to each line's fields, cut as
// the price book cuts its own transcriptions.
using CsvRow = std::map<std::string, std::string>;

std::vector<CsvRow> readCsv(const std::string& name) {
    std::ifstream in(std::string(VERTIX_PRICEBOOK_TEST_DATA) + "/" + name + ".csv",
                     std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<std::string> lines = splitLines(text.str());
    std::vector<CsvRow> rows;
    if (lines.empty())
        return rows;
    const std::vector<std::string> header = splitCsvLine(lines.front());
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string> fields = splitCsvLine(lines[l]);
        CsvRow row;
        for (std::size_t f = 0; f < header.size() && f < fields.size(); ++f)
            row[header[f]] = fields[f];
        rows.push_back(std::move(row));
    }
    return rows;
}

// "successor ÷ 1.65, rounded to 3 decimals", trailing zeros dropped; an empty successor b (a
// fixed price) is "0". Exact in integers: the successor has at most 3 decimals, and S·200/330
// never ends in exactly one half, so rounding half up is rounding to nearest.
std::string derivedValue(const std::string& successor) {
    if (successor.empty())
        return "0";
    const std::size_t point = successor.find('.');
    std::string decimals = point == std::string::npos ? "" : successor.substr(point + 1);
    EXPECT_LE(decimals.size(), 3u) << successor;
    decimals.resize(3, '0');
    const long long thousandths =
        std::stoll(successor.substr(0, point)) * 1000 + std::stoll(decimals);
    const long long derived = (thousandths * 200 + 165) / 330;
    std::string text =
        std::to_string(derived / 1000) + "." + std::to_string(1000 + derived % 1000).substr(1);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

TEST(PriceBookProvenance, ListsEveryItemOnceAndThePriceBookReadsIt) {
    const PriceBook book;
    const std::vector<ProvenanceLine> lines = provenanceLines();
    std::set<std::pair<int, int>> seen;
    for (const ProvenanceLine& line : lines) {
        SCOPED_TRACE("item " + std::to_string(line.section) + "." + std::to_string(line.item));
        ASSERT_TRUE(line.section >= 1 && line.section <= PriceBook::kSectionCount);
        ASSERT_TRUE(line.item >= 1 &&
                    static_cast<std::size_t>(line.item) <= book.items(line.section - 1).size());
        EXPECT_TRUE(seen.insert({line.section, line.item}).second) << "listed twice";

        const int row = line.item - 1;
        const std::map<std::string, ValueSource> kinds = {
            {"quoted", ValueSource::Quoted},
            {"reconstructed", ValueSource::Reconstructed},
            {"supplied", ValueSource::Supplied},
            {"unpriced", ValueSource::Unpriced},
        };
        ASSERT_TRUE(kinds.contains(line.kind)) << line.kind;
        EXPECT_EQ(book.valueSource(line.section - 1, row), kinds.at(line.kind));
        // Only the additional works are unpriced, and a row the book quotes is quoted.
        EXPECT_EQ(line.kind == "unpriced", line.section == 19);
        if (line.section != 19) {
            EXPECT_EQ(line.kind == "quoted", isQuotedCell(2 * (line.section - 1), row));
        }
        // A reconstructed item names its successor row, a supplied one none; a quoted one
        // names the row that prices the same object, where there is one.
        if (line.kind == "reconstructed") {
            EXPECT_FALSE(line.successor.empty());
        } else if (line.kind != "quoted") {
            EXPECT_TRUE(line.successor.empty());
        }
    }
    std::size_t itemCount = 0;
    for (int section = 0; section < PriceBook::kSectionCount; ++section)
        itemCount += book.items(section).size();
    EXPECT_EQ(seen.size(), itemCount);
    EXPECT_EQ(book.valueSource(0, 35), ValueSource::Supplied) << "an unlisted item";
    EXPECT_EQ(book.valueSource(-1, 0), ValueSource::Supplied);
}

TEST(PriceBookProvenance, ParsesKindsAndSkipsWhatItCannotRead) {
    const auto sources = parseProvenance("section,item,kind\r\n"
                                         "1,2,quoted,x\r\n"
                                         "1,1,reconstructed\r\n"
                                         "19,1,unpriced\r\n"
                                         "2,1,checked\r\n"
                                         "20,1,quoted\r\n"
                                         "0,1,quoted\r\n"
                                         "3,-1,quoted\r\n"
                                         "3\r\n");
    EXPECT_EQ(sources[0], (std::vector{ValueSource::Reconstructed, ValueSource::Quoted}));
    EXPECT_EQ(sources[18], std::vector{ValueSource::Unpriced});
    EXPECT_TRUE(sources[1].empty());
    EXPECT_TRUE(sources[2].empty());
}

TEST(DerivedValue, DividesBy165AndDropsTrailingZeros) {
    EXPECT_EQ(derivedValue("2439.947"), "1478.756");
    EXPECT_EQ(derivedValue("125.84"), "76.267");
    EXPECT_EQ(derivedValue("49.50"), "30");
    EXPECT_EQ(derivedValue("5.280"), "3.2");
    EXPECT_EQ(derivedValue(""), "0");
}

// Every reconstructed cell is the successor's value ÷ 1.65 to 3 decimals, computed here afresh
// from the test data's copy of the successor tables; a quoted cell keeps the book's value.
TEST(PriceBookProvenance, ReconstructedCellsAreTheSuccessorsValuesDividedBy165) {
    std::map<std::string, std::map<std::pair<std::string, std::string>, CsvRow>> successors;
    const PriceBook book;
    const TextTable& table = book.coefficientTable();
    int checked = 0;
    for (const ProvenanceLine& line : provenanceLines()) {
        if (line.successor.empty())
            continue;
        SCOPED_TRACE("item " + std::to_string(line.section) + "." + std::to_string(line.item));
        if (!successors.contains(line.successor))
            for (CsvRow& row : readCsv(line.successor))
                successors[line.successor][{row["table_no"], row["item_no"]}] = std::move(row);
        const auto found = successors[line.successor].find({line.table, line.successorItem});
        ASSERT_NE(found, successors[line.successor].end())
            << line.successor << " table " << line.table << " item " << line.successorItem;
        const CsvRow& successor = found->second;
        EXPECT_EQ(successor.at("section_of_2006_book"), std::to_string(line.section));
        if (line.kind != "reconstructed")
            continue;
        const int row = line.item - 1;
        for (int c : {0, 1}) {
            const int column = 2 * (line.section - 1) + c;
            if (isQuotedCell(column, row))
                continue;
            EXPECT_EQ(*table.cell(column, row), derivedValue(successor.at(c == 0 ? "a" : "b")))
                << (c == 0 ? "a" : "b");
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// The items' ranges and how the prices of neighbouring ranges meet.

// An item's range as its text states it ("до 1,7", "св. 1,7 до 8", "от 5 до 10", "св. 600"),
// and the text around it, which names the object.
struct ItemRange {
    std::string object;
    std::optional<double> from;
    std::optional<double> to;
    bool fromIncluded = false; // "от"; "св." and "свыше" leave the lower end out
};

std::optional<ItemRange> rangeOf(const std::string& utf8Text) {
    static const std::regex range(
        R"((?:(?:от|св\.|свыше) (\d+(?:,\d+)?) )?до (\d+(?:,\d+)?)|(?:св\.|свыше) (\d+(?:,\d+)?))");
    static const std::regex number(R"(^\d+\.\s?\d+\.?\s)");
    std::smatch last;
    for (auto it = std::sregex_iterator(utf8Text.begin(), utf8Text.end(), range);
         it != std::sregex_iterator(); ++it)
        last = *it;
    if (last.empty())
        return std::nullopt;
    auto value = [](const std::ssub_match& m) -> std::optional<double> {
        if (!m.matched)
            return std::nullopt;
        std::string text = m.str();
        std::replace(text.begin(), text.end(), ',', '.');
        return std::stod(text);
    };
    const std::string before = std::regex_replace(last.prefix().str(), number, "");
    return ItemRange{before + "|" + last.suffix().str(),
                     last[1].matched ? value(last[1]) : value(last[3]), value(last[2]),
                     last.str().starts_with("от")};
}

// One priced item of a table, in order.
struct PricedItem {
    std::string label; // for messages
    std::string text;  // UTF-8
    double a = 0;
    double b = 0;
};

struct BoundaryException {
    std::string upperItem; // label of the item above the boundary
    double allowedGap;     // relative
    const char* reason;
};

// Neighbouring ranges of one object follow each other (one starts where the last ended) and
// meet there: a + b·X of the one below equals that of the one above within `tolerance` of
// the price. Two fixed prices (b = 0 on both sides) are a step, which must go up.
void expectRangesMeet(const std::vector<PricedItem>& items, double tolerance, bool relative,
                      const std::vector<BoundaryException>& exceptions,
                      const std::map<std::string, ItemRange>& rangeOverrides = {}) {
    auto range = [&](const PricedItem& item) {
        const auto o = rangeOverrides.find(item.label);
        return o != rangeOverrides.end() ? std::optional(o->second) : rangeOf(item.text);
    };
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        const PricedItem& lower = items[i];
        const PricedItem& upper = items[i + 1];
        const std::optional<ItemRange> below = range(lower);
        const std::optional<ItemRange> above = range(upper);
        if (!below || !above || below->object != above->object)
            continue;
        SCOPED_TRACE(lower.label + " / " + upper.label + ": " + upper.text);
        ASSERT_TRUE(below->to && above->from) << "ranges out of order";
        EXPECT_EQ(*below->to, *above->from) << "ranges out of order";
        const double x = *below->to;
        const double priceBelow = lower.a + lower.b * x;
        const double priceAbove = upper.a + upper.b * x;
        if (lower.b == 0 && upper.b == 0) {
            EXPECT_GT(priceAbove, priceBelow) << "a step must go up";
            continue;
        }
        double allowed = relative ? tolerance * std::max(priceBelow, priceAbove) : tolerance;
        std::string known;
        for (const BoundaryException& e : exceptions)
            if (e.upperItem == upper.label) {
                allowed = e.allowedGap * std::max(priceBelow, priceAbove);
                known = std::string(" (known gap: ") + e.reason + ")";
            }
        EXPECT_LE(std::abs(priceAbove - priceBelow), allowed)
            << "at " << x << ": " << priceBelow << " below, " << priceAbove << " above" << known;
    }
}

TEST(ItemRanges, FollowEachOtherAndMeetAtTheirBoundaries) {
    const PriceBook book;
    const TextTable& table = book.coefficientTable();
    // Quoted rows the successor retuned meet their reconstructed neighbours less closely.
    const std::vector<BoundaryException> exceptions = {
        {"9.2", 0.005, "9.1 is quoted with b = 0.160 where the successor gives 0.159"},
        {"15.4", 0.005, "15.4 is quoted; the successor retuned it by 0.12 %"},
        {"15.5", 0.005, "15.4 is quoted; the successor retuned it by 0.12 %"},
    };
    // The stored text of 1.3 ends in "до 174. " ("до 17" and a stray "4. "), quoted as stored.
    const std::map<std::string, ItemRange> overrides = {
        {"1.3", {"Газооборудование потребителей без ГРУ мощностью, мВт |", 8, 17}}};
    for (int section = 0; section < 18; ++section) {
        std::vector<PricedItem> items;
        for (std::size_t row = 0; row < book.items(section).size(); ++row)
            items.push_back({std::to_string(section + 1) + "." + std::to_string(row + 1),
                             utf8(book.items(section)[row]),
                             std::stod(*table.cell(2 * section, static_cast<long long>(row))),
                             std::stod(*table.cell(2 * section + 1, static_cast<long long>(row)))});
        expectRangesMeet(items, 0.0025, true, exceptions, overrides);
    }
}

// The same rule holds in the successor tables as printed (within 0.02), but for one jump.
TEST(ItemRanges, MeetInTheSuccessorTablesExceptTheKnownJump) {
    const std::vector<BoundaryException> exceptions = {
        {"14/11.3", 0.13, "41.539 below, 47.436 above 2 km: as printed, possibly a misprint"},
    };
    for (const char* name : {"sbcp_81-2001-14_2015", "sbcp_81-2001-07_2012_lighting"}) {
        std::map<std::string, std::vector<PricedItem>> tables;
        std::vector<std::string> order;
        for (const CsvRow& row : readCsv(name)) {
            const std::string& t = row.at("table_no");
            if (!tables.contains(t))
                order.push_back(t);
            tables[t].push_back(
                {std::string(name).substr(13, 2) + "/" + t + "." + row.at("item_no"),
                 row.at("item_text"), row.at("a").empty() ? 0.0 : std::stod(row.at("a")),
                 row.at("b").empty() ? 0.0 : std::stod(row.at("b"))});
        }
        EXPECT_FALSE(order.empty()) << name;
        for (const std::string& t : order)
            expectRangesMeet(tables[t], 0.02, false, exceptions);
    }
}

// An item with values of its own counts in a unit its text names: per-size pricing (b ≠ 0)
// only where the text measures the object.
TEST(ItemRanges, SuppliedItemsPricedPerSizeNameTheirMeasure) {
    const PriceBook book;
    const TextTable& table = book.coefficientTable();
    const std::vector<std::string> measures = {", мВт", ", км", ", мм", ", м ", ", га"};
    for (int section = 0; section < 18; ++section)
        for (std::size_t row = 0; row < book.items(section).size(); ++row) {
            if (book.valueSource(section, static_cast<long long>(row)) != ValueSource::Supplied ||
                *table.cell(2 * section + 1, static_cast<long long>(row)) == "0")
                continue;
            const std::string text = utf8(book.items(section)[row]);
            EXPECT_TRUE(std::any_of(measures.begin(), measures.end(), [&](const std::string& m) {
                return text.find(m) != std::string::npos;
            })) << text;
        }
}

// The scales the books carry: every item's range and group as its own text states them.
TEST(ItemScales, EveryItemsRangeAndGroupAreThoseItsTextStates) {
    const PriceBook book2006;
    const TabulatedBook book2015 = makeSbcp2015Book();
    // Texts whose range no reader should take at its word: "до 174. " (the book's 17 and a
    // stray "4. ") and "до 2 млн. нм3/ч" (a capacity in millions, not the item's quantity).
    const std::vector<std::string> unreadable = {"2006 1.3", "2015 1.20"};
    int ranged = 0;
    for (const auto& [name, book] :
         {std::pair<std::string, const ReferenceBook*>{"2006", &book2006}, {"2015", &book2015}}) {
        for (long long section = 0; section < static_cast<long long>(book->sections().size());
             ++section) {
            const std::vector<std::string>& items = book->items(section);
            const std::vector<ItemScale>& scales = book->scales(section);
            ASSERT_EQ(scales.size(), items.size());
            std::optional<ItemRange> previous;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const std::string label =
                    name + " " + std::to_string(section + 1) + "." + std::to_string(i + 1);
                SCOPED_TRACE(label + ": " + utf8(items[i]));
                const std::optional<ItemRange> expected = rangeOf(utf8(items[i]));
                const ItemScale& scale = scales[i];
                // An item shares the group of the one before when both name a range of the
                // same object (the text before the range).
                const auto object = [](const std::optional<ItemRange>& r) {
                    return r->object.substr(0, r->object.find('|'));
                };
                const bool joins =
                    i > 0 && expected && previous && object(expected) == object(previous);
                EXPECT_EQ(scale.groupFirst, joins ? scales[i - 1].groupFirst : i);
                EXPECT_GE(scale.groupLast, i);
                EXPECT_EQ(scales[scale.groupLast].groupFirst, scale.groupFirst);
                previous = expected;
                if (std::find(unreadable.begin(), unreadable.end(), label) != unreadable.end()) {
                    EXPECT_EQ(scale.reading, RangeReading::Unreadable);
                    continue;
                }
                if (!expected) {
                    EXPECT_EQ(scale.reading, RangeReading::None);
                    continue;
                }
                ASSERT_EQ(scale.reading, RangeReading::Read);
                ++ranged;
                EXPECT_EQ(scale.range.lower.has_value(), expected->from.has_value());
                if (scale.range.lower && expected->from) {
                    EXPECT_EQ(scale.range.lower->value, *expected->from);
                    EXPECT_EQ(scale.range.lower->included, expected->fromIncluded);
                }
                EXPECT_EQ(scale.range.upper.has_value(), expected->to.has_value());
                if (scale.range.upper && expected->to) {
                    EXPECT_EQ(scale.range.upper->value, *expected->to);
                    EXPECT_TRUE(scale.range.upper->included);
                }
            }
        }
    }
    EXPECT_GT(ranged, 200);
}

// Which items hold their price beyond the boundary, are additional works or carry a note.
TEST(ItemScales, FixedPricesSharesAndNotesAreWhereTheBooksPrintThem) {
    const PriceBook book2006;
    const TabulatedBook book2015 = makeSbcp2015Book();
    std::vector<std::string> held;
    std::vector<std::string> shares;
    std::vector<std::string> notes;
    for (const auto& [name, book] :
         {std::pair<std::string, const ReferenceBook*>{"2006", &book2006}, {"2015", &book2015}})
        for (long long section = 0; section < static_cast<long long>(book->sections().size());
             ++section) {
            const std::vector<ItemScale>& scales = book->scales(section);
            for (std::size_t i = 0; i < scales.size(); ++i) {
                const std::string label =
                    name + " " + std::to_string(section + 1) + "." + std::to_string(i + 1);
                if (scales[i].pricing == QuantityPricing::HeldPrice)
                    held.push_back(label);
                if (scales[i].pricing == QuantityPricing::Share)
                    shares.push_back(label + " " + numberToText(scales[i].share));
                if (scales[i].belowRangeFactor != 0)
                    notes.push_back(label + " " + numberToText(scales[i].belowRangeFactor));
            }
        }
    // 197.528 = 82.528 + 0.115 * 1000, 76.199 = 58.295 + 2.238 * 8, 495.483 = 107.483 + 19.4 * 20:
    // each is its neighbour's price at the boundary.
    EXPECT_EQ(held, (std::vector<std::string>{"2015 8.6", "2015 10.3", "2015 16.5"}));
    EXPECT_EQ(shares, (std::vector<std::string>{"2006 19.1 0.05", "2006 19.2 0.05",
                                                "2006 19.3 0.05", "2006 19.4 0.15", "2006 19.5 0.1",
                                                "2006 19.6 0.03", "2006 19.7 0.03"}));
    // The one-cable and two-cable lines start at 0.1 km.
    EXPECT_EQ(notes, (std::vector<std::string>{"2015 17.1 0.4", "2015 17.7 0.4"}));
}

TEST(ItemScales, ReadTheRangeWordsAndTheirEnds) {
    const struct {
        std::string_view text;
        const char* range; // as QuantityRange::text writes it, UTF-8; "" for none
        RangeReading reading;
    } cases[] = {
        {"1.1. Газооборудование мощностью, мВт до 1,7"_w, "до 1,7", RangeReading::Read},
        {"4.1 Газооборудование домов от 5 до 10"_w, "от 5 до 10", RangeReading::Read},
        {"1.2 Газооборудование, МВт свыше 1,7 до 8"_w, "св. 1,7 до 8", RangeReading::Read},
        {"17.12 Освещение тоннелей протяженностью, м свыше 600"_w, "св. 600", RangeReading::Read},
        {"9.1 Эстакада, м от 15 до 100 м"_w, "от 15 до 100", RangeReading::Read},
        {"6.8 прим.11 опор, км до 5,0 когда количество типоразмеров опор более 2-х"_w, "до 5",
         RangeReading::Read},
        {"16.2 Кабельная линия напряжением до 1,0 кВ, длиной, км от 0,1 до 1"_w, "от 0,1 до 1",
         RangeReading::Read},
        {"1.3. Газооборудование, мВт св. 8 до 174. "_w, "св. 8", RangeReading::Unreadable},
        {"1.14. Газооборудование лабораторий"_w, "", RangeReading::None},
        {"навес - 15%"_w, "", RangeReading::None},
    };
    for (const auto& c : cases) {
        const RangeText read = readRangeText(c.text);
        EXPECT_EQ(read.reading, c.reading) << utf8(c.text);
        if (read.reading != RangeReading::None) {
            EXPECT_EQ(utf8(read.range.text()), c.range) << utf8(c.text);
        }
    }
    QuantityRange over{RangeEnd{1.7, false}, RangeEnd{8, true}};
    EXPECT_FALSE(over.contains(1.7));
    EXPECT_TRUE(over.isBelow(1.7));
    EXPECT_TRUE(over.contains(8));
    EXPECT_TRUE(over.isAbove(8.000001));
}

} // namespace
} // namespace vertix
