#pragma once

#include "engine/estimate_table.h"
#include "engine/estimator.h"

#include <QAbstractTableModel>

namespace vertix {

// The grid's view of the estimate table: it forwards reads to the table and turns each change
// the table reports into the narrowest model signal (one inserted row for an append).
class EstimateModel final : public QAbstractTableModel, private EstimateChangeListener {
    Q_OBJECT
public:
    // The estimator must outlive the model; the model listens to its table until destroyed.
    EstimateModel(Estimator& estimator, QObject* parent);
    ~EstimateModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Widths the table's columns ask for, in pixels.
    int columnWidth(int column) const;

private:
    void rowAboutToBeAppended(std::size_t index) override;
    void rowAppended(std::size_t index) override;
    void rowAboutToBeRemoved(std::size_t index) override;
    void rowRemoved(std::size_t index) override;
    void rowAboutToBeInserted(std::size_t index) override;
    void rowInserted(std::size_t index) override;
    void rowChanged(std::size_t index) override;
    void allAboutToBeReplaced() override;
    void allReplaced() override;
    void numbersChanged(std::size_t first, std::size_t last) override;

    Estimator& m_estimator;
    const EstimateTable& m_table;
};

} // namespace vertix
