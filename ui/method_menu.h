#pragma once

#include "ui/pricing_choice.h"

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vertix {

// The "Расчёт" menu, last in the menu bar: two switches of the pricing methodology,
// "Подбирать строку по количеству" and "Экстраполяция за пределами таблицы". Each click reports
// the new state of both; showing a choice checks the items without reporting it.
class MethodMenu : public QObject {
    Q_OBJECT
public:
    static const QString& title();
    static const QString& rowByQuantityText();
    static const QString& extrapolationText();

    MethodMenu(QMenuBar* bar, QWidget* owner);

    void showChoice(const MethodChoice& choice);
    MethodChoice choice() const;

    QMenu* menu() const { return m_menu; }
    QAction* rowByQuantityAction() const { return m_rowByQuantity; }
    QAction* extrapolationAction() const { return m_extrapolation; }

signals:
    void choiceChanged(vertix::MethodChoice choice);

private:
    QMenu* m_menu = nullptr;
    QAction* m_rowByQuantity = nullptr;
    QAction* m_extrapolation = nullptr;
};

} // namespace vertix
