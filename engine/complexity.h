#pragma once

#include <string>
#include <string_view>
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

// A row's coefficients as its settings keep them under kComplexityKey: one line per coefficient,
// its name, a tab and its value in the shortest form that reads back to the same double.
inline constexpr std::string_view kComplexityKey = "complexity";
std::string complexityListText(const std::vector<ComplexityCoefficient>& coefficients);
// The coefficients of such a text; a line without a readable value is passed over.
std::vector<ComplexityCoefficient> complexityListFromText(std::string_view text);

} // namespace vertix
