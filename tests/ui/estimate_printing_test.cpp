/*
 * Drives the main window's File menu with a fake platform that answers the save, print and
 * question dialogs, then reads the exported PDF back with poppler's tools. The flattening helpers
 * make text comparable whatever spaces or line breaks the PDF uses. readTable rebuilds the table's
 * columns by placing each word between column edges, computed from the same column widths the
 * export gives the sheet. The tests cover the menu's items, the PDF's totals, page numbers, cells
 * and embedded fonts, a cancelled export, the question before replacing a file, an unwritable
 * target, printing and previewing, and the desktop preview window.
 */
#include "fake_platform.h"
#include "window_fixture.h"

#include "common/cp1251.h"
#include "documents/estimate_sheet.h"
#include "documents/estimate_typesetting.h"
#include "engine/estimate_table.h"
#include "tests/pdf_words.h"
#include "ui/estimate_painter.h"
#include "ui/estimate_printing.h"
#include "ui/input_panel.h"
#include "ui/main_menu.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/qt_platform.h"
#include "ui/results_panel.h"
#include "ui/table_buttons_panel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <sstream>
#include <tuple>

using namespace vertix;

namespace {

// Building the path from UTF-16 keeps Cyrillic file names intact for the poppler commands,
// whatever the local 8-bit encoding is.
std::filesystem::path pathOf(const QString& file) {
    return std::filesystem::path(file.toStdU16String());
}

// Blanks, line breaks, no-break and thin spaces as one blank, so wrapped paragraphs read as one
// text and an amount reads the same whichever space groups its digits.
std::string flattened(std::string_view text) {
    std::string result;
    std::size_t i = 0;
    // A blank is appended only when the result is non-empty and does not already end in a blank,
    // so leading blanks vanish and runs collapse; for example "a \n" followed by a thin space and
    // "b" becomes "a b".
    while (i < text.size()) {
        std::size_t blank = 0;
        // The thin space is three bytes in UTF-8 and the no-break space two, so each is matched by
        // its byte length and skipped whole.
        if (text[i] == ' ' || text[i] == '\n' || text[i] == '\f' || text[i] == '\r')
            blank = 1;
        else if (text.substr(i, 3) == "\u2009")
            blank = 3;
        else if (text.substr(i, 2) == "\u00A0")
            blank = 2;
        if (blank) {
            if (!result.empty() && result.back() != ' ')
                result += ' ';
            i += blank;
        } else {
            result += text[i++];
        }
    }
    return result;
}

// With every blank removed, a cell reads the same however the PDF wrapped it or padded it within
// its line.
std::string withoutBlanks(std::string_view text) {
    std::string result;
    for (char c : flattened(text))
        if (c != ' ')
            result += c;
    return result;
}

// Both the Latin x and the Cyrillic х are counted as operators, since both are listed.
bool isFormulaOperator(std::string_view utf8Before) {
    static const std::vector<std::string> operators{"+", "-", "*", "/", "^", "=", "x", "х"};
    return std::any_of(operators.begin(), operators.end(),
                       [&](const std::string& op) { return utf8Before.ends_with(op); });
}

// The table read back from the PDF: the words below the column titles of every page, by
// column, in reading order.
struct ReadTable {
    // Fragments are stored in reading order across all pages, so a cell wrapped across lines or
    // pages appears as consecutive entries.
    std::array<std::vector<std::string>, 5> columns; // line fragments of each column
    // Page indices here are zero-based, as test::PdfWord::page gives them.
    std::vector<int> pagesWithTitles;
    std::vector<int> pagesWithRows;
};

// The columns' widths as the export gives them to the sheet's rows.
std::array<double, 5> exportedColumnWidths(const EstimateSheet& sheet) {
    // The PDF device serves only as a 1200 dpi target for measuring text; the /dev/null target
    // means nothing it writes is kept.
    QPdfWriter device(QStringLiteral("/dev/null"));
    device.setResolution(1200);
    const PaintDeviceMeasurer measurer(&device);
    return columnWidths(sheet, measurer, PageGeometry().textWidth());
}

ReadTable readTable(const test::PdfWords& pdf, const std::array<double, 5>& widths) {
    constexpr double mm = test::kPointsPerMillimetre;
    const PageGeometry geometry;
    // The edges are the left margin, a running sum of the first four widths, and the right text
    // edge, so the fifth column takes whatever remains; for example, a left margin of 20 and
    // widths 10, 50, 30 and 40 give edges 20, 30, 80, 110 and 150.
    std::array<double, 6> edges{};
    edges[0] = geometry.left;
    for (std::size_t c = 0; c < 4; ++c)
        edges[c + 1] = edges[c] + widths[c];
    edges[5] = geometry.width - geometry.right;

    ReadTable table;
    std::vector<test::PdfWord> body;
    for (int page = 0; page < pdf.pages; ++page) {
        // The title band: from the word "Наименование" of the second column down to the last
        // line of the title of the cost column, the one whose title takes the most lines.
        double titleTop = -1, titleBottom = -1, end = geometry.height - 20 * mm + 1;
        for (const test::PdfWord& w : pdf.words)
            if (w.page == page && w.text == "Наименование" && w.xMin > edges[1])
                titleTop = w.yMin;
        for (const test::PdfWord& w : pdf.words)
            if (w.page == page && w.text == "ВСЕГО:")
                end = w.yMin;
        // A page without the title contributes neither titles nor rows.
        if (titleTop < 0)
            continue;
        // Only words within 30 points below the title's top are taken, so a later "Стоимость" in
        // the table body cannot stretch the band.
        for (const test::PdfWord& w : pdf.words)
            if (w.page == page && w.yMin >= titleTop - 1 && w.yMin < titleTop + 30 &&
                (w.text == "Стоимость" || w.text == "(тыс.руб)"))
                titleBottom = std::max(titleBottom, w.yMax);
        table.pagesWithTitles.push_back(page);
        bool rows = false;
        for (const test::PdfWord& w : pdf.words)
            if (w.page == page && w.yMin > titleBottom + 1 && w.yMax < end) {
                body.push_back(w);
                rows = true;
            }
        if (rows)
            table.pagesWithRows.push_back(page);
    }
    // Tops are rounded to quarter points so words of one line sort left to right even when their
    // tops differ slightly: 100.05 and 100.1 both become 400. The stable sort keeps the input
    // order on equal keys.
    std::stable_sort(body.begin(), body.end(), [](const auto& a, const auto& b) {
        const auto key = [](const test::PdfWord& w) {
            return std::make_tuple(w.page, std::lround(w.yMin * 4), w.xMin);
        };
        return key(a) < key(b);
    });
    for (const test::PdfWord& w : body) {
        // A word belongs to the column holding its centre; a centre outside all the edges puts the
        // word in no column.
        const double centre = (w.xMin + w.xMax) / 2;
        for (std::size_t c = 0; c < 5; ++c)
            if (centre >= edges[c] && centre < edges[c + 1])
                table.columns[c].push_back(w.text);
    }
    return table;
}

} // namespace

