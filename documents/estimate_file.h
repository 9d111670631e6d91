#pragma once

#include "common/key_values.h"
#include "common/text_table.h"
#include "documents/file_error.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// Every folder has one place for an estimate: the name typed in a file dialog is not used.
inline constexpr std::string_view kEstimateFileName = "Vertix.vtx";

std::filesystem::path estimateFilePath(const std::filesystem::path& folder);

// The four colours a header may carry in front of its column specifications (text, text
// background, background, fourth), in the order they appear. The program reads them but never
// writes them.
using TableColours = std::array<std::int32_t, 4>;

// What a file's bytes make of an estimate table (separator ';').
struct EstimateFileContents {
    TextTable table{';'};
    std::optional<TableColours> colours;
    // The estimate's settings and each row's (documents/estimate_file_settings.h tells where
    // they are in the file). rowSettings is empty when no row has any, else one map per row;
    // the settings cells are taken out of the rows.
    KeyValues settings;
    std::vector<KeyValues> rowSettings;
};

// What a save writes besides the table: the estimate's settings, and each row's (the function
// may be empty, or give nullptr or an empty map for a row without any).
struct EstimateFileSettings {
    KeyValues estimate;
    std::function<const KeyValues*(std::size_t row)> row;
};

// The file's bytes for a table: line 1 the stored column specifications, each followed by ";",
// then one line per row with one cell per column; every line ends with CR LF. Cells beyond the
// last column are not written; the bytes are the table's own (Windows-1251), no BOM. With
// settings, line 1 ends with the settings specification and each row with its settings cells;
// without, the bytes are exactly the table's.
std::string estimateFileText(const TextTable& table, const EstimateFileSettings& settings = {});

// Reads any bytes as an estimate file: line 1 gives the columns, every further line a row.
// Never fails; a file that is not an estimate gives whatever columns and rows its lines make.
EstimateFileContents parseEstimateFile(std::string_view bytes);

struct SaveResult {
    std::optional<FileError> error;
    bool ok() const { return !error; }
};

// Writes "Vertix.vtx" in the folder through writeFileReplacing(): the previous file stays
// intact unless the new one was written completely, and leftovers of interrupted saves go.
SaveResult saveEstimate(const std::filesystem::path& folder, const TextTable& table);
// The same for a file of any name, with the settings.
SaveResult saveEstimateFile(const std::filesystem::path& file, const TextTable& table,
                            const EstimateFileSettings& settings = {});

// What loading "Vertix.vtx" accepts at most. An estimate of the program is about 150 bytes and
// five cells per row, so these leave room for estimates of several hundred thousand rows while
// no file, however made, can take more than a few hundred megabytes: at most 64 MiB of file,
// 1 MiB in one line, 256 columns and 2 Mi cells in all rows together. A file beyond any of
// them is refused whole.
inline constexpr std::uint64_t kMaxEstimateFileBytes = 64u << 20;
inline constexpr std::size_t kMaxEstimateLineBytes = 1u << 20;
inline constexpr std::size_t kMaxEstimateColumns = 256;
inline constexpr std::size_t kMaxEstimateCells = 2u << 20;

struct LoadResult {
    enum class Status {
        Loaded,  // contents holds the estimate; the caller replaces its table with it
        Missing, // there is no "Vertix.vtx" in the folder: nothing is to change
        Failed,  // the file exists but could not be read or is refused: the table stays as
                 // it is
    };
    Status status;
    std::optional<EstimateFileContents> contents; // when Loaded
    std::optional<FileError> error;               // when Failed
};

// Reads "Vertix.vtx" in the folder. Only a regular file is read, never waiting on a FIFO or a
// device; one beyond the limits above fails as TooLarge. Nothing is thrown.
LoadResult loadEstimate(const std::filesystem::path& folder);
// The same for a file of any name.
LoadResult loadEstimateFile(const std::filesystem::path& file);

} // namespace vertix
