/*
 * Drives the main window through its widgets, as a user would, while `FakePlatform` records
 * message boxes, questions, file dialogs and open requests instead of showing them. `init` creates
 * a working folder and a window for each test, and `cleanup` closes the folder. The tests cover
 * the start state and layout, the info argument, the lists, adding and deleting rows with their
 * totals, stage coefficients, input errors, printing the document, saving and loading .vtx files
 * and their failures, and look and keyboard behaviour. Results are read from the grid model, the
 * results-panel boxes, the shared values and the fake platform's records.
 */
#include "fake_platform.h"
#include "window_fixture.h"

#include "common/cp1251.h"
#include "documents/document_builder.h"
#include "pricebook/price_book.h"
#include "ui/app_start.h"
#include "ui/banner_label.h"
#include "ui/flat_button.h"
#include "ui/gradient_progress_bar.h"
#include "ui/help_window.h"
#include "ui/input_panel.h"
#include "ui/licence_window.h"
#include "ui/list_box.h"
#include "ui/look.h"
#include "ui/main_menu.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/qt_text.h"
#include "ui/results_panel.h"
#include "ui/table_buttons_panel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace vertix;

// The main window driven through its controls, as a user would, with a fake desktop.
class MainWindowTest : public QObject, private test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startUpState();
    void windowStartsAtItsSizeAndHoldsItsParts();
    void infoArgument_data();
    void infoArgument();
    void bannerAlternatesPerSectionChosen();
    void unitLabelFollowsTheChosenItem_data();
    void unitLabelFollowsTheChosenItem();
    void itemsWithUncheckedValuesCarryATip();
    void addShowsTheRowAndTheTotals();
    void appendInsertsOneRowWithoutReset();
    void deleteSelectedRowRenumbers();
    void deleteWithoutSelectionDeletesNothing();
    void stageChangesCoefficientLabelAndTotals_data();
    void stageChangesCoefficientLabelAndTotals();
    void choosingASectionKeepsTheEstimate();
    void calculationFailureShowsTheInputError();
    void fieldsReachTheEstimatorAsTheyStand_data();
    void fieldsReachTheEstimatorAsTheyStand();
    void printMakesAndOpensTheDocument();
    void saveAndLoadThroughTheMenu();
    void cancelledOrRefusedSaveWritesNothing();
    void loadOfAFolderWithoutEstimateChangesNothing();
    void deletedWorkingFolderKeepsTheEstimate();
    void chosenFolderThatCannotBeEnteredIsNotUsed();
    void refusedLoadSaysWhyAndKeepsTheEstimate_data();
    void refusedLoadSaysWhyAndKeepsTheEstimate();
    void nonFiniteCostLeavesNoTotals();
    void everyTextFitsItsPlace();
    void listsShowTheirColour();
    void longSectionTitleIsElided();
    void deleteLeavesNoRowSelected();
    void addedRowComesIntoViewWithTheNumberColumn();
    void tabPassesTheTotalsBoxes();
    void focusIsVisibleOnEveryControl();
    void f10OpensTheMenu();
    void loadWithoutColumnsKeepsTheStandardFive_data();
    void loadWithoutColumnsKeepsTheStandardFive();

private:
    // Reads the model's display text, not what the view paints.
    QString gridText(int row, int column) { return grid().index(row, column).data().toString(); }
    void selectRow(int row);
    // Deletes through the delete button, the same way a user does.
    void remove() { QTest::mouseClick(input().buttonsPanel()->deleteButton(), Qt::LeftButton); }
    // Keyboard and focus tests need the window active. The wait fails the test if activation never
    // arrives.
    void activate();
    // The widgets that take the focus in turn as Tab is pressed, starting from the section list.
    QList<QWidget*> tabWalk();
};

void MainWindowTest::init() {
    QVERIFY(openFolder());
    QVERIFY(startWindow());
}

void MainWindowTest::cleanup() {
    closeFolder();
}

