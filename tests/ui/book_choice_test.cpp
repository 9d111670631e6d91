/*
 * Drives the main window through its book and VAT-rate menus and checks everything that follows
 * from them. That covers menu titles and check marks, the section and item lists, unit and index
 * labels, the totals, the amount in words, the printed document, the PDF export and the remembered
 * settings. Each test gets a fresh temporary settings folder and then a started window from
 * init(). Printing goes through the fake platform, which records the files the window opens;
 * print() waits for a new one and reads it back. shown() gathers one window's visible state and
 * printed bytes into a Shown value, so two windows can be compared whole.
 */
#include "fake_platform.h"
#include "temporary_settings.h"
#include "window_fixture.h"

#include "common/cp1251.h"
#include "documents/document_builder.h"
#include "pricebook/price_book.h"
#include "pricebook/reference_book.h"
#include "tests/pdf_words.h"
#include "ui/banner_label.h"
#include "ui/book_menu.h"
#include "ui/estimate_printing.h"
#include "ui/input_panel.h"
#include "ui/main_menu.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/qt_text.h"
#include "ui/results_panel.h"
#include "ui/table_buttons_panel.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace vertix;

namespace {

// Everything the window shows of the book and the rate, and what it prints, in one value.
struct Shown {
    QStringList sections, items, itemTips;
    QString unit, indexLabel, indexTip, vatLabel, total, stageTotal, vatTotal, amountInWords;
    QStringList rows;
    QByteArray document;

    // The defaulted equality compares every field, the document bytes included.
    bool operator==(const Shown&) const = default;
};

} // namespace

// The "Справочник" and "НДС" menus of the real window, offscreen with a fake desktop and a
// temporary settings folder.
class BookChoiceTest : public QObject, private test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menusFollowFileAndStartOnTheDefaults();
    void the2015BookFillsTheListsAndNamesItsUnits();
    void rowsAlreadyAddedStay();
    void vatRateChangesTotalsLabelWordsAndDocument_data();
    void vatRateChangesTotalsLabelWordsAndDocument();
    void switchingBackRestoresThe2006ProgramByteForByte();
    void pdfNamesTheBookAndTheRate();
    void choicesAreRememberedAcrossARestart();
    void unknownRememberedValuesGiveTheDefaults();
    void aSettingsNameThatIsNoFileIsPassedBy_data();
    void aSettingsNameThatIsNoFileIsPassedBy();
    void everyUnitOfThe2015BookFitsItsPlace();

private:
    void startWindow();
    void chooseBook(int book) { m_window->bookMenu()->bookAction(book)->trigger(); }
    void chooseRate(VatRate rate) { m_window->bookMenu()->vatAction(rate)->trigger(); }
    void setQuantity(const QString& text);
    // The printed document's bytes; empty when none was opened within ten seconds.
    QByteArray print();
    Shown shown();

    std::unique_ptr<test::TemporarySettings> m_settings;
};

// The settings folder exists before the window starts, so the window reads and writes its choices
// there from the start.
void BookChoiceTest::init() {
    m_settings = std::make_unique<test::TemporarySettings>();
    QVERIFY(m_settings->isValid());
    QVERIFY(openFolder());
    startWindow();
}

void BookChoiceTest::startWindow() {
    QVERIFY(test::WindowFixture::startWindow());
}

void BookChoiceTest::cleanup() {
    closeFolder();
    m_settings.reset();
}

// Selecting all and then inserting replaces the whole field text, as typing over a selection does.
void BookChoiceTest::setQuantity(const QString& text) {
    input().quantityField()->selectAll();
    input().quantityField()->insert(text);
}

