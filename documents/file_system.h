#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace vertix {

// The few file operations that saving and loading need, written once for POSIX and once for
// Windows; everything above this seam is the same on both. Errors come back as error codes:
// the system's (errno, or GetLastError() on Windows) or the program's own FileRule.

// What replacing a file needs to know of the one already there.
struct FileFacts {
    bool exists = false;
    bool regular = false;
    // No write permission for its owner (POSIX), the read-only attribute (Windows).
    bool readOnly = false;
    // POSIX permission bits and owner, given to the file that replaces it.
    std::uint32_t mode = 0666;
    std::int64_t owner = -1;
    std::int64_t group = -1;
};

// Follows symbolic links, as opening the name does; a name that does not exist gives
// exists == false and no error.
FileFacts factsOf(const std::filesystem::path& file, std::error_code& error);

// An open file, closed when it goes.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    bool isOpen() const { return m_handle != kClosed; }

    // Up to size bytes into buffer; 0 at the end of the file.
    std::size_t read(char* buffer, std::size_t size, std::error_code& error);
    std::error_code write(std::string_view bytes);
    // Cuts the file at size bytes.
    std::error_code truncate(std::uint64_t size);
    // Waits until the bytes written are on the disk (fsync, FlushFileBuffers).
    std::error_code sync();
    std::error_code close();

private:
    friend OpenFile openForReading(const std::filesystem::path&, std::uint64_t&, std::error_code&);
    friend OpenFile createNewFile(const std::filesystem::path&, const FileFacts&, std::error_code&);

    static constexpr std::intptr_t kClosed = -1;
    explicit OpenFile(std::intptr_t handle) : m_handle(handle) {}
    // A file descriptor on POSIX, a HANDLE on Windows.
    std::intptr_t m_handle = kClosed;
};

// Opens an existing file for reading, others may read it meanwhile. Only a regular file is
// opened: a folder, FIFO, device or socket gives FileRule::NotRegularFile at once, without
// waiting for a writer on the other end. size is the file's length at opening.
OpenFile openForReading(const std::filesystem::path& file, std::uint64_t& size,
                        std::error_code& error);

// Creates a file that must not exist yet. When like exists, the new file has its permissions
// from the first moment on, and its owner where the process may give it. On POSIX the file
// is locked from its creation until replaceFile() has renamed it or it is closed, so
// removeIfAbandoned() of another save passes it by; a name that such a sweep took away before
// the lock gives errc::file_exists, like a name taken.
OpenFile createNewFile(const std::filesystem::path& file, const FileFacts& like,
                       std::error_code& error);

// Puts source, the file open under sourceName, in the place of target in one step and closes
// it. On return the change is on the disk: rename while it is still open and locked, then an
// fsync of the folder on POSIX; MoveFileEx with write-through on Windows, which closes it
// first.
std::error_code replaceFile(OpenFile& source, const std::filesystem::path& sourceName,
                            const std::filesystem::path& target);

// Removes a temporary file left by an interrupted save, unless a save still has it open;
// returns whether it was removed.
bool removeIfAbandoned(const std::filesystem::path& file);

// A number that differs from call to call and from process to process, for temporary names.
std::uint64_t randomToken();

} // namespace vertix
