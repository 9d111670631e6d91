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
    if (const std::optional<double> share = m_cost.share())
        return addShare(*share);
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
    m_complexities.back() = m_cost.complexity();
    recompute();
    renumber();
    return true;
}

bool EstimateTable::addShare(double share) {
    const std::size_t count = m_table.rowCount();
    double base = 0.0;
    std::string rows;
    if (m_shareBase && *m_shareBase < count) {
        base = m_costs[*m_shareBase];
        rows.append("стр. "_w).append(std::to_string(*m_shareBase + 1));
    } else if (count > 0) {
        base = m_sums.back();
        rows.append("стр. "_w).append(count == 1 ? "1" : "1-" + std::to_string(count));
    } else {
        rows.append("нет строк"_w);
    }
    const double cost = roundToStep(share * base, CostCalculation::kCostStep);
    if (!std::isfinite(cost)) {
        m_cost.reportInputError();
        return false;
    }
    const InputFields& fields = m_cost.fields();
    const std::optional<double> quantity = fields.quantity();
    // Built by appending: clang 14 crashes on a declaration initialised from a "..."_w temporary.
    std::string formula;
    formula.append("с="_w)
        .append(numberToText(share))
        .append("х("_w)
        .append(numberToText(base))
        .append(": ")
        .append(rows)
        .append(")");
    appendRow({std::string(), fields.selectedItemText(),
               quantity ? numberToText(*quantity) : std::string(), std::move(formula),
               numberToText(cost)});
    recompute();
    renumber();
    return true;
}

const std::vector<ComplexityCoefficient>& EstimateTable::complexityOf(std::size_t row) const {
    static const std::vector<ComplexityCoefficient> kNone;
    return row < m_complexities.size() ? m_complexities[row] : kNone;
}

void EstimateTable::remove(std::optional<std::size_t> selectedRow) {
    if (selectedRow && *selectedRow < m_table.rowCount()) {
        const std::size_t index = *selectedRow;
        if (m_listener)
            m_listener->rowAboutToBeRemoved(index);
        // A second delete before the first one's renumbering would move rows that read r + 2;
        // their numbers are stored first so that one shifted stretch is enough.
        if (m_numberedRows < m_shiftedEnd) {
            writeNumbers(std::max(m_numberedRows, m_writtenRows), m_shiftedEnd);
            m_shiftedEnd = m_numberedRows;
            m_writtenRows = std::min(m_writtenRows, m_numberedRows);
        }
        m_table.removeRow(index);
        if (index < m_numberedRows) {
            // The rows after it keep the numbers they had, one more than their new places.
            m_shiftedEnd = m_numberedRows - 1;
            m_numberedRows = index;
            if (m_writtenRows > index)
                --m_writtenRows;
        }
        m_costs.erase(m_costs.begin() + static_cast<std::ptrdiff_t>(index));
        m_complexities.erase(m_complexities.begin() + static_cast<std::ptrdiff_t>(index));
        sumFrom(index);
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
    sumFrom(0);
    m_complexities.assign(m_table.rowCount(), {});
    // Loaded rows keep their stored numbers until the next add or delete.
    m_numberedRows = 0;
    m_shiftedEnd = 0;
    m_writtenRows = 0;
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
    // sums are left out. The sum is kept up to date by every change of the rows.
    m_runningSum = m_sums.empty() ? 0.0 : m_sums.back();
    publish(m_runningSum);
}

void EstimateTable::appendRow(TextTable::Row row) {
    const std::size_t index = m_table.rowCount();
    if (m_listener)
        m_listener->rowAboutToBeAppended(index);
    m_table.addRow(std::move(row));
    m_costs.push_back(costOf(m_table, index));
    m_complexities.emplace_back();
    sumFrom(index);
    if (m_listener)
        m_listener->rowAppended(index);
    estimateChanged();
}

void EstimateTable::sumFrom(std::size_t row) {
    double sum = row == 0 ? 0.0 : m_sums[row - 1];
    m_sums.resize(m_costs.size());
    for (std::size_t r = row; r < m_costs.size(); ++r) {
        sum = m_costs[r] + sum;
        m_sums[r] = sum;
    }
}

void EstimateTable::estimateChanged() {
    recompute();
}

void EstimateTable::publish(double sum) {
    m_published = true;
    const double total = roundToStep(sum * 1000.0, 0.01);
    const double stageTotal = sum * stageFactor();
    const double roundedStageTotal = roundToStep(stageTotal, 0.01);
    // VAT is added to the unrounded stage total.
    const double vatTotal = roundToStep(stageTotal * vatFactor(m_vatRate), 0.01);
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

void EstimateTable::setVatRate(VatRate rate) {
    m_vatRate = rate;
    if (m_published)
        publish(m_runningSum);
}

void EstimateTable::renumber() {
    if (!hasNumberColumn())
        return;
    const std::size_t count = m_table.rowCount();
    // Rows that read r + 2 all change; stored cells change where they differ.
    std::optional<std::size_t> first;
    std::size_t last = 0;
    if (m_numberedRows < m_shiftedEnd) {
        first = m_numberedRows;
        last = m_shiftedEnd - 1;
    }
    for (std::size_t row = m_shiftedEnd; row < count; ++row) {
        std::string number = numberToText(static_cast<double>(row + 1));
        if (m_table.row(row).size() > kNumberColumn && m_table.row(row)[kNumberColumn] == number)
            continue;
        m_table.setCell(kNumberColumn, row, std::move(number));
        if (!first)
            first = row;
        last = row;
    }
    if (m_writtenRows == m_shiftedEnd && m_numberedRows == m_shiftedEnd)
        m_writtenRows = count;
    else
        m_writtenRows = std::min(m_writtenRows, m_numberedRows);
    m_numberedRows = count;
    m_shiftedEnd = count;
    if (first && m_listener)
        m_listener->numbersChanged(*first, last);
}

std::string EstimateTable::computedNumber(std::size_t row) const {
    const std::size_t number = row < m_numberedRows ? row + 1 : row + 2;
    return numberToText(static_cast<double>(number));
}

void EstimateTable::writeNumbers(std::size_t first, std::size_t end) const {
    for (std::size_t row = first; row < end; ++row)
        m_table.setCell(kNumberColumn, row, computedNumber(row));
}

const TextTable& EstimateTable::table() const {
    if (m_writtenRows < m_shiftedEnd) {
        writeNumbers(m_writtenRows, m_shiftedEnd);
        m_writtenRows = m_shiftedEnd;
    }
    return m_table;
}

std::optional<std::string> EstimateTable::cell(long long column, long long row) const {
    if (column == static_cast<long long>(kNumberColumn) && row >= 0 &&
        numberIsComputed(static_cast<std::size_t>(row)))
        return computedNumber(static_cast<std::size_t>(row));
    return m_table.cell(column, row);
}

std::string EstimateTable::rowText(std::size_t row) const {
    if (!numberIsComputed(row))
        return m_table.rowText(row);
    const TextTable::Row& cells = m_table.row(row);
    std::string text = computedNumber(row);
    for (std::size_t c = kNumberColumn + 1; c < m_table.columnCount(); ++c) {
        text += kSeparator;
        if (c < cells.size())
            text += cells[c];
    }
    return text;
}

double EstimateTable::costOf(const TextTable& table, std::size_t row) {
    // Outside the columns, or a short row, reads as the empty text, which counts 0.
    const TextTable::Row& cells = table.row(row);
    if (table.columnCount() <= kCostColumn || cells.size() <= kCostColumn)
        return 0.0;
    return textToNumber(cells[kCostColumn]);
}

} // namespace vertix