QByteArray BookChoiceTest::print() {
    // The count before the click tells the new document apart from any opened earlier. The wait
    // also requires the builder to be idle, so the file is read only once building has finished.
    const qsizetype opened = m_platform->openedFiles.size();
    QTest::mouseClick(results().printButton(), Qt::LeftButton);
    const bool done = QTest::qWaitFor(
        [&] {
            return m_platform->openedFiles.size() == opened + 1 &&
                   !m_window->documentBuilder().isBusy();
        },
        10000);
    if (!done)
        return {};
    QFile file(m_platform->openedFiles.last());
    // A file that cannot be read gives empty bytes, the same as no document.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The screen is read first and printing comes last, so the document belongs to the state recorded
// above.
Shown BookChoiceTest::shown() {
    Shown s;
    for (int i = 0; i < input().sectionList()->count(); ++i)
        s.sections << input().sectionList()->itemText(i);
    for (int i = 0; i < input().itemList()->count(); ++i) {
        s.items << input().itemList()->itemText(i);
        s.itemTips << input().itemList()->itemData(i, Qt::ToolTipRole).toString();
    }
    s.unit = input().unitLabel()->text();
    s.indexLabel = input().indexLabel()->text();
    s.indexTip = input().indexLabel()->toolTip();
    s.vatLabel = results().vatTotalLabel()->text();
    s.total = results().totalBox()->text();
    s.stageTotal = results().stageAmountBox()->text();
    s.vatTotal = results().vatTotalBox()->text();
    s.amountInWords = toQString(m_window->estimator().amountInWords());
    for (int r = 0; r < grid().rowCount(); ++r)
        s.rows << toQString(m_window->estimate().rowText(static_cast<std::size_t>(r)));
    s.document = print();
    return s;
}

void BookChoiceTest::menusFollowFileAndStartOnTheDefaults() {
    QStringList titles;
    for (QAction* action : m_window->menuBar()->actions())
        titles << action->text();
    // The list fixes the place of the book and rate menus among the bar's other titles.
    QCOMPARE(titles, (QStringList{"Файл", "Правка", "Справочник", "НДС", "О программе",
                                  "Лицензионное соглашение", "Расчёт"}));

    BookMenu& menu = *m_window->bookMenu();
    QStringList books, rates;
    // A "*" marks each checked action, so one comparison covers both the texts and which choice
    // starts checked.
    for (QAction* action : menu.booksMenu()->actions()) {
        QVERIFY(action->isCheckable());
        books << action->text() + (action->isChecked() ? "*" : "");
    }
    for (QAction* action : menu.vatMenu()->actions())
        rates << action->text() + (action->isChecked() ? "*" : "");
    QCOMPARE(books, (QStringList{"СБЦ 2006*", "СБЦП 81-2001-14 (2015)"}));
    QCOMPARE(rates, (QStringList{"18%*", "20%", "22%"}));
    QCOMPARE(input().indexLabel()->text(), QString("Индексный коэффициент IIIкв.2011г."));
    QCOMPARE(results().vatTotalLabel()->text(), QString("ИТОГО с НДС 18%"));
    QCOMPARE(m_window->bookName(), PriceBook::kName);

    // The bar's own items keep their numbers: "О программе" still opens the help window.
    m_window->mainMenu()->trigger(MainMenu::kAbout);
    QVERIFY(menu.bookAction(0)->isChecked());
    // No choice has been made, so nothing has been written to the settings file yet.
    QVERIFY(!QFile::exists(m_settings->filePath()));
}

void BookChoiceTest::the2015BookFillsTheListsAndNamesItsUnits() {
    // The book is built here to supply the expected section texts and item counts.
    const TabulatedBook book = makeSbcp2015Book();
    const QString bannerBefore = input().banner()->text();
    chooseBook(MainWindow::k2015Book);

    QVERIFY(m_window->bookMenu()->bookAction(1)->isChecked());
    QVERIFY(!m_window->bookMenu()->bookAction(0)->isChecked());
    QCOMPARE(m_window->bookName(), kSbcp2015BookName);
    // The 2015 book lists 21 sections; the loop compares each text with the book's own.
    QCOMPARE(input().sectionList()->count(), 21);
    for (int i = 0; i < 21; ++i)
        QCOMPARE(input().sectionList()->itemText(i),
                 toQString(book.sections()[static_cast<std::size_t>(i)]));
    QCOMPARE(input().sectionList()->currentIndex(), 0);
    QCOMPARE(input().itemList()->count(), static_cast<int>(book.items(0).size()));
    QCOMPARE(input().itemList()->currentText(),
             QString("1.1 Газооборудование потребителей без ГРУ мощностью, МВт до 1,7"));
    // The section-chosen step ran: the banner turned over.
    QVERIFY(input().banner()->text() != bannerBefore);
    // The book's values are as printed: no item carries the unchecked-values mark.
    for (int i = 0; i < input().itemList()->count(); ++i)
        QCOMPARE(input().itemList()->itemData(i, Qt::ToolTipRole).toString(), QString());
    QCOMPARE(input().indexLabel()->text(), QString("Индексный коэффициент"));
    QCOMPARE(input().indexLabel()->toolTip(), QString());

    // Each entry picks a section and an item and gives the unit the label must show, the last
    // section included.
    const struct {
        int section, item;
        const char* unit;
    } units[] = {{0, 0, "объект"}, {0, 1, "МВт"}, {19, 1, "п.м."}, {20, 0, "1 звено каскада"}};
    for (const auto& u : units) {
        input().sectionList()->setCurrentIndex(u.section);
        input().itemList()->setCurrentIndex(u.item);
        QCOMPARE(input().unitLabel()->text(), QString(u.unit));
    }

    // Table 1 item 2, X = 5 МВт: (14.246 + 1.881 * 5) * 3.27 = 77.33877.
    input().sectionList()->setCurrentIndex(0);
    input().itemList()->setCurrentIndex(1);
    setQuantity("5");
    add();
    // The formula column shows the figures of the same calculation. Column 4 holds the result in
    // thousands, and the total box shows roubles: 77.33877 * 1000 = 77338.77.
    QCOMPARE(grid().index(0, 3).data().toString(), QString("с=(14.246+1.881х5)х3.27х1x1"));
    QCOMPARE(grid().index(0, 4).data().toString(), QString("77.33877"));
    QCOMPARE(results().totalBox()->text(), QString("77338.77"));
    // The expected title is converted with _w before the document bytes are searched.
    QVERIFY(print().contains(
        QByteArray(std::string("СТРОИТЕЛЬСТВА». СБЦП 81-2001-14 (2015)</p>"_w).c_str())));
}

void BookChoiceTest::rowsAlreadyAddedStay() {
    // Rows keep the book they were added under. Row 0 from the 2006 book survives two switches,
    // row 1 holds the 2015 book's first item, and row 2 repeats row 0's item.
    add();
    const std::string row2006 = m_window->estimate().rowText(0);
    chooseBook(MainWindow::k2015Book);
    add();
    chooseBook(MainWindow::k2006Book);
    add();
    QCOMPARE(grid().rowCount(), 3);
    QCOMPARE(m_window->estimate().rowText(0), row2006);
    QCOMPARE(grid().index(1, 1).data().toString(),
             QString("1.1 Газооборудование потребителей без ГРУ мощностью, МВт до 1,7"));
    QCOMPARE(grid().index(1, 4).data().toString(), QString("57.04188"));
    QCOMPARE(grid().index(2, 1).data().toString(), grid().index(0, 1).data().toString());
    // 2 * 34.59006 + 57.04188 thousand roubles
    QCOMPARE(results().totalBox()->text(), QString("126222"));
}

void BookChoiceTest::vatRateChangesTotalsLabelWordsAndDocument_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("vatTotal");
    QTest::addColumn<QString>("words");
    // Each row gives the rate, label, VAT total and words expected for 34590.06 roubles: 34590.06
    // * 1.20 = 41508.072, and 34590.06 * 1.22 = 42199.8732, both shown to kopecks.
    QTest::newRow("20%") << int(VatRate::Percent20) << "ИТОГО с НДС 20%"
                         << "41508.07"
                         << "20% 41508 руб.07 коп.(сорок одна тысяча пятьсот восемь рублей  07 "
                            "коп.)";
    QTest::newRow("22%") << int(VatRate::Percent22) << "ИТОГО с НДС 22%"
                         << "42199.87"
                         << "22% 42199 руб.87 коп.(сорок две тысячи сто девяносто девять "
                            "рублей  87 коп.)";
}

