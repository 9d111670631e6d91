/*
 * Drives the real main window through a fake platform, as a user would, and checks that each edit
 * of an estimate leaves the grid, the engine and the totals exactly as expected. Each test gets
 * fresh temporary settings, a folder and a window in init, and cleanup closes the folder before
 * the settings are dropped. The state() helper flattens the grid, the per-row settings, the result
 * boxes, the stage and the raw bits of the engine's running sum into one string, so that two
 * moments compare exactly. The recovery test runs this same executable again with
 * --recovery-child, which main() sends to recoveryChild instead of the test runner.
 */
#include "fake_platform.h"
#include "temporary_settings.h"
#include "window_fixture.h"

#include "common/cp1251.h"
#include "engine/estimator.h"
#include "ui/app_start.h"
#include "ui/estimate_editor.h"
#include "ui/input_panel.h"
#include "ui/main_menu.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/qt_text.h"
#include "ui/recovery_copy.h"
#include "ui/results_panel.h"
#include "ui/table_buttons_panel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include <bit>
#include <cstdio>
#include <memory>
#include <string_view>

using namespace vertix;

// Daily work on an estimate through the window, as a user does it: correcting a row, undo and
// redo, the question about unsaved changes, estimates by name with their settings, the keys.
class DailyWorkTest : public QObject, private test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void correctedRowKeepsItsPlaceAndNumber();
    void aRowTheBookDoesNotHaveSaysSo();
    void everyChangeUndoneAndRedoneToTheBits();
    void unsavedChangesAreOfferedForSaving();
    void estimatesByNameKeepTheirSettings();
    void folderOnlyStillMeansVertixVtx();
    void commandLineOpensTheFile();
    void enterAddsAndPressesDeleteDeletes();
    void commaTypedIsTheDecimalPoint();
    void f10HighlightsTheFirstItem();
    void recoveryAfterAKilledProgram();
    void aGrownWindowGivesTheGridTheRoom();

private:
    // Replaces the whole content in one edit, the way typing over a selection does, so earlier
    // text never mixes with the new value.
    void type(NumberField* field, const QString& text) {
        field->selectAll();
        field->insert(text);
    }
    // Clicks the centre of the row's cell in column 1, so the selection goes through the view's
    // own mouse handling.
    void selectRow(int row);
    // Key clicks and shortcuts such as Ctrl+Z or F10 only reach the window once it is active, so
    // the keyboard tests call this first.
    void activate() {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // An index outside the model yields an empty string rather than a failure.
    QString gridText(int row, int column) { return grid().index(row, column).data().toString(); }
    // Everything the window shows of the estimate and everything the engine holds, to the bit.
    QString state();
    // Relies on undo being the first entry of the edit menu; its text names the change it would
    // take back.
    QAction* undoAction() { return m_window->editMenu()->actions().constFirst(); }

    // Created first in init and reset last in cleanup, so it spans the whole life of the folder
    // and window.
    std::unique_ptr<test::TemporarySettings> m_settings;
};

void DailyWorkTest::init() {
    // Made before the window starts, so the window reads and writes these settings from its first
    // moment.
    m_settings = std::make_unique<test::TemporarySettings>();
    QVERIFY(openFolder());
    QVERIFY(startWindow());
}

void DailyWorkTest::cleanup() {
    closeFolder();
    m_settings.reset();
}

