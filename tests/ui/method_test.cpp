/*
 * Qt Test cases that drive the real main window through its input panel, menus, results panel and
 * grid, then read the priced rows back from the grid's cells. Each case gets a fresh window: init
 * makes the temporary settings, opens a folder and starts the window, and cleanup undoes this in
 * reverse order. Calling startWindow again inside a case starts a new window over the same
 * settings, which is how persistence is checked. The fake platform records each question asked and
 * returns a preset yes/no answer.
 */
#include "fake_platform.h"
#include "temporary_settings.h"
#include "window_fixture.h"

#include "common/cp1251.h"
#include "ui/book_menu.h"
#include "ui/complexity_dialog.h"
#include "ui/input_panel.h"
#include "ui/main_window.h"
#include "ui/method_menu.h"
#include "ui/number_field.h"
#include "ui/results_panel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace vertix;

// The "Расчёт" menu, the hint beside the quantity, the complexity coefficients and the
// additional works of the real window, offscreen with a fake desktop and temporary settings.
class MethodTest : public QObject, private test::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void quantityOutsideTheRowsRangeIsShownAndTheSwitchGoesToTheRightRow();
    void rowIsChosenByTheQuantityAsTheUserTypes();
    void extrapolationIsShownPricedAndRemembered();
    void coefficientsDialogGivesTheNextRowItsFactorAndRemembersTheList();
    void additionalWorkAsksForItsBase();

private:
    // On failure, QVERIFY returns only from this helper, so the calling case carries on with its
    // later checks.
    void startWindow() { QVERIFY(test::WindowFixture::startWindow()); }
    void use2015Book() { m_window->bookMenu()->bookAction(MainWindow::k2015Book)->trigger(); }
    void chooseItem(int item) { input().itemList()->setCurrentIndex(item); }
    // Selecting everything and then inserting replaces the whole text in one edit, as a paste over
    // a selection does, not key by key.
    void setQuantity(const QString& text) {
        input().quantityField()->selectAll();
        input().quantityField()->insert(text);
    }
    QString cell(int row, int column) { return grid().index(row, column).data().toString(); }
    // Answers the modal dialog the next click opens, then lets it close.
    void answerDialog(const std::function<void(ComplexityDialog&)>& answer) {
        // A zero-delay timer fires only once the event loop turns. Here that happens inside the
        // modal dialog that the following click opens, so this must be called before the click.
        QTimer::singleShot(0, [answer] {
            auto* dialog = qobject_cast<ComplexityDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            answer(*dialog);
        });
    }

    // Kept behind a pointer so that init can build new settings for each case and cleanup can
    // destroy them after the folder is closed.
    std::unique_ptr<test::TemporarySettings> m_settings;
};

void MethodTest::init() {
    m_settings = std::make_unique<test::TemporarySettings>();
    QVERIFY(m_settings->isValid());
    QVERIFY(openFolder());
    startWindow();
}

void MethodTest::cleanup() {
    closeFolder();
    m_settings.reset();
}

