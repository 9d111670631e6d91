/*
 * Keeps the estimate's rows together with, for each row, a cost read from its cost cell, a running
 * sum up to that row and its settings; appendRow, insertAt, removeAt and setRow keep these four
 * aligned by index. add, remove and replace price the current item through CostCalculation and
 * apply a RowChange through redo, which undo reverts. Every change ends by publishing the totals.
 * After a delete, row numbers are not rewritten at once: three counters mark which rows read a
 * computed number, and table() writes those cells out on demand.
 */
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

// The cells come from the current fields and from the calculation's last formula line and pending
// cost, so this must follow a successful calculate.
TextTable::Row EstimateTable::pricedRow(std::string number) const {
    const InputFields& fields = m_cost.fields();
    const std::optional<double> quantity = fields.quantity();
    return {std::move(number), fields.selectedItemText(),
            quantity ? numberToText(*quantity) : std::string(), m_cost.formulaLine(),
            numberToText(m_cost.pendingCost())};
}

std::optional<TextTable::Row> EstimateTable::shareRow(double share, std::string number) {
    const std::size_t count = m_table.rowCount();
    double base = 0.0;
    std::string rows;
    // The base is the chosen base row's cost while that row exists, and otherwise the sum of all
    // rows. For example, share 0.1 over three rows totalling 50 gives 5, and the formula names
    // rows 1-3.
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
    // A huge base can overflow the product to infinity; the message then shows and no row is made.
    if (!std::isfinite(cost)) {
        m_cost.reportInputError();
        return std::nullopt;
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
    return TextTable::Row{std::move(number), fields.selectedItemText(),
                          quantity ? numberToText(*quantity) : std::string(), std::move(formula),
                          numberToText(cost)};
}

std::optional<TextTable::Row> EstimateTable::priceCurrent(std::string number,
                                                          KeyValues& rowSettings) {
    // The key is cleared first, so a row priced without coefficients, or as a share, never keeps
    // coefficients from the settings passed in.
    rowSettings.erase(std::string(kComplexityKey));
    // A share item is priced from the other rows without calculate, so its cost never becomes the
    // pending cost.
    if (const std::optional<double> share = m_cost.share())
        return shareRow(*share, std::move(number));
    m_cost.buildFormulaLine();
    // A row carrying the previous item's cost would be wrong, so a failed calculation stops
    // the add after its one message.
    if (!m_cost.calculate())
        return std::nullopt;
    if (!m_cost.complexity().empty())
        rowSettings[std::string(kComplexityKey)] = complexityListText(m_cost.complexity());
    return pricedRow(std::move(number));
}

std::vector<ComplexityCoefficient> EstimateTable::complexityOf(std::size_t row) const {
    if (row >= m_rowSettings.size())
        return {};
    return complexityListFromText(valueOr(rowSettings(row), kComplexityKey, ""));
}

bool EstimateTable::add(KeyValues rowSettings, RowChange* change) {
    // The number cell starts empty; renumber fills it once redo has appended the row.
    std::optional<TextTable::Row> priced = priceCurrent(std::string(), rowSettings);
    if (!priced)
        return false;
    RowChange made;
    made.kind = RowChange::Kind::Added;
    made.row = m_table.rowCount();
    made.after = std::move(*priced);
    // Settings equal to the last row's settings share that row's object.
    made.settingsAfter = shared(std::move(rowSettings), made.row);
    redo(made);
    if (change)
        *change = std::move(made);
    return true;
}

bool EstimateTable::remove(std::optional<std::size_t> selectedRow, RowChange* change) {
    // An invalid selection still refreshes the totals and numbers but records no change.
    if (!selectedRow || *selectedRow >= m_table.rowCount()) {
        // Raised whether or not a row went away.
        estimateChanged();
        recompute();
        renumber();
        return false;
    }
    RowChange made;
    made.kind = RowChange::Kind::Removed;
    made.row = *selectedRow;
    made.before = m_table.row(made.row);
    made.settingsBefore = m_rowSettings[made.row];
    redo(made);
    if (change)
        *change = std::move(made);
    return true;
}

bool EstimateTable::replace(std::size_t row, KeyValues rowSettings, RowChange* change) {
    if (row >= m_table.rowCount())
        return false;
    // An empty stored row gives an empty number.
    const TextTable::Row& before = m_table.row(row);
    // The row keeps its place and its "№" cell as stored.
    std::optional<TextTable::Row> priced =
        priceCurrent(before.empty() ? std::string() : before[kNumberColumn], rowSettings);
    if (!priced)
        return false;
    RowChange made;
    made.kind = RowChange::Kind::Replaced;
    made.row = row;
    made.before = m_table.row(row);
    made.settingsBefore = m_rowSettings[row];
    made.after = std::move(*priced);
    made.settingsAfter = shared(std::move(rowSettings), row);
    redo(made);
    if (change)
        *change = std::move(made);
    return true;
}

void EstimateTable::redo(RowChange& change) {
    // The counters are saved before anything moves so that undo can restore them; renumbered then
    // collects each number cell that renumber overwrites, with its old text.
    change.numbering = numbering();
    change.renumbered.clear();
    switch (change.kind) {
    case RowChange::Kind::Added:
        appendRow(change.after, change.settingsAfter);
        recompute();
        renumber(&change.renumbered);
        break;
    case RowChange::Kind::Removed:
        removeAt(change.row);
        estimateChanged();
        recompute();
        renumber(&change.renumbered);
        break;
    // A replace keeps the row's place, so the numbering is left alone.
    case RowChange::Kind::Replaced:
        setRow(change.row, change.after, change.settingsAfter);
        estimateChanged();
        break;
    }
}

void EstimateTable::undo(const RowChange& change) {
    // The recorded rows are places in the changed table, so their old numbers go back before the
    // add or remove is undone and shifts them.
    for (auto it = change.renumbered.rbegin(); it != change.renumbered.rend(); ++it)
        m_table.setCell(kNumberColumn, it->first, it->second);
    switch (change.kind) {
    case RowChange::Kind::Added:
        removeAt(change.row);
        break;
    case RowChange::Kind::Removed:
        insertAt(change.row, change.before, change.settingsBefore);
        break;
    case RowChange::Kind::Replaced:
        setRow(change.row, change.before, change.settingsBefore);
        break;
    }
    // The counters as they were; rows from the change on are written out again when asked,
    // since the stored cells of computed numbers may have been written meanwhile.
    const Numbering& before = change.numbering;
    m_numberedRows = before.numberedRows;
    m_shiftedEnd = before.shiftedEnd;
    // Lowering the written mark to the changed row or below makes table() write every computed
    // number from there on again.
    m_writtenRows = std::min({before.writtenRows, before.numberedRows, change.row});
    std::size_t first = change.row;
    for (const auto& overwritten : change.renumbered)
        first = std::min(first, overwritten.first);
    // A replace moved no number, so only adds and removes report new numbers, from the first
    // affected row to the end.
    if (m_listener && change.kind != RowChange::Kind::Replaced && first < m_table.rowCount())
        m_listener->numbersChanged(first, m_table.rowCount() - 1);
    estimateChanged();
}

void EstimateTable::removeAt(std::size_t index) {
    if (m_listener)
        m_listener->rowAboutToBeRemoved(index);
    // A second delete before the first one's renumbering would move rows that read r + 2;
    // their numbers are stored first so that one shifted stretch is enough.
    if (m_numberedRows < m_shiftedEnd) {
        // Rows below m_writtenRows already hold their numbers. After this the stretch's numbers
        // sit in their cells, and the counters no longer treat it as shifted.
        writeNumbers(std::max(m_numberedRows, m_writtenRows), m_shiftedEnd);
        m_shiftedEnd = m_numberedRows;
        m_writtenRows = std::min(m_writtenRows, m_numberedRows);
    }
    m_table.removeRow(index);
    // For example, with five rows numbered and written, removing row 1 leaves numbered 1,
    // shiftedEnd 4 and written 4. Rows 1 to 3 then read 3, 4 and 5, their old numbers.
    if (index < m_numberedRows) {
        // The rows after it keep the numbers they had, one more than their new places.
        m_shiftedEnd = m_numberedRows - 1;
        m_numberedRows = index;
        if (m_writtenRows > index)
            --m_writtenRows;
    }
    m_costs.erase(m_costs.begin() + static_cast<std::ptrdiff_t>(index));
    m_rowSettings.erase(m_rowSettings.begin() + static_cast<std::ptrdiff_t>(index));
    // The partial sums are redone from the removed place, starting from the untouched sum just
    // before it.
    sumFrom(index);
    if (m_listener)
        m_listener->rowRemoved(index);
}

void EstimateTable::insertAt(std::size_t index, TextTable::Row row,
                             std::shared_ptr<const KeyValues> settings) {
    if (m_listener)
        m_listener->rowAboutToBeInserted(index);
    m_table.insertRow(index, std::move(row));
    // The cost is read from the inserted row's cost cell, not taken from the pending cost.
    m_costs.insert(m_costs.begin() + static_cast<std::ptrdiff_t>(index), costOf(m_table, index));
    m_rowSettings.insert(m_rowSettings.begin() + static_cast<std::ptrdiff_t>(index),
                         std::move(settings));
    sumFrom(index);
    if (m_listener)
        m_listener->rowInserted(index);
}

void EstimateTable::setRow(std::size_t index, TextTable::Row row,
                           std::shared_ptr<const KeyValues> settings) {
    m_table.setRow(index, std::move(row));
    m_costs[index] = costOf(m_table, index);
    m_rowSettings[index] = std::move(settings);
    sumFrom(index);
    if (m_listener)
        m_listener->rowChanged(index);
}

EstimateTable::Snapshot EstimateTable::snapshot() const {
    // Braced initialisers run left to right, so table() writes the pending numbers before
    // numbering() records counters that say they are written.
    return Snapshot{table(), m_rowSettings, numbering()};
}

void EstimateTable::restore(Snapshot snapshot) {
    if (m_listener)
        m_listener->allAboutToBeReplaced();
    m_table = std::move(snapshot.table);
    m_rowSettings = std::move(snapshot.rowSettings);
    // The settings are padded with nulls or cut to match the number of rows.
    m_rowSettings.resize(m_table.rowCount());
    m_numberedRows = snapshot.numbering.numberedRows;
    m_shiftedEnd = snapshot.numbering.shiftedEnd;
    m_writtenRows = snapshot.numbering.writtenRows;
    // Costs and sums are read again from the restored cost cells.
    resetCosts();
    if (m_listener)
        m_listener->allReplaced();
    estimateChanged();
}

void EstimateTable::resetCosts() {
    m_costs.clear();
    m_costs.reserve(m_table.rowCount());
    for (std::size_t row = 0; row < m_table.rowCount(); ++row)
        m_costs.push_back(costOf(m_table, row));
    sumFrom(0);
}

void EstimateTable::replaceAll(TextTable loaded, std::vector<KeyValues> rowSettings) {
    if (m_listener)
        m_listener->allAboutToBeReplaced();
    // A table with another separator is rebuilt cell for cell under kSeparator.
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
    resetCosts();
    m_rowSettings.assign(m_table.rowCount(), nullptr);
    // Settings beyond the loaded rows are ignored, and rows without settings keep null. Since
    // shared compares with the row just filled, runs of equal settings share one object.
    for (std::size_t row = 0; row < rowSettings.size() && row < m_rowSettings.size(); ++row)
        m_rowSettings[row] = shared(std::move(rowSettings[row]), row);
    // Loaded rows keep their stored numbers until the next add or delete.
    m_numberedRows = 0;
    // With all three counters at 0 no number is computed, and the next renumber checks every
    // stored number against its place.
    m_shiftedEnd = 0;
    m_writtenRows = 0;
    if (m_listener)
        m_listener->allReplaced();
    estimateChanged();
}

void EstimateTable::changeStage(int index) {
    // A stage outside kStages changes nothing and publishes nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= kStages.size())
        return;
    m_stageIndex = index;
    m_shared.set(kStageTextName, std::string(kStages[static_cast<std::size_t>(index)].code));
    recompute();
}

void EstimateTable::recompute() {
    // The current fields are priced again, which can show the input-error message; the published
    // sum depends only on the stored costs.
    m_cost.calculate();
    // Only the publication of the full sum outlasts a recompute, so the ones for the partial
    // sums are left out. The sum is kept up to date by every change of the rows.
    m_runningSum = m_sums.empty() ? 0.0 : m_sums.back();
    publish(m_runningSum);
}

void EstimateTable::appendRow(TextTable::Row row, std::shared_ptr<const KeyValues> settings) {
    const std::size_t index = m_table.rowCount();
    if (m_listener)
        m_listener->rowAboutToBeAppended(index);
    m_table.addRow(std::move(row));
    m_rowSettings.push_back(std::move(settings));
    // The new row's cost is read back from its cost cell, so it counts as textToNumber reads that
    // text.
    m_costs.push_back(costOf(m_table, index));
    sumFrom(index);
    if (m_listener)
        m_listener->rowAppended(index);
    estimateChanged();
}

void EstimateTable::sumFrom(std::size_t row) {
    // Needs row to be at most the old number of sums; the previous sum is read before the resize.
    // Costs [1, 3] after a removal at 1, with sums [1, 3, 6], give sums [1, 4].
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
    // The sum is in thousand roubles, so a sum of 2.5 gives a total of 2500.00. The stage total is
    // kept unrounded for the VAT step.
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
    // The message shows only as the totals turn non-finite; m_totalsFinite remembers the state in
    // between.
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
    // Before the first publish there is no total to show again.
    if (m_published)
        publish(m_runningSum);
}

void EstimateTable::renumber(std::vector<std::pair<std::size_t, std::string>>* renumbered) {
    // Without a number column the counters stay as they are.
    if (!hasNumberColumn())
        return;
    const std::size_t count = m_table.rowCount();
    // Rows that read r + 2 all change; stored cells change where they differ.
    std::optional<std::size_t> first;
    std::size_t last = 0;
    // The whole shifted stretch is reported, since each of its rows goes from r + 2 to r + 1 once
    // written out.
    if (m_numberedRows < m_shiftedEnd) {
        first = m_numberedRows;
        last = m_shiftedEnd - 1;
    }
    // Rows from m_shiftedEnd on are set at once, only where the stored text differs, and each old
    // text is recorded for undo.
    for (std::size_t row = m_shiftedEnd; row < count; ++row) {
        std::string number = numberToText(static_cast<double>(row + 1));
        const TextTable::Row& cells = m_table.row(row);
        if (cells.size() > kNumberColumn && cells[kNumberColumn] == number)
            continue;
        if (renumbered)
            renumbered->emplace_back(row, cells.size() > kNumberColumn ? cells[kNumberColumn]
                                                                       : std::string());
        m_table.setCell(kNumberColumn, row, std::move(number));
        if (!first)
            first = row;
        last = row;
    }
    // If nothing was pending, every row now holds its number; otherwise the rows from
    // m_numberedRows on still wait for table() to write them.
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
    // For example, with m_numberedRows 1, row 2 reads 4.
    const std::size_t number = row < m_numberedRows ? row + 1 : row + 2;
    return numberToText(static_cast<double>(number));
}

void EstimateTable::writeNumbers(std::size_t first, std::size_t end) const {
    for (std::size_t row = first; row < end; ++row)
        m_table.setCell(kNumberColumn, row, computedNumber(row));
}

const TextTable& EstimateTable::table() const {
    // The pending numbers are written here, though table() is const, so a caller always sees the
    // current numbers in the cells.
    if (m_writtenRows < m_shiftedEnd) {
        writeNumbers(m_writtenRows, m_shiftedEnd);
        m_writtenRows = m_shiftedEnd;
    }
    return m_table;
}

std::optional<std::string> EstimateTable::cell(long long column, long long row) const {
    // A row whose number is computed may still hold its old number in the stored cell, so the
    // computed one is returned instead.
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
    // The text spans columnCount columns, and cells past a short row's end read as empty.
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
    // near is the place the settings will take; comparing them with the row above lets consecutive
    // equal settings share one object.
    if (near > 0 && near - 1 < m_rowSettings.size() && m_rowSettings[near - 1] &&
        *m_rowSettings[near - 1] == settings)
        return m_rowSettings[near - 1];
    return std::make_shared<const KeyValues>(std::move(settings));
}

const KeyValues& EstimateTable::rowSettings(std::size_t row) const {
    static const KeyValues none;
    // Missing rows and rows without settings read as one static empty set.
    return row < m_rowSettings.size() && m_rowSettings[row] ? *m_rowSettings[row] : none;
}

void EstimateTable::setRowSettings(std::size_t row, KeyValues settings) {
    // Unlike shared(), this never reuses a neighbour's object; a row out of range is ignored.
    if (row < m_rowSettings.size())
        m_rowSettings[row] =
            settings.empty() ? nullptr : std::make_shared<const KeyValues>(std::move(settings));
}

double EstimateTable::costOf(const TextTable& table, std::size_t row) {
    // Outside the columns, or a short row, reads as the empty text, which counts 0.
    const TextTable::Row& cells = table.row(row);
    // A short row or a table without a cost column counts 0.
    if (table.columnCount() <= kCostColumn || cells.size() <= kCostColumn)
        return 0.0;
    return textToNumber(cells[kCostColumn]);
}

} // namespace vertix
