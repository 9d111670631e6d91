#pragma once

#include "engine/formula_evaluator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vertix::reference {

// The formula language evaluated the plain way: a scanner of its own, one recursive function per
// grammar level, the first error thrown out to evaluate(). Written to be read beside the
// language's description, never for speed. The tests and the fuzz target hold the fast
// evaluator to it, to the bit: value, error kind and the order in which sources are asked.
//
// It shares only the arithmetic with the engine (the text-to-number rule, power, "div", "mod"
// and the thirty functions' formulas); it finds names, operators and forms on its own.
class ReferenceEvaluator {
public:
    // What one evaluation gave: a real result, an integer result or an error kind.
    struct Outcome {
        std::optional<double> value;
        std::optional<std::int32_t> integer;
        std::optional<int> error;
    };

    explicit ReferenceEvaluator(FormulaEvaluator::Settings settings);

    // k in 1 ... argumentCount; other k are ignored.
    void setArgumentSource(int k, ArgumentSource source);

    Outcome evaluate();

    double lastResult() const { return m_lastResult; }
    bool lastFailed() const { return m_lastFailed; }

private:
    FormulaEvaluator::Settings m_settings;
    std::vector<ArgumentSource> m_sources;
    double m_lastResult;
    bool m_lastFailed = false;
};

} // namespace vertix::reference