// The typeset estimate through the window's menu: PDF export, printing and preview, read back
// with poppler's tools as a client would see the pages.
class EstimatePrintingTest : public QObject, private test::WindowFixture {
    Q_OBJECT
private slots:
    // Each test function gets a fresh folder and window from the fixture before it runs, and the
    // folder is closed after.
    void init();
    void cleanup();

    void fileMenuOffersTheDocumentCommandsAfterItsItems();
    void exportedPdfCarriesTheEstimate_data();
    void exportedPdfCarriesTheEstimate();
    void cancelledExportLeavesNoFile();
    void replacingAFileIsAskedFirst();
    void unwritableTargetLeavesNoFileAndSaysWhy();
    void printAndPreviewDrawTheExportedPages();
    void desktopPreviewWindowShowsThePages();

private:
    void addRows(int count);
    QString pdfPath(const QString& name) const { return QDir(m_folder->path()).filePath(name); }
};

void EstimatePrintingTest::init() {
    QVERIFY(openFolder());
    QVERIFY(startWindow());
}

void EstimatePrintingTest::cleanup() {
    closeFolder();
}

// Rows of several sections with long, wrapping item texts, and quantities and coefficients
// whose formulas need more than one line.
void EstimatePrintingTest::addRows(int count) {
    // The sections change every three rows, cycling through six, and the quantity and coefficient
    // lists of four and three values cycle on their own; for example, row 7 falls in section 2
    // with quantity "3" and coefficient "1.0625".
    static const QStringList quantities{"1", "12.5", "1234.5678", "3"};
    static const QStringList contracts{"1", "1.0625", "0.87654321"};
    for (int i = 0; i < count; ++i) {
        const int section = (i / 3) % 6;
        if (input().sectionList()->currentIndex() != section)
            input().sectionList()->setCurrentIndex(section);
        input().itemList()->setCurrentIndex(i % input().itemList()->count());
        // Each field is cleared by selection before the insert, so the text replaces the previous
        // row's value.
        for (auto [field, text] : {std::pair{input().quantityField(), quantities[i % 4]},
                                   std::pair{input().contractField(), contracts[i % 3]}}) {
            field->selectAll();
            field->insert(text);
        }
        add();
    }
    // Each add() must have produced exactly one row.
    QCOMPARE(static_cast<int>(m_window->estimate().rowCount()), count);
}

