/*
 * Paints the etched frame half a text line below the top and draws the caption over it on the
 * window colour, hiding the frame there.
 */
#include "ui/framed_box.h"

#include <QPainter>

namespace vertix {

FramedBox::FramedBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void FramedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    // The light copy, one pixel down and right, gives the etched look; the -2 margins keep it
    // inside.
    painter.drawRect(frame.translated(1, 1));

    const QRect caption(8, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

} // namespace vertix
