#pragma once

#include "common/cp1251.h"
#include "common/shared_values.h"
#include "common/text_table.h"
#include "engine/cost_calculation.h"
#include "engine/vat_rate.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// Names of the shared values the table publishes.
inline constexpr std::string_view kTotalName = "ИТОГО"_w;               // roubles, double
inline constexpr std::string_view kStageTotalName = "Стадия проекта"_w; // roubles, double
// The total with VAT keeps this name whatever the rate: readers find it by name.
inline constexpr std::string_view kVatTotalName = "ИТОГО с НДС 18%"_w;  // roubles, double
inline constexpr std::string_view kStageTextName = "Стадия проекта1"_w; // text

// Tells a view of the table about each change in the narrowest terms, so a grid model never
// has to reset itself for an append. The "about to" calls come before the rows change and the
// others after, matching what item models need. Every call has an empty default.
class EstimateChangeListener {
public:
    virtual ~EstimateChangeListener() = default;
    virtual void rowAboutToBeAppended(std::size_t /*index*/) {}
    virtual void rowAppended(std::size_t /*index*/) {}
    virtual void rowAboutToBeRemoved(std::size_t /*index*/) {}
    virtual void rowRemoved(std::size_t /*index*/) {}
    virtual void allAboutToBeReplaced() {}
    virtual void allReplaced() {}
    // The "№" cells of rows first ... last (inclusive) got new texts.
    virtual void numbersChanged(std::size_t /*first*/, std::size_t /*last*/) {}
};

// The estimate: one row of five text cells per priced work item, the running sum of the cost
// column and the totals published from it.
class EstimateTable {
public:
    enum Column : std::size_t {
        kNumberColumn = 0,
        kItemColumn = 1,
        kQuantityColumn = 2,
        kFormulaColumn = 3,
        kCostColumn = 4,
    };
    static constexpr char kSeparator = ';';

    struct ColumnSetting {
        std::string_view title;
        int width;
    };
    static constexpr std::array<ColumnSetting, 5> kColumns{{
        {"№"_w, 40},
        {"Наименование объекта строительства"_w, 505},
        {"Кол-во"_w, 60},
        {"Расчетная формула"_w, 230},
        {"Стоимость (тыс.руб)"_w, 140},
    }};

    // The project stages in the order of the stage list: its entry (also the shared stage
    // text), the factor of the hidden list that follows it, and the coefficient shown beside
    // the stage total.
    struct Stage {
        std::string_view code;
        double factor;
        std::string_view coefficientLabel;
    };
    static constexpr std::array<Stage, 3> kStages{{
        {"(П)"_w, 500.0, "(П) К=0.5"_w},
        {"(Р)"_w, 1000.0, "(Р) К=1"_w},
        {"(РП)"_w, 1250.0, "(РП) К=1.25"_w},
    }};

    // Where every publication goes, in this order.
    struct Outputs {
        std::function<void(double vatTotal)> amountInWords;
        std::function<void(double runningSum)> refreshResults;
    };

    // cost, shared and the outputs' targets must outlive the table.
    EstimateTable(CostCalculation& cost, SharedValues& shared, Outputs outputs);

    // At most one listener; nullptr removes it.
    void setChangeListener(EstimateChangeListener* listener) { m_listener = listener; }

    // Prices the current item and appends its row, then recomputes and renumbers. When the
    // calculation fails the input-error message shows once and nothing is appended; returns
    // whether a row was appended.
    bool add();
    // The base of the next additional work priced as a share (section "Дополнительные работы"):
    // one row (0-based), or, with no value or a row outside the table, the sum of every row
    // above it. The row gets the share of the base, with the formula line "с=0.15х(46.09006:
    // стр. 1-3)" naming what it took.
    void setShareBase(std::optional<std::size_t> row) { m_shareBase = row; }
    std::optional<std::size_t> shareBase() const { return m_shareBase; }
    // The complexity coefficients a row was priced with (none for rows added without, loaded
    // or priced as a share).
    const std::vector<ComplexityCoefficient>& complexityOf(std::size_t row) const;