// One row of 34.59006 at the stage "(Р)": 34590.06 roubles before VAT.
void BookChoiceTest::vatRateChangesTotalsLabelWordsAndDocument() {
    QFETCH(int, rate);
    QFETCH(QString, label);
    QFETCH(QString, vatTotal);
    QFETCH(QString, words);
    add();
    input().stageList()->setCurrentIndex(1);
    // Before any choice the rate is 18%: 34590.06 * 1.18 = 40816.2708, shown as 40816.27.
    QCOMPARE(results().vatTotalBox()->text(), QString("40816.27"));

    chooseRate(static_cast<VatRate>(rate));
    QVERIFY(m_window->bookMenu()->vatAction(static_cast<VatRate>(rate))->isChecked());
    QVERIFY(!m_window->bookMenu()->vatAction(VatRate::Percent18)->isChecked());
    QCOMPARE(results().vatTotalLabel()->text(), label);
    QCOMPARE(results().vatTotalBox()->text(), vatTotal);
    // The totals before VAT do not move with the rate.
    QCOMPARE(results().totalBox()->text(), QString("34590.06"));
    QCOMPARE(results().stageAmountBox()->text(), QString("34590.06"));
    QCOMPARE(toQString(m_window->estimator().amountInWords()), words);
    const QByteArray document = print();
    // The words are converted to Windows-1251 before searching, with the label in front and the
    // paragraph end after them.
    QVERIFY(document.contains(
        QByteArray::fromStdString(utf8ToCp1251(("ИТОГО с НДС " + words + " </p>").toStdString()))));
    // Only the rate changed, so the document still names the 2006 book.
    QVERIFY(document.contains(QByteArray(std::string("». СБЦ 2006</p>"_w).c_str())));
}

