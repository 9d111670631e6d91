/*
 * Holds column descriptions and rows of text cells, where a row may have more or fewer cells than
 * there are columns. cell and rowText treat missing cells as empty text. setCell grows a row just
 * enough to reach its column, and splitRowText cuts a saved line back into a row.
 */
#include "common/text_table.h"

#include <algorithm>

namespace vertix {

// ("Sum", 150, Right) gives "Sum=150==1"; the empty field between the two "=" is the image field,
// left blank.
std::string columnSpec(std::string_view title, int width, Alignment alignment) {
    std::string spec(title);
    spec += '=';
    spec += std::to_string(width);
    spec += "==";
    spec += std::to_string(static_cast<int>(alignment));
    return spec;
}

void TextTable::addColumn(std::string title, int width, Alignment alignment) {
    // The spec is built while the title is still intact, before the title is moved into the
    // column.
    std::string spec = columnSpec(title, width, alignment);
    m_columns.push_back(Column{std::move(title), width, alignment, std::move(spec)});
}

void TextTable::addColumn(Column column) {
    m_columns.push_back(std::move(column));
}

void TextTable::removeRow(std::size_t index) {
    // An index past the last row changes nothing.
    if (index < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
}

void TextTable::insertRow(std::size_t index, Row row) {
    // An index beyond the end is clamped, so the row is appended.
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_rows.size())),
                  std::move(row));
}

std::optional<std::string> TextTable::cell(long long column, long long row) const {
    // Both indices are signed, so negatives are rejected before the unsigned comparisons with the
    // sizes.
    if (column < 0 || row < 0 || static_cast<unsigned long long>(column) >= m_columns.size() ||
        static_cast<unsigned long long>(row) >= m_rows.size())
        return std::nullopt;
    const Row& cells = m_rows[static_cast<std::size_t>(row)];
    const auto c = static_cast<std::size_t>(column);
    // A column inside the table but past this row's cells reads as the empty text.
    return c < cells.size() ? cells[c] : std::string();
}

bool TextTable::setCell(std::size_t column, std::size_t row, std::string text) {
    if (column >= m_columns.size() || row >= m_rows.size())
        return false;
    Row& cells = m_rows[row];
    // Growing the row fills any skipped cells with empty text.
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = std::move(text);
    return true;
}

std::string TextTable::rowText(std::size_t row) const {
    std::string text;
    if (row >= m_rows.size())
        return text;
    const Row& cells = m_rows[row];
    // Only the columns are written: extra cells are left out, and missing ones give empty fields,
    // so a row holding just "a" in three columns with ';' gives "a;;".
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (c != 0)
            text += m_separator;
        if (c < cells.size())
            text += cells[c];
    }
    return text;
}

TextTable::Row TextTable::splitRowText(std::string_view text, char separator,
                                       std::size_t expectedCells) {
    Row cells;
    // At least one cell always results, even from an empty text.
    cells.reserve(std::max<std::size_t>(expectedCells, 1));
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            // The rest after the last separator is always a cell, even when empty: "a;" ends with
            // "".
            cells.emplace_back(text.substr(start));
            return cells;
        }
        cells.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

} // namespace vertix
