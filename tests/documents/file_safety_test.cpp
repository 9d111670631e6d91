// Saving and loading under the conditions that lose data elsewhere: leftover temporary files,
// private permissions, a folder where only the file is writable, FIFOs and devices in place of
// the file, files beyond the load limits, and saves killed at any moment.

#include "documents/document_platform.h"
#include "documents/estimate_file.h"
#include "documents/estimate_file_reader.h"
#include "documents/file_error.h"
#include "documents/file_write.h"

#include "documents_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vertix {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TextTable tableOf(int rows, char fill) {
    TextTable table(';');
    table.addColumn("A", 10, Alignment::Left);
    table.addColumn("B", 10, Alignment::Left);
    for (int i = 0; i < rows; ++i)
        table.addRow({std::to_string(i), std::string(60, fill)});
    return table;
}

std::vector<std::string> temporariesIn(const TempFolder& folder) {
    std::vector<std::string> found;
    for (const std::string& name : folder.names())
        if (isTemporaryOf(folder / "Vertix.vtx", name))
            found.push_back(name);
    return found;
}

// --- temporary names ---------------------------------------------------------------------

TEST(TemporaryFiles, OnlyThisProgramsNamesAreItsTemporaries) {
    const fs::path file = fs::path("folder") / "Vertix.vtx";
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {"Vertix.vtx.vertix-0123456789abcdef.tmp", true},
        {"Vertix.vtx.vertix-0123456789ABCDEF.tmp", false},
        {"Vertix.vtx.vertix-0123456789abcde.tmp", false},
        {"Vertix.vtx.vertix-0123456789abcdef0.tmp", false},
        {"Vertix.vtx.vertix-0123456789abcdeg.tmp", false},
        {"Vertix.vtx.vertix-0123456789abcdef.tmpx", false},
        {"Other.vtx.vertix-0123456789abcdef.tmp", false},
        {"Vertix.vtx.tmp", false},
        {"Vertix.vtx.tmp1", false},
        {"Vertix.vtx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTemporaryOf(file, c.name), c.temporary) << c.name;
}

// A hundred leftovers once made every later save fail; names drawn at random never run out,
// and a stranger's files are never touched.
TEST(TemporaryFiles, SavingNeverRunsOutOfNamesAndSweepsItsOwnLeftovers) {
    TempFolder folder;
    std::set<std::string> strangers{"Vertix.vtx.tmp", "Vertix.vtx.vertix-notours.tmp"};
    for (int i = 1; i < 100; ++i)
        strangers.insert("Vertix.vtx.tmp" + std::to_string(i));
    for (const std::string& name : strangers)
        test::writeBytes(folder / name, "stranger");
    for (const char* leftover :
         {"Vertix.vtx.vertix-0000000000000000.tmp", "Vertix.vtx.vertix-ffffffffffffffff.tmp"})
        test::writeBytes(folder / leftover, "half an estimate");

    const TextTable table = tableOf(3, 'x');
    ASSERT_TRUE(saveEstimate(folder.path(), table).ok());
    EXPECT_EQ(test::readBytes(folder / "Vertix.vtx"), estimateFileText(table));
    EXPECT_TRUE(temporariesIn(folder).empty());
    std::set<std::string> expected = strangers;
    expected.insert("Vertix.vtx");
    const std::vector<std::string> names = folder.names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    for (const std::string& name : strangers)
        EXPECT_EQ(test::readBytes(folder / name), "stranger") << name;
}

#ifndef _WIN32

// A temporary file that a running save holds (and so locks) is not a leftover.
TEST(TemporaryFiles, ATemporaryInUseIsKept) {
    TempFolder folder;
    const fs::path held = folder / "Vertix.vtx.vertix-0123456789abcdef.tmp";
    test::writeBytes(held, "being written");
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(saveEstimate(folder.path(), tableOf(1, 'y')).ok());
    EXPECT_TRUE(fs::exists(held));
    ::close(fd);
    EXPECT_TRUE(saveEstimate(folder.path(), tableOf(1, 'y')).ok());
    EXPECT_FALSE(fs::exists(held));
}

// --- permissions and owner ----------------------------------------------------------------

// The temporary file is private from its first moment when the old file is: the producer
// looks at it while the bytes are being written.
TEST(FilePermissions, TheNewFileHasTheOldModeFromTheStart) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read}) {
        TempFolder folder;
        const fs::path file = folder / "Vertix.vtx";
        test::writeBytes(file, "old");
        fs::permissions(file, mode);
        std::vector<fs::perms> seen;
        const FileBytes bytes{3, [&] {
                                  return BytesProducer([&](std::string& out) {
                                      for (const std::string& name : temporariesIn(folder))
                                          seen.push_back(fs::status(folder / name).permissions());
                                      out += "new";
                                      return false;
                                  });
                              }};
        ASSERT_EQ(writeFileReplacing(file, bytes), std::nullopt);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], mode);
        EXPECT_EQ(fs::status(file).permissions(), mode);
        EXPECT_EQ(test::readBytes(file), "new");
    }
}

