/*
 * Checks how the estimate's requisites (works, designer, customer, contract, appendix and estimate
 * numbers, signatories) are edited and where they reach the output: the requisites dialog with its
 * remembered defaults, the word-processor document, the Form2P and standard PDF exports, and the
 * Excel export. Each test runs in a window that `init` starts inside a temporary working folder,
 * with temporary settings made first. A test adds rows, sets the requisites, triggers a menu
 * action and then reads the written file. The PDF tests read text through pdftotext and skip when
 * it is not on the path; `flattened` collapses that layout text so plain substrings can be
 * matched.
 */
#include "fake_platform.h"
#include "temporary_settings.h"
#include "window_fixture.h"

#include "common/cp1251.h"
#include "documents/document_builder.h"
#include "documents/estimate_requisites.h"
#include "documents/estimate_typesetting.h"
#include "tests/pdf_words.h"
#include "ui/estimate_painter.h"
#include "ui/estimate_printing.h"
#include "ui/input_panel.h"
#include "ui/main_menu.h"
#include "ui/main_window.h"
#include "ui/requisites_dialog.h"
#include "ui/results_panel.h"
#include "ui/table_buttons_panel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace vertix;

namespace {

// Goes through UTF-16 so that Cyrillic names such as "Смета.pdf" reach `std::filesystem` as the
// same characters.
std::filesystem::path pathOf(const QString& file) {
    return std::filesystem::path(file.toStdU16String());
}

// Runs of blanks, line breaks, no-break and thin spaces as one blank.
std::string flattened(std::string_view text) {
    // Leading blanks are dropped, because a blank is only added after a non-blank character, and a
    // trailing run is kept as a single blank. For example, "  a", NBSP, newline, " b" becomes "a
    // b". Tabs are not treated as blanks.
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t blank = 0;
        // '\f' also covers the form feed that pdftotext puts between pages, so a page break reads
        // like an ordinary blank.
        if (text[i] == ' ' || text[i] == '\n' || text[i] == '\f' || text[i] == '\r')
            blank = 1;
        else if (text.substr(i, 2) == "\xC2\xA0")
            blank = 2;
        else if (text.substr(i, 3) == "\xE2\x80\x89")
            blank = 3;
        if (blank == 0) {
            result += text[i++];
            continue;
        }
        // Only the first blank of a run is written, and nothing is written before the first
        // character.
        if (!result.empty() && result.back() != ' ')
            result += ' ';
        i += blank;
    }
    return result;
}

} // namespace

// The tests use the fixture's members unqualified: `m_window`, `m_platform`, `m_folder`,
// `input()`, `results()`, `add()`, `startWindow()`. `init` and `cleanup` frame every test slot.
class EstimateRequisitesTest : public QObject, private test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogEditsTheRequisitesAndRemembersTheDefaults();
    void documentOfTheWordProcessorCarriesTheRequisites();
    void form2PPdfShowsItsColumnsJustificationsTotalsAndSignatures();
    void standardPdfShowsTheRequisitesAsText();
    void excelExportWritesTheWorkbookAndSaysWhere();

private:
    // `count` must be at least 1. Rows below `count / 2` are priced by the book the window starts
    // with, and the rest by `k2015Book`.
    void addRows(int count);
    QString filePath(const QString& name) const { return QDir(m_folder->path()).filePath(name); }
    EstimateRequisites sample() const;
    // The PDF of the estimate as pdftotext -layout reads it, exported through the menu.
    std::string exportedPdfText();

    // Created in `init` before the window starts, and released in `cleanup` after the folder is
    // closed. A `startWindow()` later in a test therefore reads what the earlier window left in
    // these settings.
    std::unique_ptr<test::TemporarySettings> m_settings;
};

// The order matters: settings, then the working folder, then the window that uses both.
void EstimateRequisitesTest::init() {
    m_settings = std::make_unique<test::TemporarySettings>();
    QVERIFY(m_settings->isValid());
    QVERIFY(openFolder());
    QVERIFY(startWindow());
}

void EstimateRequisitesTest::cleanup() {
    closeFolder();
    m_settings.reset();
}

