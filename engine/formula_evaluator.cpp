/*
 * Wraps the calculator for its caller. The constructor builds a calculator from the settings, with
 * the source count clamped at zero and an angle factor. Each call to evaluate runs it once and
 * sends the outcome to the error, real or integer receiver, whichever is set. The last result is
 * fed back as "%0". Syntax and calculation errors, a throwing source and an integer overflow all
 * end in fail.
 */
#include "engine/formula_evaluator.h"

#include "common/number_text.h"
#include "engine/formula_calculator.h"

#include <algorithm>
#include <utility>

namespace vertix {

namespace {

constexpr double kDegree = 0.017453292519943295; // pi / 180

} // namespace

FormulaEvaluator::FormulaEvaluator(Settings settings)
    : m_settings(std::move(settings)), m_lastResult(m_settings.defaultValue),
      m_sourceCount(std::max(m_settings.argumentCount, 0)) {
    // The trigonometric functions multiply their argument by this factor, and the inverse ones
    // divide their result by it.
    const double angleFactor = m_settings.angleUnit == AngleUnit::Degrees ? kDegree : 1.0;
    m_parser = std::make_unique<FormulaCalculator>(
        m_settings.formula, static_cast<std::size_t>(m_sourceCount), angleFactor);
}

FormulaEvaluator::~FormulaEvaluator() = default;

void FormulaEvaluator::setArgumentSource(int k, ArgumentSource source) {
    if (k >= 1 && k <= m_sourceCount)
        m_parser->setSource(static_cast<std::size_t>(k) - 1, std::move(source));
}

void FormulaEvaluator::setResultReceiver(std::function<void(double)> receiver) {
    m_resultReceiver = std::move(receiver);
}

void FormulaEvaluator::setIntegerResultReceiver(std::function<void(std::int32_t)> receiver) {
    m_integerResultReceiver = std::move(receiver);
}

void FormulaEvaluator::setErrorReceiver(std::function<void(int kind)> receiver) {
    m_errorReceiver = std::move(receiver);
}

void FormulaEvaluator::evaluate() {
    // After a failure, "%0" reads the default value rather than the last good result.
    if (m_lastFailed)
        m_lastResult = m_settings.defaultValue;

    FormulaOutcome outcome;
    try {
        outcome = m_parser->run(m_lastResult);
    } catch (...) {
        // A source that throws cannot give a number: the evaluation fails like any other
        // calculation, and nothing escapes to the caller.
        fail(kCalculationError);
        return;
    }
    if (outcome.error != FormulaError::None) [[unlikely]] {
        fail(static_cast<int>(outcome.error));
        return;
    }
    if (m_settings.resultKind == ResultKind::Integer) {
        deliverInteger(outcome.value);
        return;
    }
    m_lastResult = outcome.value;
    m_lastFailed = false;
    if (m_resultReceiver)
        m_resultReceiver(outcome.value);
}

void FormulaEvaluator::fail(int kind) {
    m_lastFailed = true;
    if (m_errorReceiver)
        m_errorReceiver(kind);
}

void FormulaEvaluator::deliverInteger(double value) {
    // For example, 2.5 becomes 2 and 3.5 becomes 4.
    const double whole = roundHalfEven(value);
    // A value beyond 32 bits has no integer result: an overflow, not a wrapped number.
    if (!fitsInt32(whole)) {
        fail(kCalculationError);
        return;
    }
    // This stores the unrounded value, so the next "%0" sees 2.5, not the 2 that was delivered.
    m_lastResult = value;
    m_lastFailed = false;
    if (m_integerResultReceiver)
        m_integerResultReceiver(static_cast<std::int32_t>(whole));
}

} // namespace vertix
