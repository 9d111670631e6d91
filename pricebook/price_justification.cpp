/*
 * Builds the text that names where an estimate row's base price comes from. priceJustification
 * picks the route by the book's type. A TabulatedBook row yields its document, table number and
 * in-table item number, cut from the row's source and text. Any other book yields its name, the
 * 1-based section and the item's leading number through listedItemJustification.
 * JustificationFinder indexes its books' item texts once in its constructor, so find is one map
 * lookup followed by priceJustification.
 */
#include "pricebook/price_justification.h"

#include "common/cp1251.h"

#include <algorithm>

namespace vertix {

namespace {

// The leading "1.2" of "1.2. Газооборудование ..." or "1.2 Газооборудование ...": digits and
// the dots between them, no dot at the end.
std::string_view itemNumber(std::string_view text) {
    std::size_t end = 0;
    // A dot counts only when a digit follows it: in "1.2. Газ" the scan takes '1', '.' and '2',
    // then stops at the second dot and returns "1.2". Text that does not start with a digit gives
    // an empty view.
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') ||
                                 (text[end] == '.' && end + 1 < text.size() &&
                                  text[end + 1] >= '0' && text[end + 1] <= '9')))
        ++end;
    return text.substr(0, end);
}

// The printed document's short name: "СБЦП 81-2001-14" of
// "СБЦП 81-2001-14 (приложение 4 к приказу ...), табл. 1, с. 11".
std::string_view documentName(std::string_view source) {
    const std::size_t bracket = source.find(" (");
    const std::size_t comma = source.find(',');
    // find gives npos for a missing mark, so the other mark decides; with neither, the whole
    // source is the name.
    return source.substr(0, std::min(bracket, comma));
}

// The table number of a row source "..., табл. 3, с. 22".
std::string_view tableNumber(std::string_view source) {
    constexpr std::string_view kTable = ", табл. "_w;
    // rfind takes the last ", табл. ", so "..., табл. 3, с. 22" gives "3"; with no later comma the
    // rest of the source is kept.
    const std::size_t at = source.rfind(kTable);
    if (at == std::string_view::npos)
        return {};
    const std::string_view rest = source.substr(at + kTable.size());
    return rest.substr(0, rest.find(','));
}

std::string tabulatedJustification(const TabulatedBook& book, long long section, long long item) {
    const auto& tables = book.tables();
    if (section < 0 || section >= static_cast<long long>(tables.size()))
        return {};
    const auto& rows = tables[static_cast<std::size_t>(section)].rows;
    if (item < 0 || item >= static_cast<long long>(rows.size()))
        return {};
    const BookRow& row = rows[static_cast<std::size_t>(item)];
    const std::string_view table = tableNumber(row.source);
    // "1.2 ..." is table 1, item 2.
    std::string_view number = itemNumber(row.text);
    // Only the part after the first dot stays: "1.2" becomes "2", while a number without a dot
    // stays whole.
    if (const std::size_t dot = number.find('.'); dot != std::string_view::npos)
        number.remove_prefix(dot + 1);
    // An empty result means the source has no table mark or the text has no leading number.
    if (table.empty() || number.empty())
        return {};
    return std::string(documentName(row.source))
        .append(", табл. "_w)
        .append(table)
        .append(", п. "_w)
        .append(number);
}

} // namespace

std::string listedItemJustification(std::string_view bookName, long long section,
                                    std::string_view itemText) {
    // The section index is 0-based and printed 1-based: index 0 gives "разд. 1".
    std::string justification =
        std::string(bookName).append(", разд. "_w).append(std::to_string(section + 1));
    // An item the book's list prints without a number is named by its section alone.
    const std::string_view number = itemNumber(itemText);
    if (!number.empty())
        justification.append(", п. "_w).append(number);
    return justification;
}

std::string priceJustification(const ReferenceBook& book, long long section, long long item) {
    // Tabulated books name tables rather than sections, so they never reach the listed-item path.
    if (const auto* tabulated = dynamic_cast<const TabulatedBook*>(&book))
        return tabulatedJustification(*tabulated, section, item);
    const std::vector<std::string>& items = book.items(section);
    if (item < 0 || item >= static_cast<long long>(items.size()))
        return {};
    return listedItemJustification(book.name(), section, items[static_cast<std::size_t>(item)]);
}

JustificationFinder::JustificationFinder(std::vector<const ReferenceBook*> books)
    : m_books(std::move(books)) {
    for (const ReferenceBook* book : m_books) {
        const long long sections = static_cast<long long>(book->sections().size());
        for (long long s = 0; s < sections; ++s) {
            const std::vector<std::string>& items = book->items(s);
            // try_emplace keeps an existing entry, so when texts repeat, the earliest book, then
            // section, then item keeps the place.
            for (long long i = 0; i < static_cast<long long>(items.size()); ++i)
                m_places.try_emplace(items[static_cast<std::size_t>(i)], Place{book, s, i});
        }
    }
}

std::string JustificationFinder::find(std::string_view itemText) const {
    // The map is keyed by std::string, so the view is copied for the lookup.
    const auto found = m_places.find(std::string(itemText));
    if (found == m_places.end())
        return {};
    return priceJustification(*found->second.book, found->second.section, found->second.item);
}

} // namespace vertix