// Clicks the centre of the row's column-1 cell in viewport coordinates. The row must be scrolled
// into view, or the click lands outside it.
void MainWindowTest::selectRow(int row) {
    QTableView* view = input().grid();
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// The item list must match the `PriceBook` items of section 0 text for text. Printing starts
// disabled because no totals have been published yet.
void MainWindowTest::startUpState() {
    const PriceBook book;
    QComboBox* items = input().itemList();
    QCOMPARE(items->count(), static_cast<int>(book.items(0).size()));
    for (int i = 0; i < items->count(); ++i)
        QCOMPARE(items->itemText(i), toQString(book.items(0)[static_cast<std::size_t>(i)]));
    QCOMPARE(items->currentIndex(), 0);
    QCOMPARE(input().sectionList()->currentIndex(), 0);
    QCOMPARE(input().sectionList()->count(), PriceBook::kSectionCount);
    QCOMPARE(input().stageList()->currentText(), QString("(П)"));
    QCOMPARE(input().unitLabel()->text(), QString("объект"));
    QCOMPARE(input().banner()->text(), QString("ЛАМБЕРН"));
    QCOMPARE(input().quantityField()->text(), QString("1"));
    QCOMPARE(input().contractField()->text(), QString("1"));
    QCOMPARE(input().indexField()->text(), QString("3.27"));
    QCOMPARE(grid().rowCount(), 0);
    QCOMPARE(grid().columnCount(), 5);
    // Column 1 starts 505 pixels wide, the same width a load without titled columns must restore.
    QCOMPARE(input().grid()->columnWidth(1), 505);

    for (QLineEdit* box :
         {results().totalBox(), results().stageAmountBox(), results().vatTotalBox()})
        QCOMPARE(box->text(), QString("0"));
    QCOMPARE(results().coefficientLabel()->text(), QString("(П) К=0.5"));
    QVERIFY(!results().printButton()->isEnabled());
    QVERIFY(results().coefficientsButton()->isEnabled());
    QCOMPARE(results().progressBar()->position(), 0);
    // No recomputation has run: the totals have no value yet, only the stage code is set.
    QVERIFY(!m_window->sharedValues().text("ИТОГО"_w));
    QCOMPARE(m_window->sharedValues().text("Стадия проекта1"_w),
             std::optional<std::string>("(П)"_w));
    QVERIFY(m_platform->messages.isEmpty());
}

// Pixel geometry of the panels and strip at the window's minimum size.
void MainWindowTest::windowStartsAtItsSizeAndHoldsItsParts() {
    MainWindow& w = *m_window;
    QCOMPARE(w.windowTitle(), QString("Расчет стоимости проектных работ \"Вертикс\" Версия 0.79"));
    // It starts at its smallest size, which it may grow from (see the daily work tests).
    QCOMPARE(w.size(), w.minimumSize());
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!w.windowIcon().isNull());
    QCOMPARE(w.inputPanel()->geometry(), QRect(10, 7, 993, 443));
    QCOMPARE(w.resultsPanel()->geometry(), QRect(10, 440, 993, 105));
    QCOMPARE(w.decorativeStrip()->geometry(), QRect(-39, 547, 1175, 15));
    QVERIFY(!w.decorativeStrip()->pixmap().isNull());
    QCOMPARE(w.decorativeStrip()->pixmap().size(), QSize(255, 32));
    QVERIFY(!w.helpWindow()->isVisible());
    QVERIFY(!w.licenceWindow()->isVisible());
}

// Only the exact lower-case "/ih" as the first argument after the program name shows the note.
// Anything after it is ignored; capitals, a minus sign or a later position are not recognised.
void MainWindowTest::infoArgument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("onlyTheNote");
    QTest::newRow("/ih") << QStringList{"vertix", "/ih"} << true;
    QTest::newRow("/ih with more") << QStringList{"vertix", "/ih", "x"} << true;
    QTest::newRow("capitals") << QStringList{"vertix", "/IH"} << false;
    QTest::newRow("minus instead of slash") << QStringList{"vertix", "-ih"} << false;
    QTest::newRow("second argument") << QStringList{"vertix", "x", "/ih"} << false;
    QTest::newRow("none") << QStringList{"vertix"} << false;
}

void MainWindowTest::infoArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, onlyTheNote);
    FakePlatform platform;
    const auto window = startProgram(arguments, platform);
    // `startProgram` returns no window when it only shows the note.
    QCOMPARE(window == nullptr, onlyTheNote);
    if (onlyTheNote) {
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text, QString("Сделано в HiAsm."));
        QCOMPARE(platform.messages[0].caption, QString("HiAsm Info"));
    } else {
        QVERIFY(platform.messages.isEmpty());
        QVERIFY(window->isVisible());
    }
}

// Section indices 1, 2, 3 are chosen in turn. The start state shows "ЛАМБЕРН" for section 0, so
// the banner alternates, and the item index returns to 0 on each change.
void MainWindowTest::bannerAlternatesPerSectionChosen() {
    const QStringList expected{"Вертикс", "ЛАМБЕРН", "Вертикс"};
    for (int i = 0; i < expected.size(); ++i) {
        input().sectionList()->setCurrentIndex(i + 1);
        QCOMPARE(input().banner()->text(), expected[i]);
        QCOMPARE(input().itemList()->currentIndex(), 0);
    }
}

// Section indices are zero-based: "section 5" selects index 4.
void MainWindowTest::unitLabelFollowsTheChosenItem_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("pickItemWithB");
    QTest::addColumn<QString>("unit");
    QTest::newRow("section 5") << 4 << false << "кВт/час";
    QTest::newRow("section 15") << 14 << false << "потребитель";
    QTest::newRow("section 19") << 18 << false << "объект";
    QTest::newRow("section 1, item with b") << 0 << true << "км (мВт)";
}

