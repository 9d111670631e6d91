/*
 * Paints one line of text twice in the banner font, first a silver copy one pixel down and right
 * and then the blue text over it, on a background filled from the colours look::setColours sets.
 */
#include "ui/banner_label.h"

#include "ui/look.h"

#include <QPainter>

namespace vertix {

BannerLabel::BannerLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    setFont(look::bannerFont());
    setAutoFillBackground(true);
    look::setColours(this, look::kBlue, look::kWhite);
}

void BannerLabel::setText(const QString& text) {
    m_text = text;
    update();
}

void BannerLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // The area is one pixel narrower and shorter, so the shifted shadow copy stays inside the
    // widget.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    painter.setPen(look::kSilver);
    painter.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    painter.setPen(look::kBlue);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace vertix
