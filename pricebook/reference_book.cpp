/*
 * Reads the transcribed tables of printed books from CSV text and serves them through the
 * ReferenceBook interface. readBookTables locates the nine needed columns by header name, then
 * groups consecutive lines with the same table number into BookSections. Each row gets a numbered
 * text, its a and b, and a source line. TabulatedBook copies titles and item texts into
 * per-section lists and derives the scales once at construction, which addBelowRangeNote may then
 * amend. makeSbcp2015Book appends a second transcription's tables after the first and attaches one
 * note.
 */
#include "pricebook/reference_book.h"

#include "common/cp1251.h"
#include "common/text_list.h"
#include "resources/resources.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace vertix {
namespace {

// One shared empty list, static so a returned reference stays valid for CoefficientTableBook and
// for out-of-range sections of TabulatedBook.
const std::vector<std::string> kNoItems;

// Where each needed column stands in a transcription's header line.
struct CsvColumns {
    // The indices mean something only when complete is set; a column that is not found stays 0.
    std::size_t table = 0, title = 0, item = 0, text = 0, unit = 0, a = 0, b = 0, document = 0,
                page = 0;
    bool complete = false;
};

CsvColumns findColumns(const std::vector<std::string>& header) {
    CsvColumns columns;
    int found = 0;
    // std::find takes the first header cell with the name, and only a found name is counted.
    const auto place = [&](std::string_view name, std::size_t& where) {
        const auto it = std::find(header.begin(), header.end(), name);
        if (it != header.end()) {
            where = static_cast<std::size_t>(it - header.begin());
            ++found;
        }
    };
    place("table_no", columns.table);
    place("table_title", columns.title);
    place("item_no", columns.item);
    place("item_text", columns.text);
    place("unit_of_X", columns.unit);
    place("a", columns.a);
    place("b", columns.b);
    place("document", columns.document);
    place("page", columns.page);
    // All nine names must be present, since each is placed once; otherwise readBookTables yields
    // no sections.
    columns.complete = found == 9;
    return columns;
}

// "2a" and "2b" are sub-rows the transcription tells apart; the book prints both as "2".
std::string printedItemNumber(std::string_view item) {
    // find_first_not_of returns npos for an all-digit number, so "12" stays "12" while "2a" gives
    // "2".
    const std::size_t digits = item.find_first_not_of("0123456789");
    return std::string(item.substr(0, digits));
}

std::string itemText(std::string_view table, std::string_view item, std::string_view text) {
    // Table "1", item "2a" and text "..., МВт: свыше 1,7 до 8" give "1.2 ..., МВт свыше 1,7 до 8";
    // only the colon is erased and its blank stays.
    std::string line = std::string(table) + '.' + printedItemNumber(item) + ' ' + std::string(text);
    // The last ": " introduces the range ("... мощностью, МВт: свыше 1,7 до 8"); the lists write
    // it as a blank, as the 2006 book's lists do.
    if (const std::size_t colon = line.rfind(": "); colon != std::string::npos)
        line.erase(colon, 1);
    return line;
}

std::string printedOrZero(std::string_view value) {
    return value.empty() ? std::string("0") : std::string(value);
}

// priceJustification later finds the table number again by the last ", табл. " and cuts the
// document name at the first comma or " (", so this layout must stay as it is.
std::string rowSource(std::string_view document, std::string_view table, std::string_view page) {
    return std::string(document).append(", табл. "_w).append(table).append(", с. "_w).append(page);
}

} // namespace

std::vector<std::string> splitCsvLine(std::string_view line) {
    // The list starts with one cell, so an empty line gives one empty cell and a trailing comma
    // adds an empty last cell. A quote that is never closed keeps the rest of the line in the
    // current cell.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                cells.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                cells.back() += line[++i];
            else
                quoted = false;
        } else if (c == '"') {
            // A quote opens quoting even in mid-cell and is not kept itself, so a"b"c reads as
            // abc.
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

std::vector<BookSection> readBookTables(std::string_view csv) {
    const std::vector<std::string> lines = splitLines(csv);
    if (lines.empty())
        return {};
    const CsvColumns columns = findColumns(splitCsvLine(lines.front()));
    if (!columns.complete)
        return {};
    // One more than the highest column index: a data line with fewer cells is skipped, so every
    // cells[...] below is in range.
    const std::size_t needed =
        std::max({columns.table, columns.title, columns.item, columns.text, columns.unit, columns.a,
                  columns.b, columns.document, columns.page}) +
        1;

    std::vector<BookSection> sections;
    std::string currentTable;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = splitCsvLine(lines[i]);
        if (cells.size() < needed)
            continue;
        // Sections follow runs of equal table numbers, so a table number that comes back after
        // another table starts a further section; the title comes from each run's first line.
        if (sections.empty() || cells[columns.table] != currentTable) {
            currentTable = cells[columns.table];
            sections.push_back({cells[columns.title], currentTable, {}});
        }
        sections.back().rows.push_back({
            itemText(cells[columns.table], cells[columns.item], cells[columns.text]),
            cells[columns.unit],
            printedOrZero(cells[columns.a]),
            printedOrZero(cells[columns.b]),
            rowSource(cells[columns.document], cells[columns.table], cells[columns.page]),
        });
    }
    return sections;
}

