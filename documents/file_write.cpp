/*
 * Replaces a file without ever leaving it half written. The facts of the existing file are read
 * first, leftover temporaries beside it are swept, and a new temporary with a random name is
 * created in the same folder. The bytes are written from a producer, synced, and then the
 * temporary is renamed over the target. Any failure removes the temporary and returns a FileError
 * instead of throwing. A failure also tells the user that the old file was kept, whenever that
 * file is still there.
 */
#include "documents/file_write.h"

#include "common/cp1251.h"
#include "documents/file_system.h"

#include <cerrno>
#include <new>

namespace vertix {

namespace fs = std::filesystem;

namespace {

// These three constants form the temporary name "<filename>.vertix-<16 hex digits>.tmp", and
// isTemporaryOf recognises exactly that form, so the two must change together.
constexpr std::string_view kTemporaryMark = ".vertix-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTokenDigits = 16;
constexpr std::string_view kOldFileKept = "; прежний файл не изменен"_w;

// Widens each char on its own into the native string type (wchar_t on Windows), which is correct
// only for ASCII text.
fs::path::string_type nativeText(std::string_view ascii) {
    return fs::path::string_type(ascii.begin(), ascii.end());
}

fs::path temporaryName(const fs::path& file) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t token = randomToken();
    std::string digits(kTokenDigits, '0');
    // The digits run from the lowest nibble up. A token of 0x1F gives "f100000000000000".
    for (char& digit : digits) {
        digit = kHex[token & 0xF];
        token >>= 4;
    }
    fs::path::string_type name = file.filename().native();
    name += nativeText(kTemporaryMark);
    name += nativeText(digits);
    name += nativeText(kTemporaryEnd);
    return file.parent_path() / name;
}

// Leftovers of killed saves would otherwise pile up beside the file for ever.
void removeAbandonedTemporaries(const fs::path& file) {
    std::error_code ec;
    // A bare file name has an empty parent, which means the current folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    fs::directory_iterator entries(folder, ec);
    // A failed open or step sets ec and quietly ends the loop, so the sweep never fails a save.
    for (const fs::directory_iterator end; !ec && entries != end; entries.increment(ec))
        if (isTemporaryOf(file, entries->path().filename()))
            removeIfAbandoned(entries->path());
}

// A random name cannot run out; a clash (a stranger's file, another save) just draws again.
OpenFile createTemporary(const fs::path& file, const FileFacts& facts, fs::path& temporary,
                         std::error_code& error) {
    // Stops on success or on any error other than file_exists. After 16 clashes it returns a
    // closed handle, with error still set to file_exists.
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = temporaryName(file);
        OpenFile handle = createNewFile(temporary, facts, error);
        if (handle.isOpen() || error != std::errc::file_exists)
            return handle;
    }
    return {};
}

// Writes every piece; returns the number of bytes written through count.
std::error_code writeBody(OpenFile& out, const FileBytes& bytes, std::uint64_t& count) {
    count = 0;
    // The producer is called until it returns false. The piece it fills on that last call is still
    // written, and the piece is cleared first because the producer appends to it.
    const BytesProducer produce = bytes.start();
    std::string piece;
    for (bool more = true; more;) {
        piece.clear();
        more = produce(piece);
        if (const std::error_code error = out.write(piece))
            return error;
        count += piece.size();
    }
    return {};
}

