#include "documents/estimate_file_reader.h"

#include "common/number_text.h"
#include "documents/estimate_file_settings.h"

#include <algorithm>

namespace vertix {

namespace {

// Widths are never written outside this range by the program; a hand-edited header must not
// hand the grid a negative or absurd width.
constexpr int kMaxColumnWidth = 10000;
constexpr int kDefaultColumnWidth = 150;

// Takes the text before the first separator off the front of rest, the separator with it;
// without a separator the whole rest is the field.
std::string_view takeField(std::string_view& rest, char separator) {
    const std::size_t pos = rest.find(separator);
    if (pos == std::string_view::npos) {
        const std::string_view field = rest;
        rest = {};
        return field;
    }
    const std::string_view field = rest.substr(0, pos);
    rest.remove_prefix(pos + 1);
    return field;
}

// A header line may start with four "#"-separated colours; a header without "#", as the
// program writes it, is all column specifications.
std::string_view specificationText(std::string_view line, std::optional<TableColours>& colours) {
    const std::size_t first = line.find('#');
    const std::string_view f1 = line.substr(0, first);
    std::string_view f2;
    if (first != std::string_view::npos) {
        const std::size_t second = line.find('#', first + 1);
        if (second != std::string_view::npos)
            f2 = line.substr(first + 1, second - first - 1);
    }
    if (!f1.empty() && f2.empty())
        return line;

    std::string_view rest = line;
    std::array<std::string_view, 4> fields;
    for (auto& field : fields)
        field = takeField(rest, '#');
    if (std::all_of(fields.begin(), fields.end(), [](auto f) { return !f.empty(); })) {
        TableColours values{};
        for (std::size_t i = 0; i < fields.size(); ++i)
            values[i] = textToInt(fields[i]);
        colours = values;
    }
    return rest;
}

Alignment alignmentOf(std::int32_t code) {
    switch (code) {
    case 1:
        return Alignment::Right;
    case 2:
        return Alignment::Centre;
    default: // 0, and codes the program never writes
        return Alignment::Left;
    }
}

// One specification "title=width=image=alignment"; no column when the title is empty.
std::optional<TextTable::Column> columnOf(std::string_view specification) {
    std::string_view rest = specification;
    const std::string_view title = takeField(rest, '=');
    if (title.empty())
        return std::nullopt;
    const std::string_view width = takeField(rest, '=');
    const std::string_view image = takeField(rest, '=');
    const std::string_view alignment = takeField(rest, '=');

    TextTable::Column column;
    column.title = title;
    if (!width.empty())
        column.width = std::clamp(textToInt(width), 0, kMaxColumnWidth);
    if (!alignment.empty())
        column.alignment = alignmentOf(textToInt(alignment));

    // Stored for the next save with the fields as read, defaults filled in.
    column.spec = title;
    column.spec += '=';
    column.spec += width.empty() ? std::to_string(kDefaultColumnWidth) : std::string(width);
    column.spec += '=';
    column.spec += image;
    column.spec += '=';
    column.spec += alignment.empty() ? std::to_string(static_cast<int>(column.alignment))
                                     : std::string(alignment);
    return column;
}

// Adds the columns and reads the settings specification; false, leaving the table short, when
// there are more than maxColumns.
bool addColumns(EstimateFileContents& contents, std::string_view specifications,
                std::size_t maxColumns) {
    TextTable& table = contents.table;
    std::string specification;
    bool fits = true;
    auto flush = [&] {
        if (auto column = columnOf(specification)) {
            if (table.columnCount() < maxColumns)
                table.addColumn(std::move(*column));
            else
                fits = false;
        } else {
            readSettingsSpecification(specification, contents.settings);
        }
        specification.clear();
    };
    for (const char c : specifications) {
        if (c == ';')
            flush();
        else if (c != '#')
            specification += c;
    }
    flush();
    return fits;
}

std::size_t cellCount(std::string_view line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), ';')) + 1;
}

} // namespace

void EstimateFileReader::refuse(FileRule rule) {
    m_exceeded = rule;
    m_ended = true;
    m_partial.clear();
}

void EstimateFileReader::feed(std::string_view piece) {
    // Counted even after a NUL has ended the text: the limit is on the file, not on its text.
    m_fed += piece.size();
    if (m_fed > m_limits.fileBytes && !m_exceeded)
        return refuse(FileRule::FileTooLarge);
    if (m_ended)
        return;
    std::size_t start = 0;
    if (m_afterCr && !piece.empty()) {
        // The LF of a CR LF split between two pieces belongs to the line break.
        if (piece.front() == '\n')
            start = 1;
        m_afterCr = false;
    }
    while (!m_ended) {
        const std::size_t cr = piece.find('\r', start);
        const std::size_t end = cr == std::string_view::npos ? piece.size() : cr;
        if (m_partial.size() + (end - start) > m_limits.lineBytes)
            return refuse(FileRule::LineTooLong);
        if (cr == std::string_view::npos) {
            m_partial.append(piece.substr(start));
            return;
        }
        const std::string_view text = piece.substr(start, cr - start);
        if (m_partial.empty()) {
            takeLine(text);
        } else {
            m_partial.append(text);
            takeLine(m_partial);
            m_partial.clear();
        }
        start = cr + 1;
        if (start == piece.size())
            m_afterCr = true;
        else if (piece[start] == '\n')
            ++start;
    }
}

EstimateFileContents EstimateFileReader::finish() {
    // The text after the last CR is a line only when it is not empty.
    if (!m_ended && !m_partial.empty())
        takeLine(m_partial);
    m_partial.clear();
    m_ended = true;
    return std::move(m_contents);
}

void EstimateFileReader::takeLine(std::string_view line) {
    if (m_ended)
        return;
    if (!line.empty() && line.front() == '\0') {
        m_ended = true;
        return;
    }
    line = line.substr(0, line.find('\0'));
    if (!m_hasHeader) {
        m_hasHeader = true;
        if (!addColumns(m_contents, specificationText(line, m_contents.colours), m_limits.columns))
            refuse(FileRule::TooManyColumns);
        return;
    }
    // Room is made for the cells the line has, never for what the header promises.
    const std::size_t cells = cellCount(line);
    if (cells > m_limits.cells - m_cells)
        return refuse(FileRule::TooManyCells);
    m_cells += cells;
    TextTable::Row row = TextTable::splitRowText(line, ';', cells);
    KeyValues settings;
    std::vector<KeyValues>& rowSettings = m_contents.rowSettings;
    // One map per row from the first row with settings on; the rows before it get empty ones.
    if (takeRowSettings(row, m_contents.table.columnCount(), settings) && !m_hasRowSettings) {
        rowSettings.resize(m_contents.table.rowCount());
        m_hasRowSettings = true;
    }
    if (m_hasRowSettings)
        rowSettings.push_back(std::move(settings));
    m_contents.table.addRow(std::move(row));
}

} // namespace vertix
