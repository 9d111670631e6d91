/*
 * Draws a bar whose filled width is position over maximum of the widget's width, as a vertical
 * two-colour gradient over a solid background. setPosition clamps the value and repaints.
 */
#include "ui/gradient_progress_bar.h"

#include "common/number_text.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace vertix {

GradientProgressBar::GradientProgressBar(int maximum, const QColor& background, const QColor& top,
                                         const QColor& bottom, QWidget* parent)
    : QWidget(parent), m_maximum(maximum), m_background(background), m_top(top), m_bottom(bottom) {}

void GradientProgressBar::setPosition(int position) {
    m_position = std::clamp(position, 0, m_maximum);
    update();
}

int GradientProgressBar::filledWidth() const {
    // With no positive maximum there is nothing to divide by, so the bar stays empty.
    if (m_maximum <= 0)
        return 0;
    // Example: position 3 of maximum 8 on a 100-pixel bar gives 37.5, which roundHalfEven turns
    // into whole pixels.
    const double exact = static_cast<double>(m_position) * width() / m_maximum;
    return static_cast<int>(roundHalfEven(exact));
}

void GradientProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(1, m_bottom);
    painter.fillRect(QRect(0, 0, filledWidth(), height()), gradient);
}

} // namespace vertix