TEST(FilePermissions, TheOwnerIsKeptWhereTheProcessMayGiveIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    TempFolder folder;
    const fs::path file = folder / "Vertix.vtx";
    test::writeBytes(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(saveEstimate(folder.path(), tableOf(1, 'z')).ok());
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
}

// Runs check in a child process as an ordinary user (root passes every permission check);
// true when it returned true.
template <class Check> bool asOrdinaryUser(Check check) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Where no temporary file can be made beside it, even a writable file is not written over: a
// save interrupted there would leave the only copy half written. The save is refused and says
// that the old file is as it was.
TEST(NoInPlaceWrite, AWritableFileInAReadOnlyFolderIsKeptAndTheSaveRefused) {
    TempFolder folder;
    const fs::path file = folder / "Vertix.vtx";
    test::writeBytes(file, std::string(5000, 'o'));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read |
                              fs::perms::others_write);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const TextTable table = tableOf(2, 'n');
    EXPECT_TRUE(asOrdinaryUser([&] {
        const SaveResult result = saveEstimate(folder.path(), table);
        return !result.ok() && result.error->kind == FileError::Kind::CannotCreate &&
               result.error->reason == "нет прав доступа; прежний файл не изменен"_w;
    }));
    EXPECT_EQ(test::readBytes(file), std::string(5000, 'o'));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Vertix.vtx"});
}

// --- FIFOs and devices ---------------------------------------------------------------------

// Runs action; if it has not returned within two seconds, opens the FIFO's other end so that
// a reader waiting on it wakes up. Returns how long the action took.
template <class Action>
std::chrono::duration<double> unblocking(const fs::path& fifo, Action action) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread rescue([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(2), [&] { return done; })) {
            const int fd = ::open(fifo.c_str(), O_RDWR);
            if (fd >= 0)
                ::close(fd);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    action();
    const auto took = std::chrono::steady_clock::now() - start;
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    rescue.join();
    return took;
}

TEST(NotAFile, AFifoIsRefusedAtOnceWithARussianReason) {
    TempFolder folder;
    const fs::path fifo = folder / "Vertix.vtx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    LoadResult result{LoadResult::Status::Loaded, std::nullopt, std::nullopt};
    const auto took = unblocking(fifo, [&] { result = loadEstimate(folder.path()); });
    EXPECT_LT(took, std::chrono::seconds(1));
    ASSERT_EQ(result.status, LoadResult::Status::Failed);
    EXPECT_EQ(result.error->kind, FileError::Kind::NotAFile);
    EXPECT_EQ(result.error->reason, "это не обычный файл"_w);
    EXPECT_EQ(result.error->detail, "");

    const fs::path document = folder / documentFileName();
    ASSERT_EQ(::mkfifo(document.c_str(), 0600), 0);
    FolderDocumentWriter writer([&] { return folder.path(); });
    std::optional<FileError> error;
    unblocking(document, [&] { error = writer.write("<html>"); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, FileError::Kind::NotAFile);
    EXPECT_EQ(error->reason, "это не обычный файл"_w);
    EXPECT_EQ(fs::status(document).type(), fs::file_type::fifo);
}

TEST(NotAFile, ALinkToADeviceIsNotRead) {
    TempFolder folder;
    fs::create_symlink("/dev/zero", folder / "Vertix.vtx");
    const LoadResult result = loadEstimate(folder.path());
    ASSERT_EQ(result.status, LoadResult::Status::Failed);
    EXPECT_EQ(result.error->kind, FileError::Kind::NotAFile);
    EXPECT_EQ(result.error->reason, "это не обычный файл"_w);
}

#endif // _WIN32

TEST(NotAFile, AFolderIsNamedForWhatItIs) {
    TempFolder folder;
    fs::create_directory(folder / "Vertix.vtx");
    const LoadResult loaded = loadEstimate(folder.path());
    ASSERT_EQ(loaded.status, LoadResult::Status::Failed);
    EXPECT_EQ(loaded.error->reason, "это не обычный файл"_w);
    const SaveResult saved = saveEstimate(folder.path(), tableOf(1, 'a'));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error->reason, "это не обычный файл"_w);
}

