#pragma once

#include <QLineEdit>

#include <optional>

namespace vertix {

// A single-line field that holds number text only: every change is judged at once, and one
// that cannot become a number is undone, the last valid text and caret coming back.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    NumberField(const QString& initialText, QWidget* parent);

    // No number while the text is unfinished ("-", "1e").
    std::optional<double> number() const;

private:
    void judgeChange();

    QString m_lastValidText;
    int m_lastValidCaret = 0;
    bool m_restoring = false;
};

} // namespace vertix
