#pragma once

#include "common/cp1251.h"
#include "common/text_table.h"
#include "pricebook/reference_book.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// Where an item's a and b come from, as the provenance table ("provenance" resource) records it.
enum class ValueSource {
    Quoted,        // cells of the reference book itself
    Reconstructed, // the successor edition's value divided by 1.65, rounded to 3 decimals
    Supplied,      // written to fit the book's layout; not checked against any book
    Unpriced,      // the additional works, which carry no coefficients
};

// The fixed reference data every work item is priced from: the 19 sections, the items of each
// section and the coefficient table. Built once by its owner from the built-in resources and
// never changed afterwards.
class PriceBook final : public ReferenceBook {
public:
    static constexpr int kSectionCount = 19;
    // Sections 1 to 18 have a column pair each; the last one (additional works) has none.
    static constexpr int kCoefficientColumnCount = 36;

    PriceBook();

    // The section texts in order; the position is the section index used everywhere.
    const std::vector<std::string>& sections() const override { return m_sections; }
    // The item texts of section index 0 ... 18 in order; an empty list for any other index.
    const std::vector<std::string>& items(long long section) const override;
    // One row per matrix line; a in column 2s, b in column 2s + 1, the row is the item index.
    const TextTable& coefficientTable() const { return m_coefficientTable; }
    // Where a, b of item `item` of section index `section` come from. An item the provenance
    // table does not list counts as supplied, so nothing unchecked passes as the book's.
    ValueSource valueSource(long long section, long long item) const;

    std::string_view name() const override { return kName; }
    CoefficientPair coefficients(long long section, long long item) const override;
    // The unit rule of this book: see quantityUnitLabel.
    std::string_view quantityUnit(long long section, long long item) const override;
    const std::vector<ItemScale>& scales(long long section) const override;
    // The book's prices are indexed to the third quarter of 2011.
    std::string_view indexCoefficientLabel() const override { return kIndexLabel; }
    std::string_view indexCoefficientTip() const override { return kIndexTip; }
    // Supplied values are checked against no book.
    bool valuesChecked(long long section, long long item) const override {
        return valueSource(section, item) != ValueSource::Supplied;
    }

    static constexpr std::string_view kName = CoefficientTableBook::kName;
    static constexpr std::string_view kIndexLabel = "Индексный коэффициент IIIкв.2011г."_w;
    static constexpr std::string_view kIndexTip =
        "Индексный коэффициент по состоянию на 1квартал 2008г."_w;

private:
    std::vector<std::string> m_sections;
    std::array<std::vector<std::string>, kSectionCount> m_items;
    std::array<std::vector<ValueSource>, kSectionCount> m_sources;
    std::array<std::vector<ItemScale>, kSectionCount> m_scales;
    TextTable m_coefficientTable;
};

// The coefficient table filled from the matrix text: "1а", "1в", ... "18а", "18в" as column
// titles, every line of the text one row cut at "=".
TextTable makeCoefficientTable(std::string_view matrixText);

// The provenance table read from its text: a header line, then one line per item,
// "section,item,kind,..." with the book's section number, the 1-based item number and one of
// "quoted", "reconstructed", "supplied", "unpriced"; further fields are for people. Lines that
// do not parse are skipped. Indexed [section index][item index].
std::array<std::vector<ValueSource>, PriceBook::kSectionCount>
parseProvenance(std::string_view text);

// "1а" for column 0, "1в" for column 1, ... "18в" for column 35 (Windows-1251).
std::string coefficientColumnTitle(int column);

} // namespace vertix