// A window that went to the 2015 book and 22 % and came back shows and prints what a window
// that never left shows and prints; only the banner has turned over more often.
void BookChoiceTest::switchingBackRestoresThe2006ProgramByteForByte() {
    // The same lambda runs in both windows, so any difference can only come from the earlier menu
    // trips.
    const auto sameSteps = [this] {
        add();
        input().sectionList()->setCurrentIndex(4);
        setQuantity("2.5");
        add();
        input().stageList()->setCurrentIndex(2);
        input().sectionList()->setCurrentIndex(0);
    };
    sameSteps();
    const Shown stayed = shown();

    // A new window starts on the same settings folder, and the choices below are written to it.
    startWindow();
    chooseBook(MainWindow::k2015Book);
    chooseRate(VatRate::Percent22);
    // The section chosen under the 2015 book must not carry over once the 2006 book is back.
    input().sectionList()->setCurrentIndex(3);
    chooseRate(VatRate::Percent20);
    chooseBook(MainWindow::k2006Book);
    // Returning to 18% last makes the final choices equal the first window's defaults.
    chooseRate(VatRate::Percent18);
    sameSteps();
    const Shown travelled = shown();

    // Field-by-field comparisons name the field that differs. The whole-value check after them
    // adds the totals and the document bytes.
    QCOMPARE(travelled.sections, stayed.sections);
    QCOMPARE(travelled.items, stayed.items);
    QCOMPARE(travelled.itemTips, stayed.itemTips);
    QCOMPARE(travelled.unit, stayed.unit);
    QCOMPARE(travelled.indexLabel, stayed.indexLabel);
    QCOMPARE(travelled.indexTip, stayed.indexTip);
    QCOMPARE(travelled.vatLabel, stayed.vatLabel);
    QCOMPARE(travelled.vatTotal, stayed.vatTotal);
    QCOMPARE(travelled.amountInWords, stayed.amountInWords);
    QCOMPARE(travelled.rows, stayed.rows);
    // An empty printout in both windows would let the byte comparison pass, so a document must
    // exist.
    QVERIFY(!stayed.document.isEmpty());
    QVERIFY(travelled == stayed);
}