void MainWindowTest::unitLabelFollowsTheChosenItem() {
    QFETCH(int, section);
    QFETCH(bool, pickItemWithB);
    QFETCH(QString, unit);
    if (section != 0)
        input().sectionList()->setCurrentIndex(section);
    if (pickItemWithB) {
        const PriceBook book;
        const TextTable& table = book.coefficientTable();
        int item = -1;
        // Finds the first row whose cell in column 2 * `section` + 1 compares above "0", with a
        // missing cell counting as "0". `item > 0` requires that row not to be the first item.
        for (std::size_t r = 0; r < table.rowCount() && item < 0; ++r)
            if (table.cell(2 * section + 1, static_cast<long long>(r)).value_or("0") > "0")
                item = static_cast<int>(r);
        QVERIFY(item > 0);
        input().itemList()->setCurrentIndex(item);
    }
    QCOMPARE(input().unitLabel()->text(), unit);
}

// Section 1 mixes the book's, reconstructed and supplied items; section 19 has no prices.
void MainWindowTest::itemsWithUncheckedValuesCarryATip() {
    const QString tip("значения не сверены со справочником");
    const PriceBook book;
    for (int section : {0, 5, 18}) {
        input().sectionList()->setCurrentIndex(section);
        QComboBox* items = input().itemList();
        QCOMPARE(items->count(), static_cast<int>(book.items(section).size()));
        int marked = 0;
        for (int i = 0; i < items->count(); ++i) {
            const bool supplied = book.valueSource(section, i) == ValueSource::Supplied;
            QCOMPARE(items->itemData(i, Qt::ToolTipRole).toString(), supplied ? tip : QString());
            marked += supplied ? 1 : 0;
        }
        QCOMPARE(marked > 0, section != 18);
    }
    input().sectionList()->setCurrentIndex(0);
    QComboBox* items = input().itemList();
    QCOMPARE(items->toolTip(), QString()); // item 1.1 is the book's own
    items->setCurrentIndex(9);             // 1.10, supplied
    QCOMPARE(items->toolTip(), tip);
    items->setCurrentIndex(1); // 1.2, reconstructed
    QCOMPARE(items->toolTip(), QString());
}

void MainWindowTest::addShowsTheRowAndTheTotals() {
    add();
    QCOMPARE(grid().rowCount(), 1);
    const QStringList row{"1", "1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7",
                          "1", "с=(10.578+0х1)х3.27х1x1", "34.59006"};
    for (int c = 0; c < row.size(); ++c)
        QCOMPARE(gridText(0, c), row[c]);
    QCOMPARE(results().totalBox()->text(), QString("34590.06"));
    QCOMPARE(results().stageAmountBox()->text(), QString("17295.03"));
    QCOMPARE(results().vatTotalBox()->text(), QString("20408.14"));
    QVERIFY(results().printButton()->isEnabled());
    QVERIFY(toQString(m_window->estimator().amountInWords()).startsWith("18% 20408 руб.14 коп.("));

    // A quantity typed as "2.50" shows as "2.5".
    input().quantityField()->selectAll();
    input().quantityField()->insert("2.50");
    add();
    QCOMPARE(gridText(1, 2), QString("2.5"));
    QCOMPARE(gridText(1, 0), QString("2"));
}

void MainWindowTest::appendInsertsOneRowWithoutReset() {
    // A `rowsInserted` signal carries (parent, first, last), so the second add must report rows 1
    // to 1. A model reset would count as a failure.
    QSignalSpy inserted(&grid(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&grid(), &QAbstractItemModel::modelReset);
    add();
    add();
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted[1][1].toInt(), 1);
    QCOMPARE(inserted[1][2].toInt(), 1);
    QCOMPARE(reset.size(), 0);
}

void MainWindowTest::deleteSelectedRowRenumbers() {
    // Quantities 1, 2 and 3 give three rows. Deleting the middle one leaves numbers 1 and 2 with
    // quantities 1 and 3.
    for (const char* quantity : {"1", "2", "3"}) {
        input().quantityField()->selectAll();
        input().quantityField()->insert(quantity);
        add();
    }
    selectRow(1);
    remove();
    QCOMPARE(grid().rowCount(), 2);
    QCOMPARE(gridText(0, 0), QString("1"));
    QCOMPARE(gridText(1, 0), QString("2"));
    QCOMPARE(gridText(0, 2), QString("1"));
    QCOMPARE(gridText(1, 2), QString("3"));

    // Emptying the estimate zeroes the totals but leaves printing enabled.
    selectRow(0);
    remove();
    selectRow(0);
    remove();
    QCOMPARE(grid().rowCount(), 0);
    QCOMPARE(results().totalBox()->text(), QString("0"));
    QVERIFY(results().printButton()->isEnabled());
}

// A cleared selection makes delete a no-op, and the total is unchanged.
void MainWindowTest::deleteWithoutSelectionDeletesNothing() {
    add();
    input().grid()->clearSelection();
    remove();
    QCOMPARE(grid().rowCount(), 1);
    QCOMPARE(results().totalBox()->text(), QString("34590.06"));
}

// With (Р) at К = 1 the stage amount equals the total. For (РП) the expected value is left empty
// and taken from the shared values after the add.
void MainWindowTest::stageChangesCoefficientLabelAndTotals_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stageAmount");
    QTest::newRow("(Р)") << 1 << "(Р) К=1"
                         << "34590.06";
    QTest::newRow("(РП)") << 2 << "(РП) К=1.25" << QString(); // as the estimate published it
}