// --- Russian reasons -------------------------------------------------------------------------

TEST(FileErrorReason, CommonSystemErrorsAreRussianAndTheRestKeepTheSystemText) {
    struct Case {
        std::errc code;
        std::string_view reason;
    };
    const Case cases[] = {
        {std::errc::no_such_file_or_directory, "нет такого файла или папки"_w},
        {std::errc::permission_denied, "нет прав доступа"_w},
        {std::errc::operation_not_permitted, "нет прав доступа"_w},
        {std::errc::read_only_file_system, "диск доступен только для чтения"_w},
        {std::errc::no_space_on_device, "на диске нет места"_w},
        {std::errc::is_a_directory, "это папка, а не файл"_w},
        {std::errc::not_a_directory, "часть пути не является папкой"_w},
        {std::errc::device_or_resource_busy, "файл занят другой программой"_w},
        {std::errc::too_many_files_open, "открыто слишком много файлов"_w},
        {std::errc::filename_too_long, "слишком длинное имя"_w},
        {std::errc::io_error, "ошибка ввода-вывода"_w},
        {std::errc::not_enough_memory, "недостаточно памяти"_w},
    };
    for (const Case& c : cases) {
        const FileError error =
            fileError(FileError::Kind::CannotOpen, "f", std::make_error_code(c.code));
        EXPECT_EQ(error.reason, c.reason) << static_cast<int>(c.code);
        EXPECT_EQ(error.detail, "") << static_cast<int>(c.code);
    }
    const std::error_code unusual = std::make_error_code(std::errc::cross_device_link);
    const FileError error = fileError(FileError::Kind::CannotReplace, "f", unusual);
    EXPECT_EQ(error.reason, "системная ошибка "_w.data() + std::to_string(unusual.value()));
    EXPECT_EQ(error.detail, unusual.message());

    for (const auto kind : {FileError::Kind::TooLarge, FileError::Kind::CannotEnterFolder})
        EXPECT_FALSE(describe(kind).empty());
}

// --- bounded loads ---------------------------------------------------------------------------

std::string headerOf(std::size_t columns) {
    std::string header;
    for (std::size_t c = 0; c < columns; ++c)
        header += "C" + std::to_string(c) + ";";
    return header + "\r\n";
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

TEST(BoundedLoad, FilesBeyondTheLimitsAreRefusedWhole) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string_view> reason; // none: the file loads
    };
    const std::string longLine(kMaxEstimateLineBytes, 'x');
    const std::string semicolons(kMaxEstimateLineBytes - 1, ';');
    const Case cases[] = {
        {"256 columns", headerOf(256) + "1\r\n", std::nullopt},
        {"257 columns", headerOf(257) + "1\r\n", "в файле больше 256 столбцов"_w},
        {"a line of 1 MiB", "A;\r\n" + longLine + "\r\n", std::nullopt},
        {"a line of 1 MiB and a byte", "A;\r\n" + longLine + "y\r\n",
         "в файле есть строка длиннее 1 МБ"_w},
        {"a last line of 1 MiB and a byte, no line break", "A;\r\n" + longLine + "y",
         "в файле есть строка длиннее 1 МБ"_w},
        {"2 Mi cells", "A;\r\n" + semicolons + "\r\n" + semicolons + "\r\n", std::nullopt},
        {"2 Mi cells and one more", "A;\r\n" + semicolons + "\r\n" + semicolons + "\r\n\r\n",
         "в файле больше 2 097 152 ячеек"_w},
        {"2 Mi cells and one more on a last line without a line break",
         "A;\r\n" + semicolons + "\r\n" + semicolons + "\r\nx", "в файле больше 2 097 152 ячеек"_w},
        // Every row is shown, saved and printed with a cell per column: 256 columns of empty
        // rows count 256 cells a row.
        {"256 columns of 8192 empty rows", headerOf(256) + repeated("\r\n", 8192), std::nullopt},
        {"256 columns of 8193 empty rows", headerOf(256) + repeated("\r\n", 8193),
         "в файле больше 2 097 152 ячеек"_w},
        {"257 columns on a header without a line break",
         headerOf(257).substr(0, headerOf(257).size() - 2), "в файле больше 256 столбцов"_w},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        test::writeBytes(folder / "Vertix.vtx", c.bytes);
        const LoadResult result = loadEstimate(folder.path());
        if (!c.reason) {
            EXPECT_EQ(result.status, LoadResult::Status::Loaded) << c.name;
            continue;
        }
        ASSERT_EQ(result.status, LoadResult::Status::Failed) << c.name;
        EXPECT_FALSE(result.contents.has_value()) << c.name;
        EXPECT_EQ(result.error->kind, FileError::Kind::TooLarge) << c.name;
        EXPECT_EQ(result.error->reason, *c.reason) << c.name;
    }
}