// Rows of the first sections of both books.
void EstimateRequisitesTest::addRows(int count) {
    for (int i = 0; i < count; ++i) {
        // With `count` 6 the book switches at i = 3, so rows 0–2 and 3–5 each use sections 0, 1,
        // 2. With `count` 5 it switches at i = 2, giving two rows in the first book and three in
        // the second.
        if (i == count / 2)
            m_window->chooseBook(MainWindow::k2015Book);
        input().sectionList()->setCurrentIndex(i % 3);
        // Taken modulo the current section's item count, so the index stays in range whatever
        // section was just chosen.
        input().itemList()->setCurrentIndex(i % input().itemList()->count());
        add();
    }
    // Fails if any `add()` was refused, so later checks on row indices hold.
    QCOMPARE(static_cast<int>(m_window->estimate().rowCount()), count);
}

// Filled values for every requisite, including two signatories. Tests change single fields of the
// copy, for example the customer in the standard PDF test.
EstimateRequisites EstimateRequisitesTest::sample() const {
    EstimateRequisites r;
    r.works = "Рабочий проект «Газоснабжение котельной школы № 5»"_w;
    r.designer = "ООО «Газпроект»"_w;
    r.customer = "АО «Теплосеть»"_w;
    r.contractNumber = "12-П"_w;
    r.contractDate = "01.02.2026";
    r.appendixNumber = "3";
    r.estimateNumber = "7";
    // Each signatory is a {position, name} pair, the same pair the dialog edits through
    // `positionField` and `nameField`.
    r.signatories[0] = {std::string("Главный инженер проекта"_w), std::string("Иванов И. И."_w)};
    r.signatories[1] = {std::string("Составил"_w), std::string("Петров П. П."_w)};
    return r;
}

// Returns an empty string when no file was written or pdftotext gave nothing. The form test
// rejects that outright; the standard test then fails on its first substring.
std::string EstimateRequisitesTest::exportedPdfText() {
    const QString target = filePath("Смета.pdf");
    // Removing the previous export first keeps a file left by an earlier call from passing the
    // existence check.
    QFile::remove(target);
    // The fake save dialog answers with this path, so the export writes it without a real dialog.
    m_platform->saveAnswer = target;
    m_window->mainMenu()->trigger(MainMenu::kExportPdf);
    if (!QFile::exists(target))
        return {};
    return test::pdfLayoutText(pathOf(target)).value_or(std::string());
}

// Only the designer and the signatories outlive the window. Works, customer and the estimate
// number start empty in the next window.
void EstimateRequisitesTest::dialogEditsTheRequisitesAndRemembersTheDefaults() {
    QCOMPARE(m_window->requisites(), EstimateRequisites{});
    // The user fills the dialog and confirms it.
    bool filled = false;
    // A zero-delay timer fires inside the event loop of the modal dialog that the menu action
    // opens. `filled` stays false if no `RequisitesDialog` was active, which the check after
    // `trigger` catches.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<RequisitesDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->worksField()->setText("Газоснабжение котельной");
        // The padded designer is compared below without the blanks, so the dialog trims what is
        // typed.
        dialog->designerField()->setText("  ООО «Газпроект»  ");
        dialog->customerField()->setText("АО «Теплосеть»");
        dialog->estimateNumberField()->setText("7");
        dialog->positionField(0)->setText("Главный инженер проекта");
        dialog->nameField(0)->setText("Иванов И. И.");
        filled = true;
        dialog->accept();
    });
    m_window->mainMenu()->trigger(MainMenu::kRequisites);
    QVERIFY(filled);
    const EstimateRequisites& r = m_window->requisites();
    // Requisites hold text in the encoding the `_w` literals use, so the comparison goes through
    // `cp1251ToUtf8`.
    QCOMPARE(cp1251ToUtf8(r.designer), std::string("ООО «Газпроект»"));
    QCOMPARE(cp1251ToUtf8(r.customer), std::string("АО «Теплосеть»"));
    QCOMPARE(cp1251ToUtf8(r.signatories[0].name), std::string("Иванов И. И."));

    // A cancelled dialog changes nothing.
    QTimer::singleShot(0, this, [] {
        if (auto* dialog = qobject_cast<RequisitesDialog*>(QApplication::activeModalWidget())) {
            dialog->designerField()->setText("другое");
            dialog->reject();
        }
    });
    m_window->mainMenu()->trigger(MainMenu::kRequisites);
    QCOMPARE(cp1251ToUtf8(m_window->requisites().designer), std::string("ООО «Газпроект»"));

    // The next window starts with the designer and the signatories, nothing else.
    QVERIFY(startWindow());
    EstimateRequisites expected;
    expected.designer = "ООО «Газпроект»"_w;
    expected.signatories[0] = {std::string("Главный инженер проекта"_w),
                               std::string("Иванов И. И."_w)};
    QCOMPARE(m_window->requisites(), expected);
}

