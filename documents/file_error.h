#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vertix {

// What went wrong with a file, for the message box that names the file and the reason.
struct FileError {
    enum class Kind {
        CannotCreate,      // the temporary file next to the target could not be created
        CannotWrite,       // writing or closing the temporary file failed
        CannotReplace,     // the finished file could not take the place of the old one
        ReadOnly,          // the existing file is marked read-only; it is left as it is
        CannotOpen,        // an existing file could not be opened for reading
        CannotRead,        // reading an opened file failed
        NotAFile,          // the name is taken by a folder, a FIFO, a device or another non-file
        TooLarge,          // the file is beyond what a load accepts; nothing of it is used
        CannotEnterFolder, // the chosen folder cannot become the working folder
    };
    Kind kind;
    std::filesystem::path file;
    // Why, in Russian (Windows-1251), e.g. "нет прав доступа"; may be empty.
    std::string reason;
    // The system's own text, kept only when no Russian reason is known for its error.
    std::string detail = {};
};

// Errors of the program's own file rules, in the same form as the system's.
enum class FileRule {
    NotRegularFile = 1, // a folder, FIFO, device or socket where a file is expected
    FileTooLarge,       // more bytes than a load accepts
    LineTooLong,        // a line longer than a load accepts
    TooManyColumns,     // more columns than a load accepts
    TooManyCells,       // more cells than a load accepts
    NoWorkingFolder,    // the working folder is gone (deleted or unreachable)
};
const std::error_category& fileRuleCategory();
std::error_code make_error_code(FileRule rule);

// The error as the program reports it: the Russian reason of common system errors (missing
// file, no permission, full disk, ...) and of the program's own rules; any other system error
// gets a short Russian reason with its number and keeps the system's text as the detail.
FileError fileError(FileError::Kind kind, const std::filesystem::path& file, std::error_code code);

// The Russian reason of an error (Windows-1251), or empty when none is known.
std::string_view russianReason(std::error_code code);

// A short Windows-1251 description of the kind, e.g. for "<description> "<file>": <reason>".
std::string_view describe(FileError::Kind kind);

} // namespace vertix

template <> struct std::is_error_code_enum<vertix::FileRule> : std::true_type {};