    // Deletes the selected row (none, or an index outside the table, deletes nothing), then
    // recomputes and renumbers.
    void remove(std::optional<std::size_t> selectedRow);
    // Replaces the columns and rows by loaded ones and recomputes; the stored "№" texts stay
    // until the next add or delete. Loaded rows without any loaded column go into the standard
    // five columns.
    void replaceAll(TextTable loaded);
    // Stage index 0, 1, 2 for "(П)", "(Р)", "(РП)"; other indices change nothing.
    void changeStage(int index);
    // Recalculates the pending cost and publishes the totals of the running sum. Totals that
    // are not finite are published as no value, with the input-error message the first time.
    void recompute();
    // Charges the totals with another VAT rate and, once any totals are published, publishes
    // them again; the running sum stays.
    void setVatRate(VatRate rate);

    // The rows as they read at the time of the call (the "№" cells written out first); the
    // reference reads the same until the next change of the table.
    const TextTable& table() const;
    std::size_t rowCount() const { return m_table.rowCount(); }
    std::size_t columnCount() const { return m_table.columnCount(); }
    const TextTable::Column& column(std::size_t index) const { return m_table.column(index); }
    std::string rowText(std::size_t row) const;
    std::optional<std::string> cell(long long column, long long row) const;

    double runningSum() const { return m_runningSum; }
    int stageIndex() const { return m_stageIndex; }
    double stageFactor() const { return kStages[static_cast<std::size_t>(m_stageIndex)].factor; }
    VatRate vatRate() const { return m_vatRate; }

private:
    bool addShare(double share);
    void addStandardColumns();
    void appendRow(TextTable::Row row);
    void estimateChanged();
    void publish(double sum);
    void renumber();
    bool hasNumberColumn() const { return m_table.columnCount() > kNumberColumn; }
    // Whether row's "№" reads a number this class gives rather than the stored cell.
    bool numberIsComputed(std::size_t row) const { return row < m_shiftedEnd; }
    std::string computedNumber(std::size_t row) const;
    void writeNumbers(std::size_t first, std::size_t end) const;
    void sumFrom(std::size_t row);
    static double costOf(const TextTable& table, std::size_t row);

    CostCalculation& m_cost;
    SharedValues& m_shared;
    Outputs m_outputs;
    EstimateChangeListener* m_listener = nullptr;

    // The "№" cells are numbered lazily, so that a delete near the top of a long estimate does
    // not rewrite every later row. What row r's "№" reads:
    //   r < m_numberedRows                     r + 1, its own number;
    //   m_numberedRows <= r < m_shiftedEnd     r + 2, the number it had before a delete moved it
    //                                          up one place (until that delete renumbers);
    //   m_shiftedEnd <= r                      the stored cell: loaded numbers, an appended row's
    //                                          empty one, or rows of a table without a "№" column.
    // The stored cells of rows below m_writtenRows and from m_shiftedEnd on hold what they read;
    // table() writes the others out before handing the rows over.
    mutable TextTable m_table{kSeparator};
    std::size_t m_numberedRows = 0;
    std::size_t m_shiftedEnd = 0;
    mutable std::size_t m_writtenRows = 0;

    // The cost cell of every row read by the text-to-number rule, and the running sum after each
    // row (cost + sum, from the first row on), kept beside the rows: an add sums one more row and
    // a delete re-sums from the deleted row, both giving the bits a sum over every row gives.
    // Only this class changes the rows, so the three never drift apart.
    std::vector<double> m_costs;
    // One list per row, beside the rows like the costs.
    std::vector<std::vector<ComplexityCoefficient>> m_complexities;
    std::optional<std::size_t> m_shareBase;
    std::vector<double> m_sums;
    double m_runningSum = 0.0;
    // Whether the last publication had finite totals; the message goes once per change to not.
    bool m_totalsFinite = true;
    int m_stageIndex = 0;
    VatRate m_vatRate = VatRate::Percent18;
    bool m_published = false;
};

} // namespace vertix
