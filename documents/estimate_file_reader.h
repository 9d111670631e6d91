#pragma once

#include "documents/estimate_file.h"

#include <string>
#include <string_view>

namespace vertix {

// Makes an estimate table of a file's bytes handed over in pieces of any size, as they are read,
// so a large file is never held whole. Lines are cut at every CR, an LF right after a CR
// belonging to the line break and a lone LF staying in its line; the text after the last CR is
// a line only when it is not empty. A NUL at the start of a line ends the text, a NUL inside a
// line ends that line. Line 1 gives the columns, every further line a row.
class EstimateFileReader {
public:
    void feed(std::string_view piece);
    // The table of everything fed; the reader is spent afterwards.
    EstimateFileContents finish();

private:
    void takeLine(std::string_view line);

    EstimateFileContents m_contents;
    std::string m_partial; // the start of a line that continues in the next piece
    bool m_afterCr = false;
    bool m_ended = false;
    bool m_hasHeader = false;
};

} // namespace vertix
