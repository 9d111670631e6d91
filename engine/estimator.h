#pragma once

#include "common/shared_values.h"
#include "common/text_table.h"
#include "engine/amount_in_words.h"
#include "engine/cost_calculation.h"
#include "engine/estimate_table.h"
#include "engine/vat_rate.h"
#include "pricebook/reference_book.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vertix {

// Keys of the settings the estimator itself keeps: each row's "book", the name of the book it
// was priced by (a row without it comes from a file that predates them).
inline constexpr std::string_view kBookKey = "book";
// Each row's "source", the justification of its price: "СБЦ 2006, разд. 1, п. 1.2" (see
// priceJustification). A row without it predates it; documents find it by the row's text.
inline constexpr std::string_view kSourceKey = "source";

// What a row's own texts tell of the inputs that priced it: its quantity cell, and the index
// and contract coefficients of its formula line "с=(a+bхq)хIхMxK".
struct RowInputs {
    std::string quantity;
    std::string index;
    std::string contract;
};
// None when the formula line is not of that form.
std::optional<RowInputs> rowInputs(std::string_view quantityCell, std::string_view formulaLine);

// The user's inputs as plain values: whoever shows the fields sets them on every change, and the
// cost calculation reads them at the moment it runs. They start as the fields' initial texts.
class EstimateInputs final : public InputFields {
public:
    static constexpr double kInitialQuantity = 1.0;
    static constexpr double kInitialIndexCoefficient = 3.27;
    static constexpr double kInitialContractCoefficient = 1.0;

    std::optional<double> quantity() const override { return m_quantity; }
    std::optional<double> indexCoefficient() const override { return m_index; }
    std::optional<double> contractCoefficient() const override { return m_contract; }
    std::string selectedItemText() const override { return m_itemText; }

    // A field whose text is no number is std::nullopt.
    void setQuantity(std::optional<double> value) { m_quantity = value; }
    void setIndexCoefficient(std::optional<double> value) { m_index = value; }
    void setContractCoefficient(std::optional<double> value) { m_contract = value; }
    void setSelectedItemText(std::string text) { m_itemText = std::move(text); }

private:
    std::optional<double> m_quantity = kInitialQuantity;
    std::optional<double> m_index = kInitialIndexCoefficient;
    std::optional<double> m_contract = kInitialContractCoefficient;
    std::string m_itemText;
};

// The estimation engine in one piece: the user's inputs, the cost calculation with its formula
// evaluator, the estimate table, the amount-in-words block and the shared named values, joined
// in the order the program runs them. Each publication of the totals writes "ИТОГО",
// "Стадия проекта" and "ИТОГО с НДС 18%", hands the VAT total to the amount in words, whose line
// is kept here and announced, and then announces the totals; an add or a delete renumbers the
// rows after that. Nothing here knows about windows, so the main window and a tool without one
// drive an estimate through the same object.
class Estimator {
public:
    struct Notifications {
        // The amount-in-words line of each publication, kept here before it is announced.
        std::function<void(const std::string& line)> amountInWords;
        // After the totals are in the shared values and the line is announced; carries the
        // running sum of the cost column, in thousands of roubles.
        std::function<void(double runningSum)> totalsChanged;
        // A failed calculation; the owner shows it as a modal box with an OK button, no icon.
        CostCalculation::InputErrorHandler inputError;
    };

    // coefficients: the price book's coefficient table; it must outlive the estimator. The
    // shared stage text starts as "(П)", the first stage; nothing is published until the first
    // add, delete, load or stage change.
    explicit Estimator(const TextTable& coefficients, Notifications notifications = {});
    Estimator(const Estimator&) = delete;
    Estimator& operator=(const Estimator&) = delete;

    // Replaces every receiver; the ones left empty are not called.
    void setNotifications(Notifications notifications) {
        m_notifications = std::move(notifications);
    }
    // The grid's view of the rows (at most one; nullptr removes it).
    void setChangeListener(EstimateChangeListener* listener) {
        m_table.setChangeListener(listener);
    }

    // Prices the next rows by `book` (it must outlive the estimator) and chooses its first item
    // of its first section; the rows already in the estimate keep their texts and costs. Until
    // a book is set, items are priced from the coefficient table given at construction.
    void setBook(const ReferenceBook& book);
    // The name a document gives the book the estimate is priced by.
    std::string_view bookName() const;
    // The books the rows were priced by, in the order they first appear, joined by ", "; a row
    // that names none, and an estimate without rows, count as priced by bookName().
    std::string pricedByBooks() const;
    // The formula line the current inputs give: what the next add would write.
    const std::string& currentFormulaLine() {
        m_cost.buildFormulaLine();
        return m_cost.formulaLine();
    }

