#include "documents/file_write.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace vertix {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

std::FILE* openNew(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

// Creates a new temporary file beside the target. "x" never opens an existing file, so a
// stranger's file that happens to have the name is not overwritten: another name is tried.
std::FILE* createTemporary(const fs::path& file, fs::path& temporary, int& error) {
    error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = file;
        temporary += ".tmp";
        if (attempt != 0)
            temporary += std::to_string(attempt);
        if (std::FILE* handle = openNew(temporary))
            return handle;
        error = errno;
        if (error != EEXIST)
            return nullptr;
    }
    return nullptr;
}

// Writes the whole body and closes; false with errno's value when any byte did not reach the
// file.
bool writeAndClose(std::FILE* handle, const std::function<bool(std::FILE*)>& writeBody,
                   int& error) {
    error = 0;
    errno = 0;
    const bool written = writeBody(handle) && std::fflush(handle) == 0;
    if (!written)
        error = errno != 0 ? errno : EIO;
    const bool closed = std::fclose(handle) == 0;
    if (written && !closed)
        error = errno != 0 ? errno : EIO;
    return written && closed;
}

bool writeAll(std::FILE* handle, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), handle) == bytes.size();
}

std::optional<FileError> replaceFile(const fs::path& file,
                                     const std::function<bool(std::FILE*)>& writeBody) {
    std::error_code ec;
    const fs::file_status old = fs::status(file, ec);
    const bool exists = fs::exists(old);
    if (exists && !fs::is_regular_file(old))
        return FileError{FileError::Kind::NotAFile, file,
                         std::make_error_code(std::errc::is_a_directory).message()};
    if (exists && (old.permissions() & fs::perms::owner_write) == fs::perms::none)
        return FileError{FileError::Kind::ReadOnly, file,
                         std::make_error_code(std::errc::permission_denied).message()};

    fs::path temporary;
    int error = 0;
    std::FILE* handle = createTemporary(file, temporary, error);
    if (!handle)
        return FileError{FileError::Kind::CannotCreate, file, errnoText(error)};
    if (!writeAndClose(handle, writeBody, error)) {
        fs::remove(temporary, ec);
        return FileError{FileError::Kind::CannotWrite, file, errnoText(error)};
    }
    // The new file keeps the old one's permissions, as overwriting in place would.
    if (exists)
        fs::permissions(temporary, old.permissions(), ec);
    fs::rename(temporary, file, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(temporary, ec);
        return FileError{FileError::Kind::CannotReplace, file, reason};
    }
    return std::nullopt;
}

} // namespace

std::optional<FileError> writeFileReplacing(const fs::path& file, std::string_view bytes) {
    return replaceFile(file, [bytes](std::FILE* handle) { return writeAll(handle, bytes); });
}

std::optional<FileError> writeFileReplacing(const fs::path& file, const BytesProducer& produce) {
    return replaceFile(file, [&produce](std::FILE* handle) {
        std::string piece;
        for (bool more = true; more;) {
            piece.clear();
            more = produce(piece);
            if (!writeAll(handle, piece))
                return false;
        }
        return true;
    });
}

} // namespace vertix
