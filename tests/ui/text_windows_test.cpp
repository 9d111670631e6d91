/*
 * Checks the help and licence windows as the main window's menu opens them. Each test gets a fresh
 * FakePlatform and a shown MainWindow, built in init and destroyed in cleanup. windowFor maps a
 * menu item to the window it should open, so the data-driven case runs once per item. Other cases
 * check that a closed window keeps its size and scroll position, that its text is read-only but
 * selectable, and that the help text holds the working steps in order.
 */
#include "fake_platform.h"

#include "ui/help_window.h"
#include "ui/licence_window.h"
#include "ui/main_menu.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace vertix;

// The help and licence windows, opened from the main window's menu.
class TextWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuShowsEachWindow_data();
    void menuShowsEachWindow();
    void closedWindowComesBackAsLeft();
    void textCannotBeEditedButCanBeCopied();
    void helpTextHasTheWorkingSteps();

private:
    TextWindow* windowFor(int item) const;

    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<MainWindow> m_window;
};

void TextWindowsTest::init() {
    m_platform = std::make_unique<FakePlatform>();
    m_window = std::make_unique<MainWindow>(*m_platform);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TextWindowsTest::cleanup() {
    // The window is destroyed before the platform it was built on.
    m_window.reset();
    m_platform.reset();
}

// Any item other than kAbout maps to the licence window.
TextWindow* TextWindowsTest::windowFor(int item) const {
    if (item == MainMenu::kAbout)
        return m_window->helpWindow();
    return m_window->licenceWindow();
}

void TextWindowsTest::menuShowsEachWindow_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QSize>("outerSize");
    QTest::newRow("О программе") << int(MainMenu::kAbout) << HelpWindow::kOuterSize;
    QTest::newRow("Лицензионное соглашение")
        << int(MainMenu::kLicence) << LicenceWindow::kOuterSize;
}

void TextWindowsTest::menuShowsEachWindow() {
    QFETCH(int, item);
    QFETCH(QSize, outerSize);
    TextWindow* window = windowFor(item);
    QVERIFY(!window->isVisible());
    m_window->mainMenu()->trigger(item);
    m_window->mainMenu()->trigger(item); // twice: still one window, in front
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    // Both windows carry the title "Помощь", so the title alone cannot tell them apart.
    QCOMPARE(window->windowTitle(), QString("Помощь"));
    QVERIFY(!window->windowIcon().isNull());
    // kOuterSize is larger than the window's own width, which must lie strictly below it and
    // within 20 pixels of it.
    QVERIFY(window->width() < outerSize.width() && window->width() > outerSize.width() - 20);
    // The text box fills the whole client area.
    QCOMPARE(window->textBox()->geometry(), window->rect());
    QVERIFY(!window->textBox()->toPlainText().isEmpty());
    // The other window stays hidden.
    QVERIFY(
        !windowFor(item == MainMenu::kAbout ? MainMenu::kLicence : MainMenu::kAbout)->isVisible());
}

void TextWindowsTest::closedWindowComesBackAsLeft() {
    TextWindow* window = m_window->licenceWindow();
    m_window->mainMenu()->trigger(MainMenu::kLicence);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A small size makes the licence text scroll, and gives a size to look for after the window
    // reopens.
    window->resize(300, 200);
    QScrollBar* scroll = window->textBox()->verticalScrollBar();
    QVERIFY(scroll->maximum() > 10);
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();

    // A true result means the close was accepted; the same window object and scroll bar are
    // checked again after reopening.
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QVERIFY(m_window->isVisible()); // closing a text window never ends the program

    m_window->mainMenu()->trigger(MainMenu::kLicence);
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(300, 200));
    QCOMPARE(scroll->value(), position);
}

void TextWindowsTest::textCannotBeEditedButCanBeCopied() {
    m_window->mainMenu()->trigger(MainMenu::kAbout);
    QPlainTextEdit* box = m_window->helpWindow()->textBox();
    const QString before = box->toPlainText();
    box->setFocus();
    // Typing and Delete must leave the text exactly as it was.
    QTest::keyClicks(box, "abc");
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->toPlainText(), before);
    QVERIFY(box->isReadOnly());
    QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TextWindowsTest::helpTextHasTheWorkingSteps() {
    const QString help = m_window->helpWindow()->textBox()->toPlainText();
    const QStringList inOrder{
        "Принцип работы с программой:",
        "1. Выбираем стадию проекта.",
        "5. Добавляем выбранную работу в таблицу нажатием кнопки \"Добавить в таблицу\".",
        "7. Если есть еще виды работ, то повторяем действия согласно пунктов 2-6.",
        "При добавлении работ в таблицу программа мгновенно считает стоимость проектных работ.",
        "РАБОЧИЙ ПРОЕКТ"};
    // from moves past each match, so each line must appear after the one before it; a line found
    // only earlier fails.
    qsizetype from = 0;
    for (const QString& line : inOrder) {
        const qsizetype at = help.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(line));
        from = at + line.size();
    }
    // No carriage returns show up as stray characters.
    QVERIFY(!help.contains(QChar('\r')));
}

QTEST_MAIN(TextWindowsTest)
#include "text_windows_test.moc"
