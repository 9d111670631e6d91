#include "ui/number_field.h"

#include <QToolTip>

namespace vertix {

NumberField::NumberField(const QString& initialText, QWidget* parent)
    : QLineEdit(initialText, parent), m_entry(initialText.toStdString()) {
    connect(this, &QLineEdit::textChanged, this, &NumberField::judgeChange);
}

void NumberField::judgeChange() {
    if (m_restoring)
        return;
    // A Russian keyboard, its numeric keypad included, types "," for the decimal point; read
    // as the rule reads it, "1,5" would be 15, so the field shows the point it means.
    QString typed = text();
    if (typed.contains(QLatin1Char(','))) {
        const int caret = cursorPosition();
        typed.replace(QLatin1Char(','), QLatin1Char('.'));
        m_restoring = true;
        setText(typed);
        setCursorPosition(caret);
        m_restoring = false;
    }
    const EntryVerdict verdict = m_entry.change(typed.toStdString(), cursorPosition());
    if (verdict != EntryVerdict::Empty && verdict != EntryVerdict::Rejected)
        return;
    // The correction changes the text again; it must not be judged itself.
    m_restoring = true;
    setText(QString::fromStdString(m_entry.text()));
    setCursorPosition(m_entry.caret());
    m_restoring = false;
    // A refused text is never quietly turned into another number: the field says why it kept
    // the last one.
    if (verdict == EntryVerdict::Rejected)
        QToolTip::showText(mapToGlobal(QPoint(0, height())), kRefusedTip, this);
}

} // namespace vertix