void MainWindowTest::stageChangesCoefficientLabelAndTotals() {
    QFETCH(int, stage);
    QFETCH(QString, label);
    QFETCH(QString, stageAmount);
    // On an empty estimate the change already publishes (zero) totals and enables printing.
    input().stageList()->setCurrentIndex(stage);
    QCOMPARE(results().coefficientLabel()->text(), label);
    QCOMPARE(results().stageAmountBox()->text(), QString("0"));
    QVERIFY(results().printButton()->isEnabled());
    add();
    if (stageAmount.isEmpty())
        stageAmount = toQString(*m_window->sharedValues().text("Стадия проекта"_w));
    QCOMPARE(results().stageAmountBox()->text(), stageAmount);
    QCOMPARE(results().vatTotalBox()->text(),
             toQString(*m_window->sharedValues().text("ИТОГО с НДС 18%"_w)));
    input().stageList()->setCurrentIndex(0);
    QCOMPARE(results().coefficientLabel()->text(), QString("(П) К=0.5"));
}

// Changing the section keeps the rows, the total and the chosen stage.
void MainWindowTest::choosingASectionKeepsTheEstimate() {
    input().stageList()->setCurrentIndex(1);
    add();
    input().sectionList()->setCurrentIndex(3);
    QCOMPARE(grid().rowCount(), 1);
    QCOMPARE(results().totalBox()->text(), QString("34590.06"));
    QCOMPARE(input().stageList()->currentIndex(), 1);
    QCOMPARE(results().coefficientLabel()->text(), QString("(Р) К=1"));
}

// Both the quantity and the index are set to 1e300. `add()` must then end with the input-error box
// and its caption.
void MainWindowTest::calculationFailureShowsTheInputError() {
    for (NumberField* field : {input().quantityField(), input().indexField()}) {
        field->selectAll();
        field->insert("1e300");
    }
    add();
    QVERIFY(!m_platform->messages.isEmpty());
    QCOMPARE(m_platform->messages[0].text, QString("Проверьте правильность исходных данных!"));
    QCOMPARE(m_platform->messages[0].caption, QString("ОШИБКА!!!"));
}

// "4x" loses the refused letter, "1e" stays as typed but has no number, and an emptied field shows
// "0".
void MainWindowTest::fieldsReachTheEstimatorAsTheyStand_data() {
    QTest::addColumn<int>("field"); // 0 quantity, 1 index coefficient, 2 contract coefficient
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("quantity") << 0 << "2.5"
                              << "2.5";
    QTest::newRow("rejected letter undone") << 1 << "4x"
                                            << "4";
    QTest::newRow("unfinished has no number") << 2 << "1e"
                                              << "1e";
    QTest::newRow("emptied shows zero") << 0 << ""
                                        << "0";
}

void MainWindowTest::fieldsReachTheEstimatorAsTheyStand() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    NumberField* const fields[] = {input().quantityField(), input().indexField(),
                                   input().contractField()};
    NumberField* typedInto = fields[field];
    // Backspace on the selected text empties the field, which then shows "0". Selecting again
    // makes the typed text replace that "0".
    typedInto->selectAll();
    QTest::keyClick(typedInto, Qt::Key_Backspace); // an emptied field shows "0"
    typedInto->selectAll();
    QTest::keyClicks(typedInto, typed);
    QCOMPARE(typedInto->text(), shown);

    const EstimateInputs& inputs = m_window->estimator().inputs();
    const std::optional<double> passed[] = {inputs.quantity(), inputs.indexCoefficient(),
                                            inputs.contractCoefficient()};
    // All three fields are compared, so the untouched ones must also reach the estimator
    // unchanged. A field without a number passes an empty optional.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(passed[i], fields[i]->number());
}

// The document is built in the background, hence the waits of up to 10 s. It is written as
// "Отчет.doc" in the working folder and opened once. Its bytes are searched for `_w` literals.
void MainWindowTest::printMakesAndOpensTheDocument() {
    add();
    QTest::mouseClick(results().printButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->openedFiles.size(), 1, 10000);
    QCOMPARE(results().progressBar()->position(), ResultsPanel::kProgressMaximum);
    QCOMPARE(results().progressBar()->filledWidth(), results().progressBar()->width());

    const QString document = m_platform->openedFiles[0];
    QCOMPARE(QFileInfo(document).fileName(), QString("Отчет.doc"));
    QCOMPARE(QFileInfo(document).absolutePath(), QFileInfo(m_folder->path()).canonicalFilePath());
    QFile file(document);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (std::string_view expected :
         {"ВСЕГО: 34590.06 руб."_w, "Стадия - (П): 17295.03 руб."_w,
          "ИТОГО с НДС 18% 20408 руб.14 коп.("_w, "<th>с=(10.578+0х1)х3.27х1x1<th>34.59006"_w})
        QVERIFY2(
            bytes.contains(QByteArray(expected.data(), static_cast<qsizetype>(expected.size()))),
            cp1251ToUtf8(expected).c_str());
    // The builder finishes its idle run and then waits for the next print.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->documentBuilder().isBusy(), 10000);
}

