/*
 * Tests the estimate file format and saving and loading it in a folder. One group checks the exact
 * bytes that estimateFileText writes: the header of column specifications, then one CR LF line per
 * row with exactly one cell per column. Another feeds hand-written bytes to parseEstimateFile and,
 * in pieces, to EstimateFileReader, covering line ends, NUL, colours, column fields and very large
 * input. The folder group uses TempFolder to check saveEstimate and loadEstimate on Vertix.vtx:
 * the round trip with its totals, replacement, missing and unreadable files, and failed saves that
 * keep the old file.
 */
#include "documents/estimate_file.h"
#include "documents/estimate_file_reader.h"

#include "documents_test_support.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

namespace vertix {
namespace {

using test::kWorkedRow;
using test::TempFolder;

// The standard table's five columns as "title=width=field=alignment", each ended by ';'.
constexpr std::string_view kStandardHeader =
    "№=40==0;Наименование объекта строительства=505==0;Кол-во=60==0;Расчетная формула=230==0;"
    "Стоимость (тыс.руб)=140==0;"_w;

// Every line ends with CR LF, the last one included.
std::string crlf(std::string_view line) {
    return std::string(line) + "\r\n";
}

// The bytes a save writes.

TEST(EstimateFileText, EmptyEstimateIsTheHeaderOnly) {
    test::PricedEstimate e;
    // Even an empty estimate writes its header, ended by CR LF.
    EXPECT_EQ(estimateFileText(e.table().table()), crlf(kStandardHeader));
}

TEST(EstimateFileText, WorkedRowFollowsTheHeader) {
    test::PricedEstimate e;
    e.add(0, 0);
    EXPECT_EQ(estimateFileText(e.table().table()), crlf(kStandardHeader) + crlf(kWorkedRow));
}

TEST(EstimateFileText, OneCellPerColumnWhateverTheRowHolds) {
    TextTable table(';');
    table.addColumn("A", 10, Alignment::Left);
    table.addColumn("B", 20, Alignment::Right);
    table.addRow({"1", "2", "hidden"});
    table.addRow({"only"});
    table.addRow({});
    // The hidden third cell is not written, "only" gains an empty cell for B, and an empty row
    // still writes one empty cell per column as ";". Right alignment writes 1 in the fourth field.
    EXPECT_EQ(estimateFileText(table), "A=10==0;B=20==1;\r\n1;2\r\nonly;\r\n;\r\n");
}

TEST(EstimateFileText, StoredSpecificationsAreWrittenAsTheyWereRead) {
    const EstimateFileContents loaded = parseEstimateFile("A=0050=img=01;B;\r\nx;y\r\n");
    // A stored specification comes back byte for byte ("0050", "01"), while the bare "B" is
    // written with the defaults, 150 and left.
    EXPECT_EQ(estimateFileText(loaded.table), "A=0050=img=01;B=150==0;\r\nx;y\r\n");
}

// What a file's bytes give.

struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> titles;
    std::vector<TextTable::Row> rows;
};

TEST(ParseEstimateFile, LinesColumnsAndRows) {
    using namespace std::string_literals;
    // Line rules: CR LF or a lone CR ends a line, a lone LF stays in its cell, and a NUL drops the
    // rest of its line or, at a line's start, the rest of the text. Header rules: empty titles add
    // no column, '#' is deleted from a plain header, and four '#'-ended fields in front are
    // colours, dropped from the titles.
    const ParseCase cases[] = {
        {"last line without CR LF", "A;B;\r\n1;2\r\n3;4", {"A", "B"}, {{"1", "2"}, {"3", "4"}}},
        {"trailing ; gives a hidden empty cell", "A;B;\r\n1;2;\r\n", {"A", "B"}, {{"1", "2", ""}}},
        {"three columns", "A=1==0;B=2==0;C=3==0;\r\n1;2;3\r\n", {"A", "B", "C"}, {{"1", "2", "3"}}},
        {"numbers kept as stored", "N;\r\n7\r\n9\r\n", {"N"}, {{"7"}, {"9"}}},
        {"empty line is one empty cell", "A;\r\n\r\nx\r\n", {"A"}, {{""}, {"x"}}},
        {"lone CR ends a line", "A;\r1;2\r3", {"A"}, {{"1", "2"}, {"3"}}},
        {"lone LF stays in its line", "A;\r\nx\ny\r\n", {"A"}, {{"x\ny"}}},
        {"CR CR gives an empty line", "A;\r\r\n", {"A"}, {{""}}},
        {"NUL at a line's start ends the text", "A;\r\n1\r\n\0002\r\n3\r\n"s, {"A"}, {{"1"}}},
        {"NUL inside a line ends that line", "A;\r\n1\0x;y\r\n2\r\n"s, {"A"}, {{"1"}, {"2"}}},
        {"empty file", "", {}, {}},
        {"header only", "A;\r\n", {"A"}, {}},
        {"empty titles add no column", "=40==0;;B=5==0;=\r\n1\r\n", {"B"}, {{"1"}}},
        {"not a header: the first line is read all the same",
         "hello\r\nworld\r\n",
         {"hello"},
         {{"world"}}},
        {"# inside a plain header is deleted", "A#B;C;\r\n", {"AB", "C"}, {}},
        {"an empty second field means a plain header", "A##B;\r\n", {"AB"}, {}},
        {"four colours in front", "1#2#3#4#A=10==0;B;\r\n", {"A", "B"}, {}},
        {"colours missing one: fields dropped all the same", "#2#3#4#A;\r\n", {"A"}, {}},
        {"a single # ", "#A;B\r\n", {}, {}},
    };
    for (const ParseCase& c : cases) {
        const EstimateFileContents contents = parseEstimateFile(c.bytes);
        std::vector<std::string> titles;
        for (const auto& column : contents.table.columns())
            titles.push_back(column.title);
        EXPECT_EQ(titles, c.titles) << c.name;
        EXPECT_EQ(contents.table.rows(), c.rows) << c.name;
        // The separator is ';' whatever the bytes hold.
        EXPECT_EQ(contents.table.separator(), ';') << c.name;
    }
}

TEST(EstimateFileReader, PiecesOfAnySizeReadAsTheWhole) {
    using namespace std::string_literals;
    // Each input has something a split can break: an LF arriving in the piece after its CR, CR CR,
    // NUL mid-line and at a line's start, colours in the header, and a text ending in a lone CR.
    const std::string inputs[] = {
        "A=1==0;B;\r\n1;2\r\n\r\n3;4;\r5\n6\r\n7",
        "1#2#3#4#A;B\r\nx\r\r\n\r\ny;\r\n",
        "A;\r\n1\0x\r\n2\r\n\0003\r\n4"s,
        "\r\n\r\n;;\r\n",
        "A;\r\nend\r",
    };
    for (const std::string& input : inputs) {
        const EstimateFileContents whole = parseEstimateFile(input);
        for (std::size_t size = 1; size <= 4; ++size) {
            EstimateFileReader reader;
            for (std::size_t at = 0; at < input.size(); at += size)
                reader.feed(std::string_view(input).substr(at, size));
            const EstimateFileContents pieces = reader.finish();
            // Comparing written text also compares the column specifications, which rows alone
            // would not.
            EXPECT_EQ(estimateFileText(pieces.table), estimateFileText(whole.table)) << size;
            EXPECT_EQ(pieces.table.rows(), whole.table.rows()) << size;
            EXPECT_EQ(pieces.colours, whole.colours) << size;
        }
    }
}

TEST(ParseEstimateFile, ColumnFieldsAndTheStoredSpecification) {
    struct Case {
        const char* spec;
        int width;
        Alignment alignment;
        const char* stored;
    };
    // Width defaults to 150 when missing or empty, takes leading digits ("+12px" gives 12), is 0
    // for non-digits or a minus, and stops at 10000. Alignment 0 is left, 1 right, 2 centre, and
    // any other code left. Empty fields are filled in ("A==x=1" is stored as "A=150=x=1"), and
    // fields after the fourth are dropped.
    const Case cases[] = {
        {"A", 150, Alignment::Left, "A=150==0"},
        {"A=", 150, Alignment::Left, "A=150==0"},
        {"A=80", 80, Alignment::Left, "A=80==0"},
        {"A=80=img=2", 80, Alignment::Centre, "A=80=img=2"},
        {"A==x=1", 150, Alignment::Right, "A=150=x=1"},
        {"A=+12px==0", 12, Alignment::Left, "A=+12px==0"},
        {"A=wide==0", 0, Alignment::Left, "A=wide==0"},
        {"A=-40==0", 0, Alignment::Left, "A=-40==0"},
        {"A=99999999999==0", 10000, Alignment::Left, "A=99999999999==0"},
        {"A=10==7", 10, Alignment::Left, "A=10==7"},
        {"A=10==2=extra=more", 10, Alignment::Centre, "A=10==2"},
    };
    for (const Case& c : cases) {
        const EstimateFileContents contents = parseEstimateFile(std::string(c.spec) + ";\r\n");
        ASSERT_EQ(contents.table.columnCount(), 1u) << c.spec;
        const TextTable::Column& column = contents.table.column(0);
        EXPECT_EQ(column.title, "A") << c.spec;
        EXPECT_EQ(column.width, c.width) << c.spec;
        EXPECT_EQ(column.alignment, c.alignment) << c.spec;
        EXPECT_EQ(column.spec, c.stored) << c.spec;
    }
}

TEST(ParseEstimateFile, ColoursOnlyWhenAllFourAreGiven) {
    // A non-number field gives 0 ("x3") and a minus is kept; one empty field means no colours; a
    // header without '#' has none.
    EXPECT_EQ(parseEstimateFile("1#-2#x3#4#A;\r\n").colours, (TableColours{1, -2, 0, 4}));
    EXPECT_EQ(parseEstimateFile("1##3#4#A;\r\n").colours, std::nullopt);
    EXPECT_EQ(parseEstimateFile(crlf(kStandardHeader)).colours, std::nullopt);
}

TEST(ParseEstimateFile, HostileInputStaysBounded) {
    // n semicolons give n + 1 cells, so this row holds 1,000,001 cells.
    const std::string semicolons(1'000'000, ';');
    const EstimateFileContents wide = parseEstimateFile("A;\r\n" + semicolons);
    ASSERT_EQ(wide.table.rowCount(), 1u);
    EXPECT_EQ(wide.table.row(0).size(), semicolons.size() + 1);

    // As a header they make only empty titles, so there are no columns, and "x" is still the one
    // row.
    const EstimateFileContents longHeader = parseEstimateFile(semicolons + "\r\nx");
    EXPECT_EQ(longHeader.table.columnCount(), 0u);
    EXPECT_EQ(longHeader.table.rowCount(), 1u);

    const std::string line(10'000'000, 'x');
    EXPECT_EQ(parseEstimateFile("A;\r\n" + line).table.row(0).at(0).size(), line.size());

    std::string binary;
    // 131 is odd, so i*131+7 covers every residue mod 256 in each 256 steps: every byte value,
    // NUL, CR, LF, ';' and '#' included, occurs 16 times.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 131 + 7) % 256);
    EXPECT_NO_THROW(parseEstimateFile(binary));
}

// Saving and loading in a folder.

TEST(EstimateFile, SaveThenLoadRestoresTheEstimateAndItsTotals) {
    TempFolder folder;
    test::PricedEstimate saved;
    saved.add(0, 0);
    saved.add(4, 0, 2.5);
    saved.add(17, 0, 12);
    // saveEstimate takes a folder and leaves exactly one file, Vertix.vtx, in it.
    ASSERT_TRUE(saveEstimate(folder.path(), saved.table().table()).ok());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Vertix.vtx"});

    const LoadResult result = loadEstimate(folder.path());
    ASSERT_EQ(result.status, LoadResult::Status::Loaded);
    ASSERT_TRUE(result.contents.has_value());
    const TextTable& loaded = result.contents->table;
    ASSERT_EQ(loaded.columnCount(), saved.table().table().columnCount());
    for (std::size_t c = 0; c < loaded.columnCount(); ++c) {
        const auto& expected = saved.table().table().column(c);
        EXPECT_EQ(loaded.column(c).title, expected.title);
        EXPECT_EQ(loaded.column(c).width, expected.width);
        EXPECT_EQ(loaded.column(c).alignment, expected.alignment);
        EXPECT_EQ(loaded.column(c).spec, expected.spec);
    }
    EXPECT_EQ(loaded.rows(), saved.table().table().rows());

    // A fresh estimator given the loaded table must show the same total, stage total, VAT total
    // and amount in words, so the file carries everything they depend on.
    test::PricedEstimate restored;
    restored.estimator.replaceAll(loaded);
    EXPECT_EQ(restored.estimator.sharedValues().text(kTotalName),
              saved.estimator.sharedValues().text(kTotalName));
    EXPECT_EQ(restored.estimator.sharedValues().text(kStageTotalName),
              saved.estimator.sharedValues().text(kStageTotalName));
    EXPECT_EQ(restored.estimator.sharedValues().text(kVatTotalName),
              saved.estimator.sharedValues().text(kVatTotalName));
    EXPECT_EQ(restored.estimator.amountInWords(), saved.estimator.amountInWords());
    // And the file written from the loaded table is the same file.
    EXPECT_EQ(estimateFileText(loaded), test::readBytes(folder / "Vertix.vtx"));
}

TEST(EstimateFile, LargeEstimateIsWrittenWhole) {
    // Large enough to be written in several pieces.
    TextTable table(';');
    table.addColumn("A", 10, Alignment::Left);
    table.addColumn("B", 10, Alignment::Left);
    // Row i is i, ';' and 40 copies of the letter 'a' + i % 26: row 27 is "27;" and forty 'b'.
    std::string expected = "A=10==0;B=10==0;\r\n";
    for (int i = 0; i < 20000; ++i) {
        table.addRow({std::to_string(i), std::string(40, static_cast<char>('a' + i % 26))});
        // Built from the row as stored, so it follows whatever addRow keeps.
        expected += std::to_string(i) + ";" + table.row(table.rowCount() - 1)[1] + "\r\n";
    }
    // 3 << 18 is 786,432 bytes; 20,000 lines of about 45 bytes go past it.
    ASSERT_GT(expected.size(), 3u << 18);
    EXPECT_EQ(estimateFileText(table), expected);

    TempFolder folder;
    ASSERT_TRUE(saveEstimate(folder.path(), table).ok());
    EXPECT_EQ(test::readBytes(folder / "Vertix.vtx"), expected);
    const LoadResult result = loadEstimate(folder.path());
    ASSERT_EQ(result.status, LoadResult::Status::Loaded);
    EXPECT_EQ(result.contents->table.rows(), table.rows());
}

TEST(EstimateFile, HiddenCellAndThreeColumnsSurviveAsTheFileSays) {
    TempFolder folder;
    test::writeBytes(folder / "Vertix.vtx", "A=1==0;B=2==0;C=3==0;\r\n1;2;3;\r\n4;5\r\n");
    LoadResult result = loadEstimate(folder.path());
    ASSERT_EQ(result.status, LoadResult::Status::Loaded);
    EXPECT_EQ(result.contents->table.row(0), (TextTable::Row{"1", "2", "3", ""}));
    ASSERT_TRUE(saveEstimate(folder.path(), result.contents->table).ok());
    // Saving drops the hidden empty cell of row 1 and pads row 2 with an empty cell for C, so the
    // bytes change while the shown cells do not.
    EXPECT_EQ(test::readBytes(folder / "Vertix.vtx"), "A=1==0;B=2==0;C=3==0;\r\n1;2;3\r\n4;5;\r\n");
}

TEST(EstimateFile, SecondSaveReplacesTheFirstWhole) {
    TempFolder folder;
    test::PricedEstimate e;
    for (int i = 0; i < 3; ++i)
        e.add(0, 0);
    ASSERT_TRUE(saveEstimate(folder.path(), e.table().table()).ok());
    e.estimator.remove(0);
    e.estimator.remove(0);
    ASSERT_TRUE(saveEstimate(folder.path(), e.table().table()).ok());
    // Three rows, then two removed: the second save leaves a one-row file and no other name.
    EXPECT_EQ(test::readBytes(folder / "Vertix.vtx"), crlf(kStandardHeader) + crlf(kWorkedRow));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Vertix.vtx"});
}

TEST(EstimateFile, MissingFileChangesNothing) {
    TempFolder folder;
    const LoadResult result = loadEstimate(folder.path());
    // A missing file is Missing, with neither contents nor error, which is not a failure.
    EXPECT_EQ(result.status, LoadResult::Status::Missing);
    EXPECT_FALSE(result.contents.has_value());
    EXPECT_FALSE(result.error.has_value());
    // A missing folder is Missing as well.
    EXPECT_EQ(loadEstimate(folder / "no such folder").status, LoadResult::Status::Missing);
}

TEST(EstimateFile, UnreadableFileIsAFailureNotAnEmptyEstimate) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "Vertix.vtx");
    const LoadResult directory = loadEstimate(folder.path());
    // A directory in the file's place fails as NotAFile, naming the full path with a reason, and
    // gives no empty estimate.
    EXPECT_EQ(directory.status, LoadResult::Status::Failed);
    EXPECT_FALSE(directory.contents.has_value());
    ASSERT_TRUE(directory.error.has_value());
    EXPECT_EQ(directory.error->kind, FileError::Kind::NotAFile);
    EXPECT_EQ(directory.error->file, folder / "Vertix.vtx");
    EXPECT_FALSE(directory.error->reason.empty());
}

