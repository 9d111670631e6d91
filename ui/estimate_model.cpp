/*
 * Presents the estimate table to Qt views as a flat, read-only table model. Reads go straight to
 * the Estimator's table. The model registers itself as the estimator's change listener and turns
 * each pair of about-to and done notifications into the matching begin and end calls of
 * QAbstractTableModel. This way views see each insertion, removal or reset as it happens.
 */
#include "ui/estimate_model.h"

#include "ui/qt_text.h"

namespace vertix {

namespace {

int toInt(std::size_t index) {
    // Table sizes and indices are cast to int, as Qt's model API requires.
    return static_cast<int>(index);
}

Qt::Alignment alignmentOf(Alignment alignment) {
    // Left, and any value not listed, align left; every alignment is centred vertically.
    switch (alignment) {
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

EstimateModel::EstimateModel(Estimator& estimator, QObject* parent)
    : QAbstractTableModel(parent), m_estimator(estimator), m_table(estimator.table()) {
    // Registering makes the model hear of every table change; the destructor clears the
    // registration again.
    m_estimator.setChangeListener(this);
}

EstimateModel::~EstimateModel() {
    m_estimator.setChangeListener(nullptr);
}

int EstimateModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has children, so a valid parent gives 0 rows and 0 columns.
    return parent.isValid() ? 0 : toInt(m_table.rowCount());
}

int EstimateModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : toInt(m_table.columnCount());
}

QVariant EstimateModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole) {
        // The table is addressed column first; a cell with no text shows as empty.
        const auto text = m_table.cell(index.column(), index.row());
        return text ? toQString(*text) : QString();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            alignmentOf(m_table.column(static_cast<std::size_t>(index.column())).alignment));
    return {};
}

QVariant EstimateModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers with a column in range have data, so rows carry no header text.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const TextTable::Column& column = m_table.column(static_cast<std::size_t>(section));
    if (role == Qt::DisplayRole)
        return toQString(column.title);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(column.alignment));
    return {};
}

Qt::ItemFlags EstimateModel::flags(const QModelIndex& index) const {
    // Cells are shown, selected by whole rows, never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int EstimateModel::columnWidth(int column) const {
    return m_table.column(static_cast<std::size_t>(column)).width;
}

void EstimateModel::rowAboutToBeAppended(std::size_t index) {
    // Each about-to call opens the operation and its matching done call closes it, so the table
    // must report both, in that order, around each change.
    beginInsertRows({}, toInt(index), toInt(index));
}

void EstimateModel::rowAppended(std::size_t) {
    endInsertRows();
}

void EstimateModel::rowAboutToBeRemoved(std::size_t index) {
    beginRemoveRows({}, toInt(index), toInt(index));
}

void EstimateModel::rowRemoved(std::size_t) {
    endRemoveRows();
}

void EstimateModel::rowAboutToBeInserted(std::size_t index) {
    beginInsertRows({}, toInt(index), toInt(index));
}

void EstimateModel::rowInserted(std::size_t) {
    endInsertRows();
}

void EstimateModel::rowChanged(std::size_t index) {
    // A changed row refreshes its display text across all columns.
    emit dataChanged(this->index(toInt(index), 0), this->index(toInt(index), columnCount() - 1),
                     {Qt::DisplayRole});
}

void EstimateModel::allAboutToBeReplaced() {
    beginResetModel();
}

void EstimateModel::allReplaced() {
    endResetModel();
}

void EstimateModel::numbersChanged(std::size_t first, std::size_t last) {
    // Only the first column of rows first to last is refreshed.
    emit dataChanged(index(toInt(first), 0), index(toInt(last), 0), {Qt::DisplayRole});
}

} // namespace vertix