void MainWindowTest::saveAndLoadThroughTheMenu() {
    add();
    input().quantityField()->selectAll();
    input().quantityField()->insert("2");
    add();
    // The current directory is moved away so the test can see that the dialog's folder, not the
    // start folder, becomes current.
    QDir::setCurrent(QDir::tempPath()); // the dialog, not the start folder, decides
    const QString folder = QFileInfo(m_folder->path()).canonicalFilePath();
    m_platform->saveAnswer = m_folder->filePath("any name.vtx");
    m_window->mainMenu()->trigger(MainMenu::kSave);

    QCOMPARE(m_platform->saveRequests.size(), 1);
    const FileDialogRequest& request = m_platform->saveRequests[0];
    QCOMPARE(request.title, QString("Save Dialog"));
    QCOMPARE(request.filter, QString("*.vtx"));
    QCOMPARE(request.folder, QString("."));
    QCOMPARE(request.fileName, QString("2"));
    QCOMPARE(m_platform->questions.size(), 1);
    QCOMPARE(m_platform->questions[0].text,
             QString("Вы точно хотите перезаписать данные.\r\nСтарые данные не сохраняются!"));
    QCOMPARE(m_platform->questions[0].caption, QString("Внимание!"));
    QCOMPARE(QDir::current().canonicalPath(), folder);
    // The estimate is always written as "Vertix.vtx" in the chosen folder, whatever file name the
    // dialog returned.
    QVERIFY(QFile::exists(folder + "/Vertix.vtx"));
    QVERIFY(!QFile::exists(folder + "/any name.vtx"));

    while (grid().rowCount() > 0) {
        selectRow(0);
        remove();
    }
    // The answered file does not exist. Loading reads "Vertix.vtx" from the answer's folder.
    m_platform->openAnswer = m_folder->filePath("no such file.vtx");
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    QCOMPARE(m_platform->openRequests.size(), 1);
    QCOMPARE(m_platform->openRequests[0].title, QString("Open Dialog"));
    QCOMPARE(m_platform->openRequests[0].fileName, QString("1"));
    QCOMPARE(grid().rowCount(), 2);
    QCOMPARE(grid().columnCount(), 5);
    QCOMPARE(gridText(1, 2), QString("2"));
    QCOMPARE(input().grid()->columnWidth(3), 230);
    QCOMPARE(results().totalBox()->text(), QString("103770.18"));
}

// With no dialog answer the save stops before the overwrite question. Answering "no" to that
// question writes nothing.
void MainWindowTest::cancelledOrRefusedSaveWritesNothing() {
    add();
    m_window->mainMenu()->trigger(MainMenu::kSave); // cancelled: no answer set
    QVERIFY(m_platform->questions.isEmpty());
    m_platform->saveAnswer = m_folder->filePath("x.vtx");
    m_platform->yesNoAnswer = false;
    m_window->mainMenu()->trigger(MainMenu::kSave);
    QCOMPARE(m_platform->questions.size(), 1);
    QVERIFY(!QFile::exists(m_folder->filePath("Vertix.vtx")));
    QCOMPARE(grid().rowCount(), 1);
}

// The answer names a file in a folder that has no "Vertix.vtx". The estimate stays as it was, and
// no box appears.
void MainWindowTest::loadOfAFolderWithoutEstimateChangesNothing() {
    add();
    m_platform->openAnswer = m_folder->filePath("1");
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    QCOMPARE(grid().rowCount(), 1);
    QCOMPARE(results().totalBox()->text(), QString("34590.06"));
    QVERIFY(m_platform->messages.isEmpty());
}

// Print, save and load after the working folder was deleted: each says why in a box and the
// estimate stays in the window.
void MainWindowTest::deletedWorkingFolderKeepsTheEstimate() {
    add();
    // The current directory is set to a folder that is then removed, so every later file step
    // starts from a directory that no longer exists.
    const QString gone = m_folder->filePath("gone");
    QVERIFY(QDir().mkdir(gone));
    QVERIFY(QDir::setCurrent(gone));
    QVERIFY(QDir(gone).removeRecursively());

    QTest::mouseClick(results().printButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->documentBuilder().isBusy(), 10000);
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(
        m_platform->messages[0].text,
        QString("Не удалось создать файл \"Отчет.doc\": рабочая папка удалена или недоступна"));
    QVERIFY(m_platform->openedFiles.isEmpty());

    m_platform->saveAnswer = gone + "/x.vtx";
    m_window->mainMenu()->trigger(MainMenu::kSave);
    m_platform->openAnswer = gone + "/x.vtx";
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    // One box for the print, and one each for save and load, both naming the missing folder in
    // native form. There is no overwrite question.
    QCOMPARE(m_platform->messages.size(), 3);
    for (int i = 1; i < 3; ++i)
        QCOMPARE(m_platform->messages[i].text,
                 QString("Не удалось перейти в папку \"%1\": нет такого файла или папки")
                     .arg(QDir::toNativeSeparators(gone)));
    QVERIFY(m_platform->questions.isEmpty());
    QCOMPARE(grid().rowCount(), 1);
    QCOMPARE(results().totalBox()->text(), QString("34590.06"));
}

