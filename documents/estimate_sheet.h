#pragma once

#include "common/cp1251.h"
#include "common/shared_values.h"
#include "common/text_table.h"
#include "documents/estimate_requisites.h"
#include "engine/estimator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// Windows-1251 has no thin space; in typeset text the no-break space byte stands for the thin
// space that groups the digits of an amount, and the drawing shows it as one.
inline constexpr char kGroupSpace = '\xA0';

// The reference book the estimate is priced by, as the document's title names it.
inline constexpr std::string_view kReferenceBookName =
    "«СПРАВОЧНИКА БАЗОВЫХ ЦЕН НА ПРОЕКТНЫЕ РАБОТЫ ДЛЯ СТРОИТЕЛЬСТВА». СБЦ 2006"_w;

// The book's title as the document names it, ending with the book's short name ("СБЦ 2006",
// "СБЦП 81-2001-14 (2015)"); the 2006 book's short name gives kReferenceBookName.
std::string referenceBookTitle(std::string_view shortName);

// The forms a client's copy of the estimate takes: the table of "Отчет.doc" (number, item,
// quantity, formula, cost), or the estimate form for design work priced by a reference book of
// base prices ("форма 2П"), which names the justification of every price.
enum class SheetLayout : std::uint8_t { Standard, Form2P };

// What the typeset estimate shows: the content of "Отчет.doc", read once so that a long export
// never looks at a table the user may change meanwhile. Texts are Windows-1251.
struct EstimateSheet {
    std::string bookName;
    TextTable rows{';'};
    std::string total;      // roubles, grouped, two decimals
    std::string stageCode;  // "(П)", "(Р)" or "(РП)"
    std::string stageTotal; // roubles, grouped, two decimals
    std::string amountInWords;
    EstimateRequisites requisites;
    // Where each row's price comes from, by row; a row without one shows an empty cell.
    std::vector<std::string> justifications;
    SheetLayout layout = SheetLayout::Standard;
};

// The sheet of the current estimate: its rows, the shared totals and stage code, and the
// amount-in-words line of the results panel. A total not published yet reads as 0.
EstimateSheet estimateSheet(const TextTable& rows, const SharedValues& shared,
                            std::string amountInWords,
                            std::string_view bookName = kReferenceBookName);

// The sheet of the estimator's estimate.
EstimateSheet estimateSheet(const Estimator& estimator,
                            std::string_view bookName = kReferenceBookName);

// An amount in roubles with two decimals and its whole part grouped by three digits with
// kGroupSpace: 2233999.91 gives "2 233 999.91" (thin spaces), 1180 "1 180.00".
std::string groupedAmount(double roubles);

// The amount-in-words line with its roubles grouped as the totals are:
// "18% 1318059 руб.95 коп.(...)" gives "18% 1 318 059 руб.95 коп.(...)" (thin spaces).
std::string groupedWordsLine(std::string_view line);

} // namespace vertix
