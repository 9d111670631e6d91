#pragma once

#include "common/number_entry.h"

#include <QLineEdit>

#include <optional>

namespace vertix {

// A single-line field that holds number text only: every change is judged at once, and one
// that cannot become a number is undone, the last valid text and caret coming back, with a tip
// that says so. A typed "," is the decimal point and shows as ".". The
// judging and the state live in a NumberEntry; the widget only shows them.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    NumberField(const QString& initialText, QWidget* parent);

    // No number while the text is unfinished ("-", "1e").
    std::optional<double> number() const { return m_entry.number(); }
    const NumberEntry& entry() const { return m_entry; }

    // Shown under the field when a change is refused.
    static inline const QString kRefusedTip =
        QStringLiteral("Здесь можно ввести только число: цифры и десятичную точку или запятую");

private:
    void judgeChange();

    NumberEntry m_entry;
    bool m_restoring = false;
};

} // namespace vertix
