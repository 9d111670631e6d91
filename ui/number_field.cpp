#include "ui/number_field.h"

#include "ui/number_entry.h"

#include <string>

namespace vertix {

namespace {

// Number text is ASCII; a text holding anything else cannot be a number, not even unfinished.
std::optional<std::string> asciiOf(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return std::nullopt;
    return text.toLatin1().toStdString();
}

} // namespace

NumberField::NumberField(const QString& initialText, QWidget* parent)
    : QLineEdit(initialText, parent), m_lastValidText(initialText),
      m_lastValidCaret(static_cast<int>(initialText.size())) {
    connect(this, &QLineEdit::textChanged, this, &NumberField::judgeChange);
}

std::optional<double> NumberField::number() const {
    const auto ascii = asciiOf(text());
    return ascii ? entryNumber(*ascii) : std::nullopt;
}

void NumberField::judgeChange() {
    if (m_restoring)
        return;
    const auto ascii = asciiOf(text());
    const EntryVerdict verdict = ascii ? judgeEntry(*ascii) : EntryVerdict::Rejected;

    // The corrections below change the text again; they must not be judged themselves.
    m_restoring = true;
    switch (verdict) {
    case EntryVerdict::Complete:
        m_lastValidText = text();
        m_lastValidCaret = cursorPosition();
        break;
    case EntryVerdict::Unfinished:
        break;
    case EntryVerdict::Empty:
        setText(QStringLiteral("0"));
        m_lastValidText = text();
        m_lastValidCaret = cursorPosition();
        break;
    case EntryVerdict::Rejected:
        setText(m_lastValidText);
        setCursorPosition(m_lastValidCaret);
        break;
    }
    m_restoring = false;
}

} // namespace vertix
