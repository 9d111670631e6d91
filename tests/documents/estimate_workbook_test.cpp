// The Excel workbook of an estimate, recalculated by a real spreadsheet: LibreOffice opens it
// with every formula computed afresh (the file carries no cached results here) and writes the
// values out as CSV, which are compared with the program's.

#include "documents/estimate_workbook.h"

#include "common/cp1251.h"
#include "common/number_text.h"
#include "documents_test_support.h"
#include "pricebook/price_justification.h"
#include "pricebook/reference_book.h"
#include "tests/pdf_words.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace vertix {
namespace {

TEST(RowFigures, ReadTheFormulaLineAsTheCalculationDid) {
    // Each number as the cost calculation read it, by the text-to-number rule.
    const auto f = rowFigures("с=(52.140+0.390х1234.5678)х3.27х1x0.87654321"_w);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->a, textToNumber("52.140"));
    EXPECT_EQ(f->b, textToNumber("0.390"));
    EXPECT_EQ(f->quantity, textToNumber("1234.5678"));
    EXPECT_EQ(f->index, textToNumber("3.27"));
    EXPECT_EQ(f->multiplier, 1.0);
    EXPECT_EQ(f->contract, textToNumber("0.87654321"));
    // A zero b with multiplier 3 is still read.
    const auto fixed = rowFigures("с=(10.578+0х3)х3.27х3x1"_w);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->multiplier, 3.0);
    // An empty text, a bare number, a formula missing its numbers, and one without coefficients
    // all give no figures.
    for (const std::string_view odd : {""_w, "34.59006"_w, "с=(+х)х3.27хx1"_w, "с=(1+2х3)"_w})
        EXPECT_FALSE(rowFigures(odd)) << cp1251ToUtf8(odd);
}

