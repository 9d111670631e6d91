#include "engine/cost_calculation.h"

#include "common/number_text.h"

#include <algorithm>
#include <array>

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

// Replaces "%1" ... "%9" by the given texts where the placeholder is not followed by another
// digit; the inserted texts are not scanned again.
std::string fillPlaceholders(std::string_view pattern, const std::array<std::string, 6>& values) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string line;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool isPlaceholder = pattern[i] == '%' && i + 1 < pattern.size() &&
                                   pattern[i + 1] >= '1' &&
                                   pattern[i + 1] <= static_cast<char>('0' + values.size()) &&
                                   !(i + 2 < pattern.size() && isDigit(pattern[i + 2]));
        if (isPlaceholder) {
            line += values[static_cast<std::size_t>(pattern[i + 1] - '1')];
            ++i;
        } else {
            line += pattern[i];
        }
    }
    return line;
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

    m_evaluator.setResultReceiver(
        [this](double value) { m_pendingCost = roundToStep(value, kCostStep); });
    m_evaluator.setErrorReceiver([this](int) {
        if (m_onInputError)
            m_onInputError(kInputErrorMessage, kInputErrorCaption);
    });
}

void CostCalculation::lookUp(long long section, long long item) {
    CoefficientPair pair = lookupCoefficients(m_coefficients, section, item);
    m_a = std::move(pair.a);
    m_b = std::move(pair.b);
    const std::string_view bText = m_b ? std::string_view(*m_b) : std::string_view();
    m_bPresent = isCoefficientPresent(bText);
    m_unitLabel = quantityUnitLabel(section, bText);
}

void CostCalculation::buildFormulaLine() {
    const std::optional<double> quantity = m_fields.quantity();
    const std::array<std::string, 6> values{
        m_a.value_or(std::string()),
        m_b.value_or(std::string()),
        optionalNumberText(quantity),
        optionalNumberText(m_fields.indexCoefficient()),
        m_bPresent ? std::string("1") : optionalNumberText(quantity),
        optionalNumberText(m_fields.contractCoefficient()),
    };
    m_formulaLine = fillPlaceholders(kFormulaLineTemplate, values);
}

bool CostCalculation::calculate() {
    m_evaluator.evaluate();
    return !m_evaluator.lastFailed();
}

} // namespace vertix