// A dialog result in a folder that does not exist leaves the previous folder's estimate alone:
// no question, nothing written or read, and a box that says why.
void MainWindowTest::chosenFolderThatCannotBeEnteredIsNotUsed() {
    // An existing estimate file in the current folder. It must survive a save aimed at a missing
    // folder.
    QFile previous(m_folder->filePath("Vertix.vtx"));
    QVERIFY(writeFile(previous.fileName(), "A;\r\nold\r\n"));
    add();

    const QString missing = m_folder->filePath("missing");
    m_platform->saveAnswer = missing + "/x.vtx";
    m_window->mainMenu()->trigger(MainMenu::kSave);
    QVERIFY(m_platform->questions.isEmpty());
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("A;\r\nold\r\n"));
    previous.close();

    m_platform->openAnswer = missing + "/x.vtx";
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    QCOMPARE(grid().columnCount(), 5);
    QCOMPARE(grid().rowCount(), 1);

    QCOMPARE(m_platform->messages.size(), 2);
    for (const auto& message : m_platform->messages)
        QVERIFY2(message.text.startsWith("Не удалось перейти в папку"), qPrintable(message.text));
    // The failed attempts leave the current directory at the test folder.
    QCOMPARE(QDir::current().canonicalPath(), QFileInfo(m_folder->path()).canonicalFilePath());
}

void MainWindowTest::refusedLoadSaysWhyAndKeepsTheEstimate_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // 257 column titles, one more than the 256 allowed.
    QByteArray columns;
    for (int c = 0; c < 257; ++c)
        columns += "C" + QByteArray::number(c) + ";";
    QTest::newRow("257 columns") << columns + "\r\n"
                                 << "Не удалось загрузить файл \"%1\": в файле больше 256 столбцов";
    // One line of 1 MiB plus one byte.
    QTest::newRow("a line longer than 1 MiB")
        << "A;\r\n" + QByteArray((1 << 20) + 1, 'x')
        << "Не удалось загрузить файл \"%1\": в файле есть строка длиннее 1 МБ";
    // Empty bytes tell the test to create a folder named "Vertix.vtx" instead of a file.
    QTest::newRow("a folder") << QByteArray() << "Нельзя использовать \"%1\": это не обычный файл";
}

void MainWindowTest::refusedLoadSaysWhyAndKeepsTheEstimate() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString file = m_folder->filePath("Vertix.vtx");
    if (bytes.isEmpty())
        QVERIFY(QDir().mkdir(file));
    else
        QVERIFY(writeFile(file, bytes));
    add();
    m_platform->openAnswer = m_folder->filePath("x.vtx");
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    QCOMPARE(m_platform->messages.size(), 1);
    // The message names the file by its canonical path with native separators.
    const QString shownFile =
        QDir::toNativeSeparators(QFileInfo(m_folder->path()).canonicalFilePath() + "/Vertix.vtx");
    QCOMPARE(m_platform->messages[0].text, message.arg(shownFile));
    QCOMPARE(grid().columnCount(), 5);
    QCOMPARE(grid().rowCount(), 1);
    QCOMPARE(results().totalBox()->text(), QString("34590.06"));
}

// A hand-edited cost "1e999" leaves the totals without a number: the input error shows once,
// and neither the window nor the document show "inf" or the words for zero.
void MainWindowTest::nonFiniteCostLeavesNoTotals() {
    // One row whose cost text "1e999" is beyond the double range.
    QVERIFY(writeFile(m_folder->filePath("Vertix.vtx"), "A;B;C;D;E;\r\n1;x;1;f;1e999\r\n"));
    m_platform->openAnswer = m_folder->filePath("x.vtx");
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    QCOMPARE(grid().rowCount(), 1);
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages[0].text, QString("Проверьте правильность исходных данных!"));
    for (QLineEdit* box :
         {results().totalBox(), results().stageAmountBox(), results().vatTotalBox()})
        QCOMPARE(box->text(), QString());

    // Printing still produces and opens a document. It contains neither "inf", "nan" nor the words
    // for zero, and raises no second box.
    QTest::mouseClick(results().printButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->openedFiles.size(), 1, 10000);
    QFile document(m_platform->openedFiles[0]);
    QVERIFY(document.open(QIODevice::ReadOnly));
    const QByteArray bytes = document.readAll();
    QVERIFY(!bytes.contains("inf"));
    QVERIFY(!bytes.contains("nan"));
    const std::string_view zero = "ноль рублей"_w;
    QVERIFY(!bytes.contains(QByteArray(zero.data(), static_cast<qsizetype>(zero.size()))));
    QCOMPARE(m_platform->messages.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->documentBuilder().isBusy(), 10000);
}

