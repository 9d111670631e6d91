#pragma once

#include "documents/file_error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vertix {

// Makes a file's bytes piece by piece: appends the next piece to out and says whether more
// follow. A large file then never has to be held whole in memory.
using BytesProducer = std::function<bool(std::string& out)>;

// A file's bytes: their number, and a way to produce them from the start, as often as a write
// needs to begin again.
struct FileBytes {
    std::uint64_t size = 0;
    std::function<BytesProducer()> start;
};

// Writes bytes to a file without ever leaving it half written. They go to a new temporary
// file beside it, named "<name>.vertix-<16 hex digits>.tmp" and created with the old file's
// permissions (and owner, where the process may); the file is flushed to the disk, renamed
// over the old one, and the folder flushed too. On failure the old file is untouched, the
// temporary file is removed, and the error says which step failed and why; when an old file
// is there its reason ends with "; прежний файл не изменен". Temporaries of the same name
// that an interrupted save left behind are removed first.
//
// The old file is never written over: where no second file fits beside it (a folder without
// write permission, a full disk) the save is refused and the old file stays as it was.
//
// An existing file without write permission is reported as ReadOnly and kept; a name taken by
// a folder, FIFO or device as NotAFile, without ever waiting on it. Nothing is thrown.
std::optional<FileError> writeFileReplacing(const std::filesystem::path& file,
                                            std::string_view bytes);

// As above, the bytes coming from a producer.
std::optional<FileError> writeFileReplacing(const std::filesystem::path& file,
                                            const FileBytes& bytes);

// Whether a name in a folder is one of the temporary files writeFileReplacing() makes for file.
bool isTemporaryOf(const std::filesystem::path& file, const std::filesystem::path& name);

} // namespace vertix
