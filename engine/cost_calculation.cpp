/*
 * Prices one work item of a reference book. lookUp copies an item's a, b, scale and unit into the
 * object and stores a and b as numbers in the evaluator's first two arguments. buildFormulaLine
 * and calculate then read the input fields at the moment they run, so both must follow the look-up
 * of the item they describe. Both choose between the six-argument formula and the seven-argument
 * extended one through the same plan, so the shown line and the computed cost follow one rule.
 * Failures reach the user only through the input-error handler.
 */
#include "engine/cost_calculation.h"

#include "common/number_text.h"
#include "common/placeholders.h"

#include <algorithm>
#include <cmath>

namespace vertix {
namespace {

double numberOrZero(std::optional<double> value) {
    return value.value_or(0.0);
}

// A missing text counts 0, as an empty answer does; a present one is read by textToNumber.
double textNumberOrZero(const std::optional<std::string>& text) {
    return text ? textToNumber(*text) : 0.0;
}

std::string optionalNumberText(std::optional<double> value) {
    return value ? numberToText(*value) : std::string();
}

} // namespace

// connectEvaluator binds both evaluators to this object's arrays by address; the copy operations
// are deleted, so nothing else can hold those bindings.
CostCalculation::CostCalculation(const TextTable& coefficients, const InputFields& fields,
                                 InputErrorHandler onInputError)
    : m_tableBook(coefficients), m_fields(fields), m_onInputError(std::move(onInputError)),
      m_evaluator({std::string(kCostFormula), 6, ResultKind::Real, 0.0, AngleUnit::Radians}),
      m_extendedEvaluator(
          {std::string(kExtendedCostFormula), 7, ResultKind::Real, 0.0, AngleUnit::Radians}) {
    connectEvaluator();
}

void CostCalculation::connectEvaluator() {
    // Argument k of each evaluator reads element k - 1 of its array in place, so writing the array
    // before evaluate is how values reach the formula.
    for (int k = 1; k <= static_cast<int>(m_arguments.size()); ++k) {
        ArgumentSource source;
        source.variable = &m_arguments[static_cast<std::size_t>(k - 1)];
        m_evaluator.setArgumentSource(k, std::move(source));
    }
    for (int k = 1; k <= static_cast<int>(m_extendedArguments.size()); ++k) {
        ArgumentSource source;
        source.variable = &m_extendedArguments[static_cast<std::size_t>(k - 1)];
        m_extendedEvaluator.setArgumentSource(k, std::move(source));
    }
}

std::optional<double> CostCalculation::share() const {
    if (m_scale && m_scale->pricing == QuantityPricing::Share)
        return m_scale->share;
    return std::nullopt;
}

CostCalculation::Plan CostCalculation::plan(double quantity) const {
    // Extrapolation needs the switch on and an item priced per unit with a known range; anything
    // else prices every quantity linearly.
    if (!m_extrapolate || !m_scale || m_scale->pricing != QuantityPricing::PerUnit ||
        !m_scale->hasRange())
        return {};
    const QuantityRange& range = m_scale->range;
    const bool first = m_scale->groupFirst == m_item;
    const bool last = m_scale->groupLast == m_item;
    // Only the group's first item extrapolates below its range and only its last item above it; an
    // item that is both is checked below first. A nonzero belowRangeFactor means the book's note
    // replaces the 60 % rule.
    if (first && range.isBelow(quantity)) {
        if (m_scale->belowRangeFactor != 0.0)
            return {Plan::BelowRangeNote, range.lower->value, m_scale->belowRangeFactor};
        return {Plan::BelowTable, range.lower->value};
    }
    if (last && range.isAbove(quantity))
        return {Plan::AboveTable, range.upper->value};
    return {};
}

void CostCalculation::lookUp(long long section, long long item) {
    // One path whatever the book: the coefficient table is read as a book too.
    m_scale = m_book->scale(section, item);
    // A negative item is kept as 0 only for plan's comparison with the group's first and last
    // items; the book is still asked with the value given.
    m_item = item < 0 ? 0 : static_cast<std::size_t>(item);
    CoefficientPair pair = m_book->coefficients(section, item);
    m_a = std::move(pair.a);
    m_b = std::move(pair.b);
    const std::string_view bText = m_b ? std::string_view(*m_b) : std::string_view();
    // A missing b is tested as the empty text.
    m_bPresent = isCoefficientPresent(bText);
    m_unitLabel = m_book->quantityUnit(section, item);
    m_arguments[0] = textNumberOrZero(m_a);
    m_arguments[1] = textNumberOrZero(m_b);
}

void CostCalculation::buildFormulaLine() {
    const std::string quantity = optionalNumberText(m_fields.quantity());
    const std::string index = optionalNumberText(m_fields.indexCoefficient());
    const std::string contract = optionalNumberText(m_fields.contractCoefficient());
    const std::string_view a = m_a ? std::string_view(*m_a) : std::string_view();
    const std::string_view b = m_b ? std::string_view(*m_b) : std::string_view();
    // When priced per unit the fifth factor shows 1, otherwise the quantity, as calculate sets
    // argument 5.
    const std::string_view multiplier = pricedPerUnit() ? std::string_view("1") : quantity;
    const Plan how = plan(numberOrZero(m_fields.quantity()));
    // Without extrapolation, a note or complexity coefficients the plain template is enough;
    // otherwise the line is assembled so that it shows the same terms the extended formula
    // evaluates.
    if (!isExtended(how)) {
        m_formulaLine =
            fillPlaceholders(kFormulaLineTemplate, {a, b, quantity, index, multiplier, contract});
        return;
    }
    // The same signs as the template: Cyrillic "с" and "х", a Latin "x" before K.
    const std::string_view times = "х"_w;
    // Built by appending: clang 14 crashes on a declaration initialised from a "..."_w temporary.
    std::string line;
    line.append("с=("_w).append(a).append("+").append(b).append(times);
    switch (how.kind) {
    case Plan::BelowTable:
    case Plan::AboveTable:
        // The bracket weighs the table's end at 0.4 and the quantity at 0.6. With end 100 and
        // quantity 150 it comes to 130, the value calculate passes as argument 3.
        line.append("(")
            .append(numberToText(1.0 - kBeyondShare))
            .append(times)
            .append(numberToText(how.end))
            .append("+")
            .append(numberToText(kBeyondShare))
            .append(times)
            .append(quantity)
            .append("))");
        break;
    case Plan::BelowRangeNote:
        // The note shows the range's lower end in place of the quantity, and the note's factor
        // after the bracket.
        line.append(numberToText(how.end))
            .append(")")
            .append(times)
            .append(numberToText(how.factor));
        break;
    case Plan::Linear:
        line.append(quantity).append(")");
        break;
    }
    line.append(times).append(index).append(times).append(multiplier).append("x").append(contract);
    // The combined factor is shown only when coefficients exist; calculate multiplies by it either
    // way, since an empty list combines to 1.
    if (!m_complexity.empty())
        line.append("x").append(numberToText(combineComplexity(m_complexity)));
    m_formulaLine = std::move(line);
}

bool CostCalculation::calculate() {
    try {
        const std::optional<double> quantity = m_fields.quantity();
        // Argument 3 is the quantity and argument 5 the multiplier, which is 1 when priced per
        // unit; a field without a number gives 0.
        m_arguments[2] = numberOrZero(quantity);
        m_arguments[3] = numberOrZero(m_fields.indexCoefficient());
        m_arguments[4] = pricedPerUnit() ? 1.0 : numberOrZero(quantity);
        m_arguments[5] = numberOrZero(m_fields.contractCoefficient());
    } catch (...) {
        // A field that cannot give its number fails the calculation like a source of the
        // evaluator that throws.
        reportInputError();
        return false;
    }
    // The plan comes from the quantity just read, the same input buildFormulaLine planned from.
    const Plan how = plan(m_arguments[2]);
    FormulaEvaluator& evaluator = isExtended(how) ? m_extendedEvaluator : m_evaluator;
    if (isExtended(how)) {
        // The extended arguments start as a copy of the six. The quantity is then replaced, by 130
        // for end 100 and quantity 150, or by the lower end under a note. Argument 7 is the note's
        // factor (1 otherwise) times the combined complexity.
        std::copy(m_arguments.begin(), m_arguments.end(), m_extendedArguments.begin());
        if (how.kind == Plan::BelowTable || how.kind == Plan::AboveTable)
            m_extendedArguments[2] = (1.0 - kBeyondShare) * how.end + kBeyondShare * m_arguments[2];
        else if (how.kind == Plan::BelowRangeNote)
            m_extendedArguments[2] = how.end;
        m_extendedArguments[6] = how.factor * combineComplexity(m_complexity);
    }
    // The outcome is taken from the evaluator rather than through its receivers, which would
    // cost a call each (cost/program).
    evaluator.evaluate();
    if (evaluator.lastFailed()) {
        reportInputError();
        return false;
    }
    // The cost is in thousand roubles, so this step is one hundredth of a rouble.
    const double cost = roundToStep(evaluator.lastResult(), kCostStep);
    // A result beyond about 1e303 overflows the rounding and would show as "inf": it is a
    // calculation failure like any other.
    if (!std::isfinite(cost)) {
        reportInputError();
        return false;
    }
    // The pending cost changes only here, so every failure above leaves the previous value.
    m_pendingCost = cost;
    return true;
}

void CostCalculation::reportInputError() const {
    // Without a handler a failure shows nothing, and callers still get false.
    if (m_onInputError)
        m_onInputError(kInputErrorMessage, kInputErrorCaption);
}

} // namespace vertix
