#pragma once

#include "common/cp1251.h"
#include "pricebook/coefficients.h"
#include "pricebook/item_scale.h"

#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// What the input panel and the cost calculation read from the book an estimate is priced by:
// its sections, the items of each section, and per item the base-price pair (a, b) and the word
// its quantity is counted in.
class ReferenceBook {
public:
    virtual ~ReferenceBook() = default;

    // The name an estimate document gives the book, e.g. "СБЦ 2006".
    virtual std::string_view name() const = 0;
    virtual const std::vector<std::string>& sections() const = 0;
    // The item texts of a section in order; an empty list for an index outside the sections.
    virtual const std::vector<std::string>& items(long long section) const = 0;
    // a and b as texts; no value outside the book.
    virtual CoefficientPair coefficients(long long section, long long item) const = 0;
    virtual std::string_view quantityUnit(long long section, long long item) const = 0;

    // The scales of a section's items (range, group, how the quantity is priced), one per item;
    // an empty list for an index outside the sections.
    virtual const std::vector<ItemScale>& scales(long long section) const = 0;
    // The scale of one item; nullptr outside the book.
    const ItemScale* scale(long long section, long long item) const;

    // What the index coefficient the book's prices are multiplied by is called, and the tip
    // that explains it (empty: none).
    virtual std::string_view indexCoefficientLabel() const { return kIndexCoefficientLabel; }
    virtual std::string_view indexCoefficientTip() const { return {}; }
    // Whether the item's a and b are the book's own or checked against a book, rather than
    // written to fit its layout.
    virtual bool valuesChecked(long long /*section*/, long long /*item*/) const { return true; }

    static constexpr std::string_view kIndexCoefficientLabel = "Индексный коэффициент"_w;
};

// A bare coefficient table read as a book: a and b of (section, item) from its cells, the 2006
// book's unit rule, and no sections, items or scales of its own. What a calculation reads before
// it is given a book.
class CoefficientTableBook final : public ReferenceBook {
public:
    // The table must outlive the book.
    explicit CoefficientTableBook(const TextTable& table) : m_table(table) {}

    std::string_view name() const override { return kName; }
    const std::vector<std::string>& sections() const override;
    const std::vector<std::string>& items(long long section) const override;
    CoefficientPair coefficients(long long section, long long item) const override {
        return lookupCoefficients(m_table, section, item);
    }
    std::string_view quantityUnit(long long section, long long item) const override {
        return quantityUnitLabel(m_table, section, item);
    }
    const std::vector<ItemScale>& scales(long long section) const override;

    // The book whose matrix such a table holds.
    static constexpr std::string_view kName = "СБЦ 2006"_w;

private:
    const TextTable& m_table;
};

// One priced row of a tabulated book, as printed.
struct BookRow {
    std::string text; // numbered as the book numbers it: "1.2 Газооборудование ..."
    std::string unit; // the unit of X: "МВт", "км", "объект", ...
    std::string a;    // as printed; "0" where the book prints none
    std::string b;    // as printed; "0" for a fixed price ("–" in the book)
    std::string source; // document, table and page: where a reader finds the row
};

struct BookSection {
    std::string title;
    std::string table; // the table's number in its book
    std::vector<BookRow> rows;
};

// A book kept as the transcribed tables of its printed edition, one section per table.
class TabulatedBook final : public ReferenceBook {
public:
    TabulatedBook(std::string name, std::vector<BookSection> sections);

    std::string_view name() const override { return m_name; }
    const std::vector<std::string>& sections() const override { return m_titles; }
    const std::vector<std::string>& items(long long section) const override;
    CoefficientPair coefficients(long long section, long long item) const override;
    std::string_view quantityUnit(long long section, long long item) const override;
    const std::vector<ItemScale>& scales(long long section) const override;

    const std::vector<BookSection>& tables() const { return m_sections; }

    // A note of the book: in the groups of `section` whose first range starts at `lowerEnd`, a
    // quantity under it is priced at lowerEnd with the factor (see ItemScale).
    void addBelowRangeNote(std::size_t section, double lowerEnd, double factor,
                           std::string_view note);

private:
    const BookRow* row(long long section, long long item) const;

    std::string m_name;
    std::vector<BookSection> m_sections;
    std::vector<std::string> m_titles;
    std::vector<std::vector<std::string>> m_items;
    std::vector<std::vector<ItemScale>> m_scales;
};

// The cells of one line of comma-separated values: a cell in double quotes may hold commas, and
// two double quotes inside it stand for one.
std::vector<std::string> splitCsvLine(std::string_view line);

// The sections of a transcription (Windows-1251 CSV with a header line naming at least the
// columns table_no, table_title, item_no, item_text, unit_of_X, a, b, document and page), one
// per table in the order the tables first appear. An item's text is its table and item number
// ("1.2", a lettered sub-row "2a" counts as "2") and the printed text, whose last ": ", the one
// before the range, is written as one blank.
std::vector<BookSection> readBookTables(std::string_view csv);

inline constexpr std::string_view kSbcp2015BookName = "СБЦП 81-2001-14 (2015)"_w;
// Where the 2015 book prices lines of communication shorter than its table 17 starts.
inline constexpr std::string_view kShortLineNote = "СБЦП 81-2001-14, п. 2.5.7"_w;

// СБЦП 81-2001-14 (2015), tables 1-19, followed by tables 2-3 of СБЦП 81-2001-07 (2012), the
// outdoor lighting that moved there from the gas-supply book; every value as printed.
TabulatedBook makeSbcp2015Book();

} // namespace vertix
