#include "engine/estimate_table.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vertix {

EstimateTable::EstimateTable(CostCalculation& cost, SharedValues& shared, Outputs outputs)
    : m_cost(cost), m_shared(shared), m_outputs(std::move(outputs)) {
    addStandardColumns();
}

void EstimateTable::addStandardColumns() {
    for (const ColumnSetting& column : kColumns)
        m_table.addColumn(std::string(column.title), column.width, Alignment::Left);
}

bool EstimateTable::add() {
    m_cost.buildFormulaLine();
    // A row carrying the previous item's cost would be wrong, so a failed calculation stops
    // the add after its one message.
    if (!m_cost.calculate())
        return false;

    const InputFields& fields = m_cost.fields();
    const std::optional<double> quantity = fields.quantity();
    appendRow({std::string(), fields.selectedItemText(),
               quantity ? numberToText(*quantity) : std::string(), m_cost.formulaLine(),
               numberToText(m_cost.pendingCost())});
    recompute();
    renumber();
    return true;
}

void EstimateTable::remove(std::optional<std::size_t> selectedRow) {
    if (selectedRow && *selectedRow < m_table.rowCount()) {
        const std::size_t index = *selectedRow;
        if (m_listener)
            m_listener->rowAboutToBeRemoved(index);
        m_table.removeRow(index);
        m_costs.erase(m_costs.begin() + static_cast<std::ptrdiff_t>(index));
        m_numberedRows = std::min(m_numberedRows, index);
        if (m_listener)
            m_listener->rowRemoved(index);
    }
    // Raised whether or not a row went away.
    estimateChanged();
    recompute();
    renumber();
}

void EstimateTable::replaceAll(TextTable loaded) {
    if (m_listener)
        m_listener->allAboutToBeReplaced();
    if (loaded.separator() == kSeparator) {
        m_table = std::move(loaded);
    } else {
        TextTable table(kSeparator);
        for (const TextTable::Column& column : loaded.columns())
            table.addColumn(column);
        table.reserveRows(loaded.rowCount());
        for (const TextTable::Row& row : loaded.rows())
            table.addRow(row);
        m_table = std::move(table);
    }
    // Without a column every row would be hidden and cost 0, and so would every row added
    // later; the standard columns take the loaded rows instead.
    if (m_table.columnCount() == 0)
        addStandardColumns();
    m_costs.clear();
    m_costs.reserve(m_table.rowCount());
    for (std::size_t row = 0; row < m_table.rowCount(); ++row)
        m_costs.push_back(costOf(m_table, row));
    // Loaded rows keep their stored numbers until the next add or delete.
    m_numberedRows = 0;
    if (m_listener)
        m_listener->allReplaced();
    estimateChanged();
}

void EstimateTable::changeStage(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kStages.size())
        return;
    m_stageIndex = index;
    m_shared.set(kStageTextName, std::string(kStages[static_cast<std::size_t>(index)].code));
    recompute();
}

void EstimateTable::recompute() {
    m_cost.calculate();
    // Only the publication of the full sum outlasts a recompute, so the ones for the partial
    // sums are left out; the sum is built in the same order, value + sum, row by row.
    double sum = 0.0;
    for (const double cost : m_costs)
        sum = cost + sum;
    m_runningSum = sum;
    publish(sum);
}

void EstimateTable::appendRow(TextTable::Row row) {
    const std::size_t index = m_table.rowCount();
    if (m_listener)
        m_listener->rowAboutToBeAppended(index);
    m_table.addRow(std::move(row));
    m_costs.push_back(costOf(m_table, index));
    if (m_listener)
        m_listener->rowAppended(index);
    estimateChanged();
}

void EstimateTable::estimateChanged() {
    recompute();
}

void EstimateTable::publish(double sum) {
    const double total = roundToStep(sum * 1000.0, 0.01);
    const double stageTotal = sum * stageFactor();
    const double roundedStageTotal = roundToStep(stageTotal, 0.01);
    // VAT is added to the unrounded stage total.
    const double vatTotal = roundToStep(stageTotal * 1.18, 0.01);
    // A loaded cost cell such as "1e999", or costs too large to add up, leave no total that
    // means anything: the totals have no value (empty boxes and document lines, no amount in
    // words) rather than "inf" or "nan", and the input-error message shows once as they go.
    const bool finite =
        std::isfinite(total) && std::isfinite(roundedStageTotal) && std::isfinite(vatTotal);
    if (!finite && m_totalsFinite)
        m_cost.reportInputError();
    m_totalsFinite = finite;
    m_shared.set(kTotalName, finite ? SharedValue(total) : SharedValue());
    m_shared.set(kStageTotalName, finite ? SharedValue(roundedStageTotal) : SharedValue());
    m_shared.set(kVatTotalName, finite ? SharedValue(vatTotal) : SharedValue());
    if (m_outputs.amountInWords)
        m_outputs.amountInWords(vatTotal);
    if (m_outputs.refreshResults)
        m_outputs.refreshResults(sum);
}

void EstimateTable::renumber() {
    const std::size_t count = m_table.rowCount();
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (std::size_t row = m_numberedRows; row < count; ++row) {
        std::string number = numberToText(static_cast<double>(row + 1));
        if (m_table.cell(kNumberColumn, static_cast<long long>(row)) == number)
            continue;
        if (!m_table.setCell(kNumberColumn, row, std::move(number)))
            continue;
        if (!first)
            first = row;
        last = row;
    }
    m_numberedRows = count;
    if (first && m_listener)
        m_listener->numbersChanged(*first, last);
}

double EstimateTable::costOf(const TextTable& table, std::size_t row) {
    // Outside the columns, or a short row, reads as the empty text, which counts 0.
    const TextTable::Row& cells = table.row(row);
    if (table.columnCount() <= kCostColumn || cells.size() <= kCostColumn)
        return 0.0;
    return textToNumber(cells[kCostColumn]);
}

} // namespace vertix
