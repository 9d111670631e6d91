/*
 * Tests that the settings of an estimate and of each of its rows travel inside the estimate file
 * without changing what a plain reader sees. A fixture builds a three-row priced estimate whose
 * settings hold separators, line breaks, '#', '=' and NUL bytes. The tests save and load it, write
 * it again, cut it into pieces for the reader, and compare it with plainView, which re-reads a
 * file by the format's rules alone. Hand-written bytes check that files without the program's
 * settings parse as they did.
 */
#include "documents/estimate_file.h"
#include "documents/estimate_file_reader.h"
#include "documents/estimate_file_settings.h"

#include "documents_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vertix {
namespace {

using namespace std::string_literals;
using test::TempFolder;

// What any reader that follows the format makes of a file: line 1's specifications give the
// columns (none for an empty title), every further line a row of which only the first
// column-count cells are shown. Written from the format's description, independent of the
// program's reader.
struct PlainView {
    std::vector<std::string> titles;
    // Each further line's cells, cut or padded to the number of titles.
    std::vector<std::vector<std::string>> shownRows;
};

// Keeps empty pieces: "a;;b" gives "a", "" and "b"; text without the separator gives one piece, so
// an empty text gives one empty piece.
std::vector<std::string> cut(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Each search resumes one past the separator just found; the tail after the last one is added
    // after the loop.
    for (std::size_t pos; (pos = text.find(separator, start)) != std::string_view::npos;
         start = pos + 1)
        pieces.emplace_back(text.substr(start, pos - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

PlainView plainView(std::string_view bytes) {
    // Lines end at CR, and an LF that opens the next piece is dropped, so CR LF and a lone CR both
    // end a line while a lone LF elsewhere stays inside its line.
    std::vector<std::string> lines = cut(bytes, '\r');
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i].front() == '\n')
            lines[i].erase(0, 1);
    // A final CR LF leaves one empty piece at the end, which is no row.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    PlainView view;
    if (lines.empty())
        return view;
    // Every '#' goes before the header is cut; a specification's title is its text before the
    // first '=', so "=vertix=k=v" adds no column.
    std::string header = lines[0];
    std::erase(header, '#');
    for (const std::string& specification : cut(header, ';')) {
        const std::string title = cut(specification, '=')[0];
        if (!title.empty())
            view.titles.push_back(title);
    }
    // Resizing hides cells beyond the column count and pads short rows: under one column, "1;=b=x"
    // shows only "1".
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = cut(lines[i], ';');
        cells.resize(view.titles.size());
        view.shownRows.push_back(cells);
    }
    return view;
}

// An estimate of three rows with settings that hold every byte the format uses.
struct EstimateWithSettings {
    // Rows from sections 0, 4 and 17; the last two have quantities 2.5 and 12.
    test::PricedEstimate estimate;
    EstimateFileSettings settings;
    // settings.row points into this vector through a lambda that captures this, so a copy of the
    // fixture would still read the original's rows.
    std::vector<KeyValues> rows;

