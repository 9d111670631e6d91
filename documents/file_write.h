#pragma once

#include "documents/file_error.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vertix {

// Writes bytes to a file without ever leaving it half written: they go to a temporary file in
// the same folder, which is then renamed over the old file. On failure the old file is
// untouched, the temporary file is removed, and the error says which step failed and why.
// An existing file without write permission is reported as ReadOnly and kept.
std::optional<FileError> writeFileReplacing(const std::filesystem::path& file,
                                            std::string_view bytes);

// Makes a file's bytes piece by piece: appends the next piece to out and says whether more
// follow. A large file then never has to be held whole in memory.
using BytesProducer = std::function<bool(std::string& out)>;

// As above, the bytes coming from the producer.
std::optional<FileError> writeFileReplacing(const std::filesystem::path& file,
                                            const BytesProducer& produce);

} // namespace vertix
