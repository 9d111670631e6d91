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

// The file's lines: cut at every CR, an LF right after a CR belonging to the line break, a lone
// LF staying in its line, the text after the last CR a line only when not empty. A NUL at the
// start of a line ends the text; a NUL inside a line ends that line.
std::vector<std::string_view> fileLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t cr = bytes.find('\r', start);
        const std::size_t end = cr == std::string_view::npos ? bytes.size() : cr;
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.front() == '\0')
            break;
        line = line.substr(0, line.find('\0'));
        lines.push_back(line);
        if (cr == std::string_view::npos)
            break;
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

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
    std::string text;
    for (const TextTable::Column& column : table.columns()) {
        text += column.spec.empty() ? columnSpec(column.title, column.width, column.alignment)
                                    : column.spec;
        text += ';';
    }
    text += "\r\n";
    const std::size_t columns = table.columnCount();
    for (const TextTable::Row& row : table.rows()) {
        // One cell per column: a hidden extra cell of a loaded row is not saved.
        for (std::size_t c = 0; c < columns; ++c) {
            if (c != 0)
                text += ';';
            if (c < row.size())
                text += row[c];
        }
        text += "\r\n";
    }
    return text;
}

EstimateFileContents parseEstimateFile(std::string_view bytes) {
    EstimateFileContents contents;
    const std::vector<std::string_view> lines = fileLines(bytes);
    if (lines.empty())
        return contents;
    addColumns(contents.table, specificationText(lines.front(), contents.colours));
    contents.table.reserveRows(lines.size() - 1);
    for (std::size_t i = 1; i < lines.size(); ++i)
        contents.table.addRowText(lines[i]);
    return contents;
}

SaveResult saveEstimate(const fs::path& folder, const TextTable& table) {
    return SaveResult{writeFileReplacing(estimateFilePath(folder), estimateFileText(table))};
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
