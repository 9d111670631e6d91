// Any bytes as an estimate file: the loader must neither crash nor hang, and what it makes of
// them must survive a save and a load unchanged.

#include "documents/estimate_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vertix::EstimateFileContents loaded = vertix::parseEstimateFile(bytes);
    const std::string saved = vertix::estimateFileText(loaded.table);
    const vertix::EstimateFileContents reloaded = vertix::parseEstimateFile(saved);
    if (reloaded.table.columnCount() != loaded.table.columnCount() ||
        vertix::estimateFileText(reloaded.table) != saved)
        std::abort();
    return 0;
}
