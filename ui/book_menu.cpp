/*
 * Builds two exclusive menus of checkable actions, one action per book name and one per rate in
 * kVatRates, and inserts both into an existing menu bar after "Файл". Each action's handler
 * compares its choice with m_book or m_rate and emits a signal only when the choice changes.
 * showChoice sets those members and checks the actions without emitting. bookAction and vatAction
 * find actions by their position in the groups, which is the order the items were added.
 */
#include "ui/book_menu.h"

#include "ui/qt_text.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace vertix {

namespace {

// The bar's item after "Файл": the new menus go in front of it, or last when there is none.
QAction* itemAfterFile(QMenuBar* bar) {
    const QList<QAction*> items = bar->actions();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i)->text() == QStringLiteral("Файл"))
            return i + 1 < items.size() ? items.at(i + 1) : nullptr;
    // Without "Файл" the menus go in front of the first item; with an empty bar, or with "Файл"
    // last, they are appended at the end.
    return items.isEmpty() ? nullptr : items.constFirst();
}

QAction* checkableItem(QMenu* menu, QActionGroup* group, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    group->addAction(action);
    return action;
}

} // namespace

const QString& BookMenu::booksTitle() {
    static const QString title = QStringLiteral("Справочник");
    return title;
}

const QString& BookMenu::vatTitle() {
    static const QString title = QStringLiteral("НДС");
    return title;
}

BookMenu::BookMenu(QMenuBar* bar, const QStringList& bookNames, QWidget* owner) : QObject(owner) {
    m_books = new QMenu(booksTitle(), owner);
    m_bookGroup = new QActionGroup(m_books);
    m_bookGroup->setExclusive(true);
    for (int book = 0; book < bookNames.size(); ++book) {
        QAction* action = checkableItem(m_books, m_bookGroup, bookNames.at(book));
        connect(action, &QAction::triggered, this, [this, book] {
            // Choosing the book already recorded leaves m_book as it is and emits nothing.
            if (book == m_book)
                return;
            m_book = book;
            emit bookChosen(book);
        });
    }

    m_vat = new QMenu(vatTitle(), owner);
    m_vatGroup = new QActionGroup(m_vat);
    m_vatGroup->setExclusive(true);
    for (VatRate rate : kVatRates) {
        QAction* action = checkableItem(m_vat, m_vatGroup, toQString(vatPercentText(rate)));
        connect(action, &QAction::triggered, this, [this, rate] {
            if (rate == m_rate)
                return;
            m_rate = rate;
            emit vatRateChosen(rate);
        });
    }

    QAction* before = itemAfterFile(bar);
    for (QMenu* menu : {m_books, m_vat}) {
        // Numbered items of the bar carry their number; these carry none of them.
        menu->menuAction()->setData(-1);
        bar->insertMenu(before, menu);
    }
    // The starting state is book 0 at 18 %, set without emitting any signal.
    showChoice(0, VatRate::Percent18);
}

void BookMenu::showChoice(int book, VatRate rate) {
    m_book = book;
    m_rate = rate;
    if (QAction* action = bookAction(book))
        action->setChecked(true);
    if (QAction* action = vatAction(rate))
        action->setChecked(true);
}

QAction* BookMenu::bookAction(int book) const {
    const QList<QAction*> items = m_bookGroup->actions();
    // An index out of range gives null, which showChoice skips.
    return book >= 0 && book < items.size() ? items.at(book) : nullptr;
}

QAction* BookMenu::vatAction(VatRate rate) const {
    const QList<QAction*> items = m_vatGroup->actions();
    // The action at index i was made for kVatRates[i], so the index that matches rate also finds
    // its action.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (kVatRates[static_cast<std::size_t>(i)] == rate)
            return items.at(i);
    return nullptr;
}

} // namespace vertix
