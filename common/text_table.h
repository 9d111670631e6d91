#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

enum class Alignment { Left = 0, Right = 1, Centre = 2 };

// A table of text cells: ordered columns (title, width, alignment) and ordered rows.
// A row may hold more cells than there are columns (a loaded file can carry a hidden extra
// cell) or fewer (missing cells read as the empty text).
class TextTable {
public:
    struct Column {
        std::string title;
        int width = 150;
        Alignment alignment = Alignment::Left;
        // The column specification "title=width=image=alignment" as it will be saved. It is
        // kept as text because a loaded header is saved back with its fields unchanged.
        std::string spec;
    };
    using Row = std::vector<std::string>;

    explicit TextTable(char separator) : m_separator(separator) {}

    char separator() const { return m_separator; }

    void addColumn(std::string title, int width, Alignment alignment);
    void addColumn(Column column);
    std::size_t columnCount() const { return m_columns.size(); }
    const Column& column(std::size_t index) const { return m_columns[index]; }
    const std::vector<Column>& columns() const { return m_columns; }

    std::size_t rowCount() const { return m_rows.size(); }
    const Row& row(std::size_t index) const { return m_rows[index]; }
    const std::vector<Row>& rows() const { return m_rows; }
    void addRow(Row row) { m_rows.push_back(std::move(row)); }
    // Cuts the text at every separator: "a;;b" gives three cells, "a;" two, "" one.
    void addRowText(std::string_view text) {
        m_rows.push_back(splitRowText(text, m_separator, m_columns.size()));
    }
    void removeRow(std::size_t index);
    // Puts a row at `index` (at most rowCount()), moving the later ones down.
    void insertRow(std::size_t index, Row row);
    void setRow(std::size_t index, Row row) { m_rows[index] = std::move(row); }
    void reserveRows(std::size_t count) { m_rows.reserve(count); }

    // A cell outside the columns or the rows is no value; a cell never set is the empty text.
    std::optional<std::string> cell(long long column, long long row) const;
    // Sets a cell inside the columns and rows; returns false (and changes nothing) outside.
    bool setCell(std::size_t column, std::size_t row, std::string text);

    // The row's cells joined by the separator in column order, one per column, nothing after
    // the last cell.
    std::string rowText(std::size_t row) const;

    // A row usually has one cell per column, so room for expectedCells is made at once.
    static Row splitRowText(std::string_view text, char separator, std::size_t expectedCells = 1);

private:
    char m_separator;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};

std::string columnSpec(std::string_view title, int width, Alignment alignment);

} // namespace vertix
