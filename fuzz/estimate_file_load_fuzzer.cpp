// The file-system loader. The first bytes choose small limits, the rest is the file. Read
// with those limits, a file within them gives exactly the table that reading it without limits
// gives; a refusal names a limit that the unlimited reading really goes beyond. Written to a
// real "Vertix.vtx" and loaded, the bytes give the unlimited table too (the real limits lie far
// beyond any input here).

#include "documents/estimate_file.h"
#include "documents/estimate_file_reader.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace vertix;

// The longest line as the reader counts it: the bytes between two CRs, less an LF right after
// the first of them.
std::size_t longestLine(std::string_view bytes) {
    std::size_t longest = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i)
        if (i == bytes.size() || bytes[i] == '\r') {
            longest = std::max(longest, i - start);
            start = i + 1;
            if (start < bytes.size() && bytes[start] == '\n')
                ++start;
        }
    return longest;
}

// A folder of its own, removed when the fuzzer exits.
struct Folder {
    std::filesystem::path path;
    Folder() {
        // In memory where possible, so that the runs do not wait for the disk.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string name = base / "vertix-load-fuzz-XXXXXX";
        check(::mkdtemp(name.data()) != nullptr);
        path = name;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& folder() {
    static const Folder folder;
    return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    EstimateFileReader::Limits limits;
    limits.fileBytes = 4 + std::size_t{data[0]} * 8;
    limits.lineBytes = data[1];
    limits.columns = data[2] % 16;
    limits.cells = data[3];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);

    const EstimateFileContents whole = parseEstimateFile(bytes);
    EstimateFileReader reader(limits);
    const std::size_t cut = bytes.empty() ? 0 : data[0] % bytes.size();
    reader.feed(bytes.substr(0, cut));
    reader.feed(bytes.substr(cut));
    const EstimateFileContents limited = reader.finish();
    const std::optional<FileRule> exceeded = reader.exceeded();
    if (!exceeded) {
        check(limited.table.rows() == whole.table.rows());
        check(limited.colours == whole.colours);
        check(estimateFileText(limited.table) == estimateFileText(whole.table));
    } else {
        std::size_t cells = 0;
        for (const TextTable::Row& row : whole.table.rows())
            cells += row.size();
        switch (*exceeded) {
        case FileRule::FileTooLarge:
            check(bytes.size() > limits.fileBytes);
            break;
        case FileRule::LineTooLong:
            check(longestLine(bytes) > limits.lineBytes);
            break;
        case FileRule::TooManyColumns:
            check(whole.table.columnCount() > limits.columns);
            break;
        case FileRule::TooManyCells:
            check(cells > limits.cells);
            break;
        default:
            check(false);
        }
    }

    {
        // A fresh file each time: on ext4, truncating a file that has data waits for the disk.
        std::filesystem::remove(folder() / "Vertix.vtx");
        std::ofstream out(folder() / "Vertix.vtx", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const LoadResult loaded = loadEstimate(folder());
    check(loaded.status == LoadResult::Status::Loaded);
    check(loaded.contents->table.rows() == whole.table.rows());
    check(loaded.contents->colours == whole.colours);
    check(estimateFileText(loaded.contents->table) == estimateFileText(whole.table));
    return 0;
}
