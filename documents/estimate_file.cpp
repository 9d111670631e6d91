/*
 * Saves and loads the estimate file. EstimateFileProducer works out the file's size first and then
 * writes the header line and the rows in pieces. estimateFileText gathers those pieces into one
 * string, and saveEstimateFile hands them to writeFileReplacing. Loading opens a regular file and
 * checks its size against the limits. It then feeds an EstimateFileReader one buffer at a time and
 * asks exceeded() again after finish(). loadEstimateFile turns any exception into a Failed result.
 */
#include "documents/estimate_file.h"

#include "documents/estimate_file_reader.h"
#include "documents/estimate_file_settings.h"
#include "documents/file_system.h"
#include "documents/file_write.h"

#include <algorithm>
#include <new>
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
    EstimateFileProducer(const TextTable& table, const EstimateFileSettings& settings)
        : m_table(table), m_settings(settings),
          m_settingsSpecification(settingsSpecification(settings.estimate)) {}

    // The exact number of bytes the file will have.
    std::size_t size() const {
        const std::size_t columns = m_table.columnCount();
        // The 2 is the CR LF that ends the header; each specification adds its own length plus its
        // ';'.
        std::size_t size = 2;
        for (const TextTable::Column& column : m_table.columns())
            size += specOf(column).size() + 1;
        if (!m_settingsSpecification.empty())
            size += m_settingsSpecification.size() + 1;
        for (std::size_t r = 0; r < m_table.rowCount(); ++r) {
            const TextTable::Row& row = m_table.row(r);
            // A row has columns - 1 separators plus CR LF, which makes columns + 1 bytes before
            // the cells. For 3 columns "a", "bb", "" that is 4 + 3 = 7, the length of "a;bb;\r\n".
            size += columns + 1;
            for (std::size_t c = 0; c < columns && c < row.size(); ++c)
                size += row[c].size();
            // Each settings cell costs its ';' plus the encoded cell.
            if (const KeyValues* values = rowSettings(r))
                for (const auto& [key, value] : *values)
                    size += 1 + rowSettingCell(key, value).size();
        }
        return size;
    }

    // Appends one piece to out and returns whether rows remain. The header goes into the first
    // piece only. Rows are added while fewer than kPieceSize bytes have been appended in this
    // call, so a piece can overshoot by the length of one row.
    bool operator()(std::string& out) {
        const std::size_t start = out.size();
        if (!m_headerDone) {
            for (const TextTable::Column& column : m_table.columns()) {
                out += specOf(column);
                out += ';';
            }
            if (!m_settingsSpecification.empty()) {
                out += m_settingsSpecification;
                out += ';';
            }
            out += "\r\n";
            m_headerDone = true;
        }
        const std::size_t columns = m_table.columnCount();
        // m_next persists between calls, so the next piece resumes at the first unwritten row.
        for (; m_next < m_table.rowCount() && out.size() - start < kPieceSize; ++m_next) {
            const TextTable::Row& row = m_table.row(m_next);
            // One cell per column: a hidden extra cell of a loaded row is not saved.
            for (std::size_t c = 0; c < columns; ++c) {
                if (c != 0)
                    out += ';';
                if (c < row.size())
                    out += row[c];
            }
            // Settings cells after the last column; a table without columns has none to
            // follow, so its rows carry none.
            if (const KeyValues* values = columns ? rowSettings(m_next) : nullptr)
                for (const auto& [key, value] : *values) {
                    out += ';';
                    out += rowSettingCell(key, value);
                }
            out += "\r\n";
        }
        return m_next < m_table.rowCount();
    }

private:
    // A specification kept from a loaded file is written back unchanged; otherwise one is built
    // from the title, width and alignment.
    static std::string specOf(const TextTable::Column& column) {
        return column.spec.empty() ? columnSpec(column.title, column.width, column.alignment)
                                   : column.spec;
    }

    // Both a null pointer and an empty map come back as nullptr, so a row with no settings adds no
    // bytes in size() and no cells in operator().
    const KeyValues* rowSettings(std::size_t row) const {
        if (!m_settings.row)
            return nullptr;
        const KeyValues* values = m_settings.row(row);
        return values && !values->empty() ? values : nullptr;
    }

    const TextTable& m_table;
    const EstimateFileSettings& m_settings;
    // Computed once here and used by both size() and operator(), so the size and the written
    // header agree.
    const std::string m_settingsSpecification;
    std::size_t m_next = 0;
    bool m_headerDone = false;
};