void DailyWorkTest::selectRow(int row) {
    QTableView* view = input().grid();
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Rows are separated by newlines, cells and settings by ';', the result boxes and labels by '|',
// so a value that moves from one place to another changes the string.
QString DailyWorkTest::state() {
    QString text;
    for (int row = 0; row < grid().rowCount(); ++row) {
        for (int column = 0; column < grid().columnCount(); ++column)
            text += gridText(row, column) + ";";
        // Row settings are appended after the row's cells, so two rows that look alike but were
        // priced under different settings still differ.
        for (const auto& [key, value] : m_window->estimate().rowSettings(row))
            text += toQString(key + "=" + value) + ";";
        text += "\n";
    }
    for (QLineEdit* box :
         {results().totalBox(), results().stageAmountBox(), results().vatTotalBox()})
        text += box->text() + "|";
    text += results().coefficientLabel()->text() + "|" + input().stageList()->currentText() + "|";
    // The double is written as its 64 bits rather than as decimal text, which could round away a
    // difference in the last bit.
    text += QString::number(std::bit_cast<quint64>(m_window->estimate().runningSum()));
    return text;
}

void DailyWorkTest::correctedRowKeepsItsPlaceAndNumber() {
    // Three rows with quantities 1, 2 and 3, numbered 1 to 3.
    for (const char* quantity : {"1", "2", "3"}) {
        type(input().quantityField(), quantity);
        add();
    }
    const QString before = state();
    // Section and index are changed before F2, so the checks below show that F2 overwrites them
    // with the row's own values.
    input().sectionList()->setCurrentIndex(4);
    type(input().indexField(), "4");
    selectRow(1);
    QTest::keyClick(input().grid(), Qt::Key_F2);
    // The row's item, quantity and coefficients are back in the panel.
    QCOMPARE(input().sectionList()->currentIndex(), 0);
    QCOMPARE(input().itemList()->currentIndex(), 0);
    QCOMPARE(input().quantityField()->text(), QString("2"));
    QCOMPARE(input().indexField()->text(), QString("3.27"));
    QCOMPARE(input().contractField()->text(), QString("1"));
    QPushButton* button = input().buttonsPanel()->addButton();
    // While a row is open for correcting, the add button replaces instead of adding.
    QCOMPARE(button->text(), QString("Заменить в таблице"));

    type(input().quantityField(), "5");
    input().itemList()->setCurrentIndex(1);
    QTest::mouseClick(button, Qt::LeftButton);
    // Still three rows: the open row was replaced in place, not appended.
    QCOMPARE(grid().rowCount(), 3);
    QCOMPARE(gridText(1, 0), QString("2"));
    QCOMPARE(gridText(1, 2), QString("5"));
    // The new item's terms with quantity 5, times the row's index 3.27, not the 4 typed before F2.
    QCOMPARE(gridText(1, 3), QString("с=(8.634+1.140х5)х3.27х1x1"));
    QCOMPARE(gridText(2, 2), QString("3"));
    // After the replace the panel is back in adding mode.
    QCOMPARE(button->text(), QString("Добавить в таблицу"));
    // (34.59006 + 46.87218 + 103.77018) thousand roubles
    QCOMPARE(results().totalBox()->text(), QString("185232.42"));
    QCOMPARE(undoAction()->text(), QString("Отменить изменение строки"));

    // A double click opens a row for correcting too; undoing the replace gives the bits back.
    selectRow(0);
    // Row 0 is opened by double click; the undo below then takes back the earlier replace of row 1
    // and also closes this open correction.
    QTest::mouseDClick(input().grid()->viewport(), Qt::LeftButton, {},
                       input().grid()->visualRect(grid().index(0, 1)).center());
    QCOMPARE(button->text(), QString("Заменить в таблице"));
    m_window->editor().undoStack()->undo();
    QCOMPARE(button->text(), QString("Добавить в таблицу"));
    // The whole replace is gone, down to the bits of the running sum.
    QCOMPARE(state(), before);
}

void DailyWorkTest::aRowTheBookDoesNotHaveSaysSo() {
    // A header line and one row numbered 7 whose item no book holds.
    QVERIFY(
        writeFile(m_folder->filePath("Vertix.vtx"), "A;B;C;D;E;\r\n7;work of no book;1;f;2.5\r\n"));
    m_platform->openAnswer = m_folder->filePath("x.vtx");
    // The row shows up from Vertix.vtx although x.vtx was answered, so loading reads Vertix.vtx in
    // the answered file's folder.
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    selectRow(0);
    QTest::keyClick(input().grid(), Qt::Key_F2);
    // F2 on that row gives exactly one message naming the row's number and the book, and the panel
    // stays in adding mode.
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY2(
        m_platform->messages[0].text.startsWith("Строка 7 не совпадает со справочником «СБЦ 2006»"),
        qPrintable(m_platform->messages[0].text));
    QCOMPARE(input().buttonsPanel()->addButton()->text(), QString("Добавить в таблицу"));
}

// Each kind of change (add, delete, replace, stage, load, new) taken back with Ctrl+Z and made
// again with Ctrl+Y or Ctrl+Shift+Z: the grid, its numbers, the settings of every row and the
// totals are the same bits as before and after it.
void DailyWorkTest::everyChangeUndoneAndRedoneToTheBits() {
    // The second row writes its value with a comma, "2,5".
    QVERIFY(writeFile(m_folder->filePath("Vertix.vtx"),
                      "A;B;C;D;E;\r\n7;x;1;f;1.5\r\n9;y;2;g;2,5\r\n"));
    // The undo and redo below go through key shortcuts, which need an active window.
    activate();
    // The grid hears of every change in the narrowest terms and its rows follow the table's.
    QAbstractItemModelTester tester(&grid(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // True only when the view has taken in every row insert and removal the model announced.
    auto viewFollows = [this] {
        return input().grid()->verticalHeader()->count() == grid().rowCount();
    };
    // states[i] is the state before change i and states[i + 1] the state after it; names[i] is the
    // undo text right after change i.
    QStringList states{state()};
    QStringList names;
    // Each change must name itself on the undo action as "Отменить " followed by the change's
    // name.
    auto step = [&](const char* name) {
        states.append(state());
        names.append(undoAction()->text());
        QCOMPARE(names.last(), QString("Отменить ") + name);
    };
    add();
    step("добавление строки");
    type(input().quantityField(), "2,5");
    add();
    step("добавление строки");
    // Changing the stage counts as an undoable change of its own.
    input().stageList()->setCurrentIndex(2);
    step("смену стадии");
    selectRow(0);
    QTest::keyClick(input().grid(), Qt::Key_Delete);
    step("удаление строки");
    m_platform->openAnswer = m_folder->filePath("x.vtx");
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    step("загрузку сметы");
    add();
    step("добавление строки");
    // Two rows from the file plus one added gives three, so row 2 is the row just added.
    selectRow(2);
    QTest::keyClick(input().grid(), Qt::Key_F2);
    type(input().quantityField(), "7");
    QTest::mouseClick(input().buttonsPanel()->addButton(), Qt::LeftButton);
    step("изменение строки");
    // Beginning a new estimate is undoable too; eight changes are recorded in all.
    m_window->mainMenu()->trigger(MainMenu::kNew);
    step("новую смету");
    QCOMPARE(grid().rowCount(), 0);

    // Undo from the last change to the first: before each Ctrl+Z the undo text must match,
    // afterwards the state equals the one before that change.
    for (int i = names.size(); i-- > 0;) {
        QCOMPARE(undoAction()->text(), names[i]);
        QTest::keyClick(input().grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(), states[i]);
        QVERIFY(viewFollows());
    }
    for (int i = 0; i < names.size(); ++i) {
        // Redo alternates shortcuts so both are used: i = 0 uses Ctrl+Shift+Z, i = 1 Ctrl+Y, and
        // so on; after redo i the state equals states[i + 1].
        if (i % 2)
            QTest::keyClick(input().grid(), Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(input().grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(state(), states[i + 1]);
        QVERIFY(viewFollows());
    }
}

void DailyWorkTest::unsavedChangesAreOfferedForSaving() {
    // Nothing changed: no question.
    m_window->mainMenu()->trigger(MainMenu::kNew);
    QVERIFY(m_platform->threeWayQuestions.isEmpty());
    // Without changes the title is the caption alone.
    QCOMPARE(m_window->windowTitle(), MainWindow::caption());

    add();
    // The asterisk marks unsaved changes in the title.
    QCOMPARE(m_window->windowTitle(), "Новая смета* — " + MainWindow::caption());
    // "Отмена": the window stays with its rows, whether closing, loading or beginning anew.
    m_platform->yesNoCancelAnswer = Platform::Answer::Cancel;
    // Cancelling makes close() return false and the window stays.
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    m_platform->openAnswer = m_folder->filePath("x.vtx");
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    // A cancelled load stops before any file dialog is asked for.
    QVERIFY(m_platform->openRequests.isEmpty());
    m_window->mainMenu()->trigger(MainMenu::kNew);
    QCOMPARE(grid().rowCount(), 1);
    // One question each for close, load and new.
    QCOMPARE(m_platform->threeWayQuestions.size(), 3);
    for (const auto& question : m_platform->threeWayQuestions)
        QCOMPARE(question.text, QString("Сохранить изменения?"));

    // "Нет": the new estimate comes, the rows go (and can be undone).
    m_platform->yesNoCancelAnswer = Platform::Answer::No;
    m_window->mainMenu()->trigger(MainMenu::kNew);
    QCOMPARE(grid().rowCount(), 0);
    // After "Нет" the new estimate counts as unmodified.
    QVERIFY(!m_window->editor().isModified());

    // "Да": saved first, then closed.
    add();
    m_platform->yesNoCancelAnswer = Platform::Answer::Yes;
    m_platform->saveAnswer = m_folder->filePath("any.vtx");
    QVERIFY(m_window->close());
    // The file is Vertix.vtx although any.vtx was answered.
    QVERIFY(QFile::exists(m_folder->filePath("Vertix.vtx")));
    // Five questions in all: three cancelled, one "Нет", one "Да".
    QCOMPARE(m_platform->threeWayQuestions.size(), 5);
}

void DailyWorkTest::estimatesByNameKeepTheirSettings() {
    // Stage, VAT rate, index and contract coefficient are all set away from their start values
    // before the first row, and the second row is priced by the other book.
    input().stageList()->setCurrentIndex(1);
    m_window->chooseVatRate(VatRate::Percent22);
    type(input().indexField(), "3.5");
    type(input().contractField(), "1.2");
    add();
    m_window->chooseBook(MainWindow::k2015Book);
    add();
    const QString saved = state();
    QCOMPARE(toQString(m_window->estimator().pricedByBooks()),
             QString("СБЦ 2006, СБЦП 81-2001-14 (2015)"));

    const QString name = m_folder->filePath("Смета № 1 для заказчика");
    m_platform->saveAnswer = name;
    m_window->mainMenu()->trigger(MainMenu::kSaveAs);
    // The name has no extension, so ".vtx" is appended.
    QVERIFY(QFile::exists(name + ".vtx"));
    QCOMPARE(m_window->windowTitle(), "Смета № 1 для заказчика.vtx — " + MainWindow::caption());
    // The recent list holds the absolute path, newest first.
    QCOMPARE(m_window->recentFiles().value(0), QFileInfo(name + ".vtx").absoluteFilePath());

    // Back to a new estimate as the program starts one (the book and VAT rate last chosen in
    // the menus), then the file again from the recent list.
    m_window->chooseBook(MainWindow::k2006Book);
    m_window->chooseVatRate(VatRate::Percent20);
    m_window->mainMenu()->trigger(MainMenu::kNew);
    // A new estimate starts at stage 0 with the index 3.27 and the book and VAT rate chosen in the
    // menus just before.
    QCOMPARE(input().stageList()->currentIndex(), 0);
    QCOMPARE(m_window->book(), static_cast<int>(MainWindow::k2006Book));
    QCOMPARE(m_window->estimator().vatRate(), VatRate::Percent20);
    QCOMPARE(input().indexField()->text(), QString("3.27"));
    QMenu* recent = m_window->mainMenu()->recentMenu();
    QVERIFY(recent->isEnabled());
    // Opening from the recent menu brings back the rows and every setting saved with them.
    recent->actions().constFirst()->trigger();
    QCOMPARE(state(), saved);
    QCOMPARE(input().stageList()->currentIndex(), 1);
    QCOMPARE(m_window->book(), static_cast<int>(MainWindow::k2015Book));
    QCOMPARE(m_window->estimator().vatRate(), VatRate::Percent22);
    QCOMPARE(input().indexField()->text(), QString("3.5"));
    QCOMPARE(input().contractField()->text(), QString("1.2"));
    QCOMPARE(toQString(m_window->estimate().rowSettings(0).at("book")), QString("СБЦ 2006"));

    // "Сохранить" writes to the file the estimate came from, without a dialog.
    add();
    m_window->mainMenu()->trigger(MainMenu::kSave);
    QVERIFY(m_platform->questions.isEmpty());
    // The count stays at the one from "Сохранить как": plain save asked for no dialog.
    QCOMPARE(m_platform->saveRequests.size(), 1);
    QVERIFY(!m_window->editor().isModified());
    // The save went to the named file, not to Vertix.vtx in the folder.
    QVERIFY(!QFile::exists(m_folder->filePath("Vertix.vtx")));

    // A row priced by the other book is corrected in its own book.
    selectRow(0);
    QTest::keyClick(input().grid(), Qt::Key_F2);
    // F2 switches the window to the book that priced row 0, here 2006 after 2015 was restored.
    QCOMPARE(m_window->book(), static_cast<int>(MainWindow::k2006Book));
    QCOMPARE(input().itemList()->currentText(), gridText(0, 1));
    QCOMPARE(input().quantityField()->text(), QString("1"));
    QCOMPARE(input().buttonsPanel()->addButton()->text(), QString("Заменить в таблице"));
    QVERIFY(m_platform->messages.isEmpty());
}

void DailyWorkTest::folderOnlyStillMeansVertixVtx() {
    add();
    // A bare folder as the answer makes "Сохранить как" write Vertix.vtx there, and the open below
    // reads it back the same way.
    m_platform->saveAnswer = m_folder->path();
    m_window->mainMenu()->trigger(MainMenu::kSaveAs);
    QVERIFY(QFile::exists(m_folder->filePath("Vertix.vtx")));
    QCOMPARE(m_window->windowTitle(), "Vertix.vtx — " + MainWindow::caption());
    m_window->mainMenu()->trigger(MainMenu::kNew);
    m_platform->openAnswer = m_folder->path();
    m_window->mainMenu()->trigger(MainMenu::kOpen);
    QCOMPARE(grid().rowCount(), 1);
}

void DailyWorkTest::commandLineOpensTheFile() {
    add();
    add();
    // A Cyrillic name with a space, passed below as one argument.
    m_platform->saveAnswer = m_folder->filePath("с пробелом.vtx");
    m_window->mainMenu()->trigger(MainMenu::kSaveAs);
    // A platform of its own, so the messages checked belong only to the started program.
    FakePlatform platform;
    const auto window = startProgram({"vertix", m_folder->filePath("с пробелом.vtx")}, platform);
    QVERIFY(window);
    QCOMPARE(window->inputPanel()->grid()->model()->rowCount(), 2);
    QCOMPARE(window->windowTitle(), "с пробелом.vtx — " + MainWindow::caption());
    QVERIFY(platform.messages.isEmpty());
}

void DailyWorkTest::enterAddsAndPressesDeleteDeletes() {
    activate();
    input().quantityField()->setFocus();
    // Return in the quantity field and keypad Enter in the index field each add a row.
    QTest::keyClick(input().quantityField(), Qt::Key_Return);
    QTest::keyClick(input().indexField(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(grid().rowCount(), 2);
    QPushButton* addButton = input().buttonsPanel()->addButton();
    addButton->setFocus();
    // Return on the focused add button adds the third row.
    QTest::keyClick(addButton, Qt::Key_Return);
    QCOMPARE(grid().rowCount(), 3);
    selectRow(1);
    QTest::keyClick(input().grid(), Qt::Key_Delete);
    QCOMPARE(grid().rowCount(), 2);
    // Deleting row 1 renumbers the rows: the one numbered 3 now shows 2.
    QCOMPARE(gridText(1, 0), QString("2"));
    selectRow(0);
    QPushButton* deleteButton = input().buttonsPanel()->deleteButton();
    deleteButton->setFocus();
    // Enter on the focused delete button deletes the selected row 0.
    QTest::keyClick(deleteButton, Qt::Key_Enter);
    QCOMPARE(grid().rowCount(), 1);
}

void DailyWorkTest::commaTypedIsTheDecimalPoint() {
    activate();
    input().quantityField()->setFocus();
    input().quantityField()->selectAll();
    QTest::keyClicks(input().quantityField(), "1,5");
    // The comma becomes a point as it is typed, not only when the value is used.
    QCOMPARE(input().quantityField()->text(), QString("1.5"));
    add();
    QCOMPARE(gridText(0, 2), QString("1.5"));
}

void DailyWorkTest::f10HighlightsTheFirstItem() {
    activate();
    input().quantityField()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QMenu* file = m_window->menuBar()->activeAction()->menu();
    // The menu pops up asynchronously, so this waits for it.
    QTRY_VERIFY(file->isVisible());
    QVERIFY(file->activeAction());
    QCOMPARE(file->activeAction(), file->actions().constFirst());
    // Closed so the popup does not remain open after the test.
    file->close();
}

// The program killed with SIGKILL after two rows were added: the next start offers the copy,
// and taking it brings the rows back as an unsaved estimate. The killed program is this test
// run again as a child (main() below), building the real window in its own process.
void DailyWorkTest::recoveryAfterAKilledProgram() {
    // A fresh data folder for the child, which this process later points its own windows at.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", data.path());
    child.setProcessEnvironment(environment);
    // The same executable; main() sends this argument to recoveryChild.
    child.start(QCoreApplication::applicationFilePath(), {"--recovery-child"});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    // Reads the child's output in half-second waits until "ready" appears or a minute has passed.
    while (!output.contains("ready") && waited.elapsed() < 60000) {
        child.waitForReadyRead(500);
        output += child.readAllStandardOutput();
    }
    // On failure the child's error output is shown.
    QVERIFY2(output.contains("ready"), child.readAllStandardError().constData());
    child.kill(); // SIGKILL: nothing of the program runs any more
    QVERIFY(child.waitForFinished());
    // CrashExit confirms the child was killed rather than ending on its own.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // This process now uses the child's data folder, so the windows below find what the child
    // left.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    {
        FakePlatform platform;
        // Agrees to restore the copy.
        platform.yesNoAnswer = true;
        const auto window = startProgram({"vertix"}, platform);
        QCOMPARE(platform.questions.size(), 1);
        QCOMPARE(platform.questions[0].text, QString("Восстановить несохранённую смету?"));
        QCOMPARE(window->estimate().rowCount(), 2u);
        // Row 1 is the second added row, numbered 2, with its item, quantity, formula and sum.
        QCOMPARE(toQString(window->estimate().rowText(1)),
                 QString("2;1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7;1;"
                         "с=(10.578+0х1)х3.27х1x1;34.59006"));
        QCOMPARE(window->windowTitle(), "Новая смета* — " + MainWindow::caption());
        QVERIFY(window->editor().isModified());
        // The left copy is gone; this window keeps its own while the estimate is unsaved.
        FakePlatform second;
        const auto another = startProgram({"vertix"}, second);
        QVERIFY(second.questions.isEmpty());
    }
    // Windows that end in order leave no copy behind.
    FakePlatform third;
    // Both windows of the block above are destroyed before this one starts.
    const auto last = startProgram({"vertix"}, third);
    QVERIFY(third.questions.isEmpty());
    // Puts back the data folder this process had before.
    qputenv("XDG_DATA_HOME", oldData);
}

// Every control's rectangle in the window, by its place in the tree of widgets.
QList<QRect> rectangles(QWidget* window) {
    QList<QRect> found;
    // Each geometry is relative to its parent, so two lists are equal only when every widget keeps
    // its place inside its parent.
    for (QWidget* w : window->findChildren<QWidget*>())
        found.append(w->geometry());
    return found;
}

void DailyWorkTest::aGrownWindowGivesTheGridTheRoom() {
    MainWindow& w = *m_window;
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    const QSize startUp = w.size();
    // The window starts at its minimum size.
    QCOMPARE(startUp, w.minimumSize());
    // A maximum width this large leaves growth effectively unlimited.
    QVERIFY(w.maximumSize().width() > 4000);
    const QList<QRect> before = rectangles(&w);
    const QRect grid = input().grid()->geometry();
    const QRect addButton = input().buttonsPanel()->addButton()->geometry();
    const QRect resultsPlace = results().geometry();

    w.resize(startUp + QSize(300, 200));
    // The layout follows the resize later, so this waits; the grid takes all 300 by 200 extra
    // pixels and keeps its top-left corner.
    QTRY_COMPARE(input().grid()->size(), grid.size() + QSize(300, 200));
    QCOMPARE(input().grid()->pos(), grid.topLeft());
    QCOMPARE(input().buttonsPanel()->addButton()->geometry(), addButton);
    // The results panel moves down by 200 and widens by 300; the print button keeps its fixed 285
    // by 35.
    QCOMPARE(results().geometry(), resultsPlace.translated(0, 200).adjusted(0, 0, 300, 0));
    QCOMPARE(results().printButton()->geometry().size(), QSize(285, 35));

    // Back at the start-up size every rectangle is as it was; smaller it does not go.
    w.resize(startUp);
    QTRY_COMPARE(rectangles(&w), before);
    // Shrinking below the start-up size is held at the minimum.
    w.resize(startUp - QSize(200, 200));
    QCOMPARE(w.size(), startUp);

    // The size is remembered for the next start.
    w.resize(startUp + QSize(100, 50));
    // Closing stores the size, and the next start reads it back.
    QVERIFY(w.close());
    FakePlatform platform;
    const auto next = startProgram({"vertix"}, platform);
    QCOMPARE(next->size(), startUp + QSize(100, 50));
}

namespace {

// The program that is killed: the window, two rows added through the add button, and then
// waiting until its recovery copy is written.
int recoveryChild(int argc, char** argv) {
    // Runs in its own process with its own application object.
    QApplication app(argc, argv);
    FakePlatform platform;
    // The real window with a fake platform, so nothing waits on a dialog.
    MainWindow window(platform);
    window.show();
    // Two rows added through the button, as a user would.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(window.inputPanel()->buttonsPanel()->addButton(), Qt::LeftButton);
    QElapsedTimer waited;
    waited.start();
    // Handles events in 50 ms slices until a .vtx copy is in the recovery folder or 15 seconds
    // have passed.
    while (QDir(RecoveryCopy::defaultFolder()).entryList({"*.vtx"}).isEmpty() &&
           waited.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::fputs("ready\n", stdout);
    // Flushed at once, because the parent reads the output through a pipe.
    std::fflush(stdout);
    // Keeps running until the parent kills it.
    return app.exec();
}

} // namespace

// A main of its own instead of QTEST_MAIN, so the child argument is checked before the test runner
// sees the arguments.
int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--recovery-child")
        return recoveryChild(argc, argv);
    QApplication app(argc, argv);
    DailyWorkTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "daily_work_test.moc"
