#pragma once

#include "documents/estimate_file.h"
#include "documents/file_error.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace vertix {

// Makes an estimate table of a file's bytes handed over in pieces of any size, as they are read,
// so a large file is never held whole. Lines are cut at every CR, an LF right after a CR
// belonging to the line break and a lone LF staying in its line; the text after the last CR is
// a line only when it is not empty. A NUL at the start of a line ends the text, a NUL inside a
// line ends that line. Line 1 gives the columns, every further line a row.
//
// Limits, when given, bound what the reader accepts, so that no file can make it take memory
// without end; the first limit passed ends the reading and exceeded() names it.
class EstimateFileReader {
public:
    struct Limits {
        std::uint64_t fileBytes = std::numeric_limits<std::uint64_t>::max();
        std::size_t lineBytes = std::numeric_limits<std::size_t>::max(); // CR and LF not counted
        std::size_t columns = std::numeric_limits<std::size_t>::max();
        std::size_t cells = std::numeric_limits<std::size_t>::max(); // of all rows together
    };

    EstimateFileReader() = default;
    explicit EstimateFileReader(Limits limits) : m_limits(limits) {}

    void feed(std::string_view piece);
    // The table of everything fed; the reader is spent afterwards.
    EstimateFileContents finish();
    // The limit the bytes fed so far went beyond: FileTooLarge, LineTooLong, TooManyColumns or
    // TooManyCells. The table is then incomplete and meant to be dropped. Ask again after
    // finish(): the last line, without a line break after it, is taken only there.
    std::optional<FileRule> exceeded() const { return m_exceeded; }

private:
    void takeLine(std::string_view line);
    void refuse(FileRule rule);

    Limits m_limits;
    std::optional<FileRule> m_exceeded;
    std::uint64_t m_fed = 0;
    std::size_t m_cells = 0;
    EstimateFileContents m_contents;
    std::string m_partial; // the start of a line that continues in the next piece
    bool m_afterCr = false;
    bool m_ended = false;
    bool m_hasHeader = false;
    bool m_hasRowSettings = false;
};

// The limits of loading "Vertix.vtx" (kMaxEstimateFileBytes and the others).
EstimateFileReader::Limits estimateFileLimits();

} // namespace vertix