// Every fixed-size text control shows its whole text with the faces chosen for this desktop.
void MainWindowTest::everyTextFitsItsPlace() {
    // A text fits when its advance plus `padding` is within the width and the font's line height
    // is within the height. The shortfall is logged so a failure shows its size.
    auto fits = [](QWidget* w, const QString& text, int padding) {
        const int needed = w->fontMetrics().horizontalAdvance(text) + padding;
        if (needed > w->width())
            qWarning("%s needs %d px, has %d", qPrintable(text), needed, w->width());
        return needed <= w->width() && w->fontMetrics().height() <= w->height();
    };
    for (QLabel* label : m_window->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            QVERIFY(fits(label, label->text(), 0));
    for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>())
        if (!button->text().isEmpty())
            QVERIFY(fits(button, button->text(), 8));
    // Column titles, bold like the rows, in the stored widths less the header's margins.
    QHeaderView* header = input().grid()->horizontalHeader();
    QVERIFY(header->font().bold());
    QVERIFY(input().grid()->font().bold());
    for (int c = 0; c < grid().columnCount(); ++c)
        QVERIFY(fits(header, grid().headerData(c, Qt::Horizontal).toString(),
                     8 + header->width() - header->sectionSize(c)));
    // Each banner text is measured even when not shown, including the trailing blank of the last
    // one.
    for (const char* banner : {"ЛАМБЕРН", "Вертикс", "Смета на проектные работы "})
        QVERIFY(fits(input().banner(), banner, 1));
    // Sections 4 and 14 show the units "кВт/час" and "потребитель".
    for (int section : {4, 14}) {
        input().sectionList()->setCurrentIndex(section);
        QVERIFY(fits(input().unitLabel(), input().unitLabel()->text(), 0));
    }
    // The widened unit label stays clear of the next label.
    QVERIFY(input().unitLabel()->geometry().right() < 554);
}

void MainWindowTest::activate() {
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Tab is pressed until the focus is lost or reaches a widget already listed, so the result is one
// cycle starting at the section list.
QList<QWidget*> MainWindowTest::tabWalk() {
    QList<QWidget*> walk;
    input().sectionList()->setFocus(Qt::TabFocusReason);
    for (QWidget* w = QApplication::focusWidget(); w && !walk.contains(w);
         w = QApplication::focusWidget()) {
        walk.append(w);
        QTest::keyClick(w, Qt::Key_Tab);
    }
    return walk;
}

// The field of each list shows (166, 202, 240) itself, not a shade of it.
void MainWindowTest::listsShowTheirColour() {
    // Counts field pixels that are exactly `look::kSky`. More than half must match, and so must
    // the pixel one step inside the field's top-right corner.
    for (QComboBox* list : {input().sectionList(), input().stageList(), input().itemList()}) {
        const QImage image = list->grab().toImage();
        QStyleOptionComboBox option;
        option.initFrom(list);
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        int sky = 0;
        for (int y = field.top(); y <= field.bottom(); ++y)
            for (int x = field.left(); x <= field.right(); ++x)
                sky += image.pixelColor(x, y) == look::kSky;
        // The text covers a part; the rest of the field is the colour.
        QVERIFY2(sky > field.width() * field.height() / 2, qPrintable(list->currentText()));
        QCOMPARE(image.pixelColor(field.right() - 1, field.top() + 1), look::kSky);
    }
}

void MainWindowTest::longSectionTitleIsElided() {
    auto* sections = qobject_cast<ListBox*>(input().sectionList());
    QVERIFY(sections);
    // Sends a tool-tip event at (10, 10) directly, and returns the tip text or an empty string
    // when no tip shows.
    auto restingPointerTip = [sections] {
        QHelpEvent rest(QEvent::ToolTip, QPoint(10, 10), sections->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(sections, &rest);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(sections->shownText(), sections->currentText()); // the first title fits
    QCOMPARE(restingPointerTip(), QString());
    // Section index 16 has a title too long for the list. The shown text ends in "…" and starts
    // with the title, and the tip then gives the whole title.
    sections->setCurrentIndex(16);
    const QString title = sections->currentText();
    const QString shown = sections->shownText();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY(title.startsWith(shown.chopped(1)));
    QVERIFY(sections->fontMetrics().horizontalAdvance(shown) < sections->width() - 20);
    QCOMPARE(restingPointerTip(), title);
}

// A second press of "Удалить из таблицы" removes nothing until the user selects a row.
void MainWindowTest::deleteLeavesNoRowSelected() {
    for (int i = 0; i < 3; ++i)
        add();
    selectRow(1);
    remove();
    // Events are processed so any pending selection change lands before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(grid().rowCount(), 2);
    QVERIFY(input().grid()->selectionModel()->selectedRows().isEmpty());
    QVERIFY(!input().grid()->currentIndex().isValid());
    remove();
    QCOMPARE(grid().rowCount(), 2);
    selectRow(1);
    remove();
    QCOMPARE(grid().rowCount(), 1);
}

void MainWindowTest::addedRowComesIntoViewWithTheNumberColumn() {
    QTableView* view = input().grid();
    auto wholeRowShown = [view](int row) {
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        return view->viewport()->rect().contains(cell);
    };
    // Each of 40 adds must bring its whole number cell into view at once.
    for (int i = 0; i < 40; ++i) {
        add();
        QVERIFY2(wholeRowShown(i), qPrintable(QString::number(i)));
    }
    QCoreApplication::processEvents();
    // The rows need the vertical scroll bar, which leaves the columns too little width.
    QVERIFY(view->verticalScrollBar()->isVisible());
    QVERIFY(view->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);

    // Ctrl+Home and Ctrl+End go to the first and last cell; the view scrolls to their row only.
    activate();
    selectRow(39);
    // Ctrl+Home and Ctrl+End move to the first and last row while the horizontal scroll stays at
    // 0.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view->currentIndex().row(), 0);
    QVERIFY(wholeRowShown(0));
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view->currentIndex().row(), 39);
    QVERIFY(wholeRowShown(39));
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
}

void MainWindowTest::tabPassesTheTotalsBoxes() {
    activate();
    const QList<QWidget*> walk = tabWalk();
    for (QWidget* expected :
         {static_cast<QWidget*>(input().stageList()), static_cast<QWidget*>(input().itemList()),
          static_cast<QWidget*>(input().quantityField()), static_cast<QWidget*>(input().grid()),
          static_cast<QWidget*>(input().buttonsPanel()->addButton()),
          static_cast<QWidget*>(results().webSiteButton())})
        QVERIFY2(walk.contains(expected), expected->metaObject()->className());
    // The totals boxes are skipped by Tab but take the focus on a click. Each still holds "0" on
    // the empty estimate.
    for (QLineEdit* box :
         {results().totalBox(), results().stageAmountBox(), results().vatTotalBox()}) {
        QVERIFY(!walk.contains(box));
        // A click still gives the focus, to select the text for copying.
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), box);
        box->selectAll();
        QCOMPARE(box->selectedText(), QString("0"));
    }
}