TEST(BoundedLoad, AFileOfMoreThan64MiBIsNotRead) {
    TempFolder folder;
    const fs::path file = folder / "Vertix.vtx";
    test::writeBytes(file, "A;\r\n");
    // Sparse: no disk space is used for the length.
    fs::resize_file(file, kMaxEstimateFileBytes + 1);
    const LoadResult result = loadEstimate(folder.path());
    ASSERT_EQ(result.status, LoadResult::Status::Failed);
    EXPECT_EQ(result.error->kind, FileError::Kind::TooLarge);
    EXPECT_EQ(result.error->reason, "файл больше 64 МБ"_w);

    // A file that grows while it is read is stopped by the reader's own count, also after a
    // NUL has ended its text.
    EstimateFileReader reader(estimateFileLimits());
    reader.feed(std::string_view("A;\r\n\0\r", 6));
    const std::string piece(1 << 20, 'x');
    for (int i = 0; i < 65 && !reader.exceeded(); ++i)
        reader.feed(piece);
    EXPECT_EQ(reader.exceeded(), FileRule::FileTooLarge);
}

// A header of very many columns once made every row reserve a cell per column.
TEST(BoundedLoad, ARowReservesOnlyTheCellsItHas) {
    const EstimateFileContents wide = parseEstimateFile(headerOf(100000) + "x\r\ny;z\r\n");
    ASSERT_EQ(wide.table.columnCount(), 100000u);
    EXPECT_EQ(wide.table.row(0).capacity(), 1u);
    EXPECT_EQ(wide.table.row(1).capacity(), 2u);
}

#ifndef _WIN32

// --- saves killed at any moment ---------------------------------------------------------------

// Saving in a child process killed at a random moment leaves "Vertix.vtx" either the whole
// old file or the whole new one; the next save sweeps whatever temporary the killed one left.
TEST(KilledSave, TheFileIsAlwaysTheOldOrTheNewOneWhole) {
    TempFolder folder;
    const fs::path file = folder / "Vertix.vtx";
    const TextTable tables[] = {tableOf(30000, 'a'), tableOf(20000, 'b')};
    const std::string texts[] = {estimateFileText(tables[0]), estimateFileText(tables[1])};

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(saveEstimate(folder.path(), tables[0]).ok());
    const auto once = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);

    std::mt19937 random(15);
    std::uniform_int_distribution<long> delay(0, 2 * once.count() + 2000);
    int current = 0;
    int leftovers = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const int next = 1 - current;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(saveEstimate(folder.path(), tables[next]).ok() ? 0 : 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const std::string bytes = test::readBytes(file);
        ASSERT_TRUE(bytes == texts[0] || bytes == texts[1])
            << "trial " << trial << ": " << bytes.size() << " bytes";
        current = bytes == texts[0] ? 0 : 1;
        leftovers += static_cast<int>(temporariesIn(folder).size());

        const int mine = trial % 2;
        ASSERT_TRUE(saveEstimate(folder.path(), tables[mine]).ok()) << trial;
        ASSERT_EQ(folder.names(), std::vector<std::string>{"Vertix.vtx"}) << trial;
        ASSERT_EQ(test::readBytes(file), texts[mine]) << trial;
        current = mine;
    }
    // The kills must have hit saves in the middle, or the test proves nothing.
    EXPECT_GT(leftovers, 0);
}

// --- a full disk -------------------------------------------------------------------------

