#pragma once

#include "pricebook/reference_book.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vertix {

// Where a row's base price comes from, as an estimate form names it: the book, its section or
// table, and the item. "СБЦ 2006, разд. 1, п. 1.2" for the program's own book (its items are
// numbered section.item), "СБЦП 81-2001-14, табл. 1, п. 2" and "СБЦП 81-2001-07, табл. 3, п. 1"
// for the printed tables; an item the program's book lists without a number, "СБЦ 2006, разд. 1".
// Empty outside the book.
std::string priceJustification(const ReferenceBook& book, long long section, long long item);

// The justification of an item of a book kept as numbered item lists (the program's own book),
// from the book's name, the section index and the item's text: "СБЦ 2006, разд. 1, п. 1.2".
std::string listedItemJustification(std::string_view bookName, long long section,
                                    std::string_view itemText);

// Finds the justification of an estimate row by its item text, for rows that do not carry one
// (estimates saved before rows kept it): the row's text is looked up among the items of the
// books given, and the first of them that has exactly that item names it.
class JustificationFinder {
public:
    // The books must outlive the finder.
    explicit JustificationFinder(std::vector<const ReferenceBook*> books);

    // Empty when no book has an item with this text.
    std::string find(std::string_view itemText) const;

private:
    std::vector<const ReferenceBook*> m_books;
    // Item text -> (book, section, item); the first book's entry wins.
    struct Place {
        const ReferenceBook* book;
        long long section;
        long long item;
    };
    std::unordered_map<std::string, Place> m_places;
};

} // namespace vertix