TabulatedBook::TabulatedBook(std::string name, std::vector<BookSection> sections)
    : m_name(std::move(name)), m_sections(std::move(sections)) {
    for (const BookSection& section : m_sections) {
        m_titles.push_back(section.title);
        // A title, an item list and a scale list are pushed once per section, so their indices
        // match those of m_sections.
        std::vector<std::string>& texts = m_items.emplace_back();
        std::vector<bool> perUnit;
        std::vector<bool> hasA;
        for (const BookRow& row : section.rows) {
            texts.push_back(row.text);
            perUnit.push_back(isCoefficientPresent(row.b));
            // perUnit follows whether isCoefficientPresent finds a coefficient in b, and every row
            // counts as having a.
            hasA.push_back(true);
        }
        m_scales.push_back(readSectionScales(texts, perUnit, hasA));
    }
}

const std::vector<ItemScale>& TabulatedBook::scales(long long section) const {
    // Function-local static, so the reference returned for an out-of-range section stays valid.
    static const std::vector<ItemScale> kNoScales;
    if (section < 0 || section >= static_cast<long long>(m_scales.size()))
        return kNoScales;
    return m_scales[static_cast<std::size_t>(section)];
}

void TabulatedBook::addBelowRangeNote(std::size_t section, double lowerEnd, double factor,
                                      std::string_view note) {
    // A section outside the scales is ignored.
    if (section >= m_scales.size())
        return;
    for (ItemScale& scale : m_scales[section]) {
        // Only a group's first item qualifies: its address equals that of the entry its groupFirst
        // index names.
        const bool first = &scale == &m_scales[section][scale.groupFirst];
        // Bounds are doubles, so lowerEnd matches within 1e-9 rather than exactly; the scale must
        // also count its quantity as an indicator and have a lower bound.
        if (first && scale.quantityIsIndicator() && scale.range.lower &&
            std::abs(scale.range.lower->value - lowerEnd) < 1e-9) {
            scale.belowRangeFactor = factor;
            scale.belowRangeNote = std::string(note);
        }
    }
}

const BookRow* TabulatedBook::row(long long section, long long item) const {
    if (section < 0 || section >= static_cast<long long>(m_sections.size()))
        return nullptr;
    const std::vector<BookRow>& rows = m_sections[static_cast<std::size_t>(section)].rows;
    if (item < 0 || item >= static_cast<long long>(rows.size()))
        return nullptr;
    return &rows[static_cast<std::size_t>(item)];
}

const std::vector<std::string>& TabulatedBook::items(long long section) const {
    if (section < 0 || section >= static_cast<long long>(m_items.size()))
        return kNoItems;
    return m_items[static_cast<std::size_t>(section)];
}

CoefficientPair TabulatedBook::coefficients(long long section, long long item) const {
    // row() checks both indices, so outside the book the pair is empty.
    if (const BookRow* found = row(section, item))
        return {found->a, found->b};
    return {};
}

std::string_view TabulatedBook::quantityUnit(long long section, long long item) const {
    if (const BookRow* found = row(section, item))
        return found->unit;
    // Outside the book the unit falls back to kUnitPerObject.
    return kUnitPerObject;
}

// A bare table has no titles or items of its own, so both lists are the shared empty one.
const std::vector<std::string>& CoefficientTableBook::sections() const {
    return kNoItems;
}

const std::vector<std::string>& CoefficientTableBook::items(long long /*section*/) const {
    return kNoItems;
}

const std::vector<ItemScale>& CoefficientTableBook::scales(long long /*section*/) const {
    static const std::vector<ItemScale> kNoScales;
    return kNoScales;
}

// Works for any book through its scales(); an out-of-range section gives an empty list and so
// nullptr.
const ItemScale* ReferenceBook::scale(long long section, long long item) const {
    const std::vector<ItemScale>& list = scales(section);
    if (item < 0 || item >= static_cast<long long>(list.size()))
        return nullptr;
    return &list[static_cast<std::size_t>(item)];
}

TabulatedBook makeSbcp2015Book() {
    // A missing resource is read as empty text.
    std::vector<BookSection> sections =
        readBookTables(findResource("Sbcp14_2015").value_or(std::string_view{}));
    // Lines of communication shorter than the table's 0.1 km: the price of 0.1 km times 0.4.
    constexpr std::string_view kCommunicationTable = "17";
    const auto communication =
        std::find_if(sections.begin(), sections.end(),
                     [&](const BookSection& s) { return s.table == kCommunicationTable; });
    // The index is taken before the lighting tables are appended; appending leaves the earlier
    // indices unchanged.
    const auto communicationIndex = static_cast<std::size_t>(communication - sections.begin());
    std::vector<BookSection> lighting =
        readBookTables(findResource("Sbcp07_2012").value_or(std::string_view{}));
    std::move(lighting.begin(), lighting.end(), std::back_inserter(sections));
    TabulatedBook book(std::string(kSbcp2015BookName), std::move(sections));
    // The note goes in after construction because the constructor is what derives the scales it
    // amends.
    book.addBelowRangeNote(communicationIndex, 0.1, 0.4, kShortLineNote);
    return book;
}

} // namespace vertix