void EstimateRequisitesTest::documentOfTheWordProcessorCarriesTheRequisites() {
    addRows(2);
    m_window->setRequisites(sample());
    QTest::mouseClick(results().printButton(), Qt::LeftButton);
    // The document is built asynchronously, so both the file and the open request are waited for.
    QTRY_VERIFY(QFile::exists(filePath("Отчет.doc")));
    QTRY_COMPARE(m_platform->openedFiles.size(), 1);
    QFile file(filePath("Отчет.doc"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read as raw bytes and searched for `_w` literals. The first part includes markup, so the
    // designer appears bold in the document. Failure messages are converted back to UTF-8.
    const std::string doc = file.readAll().toStdString();
    for (const std::string_view part :
         {"<b>ООО «Газпроект»<o:p>"_w, "к договору № 12-П от 01.02.2026г."_w,
          "СМЕТА НА ПРОЕКТНЫЕ РАБОТЫ № 7."_w, "Составил ____________________ Петров П. П."_w})
        QVERIFY2(doc.find(part) != std::string::npos, cp1251ToUtf8(part).c_str());
}

void EstimateRequisitesTest::form2PPdfShowsItsColumnsJustificationsTotalsAndSignatures() {
    if (!test::programOnPath("pdftotext"))
        QSKIP("poppler-utils (pdftotext) is not installed");
    addRows(6);
    m_window->setRequisites(sample());
    // A single menu action updates the printer's layout, the checked menu entry and the remembered
    // setting; all three are checked.
    m_window->mainMenu()->trigger(MainMenu::kForm2PLayout);
    QCOMPARE(m_window->estimatePrinting()->layout(), SheetLayout::Form2P);
    QVERIFY(m_window->mainMenu()->layoutAction(MainMenu::kForm2PLayout)->isChecked());
    QCOMPARE(rememberedSheetLayout(), SheetLayout::Form2P);

    const std::string text = flattened(exportedPdfText());
    QVERIFY(!text.empty());
    // The column titles are words in five columns side by side; each column's first words.
    for (const char* title : {"№", "п/п", "Характеристика", "Номер частей,",
                              "Расчет стоимости:", "Стоимость,", "тыс. руб."})
        QVERIFY2(text.find(title) != std::string::npos, title);
    for (const char* part : {"СМЕТА № 7 на проектные работы", "Газоснабжение котельной школы № 5",
                             "Наименование проектной организации: ООО «Газпроект»",
                             "Главный инженер проекта ____________________ Иванов И. И.",
                             "Составил ____________________ Петров П. П."})
        QVERIFY2(text.find(part) != std::string::npos, part);
    // Every row names its price's justification, from the book it was priced by.
    const std::vector<std::string> justifications = m_window->justifications();
    // With `addRows(6)`, entry 0 is the first row of the starting book and entry 3 is the first
    // row after the switch to `k2015Book`.
    QCOMPARE(justifications.size(), std::size_t(6));
    QCOMPARE(cp1251ToUtf8(justifications[0]), std::string("СБЦ 2006, разд. 1, п. 1.1"));
    QCOMPARE(cp1251ToUtf8(justifications[3]), std::string("СБЦП 81-2001-14, табл. 1, п. 4"));
    // The words of the justification column, in reading order, are the justifications.
    const auto words = test::pdfWords(pathOf(filePath("Смета.pdf")));
    QVERIFY(words);
    // The column widths are recomputed as the painter measures them, at 1200 dpi on a writer whose
    // output is discarded. This gives the third column's x-range on the page.
    EstimateSheet sheet = estimateSheet(m_window->estimator());
    sheet.layout = SheetLayout::Form2P;
    sheet.justifications = justifications;
    QPdfWriter device(QStringLiteral("/dev/null"));
    device.setResolution(1200);
    const auto widths =
        columnWidths(sheet, PaintDeviceMeasurer(&device), PageGeometry().textWidth());
    // The third column starts after the first two widths, counted from the page's left margin.
    const double left = PageGeometry().left + widths[0] + widths[1];
    const auto inColumn = [&](const test::PdfWord& w) {
        // Only the word's left edge is tested, so a word that starts in the column counts even if
        // it runs past it.
        return w.xMin >= left && w.xMin < left + widths[2];
    };
    // `top` becomes the lowest bottom edge of the title's last words inside the column, and
    // `bottom` the top of "ВСЕГО:". If "ВСЕГО:" is missing, `bottom` stays 0, no cell qualifies,
    // and the comparison below fails.
    double top = 0, bottom = 0;
    for (const test::PdfWord& w : words->words) {
        if (inColumn(w) && (w.text == "Справочника" || w.text == "цен"))
            top = std::max(top, w.yMax); // the column's title ends with these
        if (w.text == "ВСЕГО:")
            bottom = w.yMin;
    }
    std::vector<test::PdfWord> cells;
    for (const test::PdfWord& w : words->words)
        if (w.yMin > top && w.yMax < bottom && inColumn(w))
            cells.push_back(w);
    // Words are grouped into lines by `yMin` rounded to quarter units and ordered left to right
    // within a line. For example, `yMin` 100.05 and 100.1 both give 400 and count as one line. The
    // stable sort keeps pdftotext's order for equal keys.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::make_pair(std::lround(a.yMin * 4), a.xMin) <
               std::make_pair(std::lround(b.yMin * 4), b.xMin);
    });
    std::string column;
    for (const test::PdfWord& w : cells)
        column += w.text + " ";
    std::string expected;
    for (const std::string& j : justifications)
        expected += flattened(cp1251ToUtf8(j)) + " ";
    QVERIFY2(column == expected, (column + "\n" + expected).c_str());
    // The totals.
    const std::string total = flattened(
        cp1251ToUtf8(groupedAmount(std::get<double>(m_window->sharedValues().get(kTotalName)))));
    QVERIFY(text.find("ВСЕГО: " + total + " руб.") != std::string::npos);
    QVERIFY(text.find("ИТОГО с НДС 18%") != std::string::npos);

    // The choice is kept for the next start; the standard form comes back on request.
    QVERIFY(startWindow());
    QCOMPARE(m_window->estimatePrinting()->layout(), SheetLayout::Form2P);
    m_window->mainMenu()->trigger(MainMenu::kStandardLayout);
    QCOMPARE(rememberedSheetLayout(), SheetLayout::Standard);
}

