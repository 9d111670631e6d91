/*
 * Builds the raised one-pixel panel on the sky background that holds the side-by-side add and
 * delete buttons; the owner connects them through the accessors.
 */
#include "ui/table_buttons_panel.h"

#include "ui/look.h"
#include "ui/widgets.h"

#include <QPushButton>

namespace vertix {

TableButtonsPanel::TableButtonsPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    look::setBackground(this, look::kSky);
    m_add = widgets::button(this, {5, 5, 135, 20}, QStringLiteral("Добавить в таблицу"));
    m_delete = widgets::button(this, {145, 5, 135, 20}, QStringLiteral("Удалить из таблицы"));
}

} // namespace vertix