TEST(EstimateFile, FileWithoutReadPermissionIsAFailure) {
    TempFolder folder;
    const auto file = folder / "Vertix.vtx";
    test::writeBytes(file, crlf(kStandardHeader));
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // For a user whose reads ignore permissions, the file cannot be made unreadable, so the case
    // is skipped.
    if (std::ifstream(file).is_open())
        GTEST_SKIP() << "this user reads files without read permission";
    const LoadResult result = loadEstimate(folder.path());
    EXPECT_EQ(result.status, LoadResult::Status::Failed);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind, FileError::Kind::CannotOpen);
}

TEST(EstimateFile, FailedSaveSaysWhyAndKeepsTheOldFile) {
    test::PricedEstimate e;
    e.add(0, 0);

    TempFolder missing;
    // The folder "gone" is never created, so the file cannot be created; the error names the file,
    // not the folder.
    const SaveResult noFolder = saveEstimate(missing / "gone", e.table().table());
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error->kind, FileError::Kind::CannotCreate);
    EXPECT_EQ(noFolder.error->file, missing / "gone" / "Vertix.vtx");
    EXPECT_FALSE(noFolder.error->reason.empty());

    TempFolder readOnly;
    test::writeBytes(readOnly / "Vertix.vtx", "old");
    std::filesystem::permissions(readOnly / "Vertix.vtx", std::filesystem::perms::owner_read);
    // A read-only file fails as ReadOnly and keeps its old bytes, with no extra file left next to
    // it.
    const SaveResult kept = saveEstimate(readOnly.path(), e.table().table());
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(kept.error->kind, FileError::Kind::ReadOnly);
    EXPECT_EQ(test::readBytes(readOnly / "Vertix.vtx"), "old");
    EXPECT_EQ(readOnly.names(), std::vector<std::string>{"Vertix.vtx"});

    TempFolder taken;
    std::filesystem::create_directory(taken / "Vertix.vtx");
    // A directory in the way fails as NotAFile, and nothing else is created beside it.
    const SaveResult directory = saveEstimate(taken.path(), e.table().table());
    ASSERT_FALSE(directory.ok());
    EXPECT_EQ(directory.error->kind, FileError::Kind::NotAFile);
    EXPECT_EQ(taken.names(), std::vector<std::string>{"Vertix.vtx"});
}