void MethodTest::quantityOutsideTheRowsRangeIsShownAndTheSwitchGoesToTheRightRow() {
    use2015Book();
    chooseItem(2); // 1.3, свыше 8 до 17 МВт
    setQuantity(QStringLiteral("12"));
    QVERIFY(input().rangeHint()->isHidden());
    QVERIFY(input().switchButton()->isHidden());

    // 100 lies outside 1.3's range of over 8 to 17. The tooltip names the row that does hold it.
    setQuantity(QStringLiteral("100"));
    QVERIFY(!input().rangeHint()->isHidden());
    QCOMPARE(input().rangeHint()->text(), QStringLiteral("вне диапазона"));
    QCOMPARE(input().rangeHint()->toolTip(),
             QStringLiteral("Количество 100 вне диапазона п. 1.3 (св. 8 до 17). Его диапазон — у "
                            "п. 1.6 (св. 70 до 140)."));
    QVERIFY(input().rangeHint()->geometry().right() < 554);
    QCOMPARE(input().switchButton()->text(), QStringLiteral("Перейти к п. 1.6"));
    QVERIFY(input().switchButton()->isVisible());
    // The hint beside the unit, the button above it, both before the next label.
    QVERIFY(input().rangeHint()->geometry().left() > input().unitLabel()->geometry().right());
    QVERIFY(input().switchButton()->geometry().right() < 554);

    // The switch moves to the suggested row and keeps the typed quantity, so the hint disappears.
    QTest::mouseClick(input().switchButton(), Qt::LeftButton);
    QCOMPARE(input().itemList()->currentIndex(), 5);
    QVERIFY(input().rangeHint()->isHidden());
    QCOMPARE(input().quantityField()->text(), QStringLiteral("100"));
    add();
    // The row is priced with 1.6's base and per-unit rate applied to the full 100.
    QCOMPARE(cell(0, 3), QStringLiteral("с=(44.426+0.750х100)х3.27х1x1"));

    // A size that only a row priced per object holds: the switch counts one object there.
    chooseItem(1); // 1.2, свыше 1,7 до 8
    // 1.5 is below 1.2's lower bound of 1.7. Only 1.1, priced per object, covers it, so the switch
    // also rewrites the quantity to 1.
    setQuantity(QStringLiteral("1.5"));
    QCOMPARE(input().switchButton()->text(), QStringLiteral("Перейти к п. 1.1"));
    QTest::mouseClick(input().switchButton(), Qt::LeftButton);
    QCOMPARE(input().itemList()->currentIndex(), 0);
    QCOMPARE(input().quantityField()->text(), QStringLiteral("1"));
    QVERIFY(input().rangeHint()->isHidden());

    // Beyond the whole table with extrapolation off: the table's last row is offered.
    chooseItem(3);
    // 1000 is past every row. Without extrapolation, the offer falls back to the last row.
    setQuantity(QStringLiteral("1000"));
    QCOMPARE(input().rangeHint()->text(), QStringLiteral("за пределами таблицы"));
    QCOMPARE(input().switchButton()->text(), QStringLiteral("Перейти к п. 1.9"));
}

void MethodTest::rowIsChosenByTheQuantityAsTheUserTypes() {
    use2015Book();
    // With row-by-quantity on, each keystroke re-picks the row.
    m_window->methodMenu()->rowByQuantityAction()->trigger();
    chooseItem(1); // 1.2
    QTest::keyClick(input().quantityField(), Qt::Key_End);
    // Typing "00" passes through 10 before reaching 100, and each step re-picks the row.
    QTest::keyClicks(input().quantityField(), QStringLiteral("00")); // 1, 10, 100
    QCOMPARE(input().itemList()->currentIndex(), 5);                 // 1.6, свыше 70 до 140
    QTest::keyClicks(input().quantityField(), QStringLiteral("0"));  // 1000: beyond the table
    QCOMPARE(input().itemList()->currentIndex(), 8);                 // its last row, 1.9
    // A size only the per-object row holds leaves the row chosen, with the hint.
    setQuantity(QStringLiteral("5"));
    QCOMPARE(input().itemList()->currentIndex(), 1);
    setQuantity(QStringLiteral("1.5"));
    QCOMPARE(input().itemList()->currentIndex(), 1);
    QCOMPARE(input().switchButton()->text(), QStringLiteral("Перейти к п. 1.1"));

    // Remembered: the next start has it on, and so does its menu.
    startWindow();
    QVERIFY(m_window->methodMenu()->rowByQuantityAction()->isChecked());
    QVERIFY(input().rowByQuantity());
    QVERIFY(!m_window->methodMenu()->extrapolationAction()->isChecked());
}

void MethodTest::extrapolationIsShownPricedAndRemembered() {
    use2015Book();
    chooseItem(8); // 1.9, свыше 400 до 600
    // 1000 is past 1.9's upper bound of 600, and no row holds it, so no switch is offered.
    setQuantity(QStringLiteral("1000"));
    QCOMPARE(input().rangeHint()->text(), QStringLiteral("за пределами таблицы"));
    QVERIFY(input().switchButton()->isHidden());
    m_window->methodMenu()->extrapolationAction()->trigger();
    QCOMPARE(input().rangeHint()->text(), QStringLiteral("экстраполяция"));
    add();
    // 198.716 + 0.213 * 840 = 377.636, times 3.27: 1234.86972
    QCOMPARE(cell(0, 3), QStringLiteral("с=(198.716+0.213х(0.4х600+0.6х1000))х3.27х1x1"));
    QCOMPARE(cell(0, 4), QStringLiteral("1234.86972"));

    // Turning extrapolation on is saved, and turning it off again is saved too; each restart reads
    // back the last state.
    startWindow();
    QVERIFY(m_window->methodMenu()->extrapolationAction()->isChecked());
    QVERIFY(m_window->estimator().cost().extrapolation());
    m_window->methodMenu()->extrapolationAction()->trigger();
    startWindow();
    QVERIFY(!m_window->estimator().cost().extrapolation());
}

