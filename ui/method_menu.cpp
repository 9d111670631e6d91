/*
 * Builds the "Расчёт" menu with two checkable switches and adds it to the menu bar. A click on
 * either switch emits choiceChanged with the state of both, read back through choice(). showChoice
 * sets the checks from outside while the actions' signals are blocked.
 */
#include "ui/method_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

namespace vertix {

const QString& MethodMenu::title() {
    static const QString text = QStringLiteral("Расчёт");
    return text;
}

const QString& MethodMenu::rowByQuantityText() {
    static const QString text = QStringLiteral("Подбирать строку по количеству");
    return text;
}

const QString& MethodMenu::extrapolationText() {
    static const QString text = QStringLiteral("Экстраполяция за пределами таблицы");
    return text;
}

MethodMenu::MethodMenu(QMenuBar* bar, QWidget* owner) : QObject(owner) {
    m_menu = new QMenu(title(), owner);
    m_rowByQuantity = m_menu->addAction(rowByQuantityText());
    m_extrapolation = m_menu->addAction(extrapolationText());
    for (QAction* action : {m_rowByQuantity, m_extrapolation}) {
        action->setCheckable(true);
        // triggered fires after the check has already flipped, so choice() here reports the new
        // state, and a click on one switch carries the other's unchanged state too.
        connect(action, &QAction::triggered, this, [this] { emit choiceChanged(choice()); });
    }
    // Not one of the main menu's numbered items.
    m_menu->menuAction()->setData(-1);
    bar->addMenu(m_menu);
}

void MethodMenu::showChoice(const MethodChoice& choice) {
    // The blockers last until the end of the scope, so nothing connected to either action hears
    // these check changes.
    const QSignalBlocker quietRow(m_rowByQuantity);
    const QSignalBlocker quietExtrapolation(m_extrapolation);
    m_rowByQuantity->setChecked(choice.chooseRowByQuantity);
    m_extrapolation->setChecked(choice.extrapolate);
}

MethodChoice MethodMenu::choice() const {
    return {m_rowByQuantity->isChecked(), m_extrapolation->isChecked()};
}

} // namespace vertix
