// The file-system loader. The first bytes choose small limits, the rest is the file. Read
// with those limits, a file within them gives exactly the table that reading it without limits
// gives; a refusal names a limit that the unlimited reading really goes beyond. Written to a
// real "Vertix.vtx" and loaded with the program's own limits, the bytes give the unlimited
// table, or a refusal as TooLarge that names a limit of the program they really go beyond:
// refusing such a file is the program's right, not a finding.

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

// Whether the file, read without limits as whole, really goes beyond the limit named.
bool goesBeyond(FileRule rule, std::string_view bytes, const EstimateFileContents& whole,
                const EstimateFileReader::Limits& limits) {
    switch (rule) {
    case FileRule::FileTooLarge:
        return bytes.size() > limits.fileBytes;
    case FileRule::LineTooLong:
        return longestLine(bytes) > limits.lineBytes;
    case FileRule::TooManyColumns:
        return whole.table.columnCount() > limits.columns;
    case FileRule::TooManyCells: {
        std::size_t cells = 0;
        for (const TextTable::Row& row : whole.table.rows())
            cells += row.size();
        return cells > limits.cells;
    }
    default:
        return false;
    }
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

bool sameTable(const EstimateFileContents& a, const EstimateFileContents& b) {
    return a.table.rows() == b.table.rows() && a.colours == b.colours &&
           estimateFileText(a.table) == estimateFileText(b.table);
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
    if (const std::optional<FileRule> exceeded = reader.exceeded())
        check(goesBeyond(*exceeded, bytes, whole, limits));
    else
        check(sameTable(limited, whole));

    {
        // A fresh file each time: on ext4, truncating a file that has data waits for the disk.
        std::filesystem::remove(folder() / "Vertix.vtx");
        std::ofstream out(folder() / "Vertix.vtx", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const LoadResult loaded = loadEstimate(folder());
    // The program's own limits decide as a reader with them decides.
    EstimateFileReader judge(estimateFileLimits());
    judge.feed(bytes);
    judge.finish();
    if (const std::optional<FileRule> exceeded = judge.exceeded()) {
        check(goesBeyond(*exceeded, bytes, whole, estimateFileLimits()));
        check(loaded.status == LoadResult::Status::Failed);
        check(loaded.error && loaded.error->kind == FileError::Kind::TooLarge);
        check(loaded.error->reason == russianReason(*exceeded));
    } else {
        check(loaded.status == LoadResult::Status::Loaded);
        check(sameTable(*loaded.contents, whole));
    }
    return 0;
}
