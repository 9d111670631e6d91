#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vertix {

// What went wrong with a file, for the message box that names the file and the reason.
struct FileError {
    enum class Kind {
        CannotCreate,  // the temporary file next to the target could not be created
        CannotWrite,   // writing or closing the temporary file failed
        CannotReplace, // the finished file could not take the place of the old one
        ReadOnly,      // the existing file is marked read-only; it is left as it is
        CannotOpen,    // an existing file could not be opened for reading
        CannotRead,    // reading an opened file failed
        NotAFile,      // the name is taken by a folder or another non-file
    };
    Kind kind;
    std::filesystem::path file;
    // The system's own explanation (std::error_code::message()); may be empty.
    std::string reason;
};

// A short Windows-1251 description of the kind, e.g. for "<description> "<file>": <reason>".
std::string_view describe(FileError::Kind kind);

} // namespace vertix
