#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vertix::widgets {

// Small builders for the fixed-place controls of the panels: each takes the parent, the
// rectangle in the parent and what the layout gives the control.
QLabel* label(QWidget* parent, const QRect& place, const QString& text, const QColor& colour,
              bool bold = true);
QPushButton* button(QWidget* parent, const QRect& place, const QString& text);
QLineEdit* valueBox(QWidget* parent, const QRect& place, const QColor& background);

} // namespace vertix::widgets