    EstimateWithSettings() {
        estimate.add(0, 0);
        estimate.add(4, 0, 2.5);
        estimate.add(17, 0, 12);
        // The s literals keep the NUL inside the key and value; a plain literal would end the text
        // at it.
        settings.estimate = {
            {"stage", std::string("(Р)"_w)},
            {"vat", "22"},
            {"requisites.customer", std::string("ООО \"Газ; = #100%\"\r\nвторая строка"_w)},
            {"empty", ""},
            {"nul\0key"s, "a\0b"s}};
        // Each row starts from the settings the table keeps for it, which include a "book" value.
        for (std::size_t r = 0; r < estimate.table().rowCount(); ++r)
            rows.push_back(estimate.table().rowSettings(r));
        // Cell, field and colour separators inside one row value.
        rows[1]["row coefficients"] = "1.2;0.8=x#";
        settings.row = [this](std::size_t r) { return &rows[r]; };
    }
    const TextTable& table() const { return estimate.table().table(); }
};

TEST(EstimateFileSettings, SaveThenLoadRestoresTheSettingsOfTheEstimateAndOfEachRow) {
    TempFolder folder;
    const EstimateWithSettings saved;
    // saveEstimateFile takes the whole path, so any name works; saveEstimate below takes a folder.
    const auto file = folder / "any name 1.vtx";
    ASSERT_TRUE(saveEstimateFile(file, saved.table(), saved.settings).ok());

    const LoadResult loaded = loadEstimateFile(file);
    ASSERT_EQ(loaded.status, LoadResult::Status::Loaded);
    EXPECT_EQ(loaded.contents->table.rows(), saved.table().rows());
    EXPECT_EQ(loaded.contents->table.columnCount(), 5u);
    EXPECT_EQ(loaded.contents->settings, saved.settings.estimate);
    EXPECT_EQ(loaded.contents->rowSettings, saved.rows);
    EXPECT_EQ(saved.rows[0].at("book"), "СБЦ 2006"_w);
    // Written again, the bytes are the same.
    EXPECT_EQ(estimateFileText(loaded.contents->table,
                               {loaded.contents->settings,
                                [&](std::size_t r) { return &loaded.contents->rowSettings[r]; }}),
              estimateFileText(saved.table(), saved.settings));
}

TEST(EstimateFileSettings, AFileWithSettingsShowsTheSameColumnsAndRowsToAPlainReader) {
    const EstimateWithSettings saved;
    const std::string withSettings = estimateFileText(saved.table(), saved.settings);
    const std::string without = estimateFileText(saved.table());
    // Without this, equal plain views would prove nothing about the settings.
    ASSERT_NE(withSettings, without);

    const PlainView plain = plainView(withSettings);
    EXPECT_EQ(plain.titles, plainView(without).titles);
    EXPECT_EQ(plain.titles.size(), 5u);
    EXPECT_EQ(plain.shownRows, saved.table().rows());
    // The same line structure: one line per row after the header, nothing else.
    EXPECT_EQ(cut(withSettings, '\n').size(), cut(without, '\n').size());
    // And the program's reader without the settings sees the file it always saw.
    EXPECT_EQ(estimateFileText(parseEstimateFile(withSettings).table), without);
}

// Both an empty map for each row and a null pointer for each row must add nothing to the bytes.
TEST(EstimateFileSettings, WithoutSettingsTheBytesAreTheTablesAlone) {
    const EstimateWithSettings saved;
    const KeyValues none;
    EXPECT_EQ(estimateFileText(saved.table(), {{}, [&](std::size_t) { return &none; }}),
              estimateFileText(saved.table()));
    EXPECT_EQ(estimateFileText(saved.table(), {{}, [](std::size_t) { return nullptr; }}),
              estimateFileText(saved.table()));
}

TEST(EstimateFileSettings, FilesWithoutOurSettingsLoadAsBefore) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<TextTable::Row> rows;
        KeyValues settings;
    };
    // Only the last case's "=vertix" specification carries settings. Empty-title specifications,
    // hidden cells shaped like settings and a formula past a short header all stay as they are.
    const Case cases[] = {
        {"no settings", "A;B;\r\n1;2\r\n", {{"1", "2"}}, {}},
        {"another empty-title specification", "A;=40==0;\r\n1\r\n", {{"1"}}, {}},
        {"hidden cells that are not settings stay hidden cells",
         "A;B;\r\n1;2;;x=y;=novalue;==v;=a=b=c\r\n",
         {{"1", "2", "", "x=y", "=novalue", "==v", "=a=b=c"}},
         {}},
        {"a formula in a column beyond a short header is no setting",
         std::string("A;\r\n1;с=(1+2)\r\n"_w),
         {{"1", std::string("с=(1+2)"_w)}},
         {}},
        {"our specification and cells",
         std::string("A;=vertix=k=v;\r\n1;=b=СБЦ\r\n2\r\n"_w),
         {{"1"}, {"2"}},
         {{"k", "v"}}},
    };
    for (const Case& c : cases) {
        const EstimateFileContents contents = parseEstimateFile(c.bytes);
        EXPECT_EQ(contents.table.rows(), c.rows) << c.name;
        EXPECT_EQ(contents.settings, c.settings) << c.name;
    }
    // The "=b=" cell leaves the visible and hidden cells of row 1 and becomes its setting; row 2
    // gets an empty map.
    const EstimateFileContents ours = parseEstimateFile(cases[4].bytes);
    EXPECT_EQ(ours.rowSettings, (std::vector<KeyValues>{{{"b", std::string("СБЦ"_w)}}, {}}));
    // Without the program's specification, hidden cells give no row settings at all, not an empty
    // map per row.
    EXPECT_TRUE(parseEstimateFile(cases[2].bytes).rowSettings.empty());
}

TEST(EstimateFileSettings, ReadInPiecesAsAWhole) {
    const EstimateWithSettings saved;
    const std::string bytes = estimateFileText(saved.table(), saved.settings);
    // Pieces of 1, 3 and 7 bytes split CR LF pairs, NULs and separators inside values across piece
    // borders.
    for (std::size_t size : {1u, 3u, 7u}) {
        EstimateFileReader reader;
        for (std::size_t at = 0; at < bytes.size(); at += size)
            reader.feed(std::string_view(bytes).substr(at, size));
        const EstimateFileContents pieces = reader.finish();
        EXPECT_EQ(pieces.settings, saved.settings.estimate) << size;
        EXPECT_EQ(pieces.rowSettings, saved.rows) << size;
    }
}

} // namespace
} // namespace vertix
