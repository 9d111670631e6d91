#include "documents/file_system.h"

#include "documents/file_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vertix {

namespace fs = std::filesystem;

namespace {

std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

#ifdef _WIN32

// The common Windows errors as their portable conditions, so that the layers above test and
// describe them the same on both systems; any other keeps its Windows code.
std::error_code lastError() {
    const DWORD code = GetLastError();
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return std::make_error_code(std::errc::not_enough_memory);
    default:
        return {static_cast<int>(code), std::system_category()};
    }
}

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t valueOf(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// Pipes, consoles and devices ("CON", "NUL") answer another type than a disk file.
bool isDiskFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Opens an existing disk file; a folder, pipe or device gives FileRule::NotRegularFile.
std::intptr_t openExisting(const fs::path& file, DWORD access, DWORD sharing,
                           std::error_code& error) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = FileRule::NotRegularFile;
        return -1;
    }
    const HANDLE opened = CreateFileW(file.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        error = lastError();
        return -1;
    }
    if (!isDiskFile(opened)) {
        CloseHandle(opened);
        error = FileRule::NotRegularFile;
        return -1;
    }
    return valueOf(opened);
}

#else

std::error_code lastError() {
    return {errno, std::generic_category()};
}

int descriptorOf(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// O_NONBLOCK keeps the open of a FIFO without a writer (or a device) from waiting; only a
// regular file is kept open, and it reads and writes the same with the flag cleared. status is
// the opened file's.
int openRegular(const fs::path& file, int flags, struct stat& status, std::error_code& error) {
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = lastError();
        return -1;
    }
    if (::fstat(fd, &status) != 0) {
        error = lastError();
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        error = FileRule::NotRegularFile;
        return -1;
    }
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags != -1)
        ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
    return fd;
}

#endif

} // namespace

FileFacts factsOf(const fs::path& file, std::error_code& error) {
    FileFacts facts;
    error.clear();
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
        error = lastError();
        if (error == std::errc::no_such_file_or_directory)
            error.clear();
        return facts;
    }
    facts.exists = true;
    facts.regular = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                    (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
    facts.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            error = lastError();
        return facts;
    }
    facts.exists = true;
    facts.regular = S_ISREG(status.st_mode);
    facts.readOnly = (status.st_mode & S_IWUSR) == 0;
    facts.mode = static_cast<std::uint32_t>(status.st_mode & 0777);
    facts.owner = static_cast<std::int64_t>(status.st_uid);
    facts.group = static_cast<std::int64_t>(status.st_gid);
#endif
    return facts;
}

OpenFile::OpenFile(OpenFile&& other) noexcept : m_handle(other.m_handle) {
    other.m_handle = kClosed;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        close();
        m_handle = other.m_handle;
        other.m_handle = kClosed;
    }
    return *this;
}

OpenFile::~OpenFile() {
    close();
}

std::error_code OpenFile::close() {
    if (!isOpen())
        return {};
    const std::intptr_t handle = m_handle;
    m_handle = kClosed;
#ifdef _WIN32
    if (!CloseHandle(handleOf(handle)))
        return lastError();
#else
    // The descriptor is gone even when close reports an error, so it is never retried.
    if (::close(descriptorOf(handle)) != 0 && errno != EINTR)
        return lastError();
#endif
    return {};
}

std::size_t OpenFile::read(char* buffer, std::size_t size, std::error_code& error) {
    error.clear();
#ifdef _WIN32
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    DWORD got = 0;
    if (!ReadFile(handleOf(m_handle), buffer, wanted, &got, nullptr)) {
        error = lastError();
        return 0;
    }
    return got;
#else
    for (;;) {
        const ssize_t got = ::read(descriptorOf(m_handle), buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR) {
            error = lastError();
            return 0;
        }
    }
#endif
}

std::error_code OpenFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
#ifdef _WIN32
        const DWORD wanted = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!WriteFile(handleOf(m_handle), bytes.data(), wanted, &written, nullptr))
            return lastError();
#else
        const ssize_t written = ::write(descriptorOf(m_handle), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
#endif
        if (written == 0)
            return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code OpenFile::truncate(std::uint64_t size) {
#ifdef _WIN32
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(handleOf(m_handle), position, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handleOf(m_handle)))
        return lastError();
#else
    if (::ftruncate(descriptorOf(m_handle), static_cast<off_t>(size)) != 0)
        return lastError();
#endif
    return {};
}

std::error_code OpenFile::sync() {
#ifdef _WIN32
    if (!FlushFileBuffers(handleOf(m_handle)))
        return lastError();
#else
    if (::fsync(descriptorOf(m_handle)) != 0)
        return lastError();
#endif
    return {};
}