void EstimatePrintingTest::fileMenuOffersTheDocumentCommandsAfterItsItems() {
    QMenuBar* bar = m_window->menuBar();
    QStringList top;
    QMenu* file = nullptr;
    for (QAction* action : bar->actions()) {
        top << action->text();
        // The File menu is found by the number held in its action's data, not by its text.
        if (action->data().isValid() && action->data().toInt() == MainMenu::kFile)
            file = action->menu();
    }
    QCOMPARE(top, (QStringList{"Файл", "Правка", "Справочник", "НДС", "О программе",
                               "Лицензионное соглашение", "Расчёт"}));
    QVERIFY(file);
    QStringList items;
    QList<int> numbers;
    for (QAction* action : file->actions()) {
        items << (action->isSeparator() ? QString("-") : action->text());
        // Separators and submenus hold no command number and are recorded as -1, so the list stays
        // aligned with the item texts.
        numbers << (action->isSeparator() || action->menu() ? -1 : action->data().toInt());
    }
    QCOMPARE(items, (QStringList{"Новая смета", "Открыть…", "Загрузить", "Сохранить",
                                 "Сохранить как…", "Последние сметы", "-", "Экспорт в PDF…",
                                 "Печать…", "Предварительный просмотр", "Экспорт в Excel…",
                                 "Реквизиты сметы…", "Форма сметы"}));
    QCOMPARE(numbers, (QList<int>{12, 13, 1, 2, 14, -1, -1, 5, 6, 7, 8, 9, -1}));
    // The last File entry must be the submenu of sheet forms, each of them checkable.
    QMenu* forms = file->actions().constLast()->menu();
    QVERIFY(forms);
    QStringList formItems;
    for (QAction* action : forms->actions()) {
        formItems << action->text();
        QVERIFY(action->isCheckable());
    }
    QCOMPARE(formItems, (QStringList{"Расчет стоимости проектирования", "Форма 2П"}));
    QCOMPARE(forms->actions()[0]->data().toInt(), int(MainMenu::kStandardLayout));
    QCOMPARE(forms->actions()[1]->data().toInt(), int(MainMenu::kForm2PLayout));
}

void EstimatePrintingTest::exportedPdfCarriesTheEstimate_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fewestPages");
    QTest::addColumn<int>("mostPages");
    QTest::newRow("3 rows") << 3 << 1 << 1;
    // The page range is left wide for 300 rows, so the test checks pagination without fixing an
    // exact count.
    QTest::newRow("300 rows") << 300 << 8 << 30;
}