// A small file system of its own, mounted for the test (root only): tmpfs, which reserves
// room, and ext2, which cannot, so that a write runs into the full disk midway.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& type, std::string& whyNot) {
        m_base =
            fs::temp_directory_path() / ("vertix-full-" + type + "-" + std::to_string(::getpid()));
        m_mount = m_base / "mount";
        fs::create_directories(m_mount);
        if (::geteuid() != 0) {
            whyNot = "mounting a file system needs root";
            return;
        }
        std::string command;
        if (type == "tmpfs") {
            command = "mount -t tmpfs -o size=1m tmpfs '" + m_mount.string() + "'";
        } else {
            const fs::path image = m_base / "image";
            command = "truncate -s 2M '" + image.string() + "' && mkfs.ext2 -q -F -m 0 '" +
                      image.string() + "' && mount -o loop '" + image.string() + "' '" +
                      m_mount.string() + "'";
        }
        command += " > /dev/null 2>&1";
        m_mounted = std::system(command.c_str()) == 0;
        if (!m_mounted)
            whyNot = "this machine does not let the test mount " + type + " (" + command + ")";
    }
    ~SmallFileSystem() {
        if (m_mounted)
            (void)std::system(("umount '" + m_mount.string() + "' > /dev/null 2>&1").c_str());
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }
    const fs::path& folder() const { return m_mount; }

    // Fills the disk with a file of its own until about room bytes are left.
    void leaveRoom(std::uintmax_t room) const {
        const fs::path filler = m_mount / "filler";
        std::ofstream out(filler, std::ios::binary | std::ios::app);
        const std::string block(4096, 'f');
        while (fs::space(m_mount).free > room + block.size() && out.write(block.data(), 4096))
            out.flush();
    }

private:
    fs::path m_base;
    fs::path m_mount;
    bool m_mounted = false;
};

class FullDisk : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_TEST_SUITE_P(FileSystems, FullDisk, ::testing::Values("tmpfs", "ext2"),
                         [](const auto& info) { return info.param; });

// A 3000-row estimate, 16 KB left, and 600 rows more: the save is refused with "на диске нет
// места", the old file whole. Killed at any moment of such a save, the old file stays whole
// too, and the next save sweeps what the killed one left.
TEST_P(FullDisk, TheOldFileStaysWholeAndTheMessageSaysSo) {
    std::string whyNot;
    const SmallFileSystem disk(GetParam(), whyNot);
    if (!whyNot.empty())
        GTEST_SKIP() << whyNot;
    const fs::path file = disk.folder() / "Vertix.vtx";
    ASSERT_TRUE(saveEstimate(disk.folder(), tableOf(3000, 'o')).ok());
    const std::string old = test::readBytes(file);
    disk.leaveRoom(16 * 1024);
    const TextTable larger = tableOf(3600, 'n');

    const SaveResult result = saveEstimate(disk.folder(), larger);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->reason, "на диске нет места; прежний файл не изменен"_w);
    EXPECT_EQ(test::readBytes(file), old);

    std::mt19937 random(25);
    std::uniform_int_distribution<int> delay(0, 3000);
    for (int trial = 0; trial < 100; ++trial) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(saveEstimate(disk.folder(), larger).ok() ? 0 : 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(test::readBytes(file), old) << "trial " << trial;
    }
    EXPECT_FALSE(saveEstimate(disk.folder(), larger).ok());
    EXPECT_EQ(test::readBytes(file), old);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.folder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // ext2 has its own "lost+found".
    std::erase(names, "lost+found");
    EXPECT_EQ(names, (std::vector<std::string>{"Vertix.vtx", "filler"}));
}

// --- saves that race ---------------------------------------------------------------------

// Two programs saving into one folder (two windows, a second instance) each sweep the other's
// temporaries; a temporary is passed by from its creation to its rename, so no save fails and
// every save leaves one program's whole estimate. In memory where possible: the race is in the
// folder, not in the disk.
TEST(RacingSaves, TwoSaversInOneFolderNeverTakeEachOthersTemporary) {
    const TempFolder folder(fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::temp_directory_path());
    const TextTable tables[] = {tableOf(3, 'p'), tableOf(5, 'c')};
    const std::string texts[] = {estimateFileText(tables[0]), estimateFileText(tables[1])};
    constexpr int kSavesEach = 5000;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const int mine = child == 0 ? 1 : 0;
    int failures = 0;
    std::string firstFailure;
    for (int i = 0; i < kSavesEach; ++i) {
        const SaveResult result = saveEstimate(folder.path(), tables[mine]);
        if (!result.ok() && failures++ == 0)
            firstFailure = result.error->reason;
    }
    if (child == 0)
        ::_exit(std::min(failures, 100));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(failures, 0) << firstFailure;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failures of the other saver";
    const std::string bytes = test::readBytes(folder / "Vertix.vtx");
    EXPECT_TRUE(bytes == texts[0] || bytes == texts[1]);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Vertix.vtx"});
}

#endif // _WIN32

} // namespace
} // namespace vertix