std::optional<FileError> replaceSafely(const fs::path& file, const FileBytes& bytes) {
    std::error_code error;
    // Read before creating the temporary, because createNewFile copies its permissions and owner.
    // A missing file is no error, but any other failure stops the save.
    const FileFacts facts = factsOf(file, error);
    if (error)
        return fileError(FileError::Kind::CannotCreate, file, error);
    if (facts.exists && !facts.regular)
        return fileError(FileError::Kind::NotAFile, file, FileRule::NotRegularFile);
    if (facts.exists && facts.readOnly)
        return fileError(FileError::Kind::ReadOnly, file,
                         std::make_error_code(std::errc::permission_denied));

    // Runs on every save, so the leftovers of killed saves never outlive the next save of the same
    // file.
    removeAbandonedTemporaries(file);
    fs::path temporary;
    OpenFile out = createTemporary(file, facts, temporary, error);
    if (!out.isOpen())
        return fileError(FileError::Kind::CannotCreate, file, error);

    std::uint64_t written = 0;
    // The bytes reach the disk before the name does: after a power cut the name holds
    // either the old file or the whole new one. The file stays open, and locked, until the
    // rename.
    if (!(error = writeBody(out, bytes, written)))
        error = out.sync();
    if (error) {
        // Closed before removing, because Windows deletes no file that is still open without
        // sharing.
        out.close();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fileError(FileError::Kind::CannotWrite, file, error);
    }
    // A failed rename on POSIX leaves the temporary open, so it is removed and then closed. On
    // Windows replaceFile has already closed it, and close() on a closed file does nothing.
    if ((error = replaceFile(out, temporary, file))) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        out.close();
        return fileError(FileError::Kind::CannotReplace, file, error);
    }
    return std::nullopt;
}

// Only exceptions derived from std::exception are turned into errors. A
// std::filesystem::filesystem_error is a system_error, so it keeps its code.
std::optional<FileError> replaceCaught(const fs::path& file, const FileBytes& bytes) {
    try {
        return replaceSafely(file, bytes);
    } catch (const std::bad_alloc&) {
        return fileError(FileError::Kind::CannotWrite, file,
                         std::make_error_code(std::errc::not_enough_memory));
    } catch (const std::system_error& e) {
        return fileError(FileError::Kind::CannotWrite, file, e.code());
    } catch (const std::exception&) {
        return fileError(FileError::Kind::CannotWrite, file,
                         std::make_error_code(std::errc::io_error));
    }
}

// A failed save never touches the file it would replace, and the message says so: a user told
// only "на диске нет места" fears for the estimate saved before.
std::optional<FileError> replaceGuarded(const fs::path& file, const FileBytes& bytes) {
    std::optional<FileError> failure = replaceCaught(file, bytes);
    if (failure) {
        std::error_code error;
        // The suffix is added only when the target is still there as a regular file. When no old
        // file existed, or its facts cannot be read, the message stays as it is.
        const FileFacts facts = factsOf(file, error);
        if (!error && facts.exists && facts.regular)
            failure->reason += kOldFileKept;
    }
    return failure;
}

} // namespace

// For "a.csv" the name must be exactly 5 + 8 + 16 + 4 = 33 characters: the prefix, lowercase hex
// digits and ".tmp". Uppercase digits or any other length are rejected.
bool isTemporaryOf(const fs::path& file, const fs::path& name) {
    const fs::path::string_type& text = name.native();
    fs::path::string_type prefix = file.filename().native();
    prefix += nativeText(kTemporaryMark);
    const std::size_t length = prefix.size() + kTokenDigits + kTemporaryEnd.size();
    if (text.size() != length || text.compare(0, prefix.size(), prefix) != 0 ||
        text.compare(length - kTemporaryEnd.size(), kTemporaryEnd.size(),
                     nativeText(kTemporaryEnd)) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + kTokenDigits; ++i) {
        const auto c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::optional<FileError> writeFileReplacing(const fs::path& file, std::string_view bytes) {
    // A one-piece producer: it appends the whole view and returns false, so writeBody writes it
    // with a single write call. The lambdas hold only the view, and the bytes outlive it because
    // the save finishes before this call returns.
    return replaceGuarded(file, FileBytes{bytes.size(), [bytes] {
                                              return BytesProducer([bytes](std::string& out) {
                                                  out.append(bytes);
                                                  return false;
                                              });
                                          }});
}

std::optional<FileError> writeFileReplacing(const fs::path& file, const FileBytes& bytes) {
    return replaceGuarded(file, bytes);
}

} // namespace vertix