// Every control the keyboard reaches looks different while it has the focus.
void MainWindowTest::focusIsVisibleOnEveryControl() {
    add();
    activate();
    const QList<QWidget*> walk = tabWalk();
    // At least ten controls are needed, so walk entries 0 and 1 both exist.
    QVERIFY(walk.size() >= 10);
    for (QWidget* w : walk) {
        // The focus elsewhere: on another control of the walk.
        walk.at(walk.indexOf(w) == 0 ? 1 : 0)->setFocus(Qt::TabFocusReason);
        const QImage before = w->grab().toImage();
        w->setFocus(Qt::TabFocusReason);
        QVERIFY(w->hasFocus());
        const QImage after = w->grab().toImage();
        int changed = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                changed += before.pixel(x, y) != after.pixel(x, y);
        // At least min(width, 40) pixels must change, so a one-pixel flicker does not count.
        QVERIFY2(changed >= std::min(w->width(), 40), w->metaObject()->className());
    }
}

void MainWindowTest::f10OpensTheMenu() {
    activate();
    input().quantityField()->setFocus();
    // F10 on a focused input field must activate the menu bar's first menu, "Файл", and open it.
    // The menu is closed again afterwards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QMenuBar* bar = m_window->menuBar();
    QVERIFY(bar->activeAction());
    QCOMPARE(bar->activeAction()->text(), QString("Файл"));
    QTRY_VERIFY(bar->activeAction()->menu()->isVisible());
    bar->activeAction()->menu()->close();
}

void MainWindowTest::loadWithoutColumnsKeepsTheStandardFive_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("total");
    // An empty file gives the standard five columns and no rows. A header without titles keeps the
    // five columns and loads one row of 2.5 thousand, total 2500. A single titled column loads as
    // one column, and the total shows "0".
    QTest::newRow("empty file") << QByteArray() << 5 << 0 << "0";
    QTest::newRow("header without titles")
        << QByteArray("=40==0;\r\n1;x;2;f;2.5\r\n") << 5 << 1 << "2500";
    QTest::newRow("one column loads as it is")
        << QByteArray("A=100==0;\r\n1;x;2;f;2.5\r\n") << 1 << 1 << "0";
}

void MainWindowTest::loadWithoutColumnsKeepsTheStandardFive() {
    QFETCH(QByteArray, file);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, total);
    QVERIFY(writeFile(m_folder->filePath("Vertix.vtx"), file));
    // The row added before the load checks that the load replaces existing rows rather than
    // appending to them.
    add();
    m_platform->openAnswer = m_folder->filePath("1");
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    QVERIFY(m_platform->messages.isEmpty());
    QCOMPARE(grid().columnCount(), columns);
    QCOMPARE(grid().rowCount(), rows);
    QCOMPARE(results().totalBox()->text(), total);
    if (columns != 5)
        return;
    QCOMPARE(input().grid()->columnWidth(1), 505);
    QCOMPARE(grid().headerData(4, Qt::Horizontal).toString(), QString("Стоимость (тыс.руб)"));
    // A work added afterwards is shown and counted.
    add();
    QCOMPARE(gridText(rows, 4), QString("34.59006"));
    QVERIFY(results().totalBox()->text() != total);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
