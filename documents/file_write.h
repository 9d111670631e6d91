#pragma once

#include "documents/file_error.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vertix {

// Writes bytes to a file without ever leaving it half written: they go to a temporary file in
// the same folder, which is then renamed over the old file. On failure the old file is
// untouched, the temporary file is removed, and the error says which step failed and why.
// An existing file without write permission is reported as ReadOnly and kept.
std::optional<FileError> writeFileReplacing(const std::filesystem::path& file,
                                            std::string_view bytes);

} // namespace vertix
