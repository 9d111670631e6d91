#include "engine/estimate_table.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

bool EstimateTable::add(KeyValues rowSettings) {
    m_cost.buildFormulaLine();
    // A row carrying the previous item's cost would be wrong, so a failed calculation stops
    // the add after its one message.
    if (!m_cost.calculate())
        return false;

    const InputFields& fields = m_cost.fields();
    const std::optional<double> quantity = fields.quantity();
    appendRow({std::string(), fields.selectedItemText(),
               quantity ? numberToText(*quantity) : std::string(), m_cost.formulaLine(),
               numberToText(m_cost.pendingCost())},
              std::move(rowSettings));
    recompute();
    renumber();
    return true;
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
        m_rowSettings.erase(m_rowSettings.begin() + static_cast<std::ptrdiff_t>(index));
        sumFrom(index);
        if (m_listener)
            m_listener->rowRemoved(index);
    }
    // Raised whether or not a row went away.
    estimateChanged();
    recompute();
    renumber();
}

void EstimateTable::replaceAll(TextTable loaded, std::vector<KeyValues> rowSettings) {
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
    m_rowSettings.assign(m_table.rowCount(), nullptr);
    for (std::size_t row = 0; row < rowSettings.size() && row < m_rowSettings.size(); ++row)
        m_rowSettings[row] = shared(std::move(rowSettings[row]), row);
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

void EstimateTable::appendRow(TextTable::Row row, KeyValues settings) {
    const std::size_t index = m_table.rowCount();
    if (m_listener)
        m_listener->rowAboutToBeAppended(index);
    m_table.addRow(std::move(row));
    m_rowSettings.push_back(shared(std::move(settings), index));
    m_costs.push_back(costOf(m_table, index));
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
    // The words line follows the totals: none when any of them has no value.
    if (m_outputs.amountInWords)
        m_outputs.amountInWords(finite ? vatTotal : std::numeric_limits<double>::quiet_NaN());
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

std::shared_ptr<const KeyValues> EstimateTable::shared(KeyValues settings, std::size_t near) const {
    if (settings.empty())
        return nullptr;
    if (near > 0 && near - 1 < m_rowSettings.size() && m_rowSettings[near - 1] &&
        *m_rowSettings[near - 1] == settings)
        return m_rowSettings[near - 1];
    return std::make_shared<const KeyValues>(std::move(settings));
}

const KeyValues& EstimateTable::rowSettings(std::size_t row) const {
    static const KeyValues none;
    return row < m_rowSettings.size() && m_rowSettings[row] ? *m_rowSettings[row] : none;
}

void EstimateTable::setRowSettings(std::size_t row, KeyValues settings) {
    if (row < m_rowSettings.size())
        m_rowSettings[row] =
            settings.empty() ? nullptr : std::make_shared<const KeyValues>(std::move(settings));
}

double EstimateTable::costOf(const TextTable& table, std::size_t row) {
    // Outside the columns, or a short row, reads as the empty text, which counts 0.
    const TextTable::Row& cells = table.row(row);
    if (table.columnCount() <= kCostColumn || cells.size() <= kCostColumn)
        return 0.0;
    return textToNumber(cells[kCostColumn]);
}

} // namespace vertix
