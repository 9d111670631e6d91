#pragma once

#include <string>
#include <vector>

namespace vertix {

// A coefficient for the complexity of a piece of design work, as the user names it.
struct ComplexityCoefficient {
    std::string name; // Windows-1251
    double value = 1.0;

    friend bool operator==(const ComplexityCoefficient&, const ComplexityCoefficient&) = default;
};

// The complexity coefficients of one row combined into one, as the methodological instructions
// combine them: those greater than 1 as 1 plus the sum of their excesses over 1, those smaller
// than 1 as their product, the two results multiplied. None, or only 1s, gives 1.
double combineComplexity(const std::vector<ComplexityCoefficient>& coefficients);

} // namespace vertix
