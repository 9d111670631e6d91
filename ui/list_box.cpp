#include "ui/list_box.h"

#include "ui/look.h"

#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace vertix {

namespace {

// The style leaves this much room between the field's edges and its text.
constexpr int kTextMargin = 4;

} // namespace

ListBox::ListBox(const QColor& text, const QColor& face, QWidget* parent)
    : QComboBox(parent), m_face(face) {
    setEditable(false);
    look::setColours(this, text, face);
}

QRect ListBox::fieldRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                   this);
}

QString ListBox::shownText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideRight,
                                    fieldRect().width() - 2 * kTextMargin);
}

bool ListBox::event(QEvent* event) {
    // Asked when the pointer rests, so the answer fits whatever text was chosen meanwhile,
    // quietly or not. A text that fits leaves the list's own tooltip, if any, to the base.
    if (event->type() != QEvent::ToolTip || shownText() == currentText())
        return QComboBox::event(event);
    QString tip = currentText();
    if (!toolTip().isEmpty())
        tip += QLatin1Char('\n') + toolTip();
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
    return true;
}

void ListBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The frame, the focus ring and the arrow stay the style's; the field is the face colour.
    const QRect field = fieldRect();
    painter.fillRect(field, m_face);
    option.currentText = shownText();
    if (hasFocus() && !option.currentText.isEmpty()) {
        // The chosen text in the selection colours, as a focused list shows it on Windows; the
        // style's thin focus ring alone is easily missed.
        const int width = fontMetrics().horizontalAdvance(option.currentText) + 2 * kTextMargin;
        painter.fillRect(QRect(field.left(), field.top() + 1, std::min(width, field.width()),
                               field.height() - 2),
                         palette().color(QPalette::Highlight));
        option.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace vertix