OpenFile openForReading(const fs::path& file, std::uint64_t& size, std::error_code& error) {
    error.clear();
    size = 0;
#ifdef _WIN32
    const std::intptr_t handle = openExisting(file, GENERIC_READ, FILE_SHARE_READ, error);
    if (handle == -1)
        return {};
    LARGE_INTEGER length{};
    if (GetFileSizeEx(handleOf(handle), &length))
        size = static_cast<std::uint64_t>(length.QuadPart);
    return OpenFile(handle);
#else
    struct stat status {};
    const int fd = openRegular(file, O_RDONLY, status, error);
    if (fd < 0)
        return {};
    size = static_cast<std::uint64_t>(status.st_size);
    return OpenFile(fd);
#endif
}

OpenFile createNewFile(const fs::path& file, const FileFacts& like, std::error_code& error) {
    error.clear();
#ifdef _WIN32
    (void)like;
    // Not shared: while the save runs, nobody else opens or deletes the file.
    const HANDLE created = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        error = lastError();
        return {};
    }
    return OpenFile(valueOf(created));
#else
    // Created with the old file's permissions, so a private estimate is never readable by
    // others, not even for the moment between creating and renaming; the umask can only take
    // permissions away, which fchmod gives back.
    const mode_t mode = like.exists ? static_cast<mode_t>(like.mode & 0777) : 0666;
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, mode);
    if (fd < 0) {
        error = lastError();
        return {};
    }
    if (like.exists) {
        // Only root may give a file away; a user may still keep the group. Where neither is
        // allowed the file simply belongs to whoever saves it.
        if ((like.owner >= 0 && static_cast<uid_t>(like.owner) != ::geteuid()) ||
            (like.group >= 0 && static_cast<gid_t>(like.group) != ::getegid())) {
            if (::fchown(fd, static_cast<uid_t>(like.owner), static_cast<gid_t>(like.group)) != 0)
                (void)::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(like.group));
        }
        (void)::fchmod(fd, mode);
    }
    // The lock is taken before anything is written and held until the file has its final name,
    // so a sweep of another save passes it by. A sweep may have locked and removed the new
    // file in the moment before this lock: then the file, no longer under its name, is given up
    // as a name taken, and the caller draws another.
    // A file system without locks (some network ones) saves as well, only without this
    // protection.
    struct stat named {};
    struct stat opened {};
    const bool takenBySweep = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (takenBySweep || ::fstat(fd, &opened) != 0 || ::lstat(file.c_str(), &named) != 0 ||
        named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
        ::close(fd);
        error = std::make_error_code(std::errc::file_exists);
        return {};
    }
    return OpenFile(fd);
#endif
}

std::error_code replaceFile(OpenFile& source, const fs::path& sourceName, const fs::path& target) {
#ifdef _WIN32
    // Windows renames no file that is open without sharing; nobody could open it meanwhile.
    if (const std::error_code error = source.close())
        return error;
    if (!MoveFileExW(sourceName.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastError();
    return {};
#else
    // Renamed while still open and locked, so no sweep can take it between closing and
    // renaming; its bytes are on the disk already, so closing it afterwards loses nothing.
    if (::rename(sourceName.c_str(), target.c_str()) != 0)
        return lastError();
    source.close();
    // The rename itself is on the disk only once the folder is.
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
    return {};
#endif
}

bool removeIfAbandoned(const fs::path& file) {
#ifdef _WIN32
    // A save in progress holds its file unshared, so only a leftover can be deleted.
    return DeleteFileW(file.c_str()) != 0;
#else
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status {};
    bool removed = false;
    // A running save holds its lock until it has renamed or removed its file; the lock of a
    // killed save went with its process. The name must still be the file locked: a save that
    // renamed it meanwhile has given the name up, and whatever has it now is not this one.
    struct stat named {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(file.c_str(), &named) == 0 &&
        named.st_ino == status.st_ino && named.st_dev == status.st_dev)
        removed = ::unlink(file.c_str()) == 0;
    ::close(fd);
    return removed;
#endif
}

std::uint64_t randomToken() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t seed = 0;
    try {
        std::random_device device;
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // Without a random device the clock, the process and the counter still differ.
    }
    seed ^= static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
#ifdef _WIN32
    seed ^= static_cast<std::uint64_t>(GetCurrentProcessId()) << 40;
#else
    seed ^= static_cast<std::uint64_t>(::getpid()) << 40;
#endif
    return splitMix(seed + splitMix(++counter));
}

} // namespace vertix
