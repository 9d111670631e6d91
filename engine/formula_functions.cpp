#include "engine/formula_functions.h"

#include "common/number_text.h"
#include "engine/formula_scanner.h"

#include <array>
#include <cmath>
#include <limits>

namespace vertix {

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// A step that fails makes the whole function fail, even where a later step would turn an
// infinity back into a finite number (log(0, 8) divides by -inf and would give -0).
bool failed(double step) {
    return !std::isfinite(step);
}

double cosine(const double* a, int, double f) {
    return std::cos(a[0] * f);
}
double sine(const double* a, int, double f) {
    return std::sin(a[0] * f);
}
double tangent(const double* a, int, double f) {
    return std::tan(a[0] * f);
}
double cotangent(const double* a, int, double f) {
    return 1.0 / std::tan(a[0] * f);
}

double arcCosine(const double* a, int, double f) {
    const double root = std::sqrt(1.0 - a[0] * a[0]);
    return failed(root) ? kNotANumber : std::atan2(root, a[0]) / f;
}
double arcSine(const double* a, int, double f) {
    const double root = std::sqrt(1.0 - a[0] * a[0]);
    return failed(root) ? kNotANumber : std::atan2(a[0], root) / f;
}
double arcTangent(const double* a, int, double f) {
    return std::atan2(a[0], 1.0) / f;
}
double arcCotangent(const double* a, int, double f) {
    return std::atan2(1.0, a[0]) / f;
}
double arcTangent2(const double* a, int, double f) {
    return std::atan2(a[0], a[1]) / f;
}

double hyperbolicCosine(const double* a, int, double) {
    const double c = std::exp(a[0]);
    const double inverse = 1.0 / c;
    return failed(c) || failed(inverse) ? kNotANumber : (c + inverse) / 2.0;
}
double hyperbolicSine(const double* a, int, double) {
    const double c = std::exp(a[0]);
    const double inverse = 1.0 / c;
    return failed(c) || failed(inverse) ? kNotANumber : (c - inverse) / 2.0;
}
// exp(2x) of a large x overflows even where the quotient would be about 1: that is an overflow.
double hyperbolicTangent(const double* a, int, double) {
    const double twice = 2.0 * a[0];
    const double c = std::exp(twice);
    return failed(twice) || failed(c) ? kNotANumber : (c - 1.0) / (c + 1.0);
}
double hyperbolicCotangent(const double* a, int, double) {
    const double twice = 2.0 * a[0];
    const double c = std::exp(twice);
    return failed(twice) || failed(c) ? kNotANumber : (c + 1.0) / (c - 1.0);
}

double areaCosine(const double* a, int, double) {
    const double root = std::sqrt(a[0] * a[0] - 1.0);
    return failed(root) ? kNotANumber : std::log(a[0] + root);
}
double areaSine(const double* a, int, double) {
    const double root = std::sqrt(a[0] * a[0] + 1.0);
    return failed(root) ? kNotANumber : std::log(a[0] + root);
}
double areaTangent(const double* a, int, double) {
    const double ratio = (1.0 + a[0]) / (1.0 - a[0]);
    return failed(ratio) ? kNotANumber : std::log(ratio) / 2.0;
}
double areaCotangent(const double* a, int, double) {
    const double ratio = (a[0] + 1.0) / (a[0] - 1.0);
    return failed(ratio) ? kNotANumber : std::log(ratio) / 2.0;
}

double logarithm(const double* a, int, double) {
    const double base = std::log2(a[0]);
    const double x = std::log2(a[1]);
    return failed(base) || failed(x) ? kNotANumber : x / base;
}
double decimalLogarithm(const double* a, int, double) {
    return std::log10(a[0]);
}
double naturalLogarithm(const double* a, int, double) {
    return std::log(a[0]);
}
double exponent(const double* a, int, double) {
    return std::exp(a[0]);
}
double square(const double* a, int, double) {
    return a[0] * a[0];
}
double squareRoot(const double* a, int, double) {
    return std::sqrt(a[0]);
}
double absolute(const double* a, int, double) {
    return std::fabs(a[0]);
}
double signOf(const double* a, int, double) {
    return a[0] < 0.0 ? -1.0 : a[0] > 0.0 ? 1.0 : a[0];
}

// round, trunc and frac work in units of an optional step s (1 when omitted).
template <double (*Whole)(double)> double inSteps(const double* a, int count, double) {
    const double step = count > 1 ? a[1] : 1.0;
    const double quotient = a[0] / step;
    return failed(quotient) ? kNotANumber : Whole(quotient) * step;
}
double wholeTruncated(double v) {
    return std::trunc(v);
}
double fractionOf(double v) {
    return v - std::trunc(v);
}

double smallest(const double* a, int count, double) {
    return count > 1 && a[1] < a[0] ? a[1] : a[0];
}
double largest(const double* a, int count, double) {
    return count > 1 && a[1] > a[0] ? a[1] : a[0];
}

constexpr std::array kFunctions = {
    FormulaFunction{"cos", 1, 1, cosine},
    FormulaFunction{"sin", 1, 1, sine},
    FormulaFunction{"tg", 1, 1, tangent},
    FormulaFunction{"ctg", 1, 1, cotangent},
    FormulaFunction{"arccos", 1, 1, arcCosine},
    FormulaFunction{"arcsin", 1, 1, arcSine},
    FormulaFunction{"arctg", 1, 1, arcTangent},
    FormulaFunction{"arcctg", 1, 1, arcCotangent},
    FormulaFunction{"atan", 2, 2, arcTangent2},
    FormulaFunction{"ch", 1, 1, hyperbolicCosine},
    FormulaFunction{"sh", 1, 1, hyperbolicSine},
    FormulaFunction{"th", 1, 1, hyperbolicTangent},
    FormulaFunction{"cth", 1, 1, hyperbolicCotangent},
    FormulaFunction{"arcch", 1, 1, areaCosine},
    FormulaFunction{"arcsh", 1, 1, areaSine},
    FormulaFunction{"arcth", 1, 1, areaTangent},
    FormulaFunction{"arccth", 1, 1, areaCotangent},
    FormulaFunction{"log", 2, 2, logarithm},
    FormulaFunction{"lg", 1, 1, decimalLogarithm},
    FormulaFunction{"ln", 1, 1, naturalLogarithm},
    FormulaFunction{"exp", 1, 1, exponent},
    FormulaFunction{"sqr", 1, 1, square},
    FormulaFunction{"sqrt", 1, 1, squareRoot},
    FormulaFunction{"abs", 1, 1, absolute},
    FormulaFunction{"sign", 1, 1, signOf},
    FormulaFunction{"round", 1, 2, inSteps<roundHalfEven>},
    FormulaFunction{"trunc", 1, 2, inSteps<wholeTruncated>},
    FormulaFunction{"frac", 1, 2, inSteps<fractionOf>},
    FormulaFunction{"min", 1, kUnboundedArguments, smallest},
    FormulaFunction{"max", 1, kUnboundedArguments, largest},
};
static_assert(kFunctions.size() == 30);

} // namespace

std::span<const FormulaFunction> formulaFunctions() {
    return kFunctions;
}

const FormulaFunction* findFormulaFunction(std::string_view identifier) {
    for (const FormulaFunction& function : kFunctions)
        if (identifierIs(identifier, function.name))
            return &function;
    return nullptr;
}

std::optional<double> findFormulaConstant(std::string_view identifier) {
    if (identifierIs(identifier, "pi"))
        return 3.141592653589793;
    if (identifierIs(identifier, "e"))
        return 2.718281828459045;
    return std::nullopt;
}

} // namespace vertix
