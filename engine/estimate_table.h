#pragma once

#include "common/cp1251.h"
#include "common/key_values.h"
#include "common/shared_values.h"
#include "common/text_table.h"
#include "engine/complexity.h"
#include "engine/cost_calculation.h"
#include "engine/vat_rate.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    // A row put back at `index` by an undo (rows from index on move down one place).
    virtual void rowAboutToBeInserted(std::size_t /*index*/) {}
    virtual void rowInserted(std::size_t /*index*/) {}
    // The cells of row `index` changed (a corrected row, or its undo).
    virtual void rowChanged(std::size_t /*index*/) {}
    virtual void allAboutToBeReplaced() {}
    virtual void allReplaced() {}
    // The "№" cells of rows first ... last (inclusive) got new texts.
    virtual void numbersChanged(std::size_t /*first*/, std::size_t /*last*/) {}
};

// The estimate: one row of five text cells per priced work item, the running sum of the cost
// column and the totals published from it.
class EstimateTable {
public:
    // Which "№" cells read computed numbers (see m_numberedRows below).
    struct Numbering {
        std::size_t numberedRows = 0;
        std::size_t shiftedEnd = 0;
        std::size_t writtenRows = 0;
    };

    // One change of one row, as the table made it: what undo() needs to bring back the rows,
    // their numbers and the totals to the bit, and what redo() needs to make it again without
    // pricing anything. The add, remove and replace commands fill one in when asked.
    struct RowChange {
        enum class Kind { Added, Removed, Replaced };
        Kind kind = Kind::Added;
        std::size_t row = 0;
        // The row's cells and settings before and after; Added has no before, Removed no after.
        TextTable::Row before;
        TextTable::Row after;
        std::shared_ptr<const KeyValues> settingsBefore;
        std::shared_ptr<const KeyValues> settingsAfter;
        Numbering numbering; // before the change
        // Stored "№" cells the renumbering overwrote: row (after the change) and old text.
        std::vector<std::pair<std::size_t, std::string>> renumbered;
    };

    // All the rows with their numbers and settings, for an undo of a load or a new estimate.
    struct Snapshot {
        TextTable table{';'};
        std::vector<std::shared_ptr<const KeyValues>> rowSettings;
        Numbering numbering;
    };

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

    // Where every publication goes, in this order. amountInWords gets a NaN, which has no words
    // line, when the totals have no value.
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
    // The row keeps rowSettings (its key/value map, see rowSettings()).
    bool add(KeyValues rowSettings = {}, RowChange* change = nullptr);
    // The base of the next additional work priced as a share (section "Дополнительные работы"):
    // one row (0-based), or, with no value or a row outside the table, the sum of every row
    // above it. The row gets the share of the base, with the formula line "с=0.15х(46.09006:
    // стр. 1-3)" naming what it took.
    void setShareBase(std::optional<std::size_t> row) { m_shareBase = row; }
    std::optional<std::size_t> shareBase() const { return m_shareBase; }
    // The complexity coefficients a row was priced with (none for rows added without, loaded
    // or priced as a share).
    // They travel in the row's settings under kComplexityKey, so undo, redo and the estimate
    // file carry them with the row.
    std::vector<ComplexityCoefficient> complexityOf(std::size_t row) const;

    // Deletes the selected row (none, or an index outside the table, deletes nothing), then
    // recomputes and renumbers.
    // Returns whether a row went; `change` is filled in only then.
    bool remove(std::optional<std::size_t> selectedRow, RowChange* change = nullptr);
    // Prices the current item as add() does and puts the row in place of row `row`, which keeps
    // its "№" cell; then recomputes. False, changing nothing, when the row does not exist or the
    // calculation fails (its message shown once).
    bool replace(std::size_t row, KeyValues rowSettings, RowChange* change = nullptr);
    // Takes a change back, or makes it again, exactly; only the last change made (or redone)
    // and not yet taken back may be undone, as an undo stack does.
    void undo(const RowChange& change);
    void redo(RowChange& change);
    Snapshot snapshot() const;
    // Puts the rows of a snapshot back, as a load does, and recomputes.
    void restore(Snapshot snapshot);
    // Replaces the columns and rows by loaded ones and recomputes; the stored "№" texts stay
    // until the next add or delete. Loaded rows without any loaded column go into the standard
    // five columns. rowSettings holds one map per row, or nothing when no row has settings.
    void replaceAll(TextTable loaded, std::vector<KeyValues> rowSettings = {});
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
    // What the row keeps besides its cells (its book, ...); the empty map for a row without.
    const KeyValues& rowSettings(std::size_t row) const;
    void setRowSettings(std::size_t row, KeyValues settings);

    double runningSum() const { return m_runningSum; }
    int stageIndex() const { return m_stageIndex; }
    double stageFactor() const { return kStages[static_cast<std::size_t>(m_stageIndex)].factor; }
    VatRate vatRate() const { return m_vatRate; }

private:
    // The row of the item chosen now, priced; none when the calculation failed (its message
    // shown). Its complexity coefficients go into rowSettings.
    std::optional<TextTable::Row> priceCurrent(std::string number, KeyValues& rowSettings);
    std::optional<TextTable::Row> shareRow(double share, std::string number);
    void addStandardColumns();
    void appendRow(TextTable::Row row, std::shared_ptr<const KeyValues> settings);
    // Rows priced alike keep equal settings, so equal neighbours share one map.
    std::shared_ptr<const KeyValues> shared(KeyValues settings, std::size_t near) const;
    TextTable::Row pricedRow(std::string number) const;
    void estimateChanged();
    void publish(double sum);
    // Records each stored "№" cell it overwrites in `renumbered` when given.
    void renumber(std::vector<std::pair<std::size_t, std::string>>* renumbered = nullptr);
    void removeAt(std::size_t index);
    void insertAt(std::size_t index, TextTable::Row row, std::shared_ptr<const KeyValues> settings);
    void setRow(std::size_t index, TextTable::Row row, std::shared_ptr<const KeyValues> settings);
    Numbering numbering() const { return {m_numberedRows, m_shiftedEnd, m_writtenRows}; }
    void resetCosts();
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
    // One entry per row; nullptr for a row without settings.
    std::vector<std::shared_ptr<const KeyValues>> m_rowSettings;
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
