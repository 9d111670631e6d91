/*
 * Edits the list of complexity coefficients for the next estimate row in a two-column table of
 * name and value, and offers the coefficients named before in a combo box. Every change to the
 * table ends in showCombined. These changes come from the add and remove buttons, from typing, or
 * from addRow. showCombined reads the rows back through coefficients() and shows the combined K.
 * Reading back keeps only rows whose value parses as a positive number, and converts their names
 * to CP1251. knownAfter merges those rows into the earlier known list for the caller to keep.
 */
#include "ui/complexity_dialog.h"

#include "common/cp1251.h"
#include "common/number_text.h"
#include "ui/qt_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vertix {

namespace {

// Column indices shared by the header setup, addRow and coefficients; addRow puts the focus on the
// value column.
enum Column { kNameColumn = 0, kValueColumn = 1 };

QString numberText(double value) {
    return QString::fromStdString(numberToText(value));
}

// A value as the user types it: "1.2" or "1,2".
std::optional<double> valueOf(const QString& text) {
    // The comma is turned into a point, so "1,2" parses as 1.2. Zero, negatives and non-numbers
    // give nullopt, and the test !(value > 0) turns away NaN as well.
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool isNumber = false;
    const double value = plain.toDouble(&isNumber);
    if (!isNumber || !(value > 0))
        return std::nullopt;
    return value;
}

} // namespace

ComplexityDialog::ComplexityDialog(const std::vector<ComplexityCoefficient>& current,
                                   const QList<NamedCoefficient>& known, QWidget* parent)
    : QDialog(parent), m_knownBefore(known) {
    setWindowTitle(QStringLiteral("Коэффициенты сложности"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Коэффициенты для следующей строки сметы. Больше 1 складываются "
                                  "(1 + сумма дробных частей), меньше 1 перемножаются."),
                   this));

    m_table = new QTableWidget(0, 2, this);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Наименование"), QStringLiteral("Значение")});
    m_table->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table);

    auto* pick = new QHBoxLayout;
    m_known = new QComboBox(this);
    // One combo entry per known entry, in the same order, so combo index i is entry i of
    // m_knownBefore.
    for (const NamedCoefficient& c : known)
        m_known->addItem(c.name + QStringLiteral(" — ") + numberText(c.value));
    m_add = new QPushButton(QStringLiteral("Добавить"), this);
    m_remove = new QPushButton(QStringLiteral("Удалить"), this);
    pick->addWidget(m_known, 1);
    pick->addWidget(m_add);
    pick->addWidget(m_remove);
    layout->addLayout(pick);

    m_combined = new QLabel(this);
    layout->addWidget(m_combined);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The add button takes the entry picked among the known ones, or a new row to type into.
    connect(m_add, &QPushButton::clicked, this, [this] {
        const int picked = m_known->currentIndex();
        // An empty combo gives index -1, which falls through to a fresh row named коэффициент with
        // value 1.
        if (picked >= 0 && picked < m_knownBefore.size())
            addRow(m_knownBefore.at(picked).name, m_knownBefore.at(picked).value);
        else
            addRow(QStringLiteral("коэффициент"), 1.0);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int row = m_table->currentRow();
        // With no current row, the last row is removed instead. removeRow emits no itemChanged, so
        // K is refreshed here by hand.
        m_table->removeRow(row >= 0 ? row : m_table->rowCount() - 1);
        showCombined();
    });
    // Typing into a cell refreshes K.
    connect(m_table, &QTableWidget::itemChanged, this, &ComplexityDialog::showCombined);

    // Incoming names are CP1251 and shown through toQString; the initial rows go in after the
    // signals are connected.
    for (const ComplexityCoefficient& c : current)
        addRow(toQString(c.name), c.value);
    showCombined();
    resize(420, 300);
}

void ComplexityDialog::addRow(const QString& name, double value) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, kNameColumn, new QTableWidgetItem(name));
    m_table->setItem(row, kValueColumn, new QTableWidgetItem(numberText(value)));
    // The cursor lands on the new value cell so the value can be typed at once.
    m_table->setCurrentCell(row, kValueColumn);
    showCombined();
}

std::vector<ComplexityCoefficient> ComplexityDialog::coefficients() const {
    std::vector<ComplexityCoefficient> list;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // Either item may be missing: a missing value item drops the row, and a missing name item
        // gives an empty name.
        const QTableWidgetItem* name = m_table->item(row, kNameColumn);
        const QTableWidgetItem* value = m_table->item(row, kValueColumn);
        const std::optional<double> number = value ? valueOf(value->text()) : std::nullopt;
        if (!number)
            continue;
        // The name goes back to CP1251 from the UTF-8 of the trimmed cell text.
        list.push_back(
            {utf8ToCp1251(name ? name->text().trimmed().toStdString() : std::string()), *number});
    }
    return list;
}

QList<NamedCoefficient> ComplexityDialog::knownAfter() const {
    // Example: known {сложность 1.2} and rows сложность 1.3 and стесненность 1.1 give {сложность
    // 1.3, стесненность 1.1}. A name appearing twice among the rows keeps the later value, and
    // rows with an empty name are not remembered.
    QList<NamedCoefficient> known = m_knownBefore;
    for (const ComplexityCoefficient& c : coefficients()) {
        const QString name = toQString(c.name);
        if (name.isEmpty())
            continue;
        const auto same = std::find_if(known.begin(), known.end(),
                                       [&](const NamedCoefficient& k) { return k.name == name; });
        if (same != known.end())
            same->value = c.value;
        else
            known.append({name, c.value});
    }
    return known;
}

void ComplexityDialog::showCombined() {
    // K is computed from the parsed rows, so a row with an invalid value drops out of K just as it
    // drops out of coefficients().
    m_combined->setText(QStringLiteral("K = ") + numberText(combineComplexity(coefficients())));
}

QString complexityText(const std::vector<ComplexityCoefficient>& coefficients) {
    // An empty list gives an empty string rather than a bare K.
    if (coefficients.empty())
        return {};
    QStringList parts;
    // Each entry is its name, a space and its value; the entries are joined by "; " and followed
    // by the combined K.
    for (const ComplexityCoefficient& c : coefficients)
        parts.append(toQString(c.name) + QLatin1Char(' ') + numberText(c.value));
    return parts.join(QStringLiteral("; ")) + QStringLiteral(" → K=") +
           numberText(combineComplexity(coefficients));
}

} // namespace vertix
