// The printed document opened by a real word processor: LibreOffice converts "Отчет.doc" to
// plain text with its own type detection, as a double-click would open it.

#include "common/cp1251.h"
#include "documents/document_builder.h"
#include "documents/document_template.h"
#include "documents/estimate_document.h"
#include "documents_test_support.h"
#include "tests/pdf_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace vertix {
namespace {

// Converts the document with LibreOffice's own type detection (no import filter named) into
// folder/out. A private profile: the test neither depends on nor disturbs the user's settings.
::testing::AssertionResult convert(const std::filesystem::path& soffice,
                                   const std::filesystem::path& document, const std::string& format,
                                   const std::filesystem::path& folder) {
    const std::string command =
        "timeout 240 " + test::shellQuoted(soffice) + " -env:UserInstallation=file://" +
        (folder / "profile").string() + " --headless --norestore --convert-to " + format +
        " --outdir " + test::shellQuoted(folder / "out") + " " + test::shellQuoted(document) +
        " > " + test::shellQuoted(folder / "soffice.log") + " 2>&1";
    if (std::system(command.c_str()) != 0)
        return ::testing::AssertionFailure() << test::readBytes(folder / "soffice.log");
    return ::testing::AssertionSuccess();
}

// Word processors collapse runs of spaces in HTML text; compare words, not spacing.
std::string collapseSpaces(std::string_view text) {
    std::string result;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space && (result.empty() || result.back() == ' '))
            continue;
        result += space ? ' ' : c;
    }
    return result;
}

// "Отчет.doc" of the estimate, made by the document builder into folder.
std::filesystem::path writeDocument(test::PricedEstimate& e, const std::filesystem::path& folder) {
    test::FakeTimer timer;
    FolderDocumentWriter writer([&folder] { return folder; });
    test::FakeOpener opener;
    DocumentBuilder builder(documentTemplate(), timer, writer, opener);
    connectDocumentSlots(builder, e.estimator);
    printEstimate(e.estimator, builder);
    for (int tick = 0; tick < 120; ++tick)
        builder.tick();
    return opener.opened.empty() ? std::filesystem::path() : opener.opened.front();
}

TEST(LibreOffice, OpensTheDocumentWithTheEstimateInIt) {
    const std::optional<std::filesystem::path> soffice = test::programOnPath("soffice");
    if (!soffice)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";

    test::PricedEstimate e;
    e.add(0, 0);
    test::TempFolder folder;
    const std::filesystem::path document = writeDocument(e, folder.path());
    ASSERT_TRUE(std::filesystem::exists(document));

    ASSERT_TRUE(convert(*soffice, document, "txt:Text", folder.path()));
    const std::filesystem::path text = folder / "out" / std::filesystem::path(u8"Отчет.txt");
    ASSERT_TRUE(std::filesystem::exists(text)) << test::readBytes(folder / "soffice.log");
    std::string shown = test::readBytes(text);
    if (shown.starts_with("\xEF\xBB\xBF"))
        shown.erase(0, 3);
    const std::string flat = collapseSpaces(shown);

    // The document starts with its title: nothing, no empty page, comes before it.
    EXPECT_TRUE(flat.starts_with("Расчет стоимости проектирования согласно «СПРАВОЧНИКА БАЗОВЫХ"))
        << shown.substr(0, 200);

    std::vector<std::string> expected;
    for (std::size_t row = 0; row < e.table().rowCount(); ++row)
        for (std::size_t column = 0; column < 5; ++column)
            expected.push_back(cp1251ToUtf8(
                *e.table().cell(static_cast<long long>(column), static_cast<long long>(row))));
    expected.push_back("ВСЕГО: 34590.06 руб.");
    expected.push_back("Стадия - (П): 17295.03 руб.");
    expected.push_back("ИТОГО с НДС 18% 20408 руб.14 коп.(двадцать тысяч четыреста восемь рублей"
                       "  14 коп.)");
    std::size_t at = 0;
    for (const std::string& part : expected) {
        const std::string wanted = collapseSpaces(part);
        const std::size_t found = flat.find(wanted, at);
        EXPECT_NE(found, std::string::npos) << "not found in order: " << wanted << "\n" << shown;
        if (found != std::string::npos)
            at = found + wanted.size();
    }

    // Printed, the one-row estimate is one page: no empty page in front of it.
    ASSERT_TRUE(convert(*soffice, document, "pdf", folder.path()));
    const std::string pdf = test::readBytes(folder / "out" / std::filesystem::path(u8"Отчет.pdf"));
    const std::size_t count = pdf.find("/Count ");
    ASSERT_NE(count, std::string::npos) << "no page tree in the PDF";
    EXPECT_EQ(std::atoi(pdf.c_str() + count + 7), 1) << "pages of the printed document";
}

// Printed by LibreOffice, every page keeps the template's A4 set-up: text starts 3.0 cm from the
// left edge and 2.0 cm from the top, and stays 42.5 pt (1.5 cm) from the right edge and 2.0 cm
// from the bottom, as in Word.
TEST(LibreOffice, PrintsWithTheTemplatesPageMargins) {
    const std::optional<std::filesystem::path> soffice = test::programOnPath("soffice");
    if (!soffice || !test::programOnPath("pdftotext"))
        GTEST_SKIP() << "LibreOffice (soffice) or pdftotext is not installed";

    test::PricedEstimate e;
    for (int row = 0; row < 60; ++row)
        e.add(row % 3, 0);
    test::TempFolder folder;
    const std::filesystem::path document = writeDocument(e, folder.path());
    ASSERT_TRUE(convert(*soffice, document, "pdf", folder.path()));
    const auto pdf = test::pdfWords(folder / "out" / std::filesystem::path(u8"Отчет.pdf"));
    ASSERT_TRUE(pdf.has_value());
    ASSERT_GE(pdf->pages, 2) << "the margins of a full page are measured";
    EXPECT_NEAR(pdf->pageWidth, 595.3, 0.5);
    EXPECT_NEAR(pdf->pageHeight, 841.9, 0.5);

    constexpr double mm = test::kPointsPerMillimetre;
    for (int page = 0; page < pdf->pages; ++page) {
        double left = pdf->pageWidth, top = pdf->pageHeight, right = 0, bottom = 0;
        for (const test::PdfWord& word : pdf->words)
            if (word.page == page) {
                left = std::min(left, word.xMin);
                top = std::min(top, word.yMin);
                right = std::max(right, word.xMax);
                bottom = std::max(bottom, word.yMax);
            }
        SCOPED_TRACE("page " + std::to_string(page + 1));
        // The title starts at the margin; the table's first column holds centred numbers.
        EXPECT_GE(left / mm, 29.5);
        EXPECT_LE(left / mm, page == 0 ? 30.5 : 33.0);
        EXPECT_NEAR(top / mm, 20.0, 1.0);
        EXPECT_LE(right, pdf->pageWidth - 42.5 + 0.5);
        EXPECT_LE(bottom, pdf->pageHeight - 20.0 * mm + 0.5);
        if (page + 1 < pdf->pages) { // a full page runs down to its bottom margin
            EXPECT_GT(bottom, pdf->pageHeight - 40.0 * mm);
        }
    }
}

} // namespace
} // namespace vertix