void MethodTest::coefficientsDialogGivesTheNextRowItsFactorAndRemembersTheList() {
    QPushButton* button = results().coefficientsButton();
    QVERIFY(button->isEnabled());
    answerDialog([](ComplexityDialog& dialog) {
        dialog.addRow(QStringLiteral("сложность"), 1.2);
        dialog.addRow(QStringLiteral("стесненность"), 1.1);
        dialog.addRow(QStringLiteral("повторное применение"), 0.8);
        // The label shows the combined factor of the three rows entered.
        QCOMPARE(dialog.combinedLabel()->text(), QStringLiteral("K = 1.04"));
        dialog.accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("Коэффициенты\nK=1.04"));

    // The factor is stored on the added row itself: row 0 keeps all three coefficients.
    add(); // 1.1: 34.59006 * 1.04 = 35.9736624
    QCOMPARE(cell(0, 3), QStringLiteral("с=(10.578+0х1)х3.27х1x1x1.04"));
    QCOMPARE(cell(0, 4), QStringLiteral("35.97366"));
    QCOMPARE(m_window->estimate().complexityOf(0).size(), std::size_t(3));
    // The row took them; the next goes without.
    QCOMPARE(button->text(), QStringLiteral("Коэффициенты"));
    add();
    QCOMPARE(cell(1, 3), QStringLiteral("с=(10.578+0х1)х3.27х1x1"));

    // A cancelled dialog changes nothing; the names typed before are offered again.
    answerDialog([](ComplexityDialog& dialog) {
        // The names entered earlier come back as choices, but the dialog's table starts empty.
        QCOMPARE(dialog.knownList()->count(), 3);
        QCOMPARE(dialog.knownList()->itemText(0), QStringLiteral("сложность — 1.2"));
        QCOMPARE(dialog.table()->rowCount(), 0);
        dialog.reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Cancelling leaves the estimator with no pending coefficients.
    QVERIFY(m_window->estimator().cost().complexity().empty());
}

void MethodTest::additionalWorkAsksForItsBase() {
    add(); // 1.1: 34.59006
    add();
    // Section index 18, item 3 is an additional work priced as 15% of a base.
    input().sectionList()->setCurrentIndex(18);
    chooseItem(3); // "навес - 15%"
    add();         // nothing selected: the rows above, no question
    QVERIFY(m_platform->questions.isEmpty());
    // With nothing selected, the base is every row above: 2 × 34.59006 = 69.18012, and 0.15 ×
    // 69.18012 = 10.377018, shown as 10.37702.
    QCOMPARE(cell(2, 3), QStringLiteral("с=0.15х(69.18012: стр. 1-2)"));
    QCOMPARE(cell(2, 4), QStringLiteral("10.37702"));

    // Once a row is selected, the user is asked whether to use it as the base. Answering yes gives
    // row 1 alone: 0.15 × 34.59006.
    input().grid()->selectRow(0);
    m_platform->yesNoAnswer = true;
    add();
    QCOMPARE(m_platform->questions.size(), 1);
    QCOMPARE(m_platform->questions.first().caption, QStringLiteral("Дополнительные работы"));
    QCOMPARE(cell(3, 3), QStringLiteral("с=0.15х(34.59006: стр. 1)"));

    input().grid()->selectRow(0);
    // Answering no falls back to every row above: 69.18012 + 10.37702 + 5.188509 = 84.745649,
    // shown as 84.74565.
    m_platform->yesNoAnswer = false;
    add();
    QCOMPARE(cell(4, 3), QStringLiteral("с=0.15х(84.74565: стр. 1-4)"));
}

// QTEST_MAIN supplies main and the QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(MethodTest)
#include "method_test.moc"