// The PDF export titles the estimate with the book chosen, as the document does.
void BookChoiceTest::pdfNamesTheBookAndTheRate() {
    // The PDF text is read by an external program, so the test is skipped where that program is
    // missing.
    if (!test::programOnPath("pdftotext"))
        QSKIP("poppler-utils (pdftotext) is not installed");
    chooseBook(MainWindow::k2015Book);
    chooseRate(VatRate::Percent22);
    add();
    const QString target = QDir(m_folder->path()).filePath("estimate.pdf");
    QVERIFY(m_window->estimatePrinting()->exportPdfTo(target));
    const auto text = test::pdfLayoutText(QFile::encodeName(target).toStdString());
    QVERIFY(text);
    // simplified() collapses line breaks and runs of spaces, so the title can be matched as one
    // line.
    QString words = QString::fromStdString(*text).simplified();
    QVERIFY2(words.contains("ДЛЯ СТРОИТЕЛЬСТВА». СБЦП 81-2001-14 (2015)"), qPrintable(words));
    QVERIFY(!words.contains("СБЦ 2006"));
    QVERIFY(words.contains("22%"));
}

void BookChoiceTest::choicesAreRememberedAcrossARestart() {
    chooseBook(MainWindow::k2015Book);
    chooseRate(VatRate::Percent22);
    // A choice is written at once: the settings file exists before any restart.
    QVERIFY(QFile::exists(m_settings->filePath()));

    startWindow();
    QVERIFY(m_window->bookMenu()->bookAction(MainWindow::k2015Book)->isChecked());
    QVERIFY(m_window->bookMenu()->vatAction(VatRate::Percent22)->isChecked());
    QCOMPARE(m_window->book(), MainWindow::k2015Book);
    QCOMPARE(m_window->estimator().vatRate(), VatRate::Percent22);
    QCOMPARE(input().sectionList()->count(), 21);
    QCOMPARE(input().itemList()->currentText(),
             QString("1.1 Газооборудование потребителей без ГРУ мощностью, МВт до 1,7"));
    QCOMPARE(input().indexLabel()->text(), QString("Индексный коэффициент"));
    QCOMPARE(results().vatTotalLabel()->text(), QString("ИТОГО с НДС 22%"));
    // The start is the usual one: the first banner text, nothing published, printing disabled.
    QCOMPARE(input().banner()->text(), QString("ЛАМБЕРН"));
    QCOMPARE(results().vatTotalBox()->text(), QString("0"));
    QVERIFY(!results().printButton()->isEnabled());
    add();
    // 57.04188 thousand roubles at "(П)": 28520.94 * 1.22 = 34795.5468
    QCOMPARE(results().vatTotalBox()->text(), QString("34795.55"));

    // Back to the defaults, remembered as well.
    chooseBook(MainWindow::k2006Book);
    chooseRate(VatRate::Percent18);
    startWindow();
    QVERIFY(m_window->bookMenu()->bookAction(MainWindow::k2006Book)->isChecked());
    QCOMPARE(input().sectionList()->count(), PriceBook::kSectionCount);
    QCOMPARE(results().vatTotalLabel()->text(), QString("ИТОГО с НДС 18%"));

    // A fresh settings folder is a fresh install.
    chooseBook(MainWindow::k2015Book);
    // Replacing the settings object gives a new, empty folder. The next window therefore finds no
    // remembered book, even though the 2015 book was just chosen.
    m_settings = std::make_unique<test::TemporarySettings>();
    startWindow();
    QCOMPARE(m_window->book(), MainWindow::k2006Book);
    QCOMPARE(m_window->estimator().vatRate(), VatRate::Percent18);
}

