/*
 * Paints a flat button from its face and border colours, choosing the edge from its enabled,
 * pressed and hover state. The enter and leave handlers keep the hover flag current and repaint,
 * so edge() and paintEvent agree on what the next frame shows.
 */
#include "ui/flat_button.h"

#include <QPainter>
#include <qdrawutil.h>

namespace vertix {

FlatButton::FlatButton(const QString& text, const QColor& face, const QColor& border,
                       QWidget* parent)
    : QAbstractButton(parent), m_face(face), m_border(border) {
    setText(text);
}

// Disabled comes first, so a disabled button shows only its border even while pressed or hovered;
// pressed wins over hover.
FlatButton::Edge FlatButton::edge() const {
    if (!isEnabled())
        return Edge::Border;
    if (isDown())
        return Edge::Sunken;
    if (m_hovered)
        return Edge::Raised;
    return Edge::Border;
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_face);
    switch (edge()) {
    case Edge::Border:
        painter.setPen(m_border);
        // A one-pixel pen draws a rectangle one pixel wider and taller than given, so the -1 keeps
        // the border inside the widget.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        break;
    case Edge::Raised:
        qDrawShadePanel(&painter, area, palette(), false, 1);
        break;
    case Edge::Sunken:
        qDrawShadePanel(&painter, area, palette(), true, 1);
        break;
    }
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // A pressed button's text moves with its sunken face.
    const QRect textArea = edge() == Edge::Sunken ? area.translated(1, 1) : area;
    painter.drawText(textArea, Qt::AlignCenter, text());
    if (hasFocus()) {
        // A dotted ring inside the edge, in the text colour, whatever the edge shows.
        painter.setPen(QPen(painter.pen().color(), 1, Qt::DotLine));
        painter.drawRect(area.adjusted(3, 3, -4, -4));
    }
}

void FlatButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vertix
