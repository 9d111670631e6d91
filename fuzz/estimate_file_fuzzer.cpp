// Any bytes as an estimate file: the loader must neither crash nor hang, reading the bytes in
// two pieces must give what reading them whole gives, and the loaded table must survive a save
// and a load unchanged; saved with the settings it held, it gives them back and the same table.

#include "documents/estimate_file.h"
#include "documents/estimate_file_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vertix::EstimateFileContents loaded = vertix::parseEstimateFile(bytes);
    const std::string saved = vertix::estimateFileText(loaded.table);

    vertix::EstimateFileReader reader;
    const std::size_t cut = size == 0 ? 0 : data[0] % size;
    reader.feed(bytes.substr(0, cut));
    reader.feed(bytes.substr(cut));
    const vertix::EstimateFileContents pieces = reader.finish();
    if (pieces.table.rows() != loaded.table.rows() || pieces.colours != loaded.colours ||
        pieces.settings != loaded.settings || pieces.rowSettings != loaded.rowSettings ||
        vertix::estimateFileText(pieces.table) != saved)
        std::abort();

    const vertix::EstimateFileContents reloaded = vertix::parseEstimateFile(saved);
    if (reloaded.table.columnCount() != loaded.table.columnCount() ||
        vertix::estimateFileText(reloaded.table) != saved)
        std::abort();

    const vertix::EstimateFileSettings settings{loaded.settings, [&loaded](std::size_t row) {
                                                    return row < loaded.rowSettings.size()
                                                               ? &loaded.rowSettings[row]
                                                               : nullptr;
                                                }};
    const vertix::EstimateFileContents withSettings =
        vertix::parseEstimateFile(vertix::estimateFileText(loaded.table, settings));
    if (withSettings.settings != loaded.settings ||
        withSettings.rowSettings != loaded.rowSettings ||
        vertix::estimateFileText(withSettings.table) != saved)
        std::abort();
    return 0;
}