void EstimatePrintingTest::exportedPdfCarriesTheEstimate() {
    QFETCH(int, rows);
    QFETCH(int, fewestPages);
    QFETCH(int, mostPages);
    if (!test::programOnPath("pdftotext") || !test::programOnPath("pdffonts"))
        QSKIP("poppler-utils (pdftotext, pdffonts) is not installed");
    addRows(rows);

    const QString target = pdfPath("Смета.pdf");
    m_platform->saveAnswer = target;
    m_window->mainMenu()->trigger(MainMenu::kExportPdf);
    // Exactly one save dialog is asked for, proposing "Смета.pdf" in the current directory.
    QCOMPARE(m_platform->saveRequests.size(), 1);
    const FileDialogRequest& request = m_platform->saveRequests.front();
    QCOMPARE(QFileInfo(request.fileName).fileName(), QString("Смета.pdf"));
    QCOMPARE(QFileInfo(request.fileName).absolutePath(), QDir::currentPath());
    QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.value(0).text));
    QVERIFY(QFile::exists(target));
    // Only the target is left in the folder, so any temporary file used while writing has been
    // removed or renamed.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"Смета.pdf"});
    // The user is told where the file went.
    QCOMPARE(m_platform->notices.size(), 1);
    QVERIFY(m_platform->notices[0].text.contains(QDir::toNativeSeparators(target)));

    const auto pdf = test::pdfWords(pathOf(target));
    const auto layout = test::pdfLayoutText(pathOf(target));
    QVERIFY(pdf && layout);
    QVERIFY2(pdf->pages >= fewestPages && pdf->pages <= mostPages,
             qPrintable(QString::number(pdf->pages)));
    // An A4 page in points is 595.3 by 841.9 (210 by 297 mm), allowed one point either way.
    QVERIFY(std::abs(pdf->pageWidth - 595.3) < 1 && std::abs(pdf->pageHeight - 841.9) < 1);

    // The totals, grouped with thin spaces and two decimals, and the amount in words.
    const SharedValues& shared = m_window->sharedValues();
    const auto roubles = [&shared](std::string_view name) {
        return std::get<double>(shared.get(name));
    };
    const std::string text = flattened(*layout);
    // The expected totals are formatted by the same groupedAmount, converted from CP1251 and
    // flattened, so the kind of space grouping the digits does not matter.
    const std::string total = flattened(cp1251ToUtf8(groupedAmount(roubles(kTotalName))));
    const std::string stage = flattened(cp1251ToUtf8(groupedAmount(roubles(kStageTotalName))));
    for (const std::string& line :
         {"ВСЕГО: " + total + " руб.", "Стадия - (П): " + stage + " руб.",
          "ИТОГО с НДС " +
              flattened(cp1251ToUtf8(groupedWordsLine(m_window->estimator().amountInWords())))}) {
        QVERIFY2(text.find(line) != std::string::npos, line.c_str());
    }
    // After flattening the groups are split by plain blanks, so a total such as "1 234 567.89"
    // matches.
    QVERIFY2(std::regex_search(text, std::regex("ВСЕГО: [0-9]{1,3}( [0-9]{3})*\\.[0-9]{2} руб\\.")),
             "the total in groups of three with two decimals");
    // The heading must be the very first text of the document, at position 0.
    QVERIFY(text.find("Расчет стоимости проектирования согласно «СПРАВОЧНИКА БАЗОВЫХ ЦЕН НА "
                      "ПРОЕКТНЫЕ РАБОТЫ ДЛЯ СТРОИТЕЛЬСТВА». СБЦ 2006") == 0);

    // Every page: its sheet number and, while the table runs, the column titles.
    for (int page = 1; page <= pdf->pages; ++page) {
        const std::string sheet =
            "Лист " + std::to_string(page) + " из " + std::to_string(pdf->pages);
        QVERIFY2(text.find(sheet) != std::string::npos, sheet.c_str());
    }
    const ReadTable table =
        readTable(*pdf, exportedColumnWidths(estimateSheet(m_window->estimator())));
    QVERIFY(!table.pagesWithRows.empty());
    // The rows must begin on the first page, and every page up to the last one holding rows must
    // carry the column titles.
    QCOMPARE(table.pagesWithRows.front(), 0);
    for (int page = 0; page <= table.pagesWithRows.back(); ++page)
        QVERIFY2(std::count(table.pagesWithTitles.begin(), table.pagesWithTitles.end(), page),
                 qPrintable(QString("column titles on page %1").arg(page + 1)));

    // Every cell of every row, column by column in row order; numbers stay whole on one line,
    // a formula breaks only after an operator.
    const EstimateTable& estimate = m_window->estimate();
    // For each column, expected joins every cell without blanks, and cellEnds holds the running
    // lengths; cells "12.5" and "3" give "12.53" with ends at 4 and 5, so a line break may fall
    // only where read reaches one of those lengths.
    for (std::size_t c = 0; c < 5; ++c) {
        std::string expected;
        std::vector<std::size_t> cellEnds;
        for (std::size_t r = 0; r < estimate.rowCount(); ++r) {
            expected += withoutBlanks(
                cp1251ToUtf8(*estimate.cell(static_cast<long long>(c), static_cast<long long>(r))));
            cellEnds.push_back(expected.size());
        }
        std::string read;
        for (const std::string& fragment : table.columns[c]) {
            read += withoutBlanks(fragment);
            // Names in column 1 may wrap anywhere, and once read is longer than expected the
            // mismatch is left to the full comparison below.
            if (c == 1 || read.size() > expected.size())
                continue;
            const bool cellEnd = std::count(cellEnds.begin(), cellEnds.end(), read.size()) > 0;
            // In column 3, a break is also allowed right after a formula operator.
            const bool atOperator = c == 3 && isFormulaOperator(read);
            QVERIFY2(cellEnd || atOperator,
                     qPrintable(QString("column %1 broken after \"%2\"")
                                    .arg(c)
                                    .arg(QString::fromStdString(read.substr(
                                        read.size() - std::min<std::size_t>(read.size(), 40))))));
        }
        // The messages show up to 80 characters starting 40 before the first difference, so the
        // point where the column goes astray is visible.
        std::size_t same = 0;
        while (same < read.size() && same < expected.size() && read[same] == expected[same])
            ++same;
        const std::size_t from = same > 40 ? same - 40 : 0;
        QVERIFY2(read == expected,
                 qPrintable(QString("column %1 reads \"%2\" where \"%3\" is expected")
                                .arg(c)
                                .arg(QString::fromStdString(read.substr(from, 80)))
                                .arg(QString::fromStdString(expected.substr(from, 80)))));
    }
    // More fragments than rows in column 3 means some formula did wrap, so the operator rule was
    // really tested.
    if (rows > 3) {
        // Long formulas wrap, so the rule above was put to work.
        QVERIFY(table.columns[3].size() > estimate.rowCount());
    }

    // The faces are embedded, and carry Cyrillic.
    const auto fonts = test::commandOutput("pdffonts " + test::shellQuoted(pathOf(target)));
    QVERIFY(fonts);
    std::istringstream lines(*fonts);
    int listed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("name") || line.starts_with("----") || line.empty())
            continue;
        ++listed;
        QVERIFY2(std::regex_search(line, std::regex(" yes +(yes|no) +(yes|no) +[0-9]+ +[0-9]+$")),
                 line.c_str());
        QVERIFY2(line.find("Liberation") != std::string::npos ||
                     line.find("DejaVu") != std::string::npos,
                 line.c_str());
    }
    QVERIFY(listed >= 2); // regular and bold
}

