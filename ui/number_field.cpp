#include "ui/number_field.h"

namespace vertix {

NumberField::NumberField(const QString& initialText, QWidget* parent)
    : QLineEdit(initialText, parent), m_entry(initialText.toStdString()) {
    connect(this, &QLineEdit::textChanged, this, &NumberField::judgeChange);
}

void NumberField::judgeChange() {
    if (m_restoring)
        return;
    const EntryVerdict verdict = m_entry.change(text().toStdString(), cursorPosition());
    if (verdict != EntryVerdict::Empty && verdict != EntryVerdict::Rejected)
        return;
    // The correction changes the text again; it must not be judged itself.
    m_restoring = true;
    setText(QString::fromStdString(m_entry.text()));
    setCursorPosition(m_entry.caret());
    m_restoring = false;
}

} // namespace vertix