// A private LibreOffice profile that recalculates every formula of an OOXML file on loading.
void writeRecalculatingProfile(const std::filesystem::path& profile) {
    // The profile holds only this registry item, which makes that LibreOffice profile recalculate
    // OOXML formulas on load. The user directory has to exist before the file is written into it.
    std::filesystem::create_directories(profile / "user");
    test::writeBytes(profile / "user" / "registrymodifications.xcu",
                     R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
}

// There is one run per VAT rate and stage. The costs and figures are recorded before the file is
// written and compared after conversion.
struct WorkbookRun {
    VatRate rate;
    int stage;
    std::filesystem::path file;
    std::vector<std::string> costs; // the program's cost cells
    WorkbookFigures figures;
};

// 300 rows across both books: items of every section, quantities, index and contract
// coefficients that differ from row to row.
void priceRows(test::PricedEstimate& e, const TabulatedBook& book2015,
               const JustificationFinder& finder, EstimateSheet& sheet) {
    for (int r = 0; r < 300; ++r) {
        // Every third row (r % 3 == 2) comes from the 2015 book. The section steps by 7 modulo the
        // section count, skipping sections with no items or no "a" coefficient for item 0.
        const bool newer = r % 3 == 2;
        const ReferenceBook& book = newer ? static_cast<const ReferenceBook&>(book2015)
                                          : static_cast<const ReferenceBook&>(e.book);
        e.estimator.setBook(book);
        const long long sections = static_cast<long long>(book.sections().size());
        long long section = (r * 7) % sections;
        while (book.items(section).empty() || !book.coefficients(section, 0).a)
            section = (section + 1) % sections;
        // The item steps by 5 modulo the section's item count.
        const long long item = (r * 5) % static_cast<long long>(book.items(section).size());
        e.estimator.chooseItem(section, item, book.items(section)[static_cast<std::size_t>(item)]);
        // Each field as the user's typed text reads.
        const auto typed = [](double value) { return textToNumber(numberToText(value)); };
        // For r = 1: quantity 0.5 + 37 / 8.0 = 5.125, index 3.27 + 0.013 = 3.283, contract 0.85 +
        // 0.0375 = 0.8875. Rows with r % 4 == 0 keep a contract coefficient of 1.
        e.estimator.setQuantity(typed(0.5 + (r * 37 % 400) / 8.0));
        e.estimator.setIndexCoefficient(typed(3.27 + (r % 11) * 0.013));
        e.estimator.setContractCoefficient(typed(r % 4 == 0 ? 1.0 : 0.85 + (r % 7) * 0.0375));
        e.estimator.add();
        sheet.justifications.push_back(priceJustification(book, section, item));
    }
    // Pricing must raise no messages, and row 0's item text must be known to the finder.
    EXPECT_TRUE(e.messages.empty());
    EXPECT_FALSE(finder.find(e.table().table().row(0)[1]).empty());
}

TEST(LibreOffice, RecalculatedWorkbookGivesTheProgramsCostsAndTotals) {
    // Without soffice on the path, the test is skipped rather than failed.
    const std::optional<std::filesystem::path> soffice = test::programOnPath("soffice");
    if (!soffice)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    test::TempFolder folder;
    const TabulatedBook book2015 = makeSbcp2015Book();

    std::vector<WorkbookRun> runs{{VatRate::Percent18, 0, {}, {}, {}},
                                  {VatRate::Percent20, 1, {}, {}, {}},
                                  {VatRate::Percent22, 2, {}, {}, {}}};
    std::string files;
    for (WorkbookRun& run : runs) {
        test::PricedEstimate e;
        const JustificationFinder finder({&e.book, &book2015});
        EstimateSheet sheet;
        priceRows(e, book2015, finder, sheet);
        e.estimator.changeStage(run.stage);
        e.estimator.setVatRate(run.rate);
        const EstimateSheet full = [&] {
            EstimateSheet s = estimateSheet(e.estimator, "СБЦ 2006"_w);
            s.justifications = sheet.justifications;
            // The & and < in the designer check that the workbook keeps requisites as text.
            s.requisites.designer = "ООО «Газпроект» & <Ко>"_w;
            return s;
        }();
        for (std::size_t r = 0; r < full.rows.rowCount(); ++r)
            run.costs.push_back(full.rows.row(r)[EstimateTable::kCostColumn]);
        run.figures = workbookFigures(e.estimator);
        run.file = folder / ("estimate" + std::to_string(vatPercent(run.rate)) + ".xlsx");
        ASSERT_EQ(writeEstimateWorkbook(run.file, full, run.figures, false), std::nullopt);
        files += " " + test::shellQuoted(run.file);
    }
    // Only the three workbooks may exist, so no temporary or partial file was left behind.
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"estimate18.xlsx", "estimate20.xlsx", "estimate22.xlsx"}))
        << "no partial file left";

    writeRecalculatingProfile(folder / "profile");
    // Values as computed, not as the cells' number formats show them; UTF-8, comma-separated.
    const std::string command = "timeout 240 " + test::shellQuoted(*soffice) +
                                " -env:UserInstallation=file://" + (folder / "profile").string() +
                                " --headless --norestore --convert-to 'csv:Text - txt - csv "
                                "(StarCalc):44,34,76,1,,0,false,false,false' --outdir " +
                                test::shellQuoted(folder / "out") + files + " > " +
                                test::shellQuoted(folder / "log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readBytes(folder / "log");

    for (const WorkbookRun& run : runs) {
        SCOPED_TRACE("VAT " + std::to_string(vatPercent(run.rate)));
        std::filesystem::path csv = folder / "out" / run.file.filename();
        csv.replace_extension(".csv");
        std::vector<std::string> lines;
        std::istringstream text(test::readBytes(csv));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        ASSERT_FALSE(lines.empty()) << test::readBytes(folder / "log");
        // The rows follow the column titles, whose first cell is "№".
        std::size_t at = 0;
        // The data rows start after the title row whose first cell is "№", and all 300 must follow
        // it.
        while (at < lines.size() && splitCsvLine(lines[at]).front() != "№")
            ++at;
        ASSERT_LT(at + 300, lines.size());
        // Values are compared through numberToText, so differences finer than it prints do not
        // count.
        const auto same = [](std::string_view read, double program) {
            return numberToText(textToNumber(read)) == numberToText(program);
        };
        for (std::size_t r = 0; r < 300; ++r) {
            const std::vector<std::string> cells = splitCsvLine(lines[at + 1 + r]);
            ASSERT_GE(cells.size(), 11u);
            // The 11th cell holds the cost, which must read as the program's text. The 3rd cell
            // holds the justification.
            EXPECT_EQ(numberToText(textToNumber(cells[10])), run.costs[r]) << "row " << r + 1;
            EXPECT_FALSE(cells[2].empty()) << "the justification of row " << r + 1;
        }
        // The totals, in the order the sheet gives them.
        std::vector<std::string> totals;
        // Every later line with a non-empty 11th cell is a total. The checks start at the second
        // of them, in sheet order.
        for (std::size_t i = at + 301; i < lines.size(); ++i) {
            const std::vector<std::string> cells = splitCsvLine(lines[i]);
            if (cells.size() >= 11 && !cells[10].empty())
                totals.push_back(cells[10]);
        }
        ASSERT_GE(totals.size(), 6u);
        EXPECT_TRUE(same(totals[1], run.figures.total)) << totals[1];
        EXPECT_TRUE(same(totals[2], run.figures.stageCoefficient)) << totals[2];
        EXPECT_TRUE(same(totals[3], run.figures.stageTotal)) << totals[3];
        EXPECT_TRUE(same(totals[4], run.figures.vatFactor)) << totals[4];
        EXPECT_TRUE(same(totals[5], run.figures.vatTotal)) << totals[5];
        EXPECT_GT(run.figures.vatTotal, 0.0);
        // The requisites are text, markup and all.
        EXPECT_NE(test::readBytes(csv).find("ООО «Газпроект» & <Ко>"), std::string::npos);
    }
}

} // namespace
} // namespace vertix
