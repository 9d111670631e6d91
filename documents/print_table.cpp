#include "documents/print_table.h"

namespace vertix {

namespace {

constexpr std::string_view kHeaderLine =
    "<table border=1 cellspacing=0 cellpadding=0>  <tr> <!-- 0 --> <th> №  <th>  "
    "Наименование объекта строительства  <th>  Количество  <th> Расчетная формула <th> "
    "Стоимость (тыс.руб)"_w;

// The row's cells, each becoming a header cell. A ";" inside a cell starts a new cell, as the
// row text would; markup characters are escaped so the word processor shows them as text.
void appendRowCells(std::string& out, const TextTable::Row& cells, std::size_t columns) {
    for (std::size_t c = 0; c < columns; ++c) {
        if (c != 0)
            out += "<th>";
        if (c >= cells.size())
            continue;
        for (const char ch : cells[c]) {
            switch (ch) {
            case ';':
                out += "<th>";
                break;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += ch;
            }
        }
    }
}

} // namespace

std::string printTableText(const TextTable& estimate) {
    std::string text;
    text.reserve(kHeaderLine.size() + 16 + estimate.rowCount() * 160);
    text += kHeaderLine;
    text += "\r\n";
    for (std::size_t i = 0; i < estimate.rowCount(); ++i) {
        text += "<tr> <!-- ";
        text += std::to_string(i);
        text += " --> <th> ";
        appendRowCells(text, estimate.row(i), estimate.columnCount());
        text += "\r\n";
    }
    text += "</table>\r\n";
    return text;
}

void buildPrintTable(const TextTable& estimate, SharedValues& values) {
    values.set(kPrintTableValueName, printTableText(estimate));
}

} // namespace vertix