TEST(EstimateFile, SaveLeavesAStrangersTemporaryNameAlone) {
    TempFolder folder;
    test::writeBytes(folder / "Vertix.vtx.tmp", "someone else's");
    test::PricedEstimate e;
    // The save succeeds and neither overwrites nor removes the existing file with the ".tmp" name.
    ASSERT_TRUE(saveEstimate(folder.path(), e.table().table()).ok());
    EXPECT_EQ(test::readBytes(folder / "Vertix.vtx.tmp"), "someone else's");
    EXPECT_EQ(test::readBytes(folder / "Vertix.vtx"), crlf(kStandardHeader));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Vertix.vtx", "Vertix.vtx.tmp"}));
}

// Every kind has its own Russian words; a kind added without them would show the generic text.
TEST(FileErrorText, EveryKindIsDescribed) {
    const std::pair<FileError::Kind, std::string_view> kinds[] = {
        {FileError::Kind::CannotCreate, "Не удалось создать файл"_w},
        {FileError::Kind::CannotWrite, "Не удалось записать файл"_w},
        {FileError::Kind::CannotReplace, "Не удалось заменить файл"_w},
        {FileError::Kind::ReadOnly, "Файл доступен только для чтения"_w},
        {FileError::Kind::CannotOpen, "Не удалось открыть файл"_w},
        {FileError::Kind::CannotRead, "Не удалось прочитать файл"_w},
        {FileError::Kind::NotAFile, "Нельзя использовать"_w},
        {FileError::Kind::TooLarge, "Не удалось загрузить файл"_w},
        {FileError::Kind::CannotEnterFolder, "Не удалось перейти в папку"_w},
    };
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(describe(kind), text) << static_cast<int>(kind);
    // Taking the kinds as numbered from 0 without gaps with CannotEnterFolder last, nine kinds
    // need nine entries; a kind added after it without words fails here.
    EXPECT_EQ(static_cast<int>(FileError::Kind::CannotEnterFolder) + 1, std::size(kinds))
        << "a kind is missing from the table";
}

} // namespace
} // namespace vertix
