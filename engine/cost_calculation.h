#pragma once

#include "common/cp1251.h"
#include "common/text_table.h"
#include "engine/complexity.h"
#include "engine/formula_evaluator.h"
#include "pricebook/coefficients.h"
#include "pricebook/reference_book.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// The user's inputs for one work item. The input panel implements it; every operation of the
// cost calculation reads the fields at the moment it runs, nothing is cached in between.
struct InputFields {
    virtual ~InputFields() = default;
    // A field whose text does not pass the number check has no number.
    virtual std::optional<double> quantity() const = 0;
    virtual std::optional<double> indexCoefficient() const = 0;
    virtual std::optional<double> contractCoefficient() const = 0;
    // The text of the selected item as the item list shows it; empty when nothing is selected.
    virtual std::string selectedItemText() const = 0;
};

// The one user-visible failure: the owner shows it as a modal box with an OK button, no icon.
inline constexpr std::string_view kInputErrorMessage = "Проверьте правильность исходных данных!"_w;
inline constexpr std::string_view kInputErrorCaption = "ОШИБКА!!!"_w;

// Prices one work item: (a + b * q) * I * M * K thousand roubles, and the readable formula line.
class CostCalculation {
public:
    using InputErrorHandler =
        std::function<void(std::string_view message, std::string_view caption)>;

    static constexpr std::string_view kCostFormula = "(%1 + %2 *%3) * %4 *%5 *%6";
    // First letter Cyrillic "с", three Cyrillic "х", the last sign a Latin "x": the line shows
    // these exact characters.
    static constexpr std::string_view kFormulaLineTemplate = "с=(%1+%2х%3)х%4х%5x%6"_w;
    static constexpr double kCostStep = 0.00001;
    // The cost formula when the quantity is extrapolated, a note of the book applies or
    // complexity coefficients are chosen: %7 is the note's factor times the combined
    // complexity coefficient.
    static constexpr std::string_view kExtendedCostFormula = "(%1 + %2 *%3) * %4 *%5 *%6 *%7";
    // The methodological instructions count the part of the indicator beyond the table at 60 %.
    static constexpr double kBeyondShare = 0.6;

    // coefficients: the coefficient table (36 columns, a in column 2s, b in 2s + 1, row = item);
    // it, fields and the handler's targets must outlive the calculation.
    CostCalculation(const TextTable& coefficients, const InputFields& fields,
                    InputErrorHandler onInputError);
    CostCalculation(const CostCalculation&) = delete;
    CostCalculation& operator=(const CostCalculation&) = delete;

    // The book the next look-ups read: its a, b, its unit of X and its scale per item. nullptr
    // (and the start) reads the coefficient table given at construction as a book. The book
    // must outlive the calculation; a and b already looked up stay until the next look-up.
    void setBook(const ReferenceBook* book) { m_book = book ? book : &m_tableBook; }
    const ReferenceBook& book() const { return *m_book; }

    // Updates a, b, "b present" and the quantity unit label from item `item` of section
    // `section` (0-based) of the book in use. Outside the book a and b have no value. a and b are
    // read as numbers here, once per item.
    void lookUp(long long section, long long item);

    // Fills the formula line template from a, b and the current fields.
    void buildFormulaLine();

    // Reads the fields and evaluates the cost once. On success the pending cost becomes the value
    // rounded to 0.00001 and true is returned; on failure (a result too large to round counts as
    // one) the input-error message is shown, the pending cost stays as it was and false is
    // returned.
    bool calculate();

    // Shows the input-error message, for a failure found outside the calculation itself.
    void reportInputError() const;

    // Prices a quantity beyond the first or last range of its item's group by extrapolation
    // (when the item chosen is that first or last row): the part beyond the table's end counts
    // at 60 %, a + b * (0.4 * Xend + 0.6 * X); a note of the book for small quantities replaces
    // the rule where the book states one. Off (the start): every quantity is priced linearly.
    void setExtrapolation(bool on) { m_extrapolate = on; }
    bool extrapolation() const { return m_extrapolate; }
    // The complexity coefficients of the next rows, combined into one factor of their cost and
    // shown at the end of the formula line; none (the start) adds no factor.
    void setComplexity(std::vector<ComplexityCoefficient> coefficients) {
        m_complexity = std::move(coefficients);
    }
    const std::vector<ComplexityCoefficient>& complexity() const { return m_complexity; }

    // The scale of the item looked up last; nullptr when the book has none for it.
    const ItemScale* scale() const { return m_scale; }
    // The share of other rows the item looked up costs, when it is an additional work.
    std::optional<double> share() const;
    // Whether the quantity multiplies only b (1 for M): b is present, or the item holds its
    // price beyond its boundary.
    bool pricedPerUnit() const {
        return m_bPresent || (m_scale && m_scale->pricing == QuantityPricing::HeldPrice);
    }

    const std::optional<std::string>& a() const { return m_a; }
    const std::optional<std::string>& b() const { return m_b; }
    bool isBPresent() const { return m_bPresent; }
    const std::string& unitLabel() const { return m_unitLabel; }
    double pendingCost() const { return m_pendingCost; }
    const std::string& formulaLine() const { return m_formulaLine; }
    const InputFields& fields() const { return m_fields; }

private:
    // How the current quantity is priced against the item's range.
    struct Plan {
        enum Kind { Linear, BelowTable, AboveTable, BelowRangeNote } kind = Linear;
        double end = 0.0;    // the table's end the quantity lies beyond
        double factor = 1.0; // the note's factor
    };
    Plan plan(double quantity) const;
    bool isExtended(const Plan& plan) const {
        return plan.kind != Plan::Linear || !m_complexity.empty();
    }
    void connectEvaluator();

    CoefficientTableBook m_tableBook;
    const ReferenceBook* m_book = &m_tableBook;
    const InputFields& m_fields;
    InputErrorHandler m_onInputError;
    FormulaEvaluator m_evaluator;
    FormulaEvaluator m_extendedEvaluator;
    std::array<double, 7> m_extendedArguments{};
    const ItemScale* m_scale = nullptr;
    std::size_t m_item = 0;
    bool m_extrapolate = false;
    std::vector<ComplexityCoefficient> m_complexity;

    std::optional<std::string> m_a;
    std::optional<std::string> m_b;
    // What "%1" ... "%6" read: the evaluator reads them in place, which is what makes the
    // calculation cheap (cost/program). a and b as the evaluator reads a text answer, set by
    // lookUp; the fields' numbers, set by calculate. No value reads as 0, like an empty answer.
    std::array<double, 6> m_arguments{};
    bool m_bPresent = false;
    std::string m_unitLabel{kUnitPerObject};
    double m_pendingCost = 0.0;
    std::string m_formulaLine;
};

} // namespace vertix