void EstimatePrintingTest::cancelledExportLeavesNoFile() {
    // With 300 rows the drawing takes long enough for the timer to catch the progress dialog past
    // its middle.
    addRows(300);
    const QString target = pdfPath("Смета.pdf");
    QVERIFY(writeFile(target, "an older estimate"));
    m_platform->saveAnswer = target;

    // Cancelled while the pages are drawn: the document is half written by then, to a
    // temporary file that never shows under the target's name.
    bool cancelled = false;
    QByteArray targetWhenCancelled;
    QTimer canceller;
    canceller.setInterval(0);
    // With a zero interval the check runs on every pass of the event loop the export keeps
    // turning, and it cancels only after more than half is done: with a maximum of 10, at value 6.
    connect(&canceller, &QTimer::timeout, this, [&] {
        QProgressDialog* progress = m_window->estimatePrinting()->progressDialog();
        if (!progress || progress->value() <= progress->maximum() / 2)
            return;
        // The target's bytes are read at the moment of cancelling, proving the old file is still
        // untouched while the new one is being written.
        QFile file(target);
        if (file.open(QIODevice::ReadOnly))
            targetWhenCancelled = file.readAll();
        progress->cancel();
        cancelled = true;
        canceller.stop();
    });
    canceller.start();
    m_window->mainMenu()->trigger(MainMenu::kExportPdf);
    canceller.stop();

    QVERIFY(cancelled);
    QCOMPARE(targetWhenCancelled, QByteArray("an older estimate"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"Смета.pdf"});
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an older estimate"));
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages[0].caption, QString("Экспорт в PDF"));
    QVERIFY2(m_platform->messages[0].text.contains("отменен"),
             qPrintable(m_platform->messages[0].text));
    // After the cancel, the progress dialog is gone.
    QVERIFY(!m_window->estimatePrinting()->progressDialog());
}

