// Sizes bounded by work: any bytes the program loads, within its limits, give a save, a
// print table and typeset pages whose size, and a typesetting whose work, stay within a fixed
// multiple of the input's size and of the cells the limits count (a row one cell per column at
// least). The typesetting measures with a fake measurer that counts the characters it is asked
// to measure; a cut of a long word that measured every part before it again shows here as work
// that grows with the square of the input.

#include "documents/estimate_file.h"
#include "documents/estimate_file_reader.h"
#include "documents/estimate_sheet.h"
#include "documents/estimate_typesetting.h"
#include "documents/print_table.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace vertix;

// Each character as wide as 2 to 10 tenths of the font size, by its byte.
struct CountingMeasurer final : TextMeasurer {
    mutable std::size_t measured = 0;
    double width(std::string_view text, TextStyle style) const override {
        measured += text.size();
        double tenths = 0;
        for (const char c : text)
            tenths += 2 + static_cast<unsigned char>(c) % 9;
        return tenths * fontOf(style).points / 10;
    }
    double ascent(TextStyle style) const override { return fontOf(style).points * 0.8; }
    double lineSpacing(TextStyle style) const override { return fontOf(style).points * 1.2; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bounds below hold whatever the limits; fewer cells than the program's keep every run
    // short, so that a busy machine never turns one into a timeout.
    EstimateFileReader::Limits limits = estimateFileLimits();
    limits.cells = 1 << 16;
    EstimateFileReader reader(limits);
    reader.feed(bytes);
    EstimateFileContents contents = reader.finish();
    if (reader.exceeded())
        return 0; // refused whole: nothing is made of it
    const TextTable& table = contents.table;
    const std::size_t rows = table.rowCount();
    const std::size_t columns = table.columnCount();
    std::size_t counted = 0;
    for (const TextTable::Row& row : table.rows())
        counted += std::max(row.size(), columns);

    // The save: the cells' bytes, a separator per cell, CR LF per row, and the header's
    // specifications with their defaults filled in.
    const std::size_t saved = estimateFileText(table).size();
    check(saved <= 2 * size + counted + 2 * rows + 8 * columns + 16);

    // The print table: every "&", "<" and ">" escaped, a few tags per cell and per row.
    const std::size_t printed = printTableText(table).size();
    check(printed <= 512 + 5 * size + 8 * counted + 48 * rows);

    EstimateSheet sheet;
    sheet.bookName = kReferenceBookName;
    sheet.rows = std::move(contents.table);
    sheet.total = "1";
    sheet.stageTotal = "2";
    sheet.stageCode = "(П)"_w;
    sheet.amountInWords = "18% 1 руб."_w;
    const CountingMeasurer measurer;
    const std::optional<TypesetEstimate> typeset = typesetEstimate(sheet, measurer);
    check(typeset.has_value());
    std::size_t placed = 0;
    std::size_t frames = 0;
    for (const TypesetPage& page : typeset->pages) {
        frames += page.frames.size();
        for (const PlacedText& text : page.texts)
            placed += text.text.size();
    }
    const std::size_t pages = typeset->pages.size();
    // A row's five cells, a line at least each, and a page's header and footer.
    check(pages <= 8 + 2 * size);
    check(frames <= 10 * (rows + 1) + 10 * pages + 10 * size);
    check(placed <= 4096 + 2 * size + 256 * pages);
    check(measurer.measured <= 32768 + 16 * size + 64 * rows + 512 * pages);
    return 0;
}
