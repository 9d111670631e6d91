#pragma once

#include "engine/vat_rate.h"

#include <QObject>
#include <QStringList>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace vertix {

// The "Справочник" menu (one checkable item per book, in the order given) and the "НДС" menu
// ("18%", "20%", "22%"), placed in the menu bar right after "Файл". Choosing the item already
// checked reports nothing; showing a choice checks its items without reporting it.
class BookMenu : public QObject {
    Q_OBJECT
public:
    static const QString& booksTitle();
    static const QString& vatTitle();

    // owner: the window the menus belong to. They are not children of the bar, whose own
    // items are found among its children by number.
    BookMenu(QMenuBar* bar, const QStringList& bookNames, QWidget* owner);

    void showChoice(int book, VatRate rate);

    QMenu* booksMenu() const { return m_books; }
    QMenu* vatMenu() const { return m_vat; }
    QAction* bookAction(int book) const;
    QAction* vatAction(VatRate rate) const;

signals:
    void bookChosen(int book);
    void vatRateChosen(vertix::VatRate rate);

private:
    QMenu* m_books = nullptr;
    QMenu* m_vat = nullptr;
    QActionGroup* m_bookGroup = nullptr;
    QActionGroup* m_vatGroup = nullptr;
    int m_book = 0;
    VatRate m_rate = VatRate::Percent18;
};

} // namespace vertix
