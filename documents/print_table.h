#pragma once

#include "common/cp1251.h"
#include "common/shared_values.h"
#include "common/text_table.h"

#include <string>
#include <string_view>

namespace vertix {

// The shared value the document's placeholder "[4]" is filled from.
inline constexpr std::string_view kPrintTableValueName = "таблица для печати"_w;

// The estimate rows as the document's HTML table, every line followed by CR LF: the header
// line, one "<tr> <!-- position --> <th> cell<th>cell..." line per row, then "</table>".
// "&", "<" and ">" in cell texts are escaped so that an estimate cannot carry markup into the
// document; placeholders such as "[7]" are kept for the document builder to fill.
std::string printTableText(const TextTable& estimate);

// Rebuilds the print table from the current rows and stores it in the shared values.
void buildPrintTable(const TextTable& estimate, SharedValues& values);

} // namespace vertix