void BookChoiceTest::unknownRememberedValuesGiveTheDefaults() {
    {
        // The values are written with the scope, format and names the window reads. The braces end
        // the settings object so the file is written before the window starts.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Vertix", "Vertix");
        // Neither value is a book or rate the menus know, so both must fall back to the defaults.
        settings.setValue("pricing/book", "СБЦ 1991");
        settings.setValue("pricing/vat", 19);
    }
    startWindow();
    QCOMPARE(m_window->book(), MainWindow::k2006Book);
    QCOMPARE(m_window->estimator().vatRate(), VatRate::Percent18);
    QVERIFY(m_window->bookMenu()->vatAction(VatRate::Percent18)->isChecked());
}

void BookChoiceTest::aSettingsNameThatIsNoFileIsPassedBy_data() {
    QTest::addColumn<bool>("fifo");
    QTest::newRow("FIFO without a writer") << true;
    QTest::newRow("folder") << false;
}

// A FIFO with no writer in the settings file's place would hold the start-up for ever: the
// window starts on the defaults, and a choice made leaves the FIFO or folder as it was.
void BookChoiceTest::aSettingsNameThatIsNoFileIsPassedBy() {
    QFETCH(bool, fifo);
    const QByteArray file = QFile::encodeName(m_settings->filePath());
    QVERIFY(QDir().mkpath(QFileInfo(m_settings->filePath()).path()));
    // Either a FIFO or a folder takes the settings file's name, once its parent folder has been
    // made.
    QVERIFY(fifo ? ::mkfifo(file.constData(), 0600) == 0 : QDir().mkdir(m_settings->filePath()));
    startWindow();
    QCOMPARE(m_window->book(), int(MainWindow::k2006Book));
    QCOMPARE(m_window->estimator().vatRate(), VatRate::Percent18);
    chooseBook(MainWindow::k2015Book);
    const QFileInfo after(m_settings->filePath());
    // A FIFO still exists and is neither a file nor a folder, so the choice wrote nothing in its
    // place.
    QVERIFY(fifo ? !after.isFile() && !after.isDir() && after.exists() : after.isDir());
}

void BookChoiceTest::everyUnitOfThe2015BookFitsItsPlace() {
    chooseBook(MainWindow::k2015Book);
    const TabulatedBook book = makeSbcp2015Book();
    QLabel* unit = input().unitLabel();
    // Counts the units shown cut short with a tip.
    int shortened = 0;
    for (int section = 0; section < 21; ++section) {
        input().sectionList()->setCurrentIndex(section);
        for (int item = 0; item < input().itemList()->count(); ++item) {
            input().itemList()->setCurrentIndex(item);
            // A unit too long for its place is shortened and shown whole as the tip.
            const QString expected = toQString(book.quantityUnit(section, item));
            if (unit->toolTip().isEmpty()) {
                QCOMPARE(unit->text(), expected);
            } else {
                QCOMPARE(unit->toolTip(), expected);
                // U+2026 is the ellipsis that marks a shortened unit, and the text before it must
                // begin the full unit.
                QVERIFY(unit->text().endsWith(QChar(0x2026)));
                QVERIFY(expected.startsWith(unit->text().chopped(1)));
                ++shortened;
            }
            // Shortened or not, the shown text must fit the label's width.
            QVERIFY2(unit->fontMetrics().horizontalAdvance(unit->text()) <= unit->width(),
                     qPrintable(unit->text()));
            // Clear of "Коэффициент договорной цены".
            QVERIFY2(unit->geometry().right() < 554, qPrintable(unit->text()));
        }
    }
    // Only "1 групповая часовая станция" (lighting, table 3, items 2) is that long.
    QCOMPARE(shortened, 2);
    // The index label's text changed with the book switch, and it must still fit its width.
    QCOMPARE(input().indexLabel()->fontMetrics().horizontalAdvance(input().indexLabel()->text()) <=
                 input().indexLabel()->width(),
             true);
}

QTEST_MAIN(BookChoiceTest)
#include "book_choice_test.moc"
