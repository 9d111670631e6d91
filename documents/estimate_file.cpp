#include "documents/estimate_file.h"

#include "common/number_text.h"
#include "documents/file_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace vertix {

namespace fs = std::filesystem;

namespace {

// Widths are never written outside this range by the program; a hand-edited header must not
// hand the grid a negative or absurd width.
constexpr int kMaxColumnWidth = 10000;
constexpr int kDefaultColumnWidth = 150;

// Reads the file's lines one by one: cut at every CR, an LF right after a CR belonging to the
// line break, a lone LF staying in its line, the text after the last CR a line only when not
// empty. A NUL at the start of a line ends the text; a NUL inside a line ends that line.
// No list of lines is built: a large file is read straight into its rows.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : m_bytes(bytes) {}

    bool next(std::string_view& line) {
        if (m_done || m_start >= m_bytes.size())
            return false;
        const std::size_t cr = m_bytes.find('\r', m_start);
        const std::size_t end = cr == std::string_view::npos ? m_bytes.size() : cr;
        line = m_bytes.substr(m_start, end - m_start);
        if (!line.empty() && line.front() == '\0') {
            m_done = true;
            return false;
        }
        line = line.substr(0, line.find('\0'));
        m_start = end + 1;
        if (m_start < m_bytes.size() && m_bytes[m_start] == '\n')
            ++m_start;
        return true;
    }

    // At most this many lines are left.
    std::size_t remainingBound() const {
        if (m_done || m_start >= m_bytes.size())
            return 0;
        std::size_t count = 1;
        for (std::size_t cr = m_bytes.find('\r', m_start); cr != std::string_view::npos;
             cr = m_bytes.find('\r', cr + 1))
            ++count;
        return count;
    }

private:
    std::string_view m_bytes;
    std::size_t m_start = 0;
    bool m_done = false;
};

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

// A header line may start with four "#"-separated colours (an old layout); a header without
// "#" is all column specifications.
std::string_view specificationText(std::string_view line,
                                   std::optional<TableColours>& colours) {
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

void addColumns(TextTable& table, std::string_view specifications) {
    std::string specification;
    auto flush = [&] {
        if (auto column = columnOf(specification))
            table.addColumn(std::move(*column));
        specification.clear();
    };
    for (const char c : specifications) {
        if (c == ';')
            flush();
        else if (c != '#')
            specification += c;
    }
    flush();
}

// The line with ";" appended, cut at every ";": "a;b" two cells, "a;" two, "" one. A row
// usually has one cell per column, so that much room is made at once.
TextTable::Row rowCells(std::string_view line, std::size_t expectedCells) {
    TextTable::Row cells;
    cells.reserve(std::max<std::size_t>(expectedCells, 1));
    std::size_t start = 0;
    for (std::size_t pos = line.find(';'); pos != std::string_view::npos;
         pos = line.find(';', start)) {
        cells.emplace_back(line.substr(start, pos - start));
        start = pos + 1;
    }
    cells.emplace_back(line.substr(start));
    return cells;
}

// The file's bytes in pieces of about kPieceSize: a large estimate is written without first
// being held whole in memory.
class EstimateFileProducer {
public:
    explicit EstimateFileProducer(const TextTable& table) : m_table(table) {}

    // The exact number of bytes the file will have.
    std::size_t size() const {
        const std::size_t columns = m_table.columnCount();
        std::size_t size = 2;
        for (const TextTable::Column& column : m_table.columns())
            size += specOf(column).size() + 1;
        for (const TextTable::Row& row : m_table.rows()) {
            size += columns + 1;
            for (std::size_t c = 0; c < columns && c < row.size(); ++c)
                size += row[c].size();
        }
        return size;
    }

    bool operator()(std::string& out) {
        const std::size_t start = out.size();
        if (!m_headerDone) {
            for (const TextTable::Column& column : m_table.columns()) {
                out += specOf(column);
                out += ';';
            }
            out += "\r\n";
            m_headerDone = true;
        }
        const std::size_t columns = m_table.columnCount();
        for (; m_next < m_table.rowCount() && out.size() - start < kPieceSize; ++m_next) {
            const TextTable::Row& row = m_table.row(m_next);
            // One cell per column: a hidden extra cell of a loaded row is not saved.
            for (std::size_t c = 0; c < columns; ++c) {
                if (c != 0)
                    out += ';';
                if (c < row.size())
                    out += row[c];
            }
            out += "\r\n";
        }
        return m_next < m_table.rowCount();
    }

private:
    static constexpr std::size_t kPieceSize = 1 << 18;

    static std::string specOf(const TextTable::Column& column) {
        return column.spec.empty() ? columnSpec(column.title, column.width, column.alignment)
                                   : column.spec;
    }

    const TextTable& m_table;
    std::size_t m_next = 0;
    bool m_headerDone = false;
};

std::optional<FileError> readWhole(const fs::path& file, std::string& bytes) {
#ifdef _WIN32
    std::FILE* handle = _wfopen(file.c_str(), L"rb");
#else
    std::FILE* handle = std::fopen(file.c_str(), "rb");
#endif
    if (!handle)
        return FileError{FileError::Kind::CannotOpen, file, std::generic_category().message(errno)};
    std::error_code ec;
    if (const auto size = fs::file_size(file, ec); !ec)
        bytes.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, handle)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(handle) != 0;
    const int error = errno;
    std::fclose(handle);
    if (failed)
        return FileError{error == EISDIR ? FileError::Kind::NotAFile : FileError::Kind::CannotRead,
                         file, std::generic_category().message(error)};
    return std::nullopt;
}

} // namespace

fs::path estimateFilePath(const fs::path& folder) { return folder / kEstimateFileName; }

std::string estimateFileText(const TextTable& table) {
    EstimateFileProducer produce(table);
    std::string text;
    text.reserve(produce.size());
    while (produce(text)) {
    }
    return text;
}

EstimateFileContents parseEstimateFile(std::string_view bytes) {
    EstimateFileContents contents;
    LineReader lines(bytes);
    std::string_view line;
    if (!lines.next(line))
        return contents;
    addColumns(contents.table, specificationText(line, contents.colours));
    contents.table.reserveRows(lines.remainingBound());
    while (lines.next(line))
        contents.table.addRow(rowCells(line, contents.table.columnCount()));
    return contents;
}

SaveResult saveEstimate(const fs::path& folder, const TextTable& table) {
    EstimateFileProducer produce(table);
    return SaveResult{writeFileReplacing(estimateFilePath(folder), std::ref(produce))};
}

LoadResult loadEstimate(const fs::path& folder) {
    const fs::path file = estimateFilePath(folder);
    auto failed = [&](FileError::Kind kind, std::string reason) {
        return LoadResult{LoadResult::Status::Failed, std::nullopt,
                          FileError{kind, file, std::move(reason)}};
    };

    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found)
        return LoadResult{LoadResult::Status::Missing, std::nullopt, std::nullopt};
    if (status.type() == fs::file_type::none)
        return failed(FileError::Kind::CannotOpen, ec.message());
    if (fs::is_directory(status))
        return failed(FileError::Kind::NotAFile,
                      std::make_error_code(std::errc::is_a_directory).message());

    std::string bytes;
    if (auto error = readWhole(file, bytes))
        return LoadResult{LoadResult::Status::Failed, std::nullopt, std::move(error)};
    return LoadResult{LoadResult::Status::Loaded, parseEstimateFile(bytes), std::nullopt};
}

} // namespace vertix
