/*
 * Creates labels, buttons and read-only value boxes at a fixed rectangle of the given parent, all
 * in the program's sans font; the parent owns and deletes each one.
 */
#include "ui/widgets.h"

#include "ui/look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vertix::widgets {

QLabel* label(QWidget* parent, const QRect& place, const QString& text, const QColor& colour,
              bool bold) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(place);
    l->setFont(look::sansFont(bold));
    // The background is always white, whatever the parent's colour.
    look::setColours(l, colour, look::kWhite);
    return l;
}

QPushButton* button(QWidget* parent, const QRect& place, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(place);
    b->setFont(look::sansFont());
    return b;
}

QLineEdit* valueBox(QWidget* parent, const QRect& place, const QColor& background) {
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setGeometry(place);
    box->setFont(look::sansFont());
    box->setReadOnly(true);
    // The mouse still selects its text for copying; Tab passes it by, as it offers no input.
    box->setFocusPolicy(Qt::ClickFocus);
    // Only the Base colour changes, so the text keeps the palette's own colour.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, background);
    box->setPalette(p);
    return box;
}

} // namespace vertix::widgets
