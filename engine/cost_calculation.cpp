#include "engine/cost_calculation.h"

#include "common/number_text.h"
#include "common/placeholders.h"

#include <cmath>

namespace vertix {
namespace {

ArgumentValue optionalNumber(std::optional<double> value) {
    return value ? ArgumentValue{*value} : ArgumentValue{};
}

ArgumentValue optionalText(const std::optional<std::string>& text) {
    return text ? ArgumentValue{*text} : ArgumentValue{};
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
    const auto source = [](auto answer) {
        ArgumentSource s;
        s.value = [answer](std::optional<double>) { return answer(); };
        return s;
    };
    m_evaluator.setArgumentSource(1, source([this] { return optionalText(m_a); }));
    m_evaluator.setArgumentSource(2, source([this] { return optionalText(m_b); }));
    m_evaluator.setArgumentSource(3,
                                  source([this] { return optionalNumber(m_fields.quantity()); }));
    m_evaluator.setArgumentSource(
        4, source([this] { return optionalNumber(m_fields.indexCoefficient()); }));
    m_evaluator.setArgumentSource(5, source([this] {
                                      return m_bPresent ? ArgumentValue{1.0}
                                                        : optionalNumber(m_fields.quantity());
                                  }));
    m_evaluator.setArgumentSource(
        6, source([this] { return optionalNumber(m_fields.contractCoefficient()); }));

    m_evaluator.setResultReceiver([this](double value) {
        const double cost = roundToStep(value, kCostStep);
        // A result beyond about 1e303 overflows the rounding and would show as "inf": it is a
        // calculation failure like any other.
        if (!std::isfinite(cost)) {
            m_resultRejected = true;
            reportInputError();
            return;
        }
        m_pendingCost = cost;
    });
    m_evaluator.setErrorReceiver([this](int) { reportInputError(); });
}

void CostCalculation::lookUp(long long section, long long item) {
    if (m_book) {
        CoefficientPair pair = m_book->coefficients(section, item);
        m_a = std::move(pair.a);
        m_b = std::move(pair.b);
        m_bPresent = isCoefficientPresent(m_b ? std::string_view(*m_b) : std::string_view());
        m_unitLabel = m_book->quantityUnit(section, item);
        return;
    }
    CoefficientPair pair = lookupCoefficients(m_coefficients, section, item);
    m_a = std::move(pair.a);
    m_b = std::move(pair.b);
    const std::string_view bText = m_b ? std::string_view(*m_b) : std::string_view();
    m_bPresent = isCoefficientPresent(bText);
    m_unitLabel = quantityUnitLabel(section, bText);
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
    m_resultRejected = false;
    m_evaluator.evaluate();
    return !m_evaluator.lastFailed() && !m_resultRejected;
}

void CostCalculation::reportInputError() const {
    if (m_onInputError)
        m_onInputError(kInputErrorMessage, kInputErrorCaption);
}

} // namespace vertix
