/*
 * Builds the price book once in its constructor from compiled-in resources and lists written here:
 * the section names, each section's item texts, the coefficient table read from the matrix
 * resource, the provenance of each value, and then each section's item scales. The scales come
 * last because their per-unit and a flags are looked up in the coefficient table. The accessors
 * check the section index and give an empty list, or Supplied, for anything outside it.
 */
#include "pricebook/price_book.h"

#include "common/cp1251.h"
#include "common/text_list.h"
#include "resources/resources.h"

#include <optional>
#include <span>

namespace vertix {
namespace {

// Short lists that have no resource of their own.
constexpr std::string_view kSection2[] = {
    "2.1. Автономные источники тепла (АИТ) теплопроизводительностью, мВт от 0,5 до 5"_w,
    "2.2. Автономные источники тепла (АИТ) теплопроизводительностью, мВт св. 5 до 10"_w,
    "2.3. Автономные источники тепла (АИТ) теплопроизводительностью, мВт св. 10 до 20"_w,
};
constexpr std::string_view kSection3[] = {
    "3.1. Высота трубы, м от 6 до 15"_w,
    "3.2. Высота трубы, м св. 15 до 30"_w,
    "3.3. Высота трубы, м св. 30 до 60"_w,
};
constexpr std::string_view kSection7[] = {
    "7.1 Переход газопроводов под железными и автомобильными дорогами способом прокола или продавливания"_w,
    "7.2 Переход газопроводов методом микротоннелирования"_w,
};
constexpr std::string_view kSection8[] = {
    "8.1 Эстакада для надземного перехода газопроводов, м от 15 до 100"_w,
    "8.2 Эстакада для надземного перехода газопроводов, м св. 100 до 500"_w,
};
constexpr std::string_view kSection10[] = {
    "10.1 Газонаполнительная станция сжиженных газов производительностью, тыс.т/год от 6 до 10"_w,
    "10.2 Газонаполнительная станция сжиженных газов производительностью, тыс.т/год св. 10 до 25"_w,
};
constexpr std::string_view kSection11[] = {
    "11.1 Районный пункт наполнения баллонов сжиженным газом производительностью 3000 т/год"_w,
};
constexpr std::string_view kSection13[] = {
    "13.1 Электрозащитная установка от коррозии (катодная, электродренажная)"_w,
};
// The percentages are part of the text only; these works carry no coefficients.
constexpr std::string_view kSection19[] = {
    "подвесной транспорт - 5%"_w,
    "площадка обслуживания - 5%"_w,
    "опоры в регуляторном зале - 5%"_w,
    "навес - 15%"_w,
    "ограждение - 10%"_w,
    "крепление продувочной свечи для ШРП - 3%"_w,
    "ландшафтное озеленение и благоустройство - 3%"_w,
};

// Where the items of a section come from: a resource, or a list written here.
struct ItemSource {
    // A non-empty resource name takes precedence, and builtIn is then ignored; an empty name means
    // the items come from builtIn.
    std::string_view resource;
    std::span<const std::string_view> builtIn;
};

// One entry per section, in section order. Section 14 takes "Str8" and section 15 "Str7": the
// resource numbers do not follow the sections there.
// clang-format off
const std::array<ItemSource, PriceBook::kSectionCount> kItemSources = {{
    {"Str1", {}},      // 1
    {{}, kSection2},   // 2
    {{}, kSection3},   // 3
    {"Str2", {}},      // 4
    {"Str3", {}},      // 5
    {"Str4", {}},      // 6
    {{}, kSection7},   // 7
    {{}, kSection8},   // 8
    {"Str5", {}},      // 9
    {{}, kSection10},  // 10
    {{}, kSection11},  // 11
    {"Str6", {}},      // 12
    {{}, kSection13},  // 13
    {"Str8", {}},      // 14
    {"Str7", {}},      // 15
    {"Str9", {}},      // 16
    {"Str10", {}},     // 17
    {"Str11", {}},     // 18
    {{}, kSection19},  // 19
}};
// clang-format on

constexpr std::string_view kSectionListResource = "Str12";
constexpr std::string_view kMatrixResource = "Str16";
constexpr std::string_view kProvenanceResource = "provenance";

// The resources are compiled in and their presence is checked by the data tests, so a missing
// one can only be a broken build; it reads as an empty text rather than stopping the program.
std::vector<std::string> resourceLines(std::string_view name) {
    // A missing resource reads as the empty text, and splitting the empty text gives no lines, so
    // the section simply has no items.
    return splitLines(findResource(name).value_or(std::string_view{}));
}

std::vector<std::string> itemsOf(const ItemSource& source) {
    if (!source.resource.empty())
        return resourceLines(source.resource);
    // Copies the views of a built-in list into owned strings, so every section's items have the
    // same type.
    return {source.builtIn.begin(), source.builtIn.end()};
}

// Returned by reference for a section outside the book, so it lives for the whole program.
const std::vector<std::string> kNoItems;

// A positive decimal number without sign or blanks; 0 for anything else.
long long positiveNumber(std::string_view field) {
    // The nine-digit limit keeps the value below 10^9 and out of overflow; "+5", " 5" and "0" all
    // give 0, which the callers reject as no number.
    if (field.empty() || field.size() > 9)
        return 0;
    long long value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<ValueSource> sourceNamed(std::string_view kind) {
    // The names must match exactly, case included; any other kind gives no value and its line is
    // skipped.
    if (kind == "quoted")
        return ValueSource::Quoted;
    if (kind == "reconstructed")
        return ValueSource::Reconstructed;
    if (kind == "supplied")
        return ValueSource::Supplied;
    if (kind == "unpriced")
        return ValueSource::Unpriced;
    return std::nullopt;
}

} // namespace

std::array<std::vector<ValueSource>, PriceBook::kSectionCount>
parseProvenance(std::string_view text) {
    std::array<std::vector<ValueSource>, PriceBook::kSectionCount> sources;
    const std::vector<std::string> lines = splitLines(text);
    for (std::size_t l = 1; l < lines.size(); ++l) { // line 0 is the header
        const TextTable::Row fields = TextTable::splitRowText(lines[l], ',');
        // Lines with fewer than three fields are skipped; fields after the third are ignored.
        if (fields.size() < 3)
            continue;
        const long long section = positiveNumber(fields[0]);
        const long long item = positiveNumber(fields[1]);
        const std::optional<ValueSource> source = sourceNamed(fields[2]);
        // Section and item are 1-based in the text and 0-based once stored; a section outside 1 to
        // kSectionCount, an item of 0 or an unknown kind drops the line.
        if (section < 1 || section > PriceBook::kSectionCount || item < 1 || !source)
            continue;
        std::vector<ValueSource>& list = sources[static_cast<std::size_t>(section - 1)];
        // The list grows to reach the item, its gaps filled with Supplied: a lone "3,4,quoted"
        // gives section index 2 the list Supplied, Supplied, Supplied, Quoted. A later line for
        // the same item overrides an earlier one.
        if (list.size() < static_cast<std::size_t>(item))
            list.resize(static_cast<std::size_t>(item), ValueSource::Supplied);
        list[static_cast<std::size_t>(item - 1)] = *source;
    }
    return sources;
}

std::string coefficientColumnTitle(int column) {
    // Column 2s holds a and 2s + 1 holds b of section index s, titled with the section number s +
    // 1: column 4 gives "3а" and column 5 "3в".
    return std::to_string(column / 2 + 1) + std::string(column % 2 == 0 ? "а"_w : "в"_w);
}

TextTable makeCoefficientTable(std::string_view matrixText) {
    // The table is never shown; the width only fills the column specification.
    constexpr int kHiddenColumnWidth = 150;
    TextTable table('=');
    for (int column = 0; column < PriceBook::kCoefficientColumnCount; ++column)
        table.addColumn(coefficientColumnTitle(column), kHiddenColumnWidth, Alignment::Left);
    // Each matrix line becomes one row, so the row index is the item index that lookupCoefficients
    // takes.
    for (const std::string& line : splitLines(matrixText))
        table.addRowText(line);
    return table;
}

PriceBook::PriceBook()
    : m_sections(resourceLines(kSectionListResource)),
      m_coefficientTable(
          makeCoefficientTable(findResource(kMatrixResource).value_or(std::string_view{}))) {
    // The items must be filled before the scales loop below, which reads m_items.
    for (std::size_t section = 0; section < kItemSources.size(); ++section)
        m_items[section] = itemsOf(kItemSources[section]);
    m_sources = parseProvenance(findResource(kProvenanceResource).value_or(std::string_view{}));
    for (std::size_t section = 0; section < kItemSources.size(); ++section) {
        const std::vector<std::string>& texts = m_items[section];
        std::vector<bool> perUnit;
        std::vector<bool> hasA;
        for (std::size_t item = 0; item < texts.size(); ++item) {
            const auto s = static_cast<long long>(section);
            const auto i = static_cast<long long>(item);
            // Section and item indices here are 0-based, as lookupCoefficients takes them.
            const CoefficientPair pair = lookupCoefficients(m_coefficientTable, s, i);
            // Per unit follows the same text rule for b as the unit label, so b "0" or an empty
            // cell means not per unit; an a counts only as a non-empty cell inside the table.
            perUnit.push_back(pair.b && isCoefficientPresent(*pair.b));
            hasA.push_back(pair.a && !pair.a->empty());
        }
        m_scales[section] = readSectionScales(texts, perUnit, hasA);
    }
}

const std::vector<ItemScale>& PriceBook::scales(long long section) const {
    // A function-local static, so the returned reference stays valid for any caller.
    static const std::vector<ItemScale> kNoScales;
    if (section < 0 || section >= kSectionCount)
        return kNoScales;
    return m_scales[static_cast<std::size_t>(section)];
}

ValueSource PriceBook::valueSource(long long section, long long item) const {
    // An unknown section, a negative item or an item past the end of its provenance list all count
    // as Supplied, the same default that fills gaps in parseProvenance.
    if (section < 0 || section >= kSectionCount || item < 0)
        return ValueSource::Supplied;
    const std::vector<ValueSource>& list = m_sources[static_cast<std::size_t>(section)];
    if (static_cast<std::size_t>(item) >= list.size())
        return ValueSource::Supplied;
    return list[static_cast<std::size_t>(item)];
}

const std::vector<std::string>& PriceBook::items(long long section) const {
    if (section < 0 || section >= kSectionCount)
        return kNoItems;
    return m_items[static_cast<std::size_t>(section)];
}

CoefficientPair PriceBook::coefficients(long long section, long long item) const {
    // The section is not checked here: lookupCoefficients rejects negative or huge sections, and a
    // cell outside the table gives no value.
    return lookupCoefficients(m_coefficientTable, section, item);
}

std::string_view PriceBook::quantityUnit(long long section, long long item) const {
    return quantityUnitLabel(m_coefficientTable, section, item);
}

} // namespace vertix
