// The estimate file and the document on the file system as Windows treats it: names in Cyrillic,
// bytes that a text-mode stream would change, replacing a file that exists, and files that
// another program holds open. The same tests run on Linux, where the last ones expect what
// POSIX allows.

#include "common/cp1251.h"
#include "documents/document_platform.h"
#include "documents/estimate_file.h"
#include "documents_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vertix {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// A name as the user reads it, whatever the system's narrow code page.
std::string utf8(const fs::path& path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

std::vector<std::string> utf8Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// A file kept open for reading by someone else while the program works: a viewer that lets
// others read and write it, or a word processor that lets others only read it (Windows refuses
// a rename over it then). On Windows the share mode of the holder's handle decides, whichever
// process holds it; POSIX has no share modes, so there the file is simply open.
class HeldOpen {
public:
    enum class Sharing { ReadWrite, ReadOnly };

    HeldOpen(const fs::path& file, Sharing sharing) {
#ifdef _WIN32
        const DWORD share =
            sharing == Sharing::ReadWrite ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
        m_handle = CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        (void)sharing;
        m_stream.open(file, std::ios::binary);
#endif
    }
    ~HeldOpen() {
#ifdef _WIN32
        if (isOpen())
            CloseHandle(m_handle);
#endif
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    bool isOpen() const {
#ifdef _WIN32
        return m_handle != INVALID_HANDLE_VALUE;
#else
        return m_stream.is_open();
#endif
    }

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    std::ifstream m_stream;
#endif
};

std::vector<std::string> cellsOf(const TextTable& table) {
    std::vector<std::string> cells;
    for (std::size_t r = 0; r < table.rowCount(); ++r)
        for (const std::string& cell : table.row(r))
            cells.push_back(cell);
    return cells;
}

TEST(PlatformFiles, CyrillicFolderAndFileNames) {
    TempFolder temp;
    const fs::path folder = temp / fs::path(u8"Сметы 2026");
    fs::create_directory(folder);
    test::PricedEstimate e;
    e.add(0, 0);

    ASSERT_TRUE(saveEstimate(folder, e.table().table()).ok());
    FolderDocumentWriter writer([&folder] { return folder; });
    EXPECT_EQ(writer.write("<html></html>"), std::nullopt);

    EXPECT_EQ(utf8Names(temp.path()), std::vector<std::string>{"Сметы 2026"});
    EXPECT_EQ(utf8Names(folder), (std::vector<std::string>{"Vertix.vtx", "Отчет.doc"}));
    EXPECT_EQ(test::readBytes(folder / fs::path(u8"Отчет.doc")), "<html></html>");
    const LoadResult loaded = loadEstimate(folder);
    ASSERT_EQ(loaded.status, LoadResult::Status::Loaded);
    EXPECT_EQ(estimateFileText(loaded.contents->table), estimateFileText(e.table().table()));
}

// CR LF, a lone CR, a lone LF and Ctrl-Z (the end of a text-mode file on Windows) go to and
// from the disk byte for byte: the file layer never works in text mode.
TEST(PlatformFiles, LineBreaksAndControlBytesPassUnchanged) {
    TempFolder folder;
    const std::string bytes = "A;\r\nx\ny\r\n1\r2\r\na\x1A"
                              "b\r\nlast";
    test::writeBytes(estimateFilePath(folder.path()), bytes);
    const LoadResult loaded = loadEstimate(folder.path());
    ASSERT_EQ(loaded.status, LoadResult::Status::Loaded);
    EXPECT_EQ(cellsOf(loaded.contents->table), (std::vector<std::string>{"x\ny", "1", "2",
                                                                         "a\x1A"
                                                                         "b",
                                                                         "last"}));

    ASSERT_TRUE(saveEstimate(folder.path(), loaded.contents->table).ok());
    EXPECT_EQ(test::readBytes(estimateFilePath(folder.path())),
              "A=150==0;\r\nx\ny\r\n1\r\n2\r\na\x1A"
              "b\r\nlast\r\n");
}

TEST(PlatformFiles, SaveAndPrintReplaceExistingFiles) {
    TempFolder folder;
    test::writeBytes(folder / "Vertix.vtx", "old estimate");
    test::writeBytes(folder / documentFileName(), "old document");
    test::PricedEstimate e;
    FolderDocumentWriter writer([&folder] { return folder.path(); });
    // Twice, so the second save replaces the file the first one made.
    for (int round = 0; round < 2; ++round) {
        e.add(0, round);
        ASSERT_TRUE(saveEstimate(folder.path(), e.table().table()).ok()) << round;
        EXPECT_EQ(writer.write("document " + std::to_string(round)), std::nullopt);
        EXPECT_EQ(test::readBytes(folder / "Vertix.vtx"), estimateFileText(e.table().table()));
        EXPECT_EQ(test::readBytes(folder / documentFileName()),
                  "document " + std::to_string(round));
        EXPECT_EQ(utf8Names(folder.path()), (std::vector<std::string>{"Vertix.vtx", "Отчет.doc"}));
    }
}

TEST(PlatformFiles, LoadsAnEstimateAnotherProgramHasOpen) {
    TempFolder folder;
    test::PricedEstimate e;
    e.add(0, 0);
    ASSERT_TRUE(saveEstimate(folder.path(), e.table().table()).ok());
    for (const auto sharing : {HeldOpen::Sharing::ReadWrite, HeldOpen::Sharing::ReadOnly}) {
        const HeldOpen viewer(estimateFilePath(folder.path()), sharing);
        ASSERT_TRUE(viewer.isOpen());
        const LoadResult loaded = loadEstimate(folder.path());
        ASSERT_EQ(loaded.status, LoadResult::Status::Loaded);
        EXPECT_EQ(estimateFileText(loaded.contents->table), estimateFileText(e.table().table()));
    }
}

// The document is still open in the word processor when the user prints again. Windows keeps
// a file that is open without delete sharing in place: the print says why it failed and leaves
// the open document and the folder as they were. POSIX replaces the name; the reader keeps the
// old bytes.
TEST(PlatformFiles, PrintOverADocumentTheWordProcessorHasOpen) {
    TempFolder folder;
    test::writeBytes(folder / documentFileName(), "old document");
    FolderDocumentWriter writer([&folder] { return folder.path(); });
    const HeldOpen wordProcessor(folder / documentFileName(), HeldOpen::Sharing::ReadOnly);
    ASSERT_TRUE(wordProcessor.isOpen());

    const std::optional<FileError> error = writer.write("new document");
#ifdef _WIN32
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file, folder / documentFileName());
    EXPECT_EQ(test::readBytes(folder / documentFileName()), "old document");
#else
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(test::readBytes(folder / documentFileName()), "new document");
#endif
    EXPECT_EQ(utf8Names(folder.path()), std::vector<std::string>{"Отчет.doc"});
}

} // namespace
} // namespace vertix
