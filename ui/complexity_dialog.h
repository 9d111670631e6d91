#pragma once

#include "engine/complexity.h"
#include "ui/pricing_choice.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vertix {

// The complexity coefficients of the next row: a list of names and values, each picked from the
// ones named before or typed anew, and the one coefficient they combine into, shown as
// "K = 1.6". The caller prices the next row with the list once the dialog is accepted.
class ComplexityDialog final : public QDialog {
    Q_OBJECT
public:
    // current: the list of the next row so far; known: the coefficients named before.
    ComplexityDialog(const std::vector<ComplexityCoefficient>& current,
                     const QList<NamedCoefficient>& known, QWidget* parent);

    // The rows with a name or a value other than 1, as typed; a value that is no positive
    // number leaves its row out.
    std::vector<ComplexityCoefficient> coefficients() const;
    // known with the accepted rows added (a name already known takes the new value).
    QList<NamedCoefficient> knownAfter() const;

    QTableWidget* table() const { return m_table; }
    QComboBox* knownList() const { return m_known; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QLabel* combinedLabel() const { return m_combined; }

    // Appends a row; what the add button does with the entry picked in the known list.
    void addRow(const QString& name, double value);

private:
    void showCombined();

    QList<NamedCoefficient> m_knownBefore;
    QTableWidget* m_table = nullptr;
    QComboBox* m_known = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_combined = nullptr;
};

// The list as the justification of a row shows it: "сложность 1.2; стесненность 1.1 → K=1.3".
QString complexityText(const std::vector<ComplexityCoefficient>& coefficients);

} // namespace vertix
