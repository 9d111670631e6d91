#include "documents/estimate_file.h"

#include "documents/estimate_file_reader.h"
#include "documents/file_write.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <system_error>
#include <vector>

namespace vertix {

namespace fs = std::filesystem;

namespace {

// The estimate file is written and read in pieces of about this size.
constexpr std::size_t kPieceSize = 1 << 18;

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
    static std::string specOf(const TextTable::Column& column) {
        return column.spec.empty() ? columnSpec(column.title, column.width, column.alignment)
                                   : column.spec;
    }

    const TextTable& m_table;
    std::size_t m_next = 0;
    bool m_headerDone = false;
};

// Reads the file piece by piece into the reader.
std::optional<FileError> readInto(const fs::path& file, EstimateFileReader& reader) {
#ifdef _WIN32
    std::FILE* handle = _wfopen(file.c_str(), L"rb");
#else
    std::FILE* handle = std::fopen(file.c_str(), "rb");
#endif
    if (!handle)
        return FileError{FileError::Kind::CannotOpen, file, std::generic_category().message(errno)};
    std::vector<char> buffer(kPieceSize);
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), handle)) > 0)
        reader.feed(std::string_view(buffer.data(), got));
    const bool failed = std::ferror(handle) != 0;
    const int error = errno;
    std::fclose(handle);
    if (failed)
        return FileError{error == EISDIR ? FileError::Kind::NotAFile : FileError::Kind::CannotRead,
                         file, std::generic_category().message(error)};
    return std::nullopt;
}

} // namespace

fs::path estimateFilePath(const fs::path& folder) {
    return folder / kEstimateFileName;
}

std::string estimateFileText(const TextTable& table) {
    EstimateFileProducer produce(table);
    std::string text;
    text.reserve(produce.size());
    while (produce(text)) {
    }
    return text;
}

EstimateFileContents parseEstimateFile(std::string_view bytes) {
    EstimateFileReader reader;
    reader.feed(bytes);
    return reader.finish();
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

    EstimateFileReader reader;
    if (auto error = readInto(file, reader))
        return LoadResult{LoadResult::Status::Failed, std::nullopt, std::move(error)};
    return LoadResult{LoadResult::Status::Loaded, reader.finish(), std::nullopt};
}

} // namespace vertix