void EstimatePrintingTest::replacingAFileIsAskedFirst() {
    addRows(3);
    const QString target = pdfPath("Смета.pdf");
    QVERIFY(writeFile(target, "an older estimate"));
    m_platform->saveAnswer = target;
    // The first answer keeps the old file, and the second, true, lets the export replace it; each
    // export onto an existing file asks again, so the questions grow to two.
    m_platform->yesNoAnswer = false;
    m_window->mainMenu()->trigger(MainMenu::kExportPdf);
    QCOMPARE(m_platform->questions.size(), 1);
    QCOMPARE(m_platform->questions[0].caption, QString("Экспорт в PDF"));
    QVERIFY(m_platform->questions[0].text.contains(QDir::toNativeSeparators(target)));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an older estimate"));
    kept.close();

    m_platform->yesNoAnswer = true;
    m_window->mainMenu()->trigger(MainMenu::kExportPdf);
    QCOMPARE(m_platform->questions.size(), 2);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // A replaced file starts with the PDF header.
    QVERIFY(kept.readAll().startsWith("%PDF-"));
    QVERIFY(m_platform->messages.isEmpty());
}

void EstimatePrintingTest::unwritableTargetLeavesNoFileAndSaysWhy() {
    addRows(3);
    // The target lies in a folder that does not exist, so the write must fail without creating
    // that folder or leaving any temporary file behind.
    const QString target = pdfPath("нет такой папки/Смета.pdf");
    m_platform->saveAnswer = target;
    m_window->mainMenu()->trigger(MainMenu::kExportPdf);
    QVERIFY(!QFile::exists(target));
    QVERIFY(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages[0].caption, QString("Экспорт в PDF"));
    QVERIFY2(m_platform->messages[0].text.startsWith("Не удалось записать файл") &&
                 m_platform->messages[0].text.contains(QDir::toNativeSeparators(target)),
             qPrintable(m_platform->messages[0].text));
}

void EstimatePrintingTest::printAndPreviewDrawTheExportedPages() {
    if (!test::programOnPath("pdftotext"))
        QSKIP("poppler-utils (pdftotext) is not installed");
    addRows(40);
    m_platform->saveAnswer = pdfPath("Смета.pdf");
    m_window->mainMenu()->trigger(MainMenu::kExportPdf);

    m_window->mainMenu()->trigger(MainMenu::kPrint); // the print dialog cancelled
    QCOMPARE(m_platform->printDialogs, 1);
    // With a print answer set, the fake print dialog is accepted and the pages go to this PDF
    // file.
    m_platform->printAnswer = pdfPath("printed.pdf");
    m_window->mainMenu()->trigger(MainMenu::kPrint);
    m_platform->previewFile = pdfPath("preview.pdf");
    m_window->mainMenu()->trigger(MainMenu::kPreview);
    // The preview opens no print dialog, so the count stays at the two print commands.
    QCOMPARE(m_platform->printDialogs, 2);
    QCOMPARE(m_platform->previews, 1);
    QVERIFY(m_platform->messages.isEmpty());

    const auto exported = test::pdfLayoutText(pathOf(pdfPath("Смета.pdf")));
    QVERIFY(exported);
    // Both the printed and the previewed files must read the same as the export once blanks are
    // flattened.
    for (const QString name : {"printed.pdf", "preview.pdf"}) {
        const auto text = test::pdfLayoutText(pathOf(pdfPath(name)));
        QVERIFY2(text, qPrintable(name));
        QCOMPARE(flattened(*text), flattened(*exported));
    }
}

// The desktop's own preview window asks for the pages and shows every one of them.
void EstimatePrintingTest::desktopPreviewWindowShowsThePages() {
    addRows(40);
    QtPlatform desktop;
    // EstimatePrinting is built directly over the real desktop platform, with the window as
    // parent, and gets the sheet from the lambda.
    EstimatePrinting printing(desktop, m_window.get(),
                              [this] { return estimateSheet(m_window->estimator()); });
    int shownPages = 0;
    // The zero-delay shot runs inside the preview's modal loop: it reads the page count the
    // preview widget shows, then closes the modal window so preview() returns.
    QTimer::singleShot(0, this, [&] {
        if (auto* preview = m_window->findChild<QPrintPreviewDialog*>())
            if (auto* pages = preview->findChild<QPrintPreviewWidget*>())
                shownPages = pages->pageCount();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    printing.preview();
    QVERIFY2(shownPages >= 2, qPrintable(QString::number(shownPages)));
}

QTEST_MAIN(EstimatePrintingTest)
#include "estimate_printing_test.moc"