LoadResult failedLoad(FileError::Kind kind, const fs::path& file, std::error_code error) {
    return LoadResult{LoadResult::Status::Failed, std::nullopt, fileError(kind, file, error)};
}

LoadResult load(const fs::path& file) {
    std::error_code error;
    std::uint64_t size = 0;
    // openForReading also fills in size, which is checked against the limit before any read.
    OpenFile in = openForReading(file, size, error);
    if (!in.isOpen()) {
        // A missing file is not an error: the result is Missing and carries no FileError.
        if (error == std::errc::no_such_file_or_directory)
            return LoadResult{LoadResult::Status::Missing, std::nullopt, std::nullopt};
        return failedLoad(error == FileRule::NotRegularFile ? FileError::Kind::NotAFile
                                                            : FileError::Kind::CannotOpen,
                          file, error);
    }
    const EstimateFileReader::Limits limits = estimateFileLimits();
    if (size > limits.fileBytes)
        return failedLoad(FileError::Kind::TooLarge, file, FileRule::FileTooLarge);

    EstimateFileReader reader(limits);
    // A small file needs no large buffer; one that grows past its size is read on all the same.
    std::vector<char> buffer(static_cast<std::size_t>(
        std::min<std::uint64_t>(kPieceSize, std::max<std::uint64_t>(size + 1, 4096))));
    // The reader counts what it is fed, so a file that keeps growing stops at the limit too.
    while (!reader.exceeded()) {
        const std::size_t got = in.read(buffer.data(), buffer.size(), error);
        if (error)
            return failedLoad(FileError::Kind::CannotRead, file, error);
        // A read of zero bytes means end of file.
        if (got == 0)
            break;
        reader.feed(std::string_view(buffer.data(), got));
    }
    // The last line, when no line break ends it, is taken by finish() and may pass a limit too.
    EstimateFileContents contents = reader.finish();
    // This check comes after finish(), because the last line without a line break can pass a limit
    // only there.
    if (const std::optional<FileRule> exceeded = reader.exceeded())
        return failedLoad(FileError::Kind::TooLarge, file, *exceeded);
    return LoadResult{LoadResult::Status::Loaded, std::move(contents), std::nullopt};
}

} // namespace

fs::path estimateFilePath(const fs::path& folder) {
    return folder / kEstimateFileName;
}

std::string estimateFileText(const TextTable& table, const EstimateFileSettings& settings) {
    EstimateFileProducer produce(table, settings);
    std::string text;
    // Reserving the exact size lets the string take the whole text without reallocating.
    text.reserve(produce.size());
    // The body is empty: each call appends one piece until the producer reports that no rows
    // remain.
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
    return saveEstimateFile(estimateFilePath(folder), table);
}

SaveResult saveEstimateFile(const fs::path& file, const TextTable& table,
                            const EstimateFileSettings& settings) {
    // This producer is used only for size(). Each producer the lambda makes starts again at the
    // header. The lambda holds table and settings by reference, so they must stay alive and
    // unchanged until writeFileReplacing returns.
    const EstimateFileProducer sizer(table, settings);
    const FileBytes bytes{sizer.size(), [&table, &settings] {
                              return BytesProducer(EstimateFileProducer(table, settings));
                          }};
    return SaveResult{writeFileReplacing(file, bytes)};
}

EstimateFileReader::Limits estimateFileLimits() {
    EstimateFileReader::Limits limits;
    limits.fileBytes = kMaxEstimateFileBytes;
    limits.lineBytes = kMaxEstimateLineBytes;
    limits.columns = kMaxEstimateColumns;
    limits.cells = kMaxEstimateCells;
    return limits;
}

LoadResult loadEstimate(const fs::path& folder) {
    return loadEstimateFile(estimateFilePath(folder));
}

LoadResult loadEstimateFile(const fs::path& file) {
    // load() may throw, for example on allocation; every std::exception becomes a Failed result
    // with CannotRead, so nothing propagates.
    try {
        return load(file);
    } catch (const std::bad_alloc&) {
        return failedLoad(FileError::Kind::CannotRead, file,
                          std::make_error_code(std::errc::not_enough_memory));
    } catch (const std::exception&) {
        return failedLoad(FileError::Kind::CannotRead, file,
                          std::make_error_code(std::errc::io_error));
    }
}

} // namespace vertix