    // Charges VAT at `rate` in every later publication: the amount block first, then the totals of
    // the running sum are published again, provided any were published before.
    void setVatRate(VatRate rate);
    VatRate vatRate() const { return m_table.vatRate(); }

    // Fields in. Choosing an item (0-based section and item of the price book) looks up its
    // coefficients and unit at once; its text goes into the row of the next add.
    void chooseItem(long long section, long long item, std::string itemText);
    void setQuantity(std::optional<double> value) { m_inputs.setQuantity(value); }
    void setIndexCoefficient(std::optional<double> value) { m_inputs.setIndexCoefficient(value); }
    void setContractCoefficient(std::optional<double> value) {
        m_inputs.setContractCoefficient(value);
    }

    // The methodology's choices for the next rows (see CostCalculation and EstimateTable).
    void setExtrapolation(bool on) { m_cost.setExtrapolation(on); }
    void setComplexity(std::vector<ComplexityCoefficient> coefficients) {
        m_cost.setComplexity(std::move(coefficients));
    }
    void setShareBase(std::optional<std::size_t> row) { m_table.setShareBase(row); }

    // The user's commands on the estimate (see EstimateTable for each one's steps). An added
    // row keeps the name of the book it was priced by under kBookKey, with rowSettings.
    bool add(KeyValues rowSettings = {}, EstimateTable::RowChange* change = nullptr);
    bool remove(std::optional<std::size_t> selectedRow,
                EstimateTable::RowChange* change = nullptr) {
        return m_table.remove(selectedRow, change);
    }
    // Prices the current item into row `row` in its place (see EstimateTable::replace); the row
    // keeps its settings, its book becoming the one it is priced by now.
    bool replace(std::size_t row, EstimateTable::RowChange* change = nullptr);
    void undo(const EstimateTable::RowChange& change) { m_table.undo(change); }
    void redo(EstimateTable::RowChange& change) { m_table.redo(change); }
    EstimateTable::Snapshot snapshot() const { return m_table.snapshot(); }
    void restore(EstimateTable::Snapshot snapshot) { m_table.restore(std::move(snapshot)); }
    void changeStage(int index) { m_table.changeStage(index); }
    void replaceAll(TextTable loaded, std::vector<KeyValues> rowSettings = {}) {
        m_table.replaceAll(std::move(loaded), std::move(rowSettings));
    }

    // The estimate's own settings, kept with it in the file: a plain key/value map that every
    // feature adds its keys to (common/key_values.h lists the names in use). The estimator
    // stores them and gives them back; their meaning belongs to whoever sets them.
    const KeyValues& settings() const { return m_settings; }
    void setSettings(KeyValues settings) { m_settings = std::move(settings); }
    void setSetting(std::string key, std::string value) {
        m_settings[std::move(key)] = std::move(value);
    }
    void eraseSetting(std::string_view key) {
        if (const auto found = m_settings.find(key); found != m_settings.end())
            m_settings.erase(found);
    }

    // What comes out.
    const EstimateInputs& inputs() const { return m_inputs; }
    const CostCalculation& cost() const { return m_cost; }
    const std::string& unitLabel() const { return m_cost.unitLabel(); }
    const EstimateTable& table() const { return m_table; }
    const SharedValues& sharedValues() const { return m_shared; }
    // Writable for the parts that add values of their own, such as the print table.
    SharedValues& sharedValues() { return m_shared; }
    // The latest amount-in-words line; empty before the first publication.
    const std::string& amountInWords() const { return m_amountInWords; }
    // The published values as the results show them (number-to-text rule); no value before the
    // first publication.
    std::optional<std::string> totalText() const { return m_shared.text(kTotalName); }
    std::optional<std::string> stageTotalText() const { return m_shared.text(kStageTotalName); }
    std::optional<std::string> vatTotalText() const { return m_shared.text(kVatTotalName); }
    // The chosen stage, "(П)", "(Р)" or "(РП)".
    std::optional<std::string> stageText() const { return m_shared.text(kStageTextName); }

private:
    void inputError(std::string_view message, std::string_view caption) const;
    void amountLine(const std::string& line);
    void totalsChanged(double runningSum) const;

    Notifications m_notifications;
    SharedValues m_shared;
    EstimateInputs m_inputs;
    KeyValues m_settings;
    std::string m_amountInWords;
    // The justification of the item chosen last, kept with each row added.
    std::string m_source;
    CostCalculation m_cost;
    AmountInWords m_amount;
    EstimateTable m_table;
};

} // namespace vertix