void EstimateRequisitesTest::standardPdfShowsTheRequisitesAsText() {
    if (!test::programOnPath("pdftotext"))
        QSKIP("poppler-utils (pdftotext) is not installed");
    addRows(2);
    EstimateRequisites r = sample();
    // Markup characters in a requisite must come out literally in the PDF text.
    r.customer = "<b>А&Б</b>"_w;
    m_window->setRequisites(r);
    const std::string text = flattened(exportedPdfText());
    for (const char* part :
         {"Приложение № 3", "к договору № 12-П от 01.02.2026г.", "СМЕТА НА ПРОЕКТНЫЕ РАБОТЫ № 7.",
          "Виды проектных работ: Рабочий проект «Газоснабжение котельной школы № 5»",
          "Наименование организации заказчика: <b>А&Б</b>",
          "Составил ____________________ Петров П. П."})
        QVERIFY2(text.find(part) != std::string::npos, part);
    QVERIFY(text.find("Проектная мастерская") == std::string::npos);
}

// The dialog answer has no extension, and the folder ends up holding only "Смета.xlsx", so ".xlsx"
// is added to the chosen name.
void EstimateRequisitesTest::excelExportWritesTheWorkbookAndSaysWhere() {
    addRows(4);
    const QString target = filePath("Смета.xlsx");
    m_platform->saveAnswer = filePath("Смета");
    m_window->mainMenu()->trigger(MainMenu::kExportExcel);
    QCOMPARE(m_platform->saveRequests.size(), 1);
    QCOMPARE(QFileInfo(m_platform->saveRequests[0].fileName).fileName(), QString("Смета.xlsx"));
    // An empty message list means no error box. If one appeared, its text becomes the failure
    // message.
    QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.value(0).text));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"Смета.xlsx"});
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An .xlsx workbook is a zip package, whose data starts with "PK".
    QVERIFY(file.read(2) == "PK"); // a zip package
    QCOMPARE(m_platform->notices.size(), 1);
    QCOMPARE(m_platform->notices[0].caption, QString("Экспорт в Excel"));
    QVERIFY(m_platform->notices[0].text.contains(QDir::toNativeSeparators(target)));

    // A folder that is not there: nothing written, and the user is told why.
    m_platform->saveAnswer = filePath("нет такой папки/Смета.xlsx");
    m_window->mainMenu()->trigger(MainMenu::kExportExcel);
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages[0].text.startsWith("Не удалось записать файл"));
    QCOMPARE(m_platform->notices.size(), 1);
}

QTEST_MAIN(EstimateRequisitesTest)
#include "estimate_requisites_test.moc"
