#include "engine/cost_calculation.h"

#include "common/number_text.h"
#include "common/placeholders.h"

#include <cmath>

namespace vertix {
namespace {

double numberOrZero(std::optional<double> value) {
    return value.value_or(0.0);
}

double textNumberOrZero(const std::optional<std::string>& text) {
    return text ? textToNumber(*text) : 0.0;
}

std::string optionalNumberText(std::optional<double> value) {
    return value ? numberToText(*value) : std::string();
}

} // namespace

CostCalculation::CostCalculation(const TextTable& coefficients, const InputFields& fields,
                                 InputErrorHandler onInputError)
    : m_coefficients(coefficients), m_fields(fields), m_onInputError(std::move(onInputError)),
      m_evaluator({std::string(kCostFormula), 6, ResultKind::Real, 0.0, AngleUnit::Radians}) {
    connectEvaluator();
}

void CostCalculation::connectEvaluator() {
    for (int k = 1; k <= static_cast<int>(m_arguments.size()); ++k) {
        ArgumentSource source;
        source.variable = &m_arguments[static_cast<std::size_t>(k - 1)];
        m_evaluator.setArgumentSource(k, std::move(source));
    }
}

void CostCalculation::lookUp(long long section, long long item) {
    CoefficientPair pair = m_book ? m_book->coefficients(section, item)
                                  : lookupCoefficients(m_coefficients, section, item);
    m_a = std::move(pair.a);
    m_b = std::move(pair.b);
    const std::string_view bText = m_b ? std::string_view(*m_b) : std::string_view();
    m_bPresent = isCoefficientPresent(bText);
    m_unitLabel = m_book ? m_book->quantityUnit(section, item) : quantityUnitLabel(section, bText);
    m_arguments[0] = textNumberOrZero(m_a);
    m_arguments[1] = textNumberOrZero(m_b);
}

void CostCalculation::buildFormulaLine() {
    const std::string quantity = optionalNumberText(m_fields.quantity());
    const std::string index = optionalNumberText(m_fields.indexCoefficient());
    const std::string contract = optionalNumberText(m_fields.contractCoefficient());
    const std::string_view a = m_a ? std::string_view(*m_a) : std::string_view();
    const std::string_view b = m_b ? std::string_view(*m_b) : std::string_view();
    m_formulaLine = fillPlaceholders(
        kFormulaLineTemplate,
        {a, b, quantity, index, m_bPresent ? std::string_view("1") : quantity, contract});
}

bool CostCalculation::calculate() {
    try {
        const std::optional<double> quantity = m_fields.quantity();
        m_arguments[2] = numberOrZero(quantity);
        m_arguments[3] = numberOrZero(m_fields.indexCoefficient());
        m_arguments[4] = m_bPresent ? 1.0 : numberOrZero(quantity);
        m_arguments[5] = numberOrZero(m_fields.contractCoefficient());
    } catch (...) {
        // A field that cannot give its number fails the calculation like a source of the
        // evaluator that throws.
        reportInputError();
        return false;
    }
    // The outcome is taken from the evaluator rather than through its receivers, which would
    // cost a call each (cost/program).
    m_evaluator.evaluate();
    if (m_evaluator.lastFailed()) {
        reportInputError();
        return false;
    }
    const double cost = roundToStep(m_evaluator.lastResult(), kCostStep);
    // A result beyond about 1e303 overflows the rounding and would show as "inf": it is a
    // calculation failure like any other.
    if (!std::isfinite(cost)) {
        reportInputError();
        return false;
    }
    m_pendingCost = cost;
    return true;
}

void CostCalculation::reportInputError() const {
    if (m_onInputError)
        m_onInputError(kInputErrorMessage, kInputErrorCaption);
}

} // namespace vertix
