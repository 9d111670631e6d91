#pragma once

#include "engine/formula_evaluator.h"

#include <string>
#include <vector>

namespace vertix::reference {

// How one argument source is connected for a comparison.
struct SourceSetup {
    ArgumentValue answer;      // what `value` answers; as a variable, the double it holds
    bool variable = false;     // connected as a variable (the answer must be a double)
    bool listAndTable = false; // also holds a list and a table of fixed contents
};

// Everything an owner can observe of `rounds` evaluations, one line each: every question a
// source is asked, in order, and each evaluation's outcome and last result, numbers as their
// bits. Two evaluators agree to the bit when their transcripts are equal.
std::string fastTranscript(const FormulaEvaluator::Settings& settings,
                           const std::vector<SourceSetup>& sources, int rounds);
std::string referenceTranscript(const FormulaEvaluator::Settings& settings,
                                const std::vector<SourceSetup>& sources, int rounds);

} // namespace vertix::reference
