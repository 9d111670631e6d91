#include "engine/formula_functions.h"

#include "common/number_text.h"
#include "engine/formula_text.h"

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

// The names as a hash table with no two names in one slot: a name's slot is the top bits of
// its key times the first odd multiplier that spreads them all apart.
using detail::FormulaNameSlot;
using detail::kNameSlotBits;
constexpr std::size_t kNameSlots = std::size_t{1} << kNameSlotBits;

constexpr std::size_t nameSlot(std::uint64_t key, std::uint64_t multiplier) {
    return static_cast<std::size_t>((key * multiplier) >> (64 - kNameSlotBits));
}

constexpr bool isNamedOperator(const OperatorSpelling& spelling) {
    return !spelling.symbol.empty() && spelling.symbol[0] >= 'a' && spelling.symbol[0] <= 'z';
}

constexpr std::size_t namedOperatorCount() {
    std::size_t count = 0;
    for (const OperatorSpelling& spelling : kOperators)
        count += isNamedOperator(spelling);
    return count;
}

// The functions, "pi" and "e", and the operators spelt by a name.
constexpr std::size_t kNameCount = kFunctions.size() + 2 + namedOperatorCount();

constexpr std::array<FormulaName, kNameCount> allNames() {
    std::array<FormulaName, kNameCount> names{};
    std::size_t count = 0;
    for (const FormulaFunction& function : kFunctions)
        names[count++] = {function.name, FormulaName::Kind::Function, &function, 0.0,
                          BinaryOperator::None};
    names[count++] = {"pi", FormulaName::Kind::Constant, nullptr, 3.141592653589793,
                      BinaryOperator::None};
    names[count++] = {"e", FormulaName::Kind::Constant, nullptr, 2.718281828459045,
                      BinaryOperator::None};
    // Every operator spelt by a name; no other symbol starts with a letter.
    for (const OperatorSpelling& spelling : kOperators)
        if (isNamedOperator(spelling))
            names[count++] = {spelling.symbol, FormulaName::Kind::Operator, nullptr, 0.0,
                              spelling.op};
    return names;
}

// The evaluation loop folds an identifier's bytes by setting the bit that tells "a" from "A",
// which maps only A-Z onto a-z: a key it builds is a name's key only for that name written in
// any case, as long as every name is spelt with a-z alone.
constexpr bool namesSpeltWithLowerLettersAlone() {
    for (const FormulaName& name : allNames())
        for (const char c : name.name)
            if (c < 'a' || c > 'z')
                return false;
    return true;
}
static_assert(namesSpeltWithLowerLettersAlone());

// A name's key: its bytes packed into one word, the first byte lowest.
constexpr std::uint64_t nameKey(std::string_view name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    return key;
}

constexpr bool namesFitTheirKeys() {
    for (const FormulaName& name : allNames())
        if (name.name.size() > sizeof(std::uint64_t))
            return false;
    return true;
}
static_assert(namesFitTheirKeys());

constexpr std::array<std::uint64_t, kNameCount> nameKeys() {
    std::array<std::uint64_t, kNameCount> keys{};
    const std::array<FormulaName, kNameCount> names = allNames();
    for (std::size_t i = 0; i < kNameCount; ++i)
        keys[i] = nameKey(names[i].name);
    return keys;
}

constexpr bool spreadsApart(const std::array<std::uint64_t, kNameCount>& keys,
                            std::uint64_t multiplier) {
    std::array<bool, kNameSlots> taken{};
    for (const std::uint64_t key : keys) {
        const std::size_t slot = nameSlot(key, multiplier);
        if (taken[slot])
            return false;
        taken[slot] = true;
    }
    return true;
}

constexpr std::uint64_t nameMultiplier() {
    const std::array<std::uint64_t, kNameCount> keys = nameKeys();
    // Odd multiples of the golden ratio's fraction of 2^64, whose top bits vary well.
    constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;
    std::uint64_t multiplier = kGolden;
    while (!spreadsApart(keys, multiplier | 1))
        multiplier += kGolden;
    return multiplier | 1;
}
constexpr std::uint64_t kNameMultiplier = nameMultiplier();

constexpr std::array<FormulaNameSlot, kNameSlots> nameTable() {
    std::array<FormulaNameSlot, kNameSlots> table{};
    for (const FormulaName& name : allNames()) {
        const std::uint64_t key = nameKey(name.name);
        table[nameSlot(key, kNameMultiplier)] = {key, name};
    }
    return table;
}

} // namespace

constexpr std::array<FormulaNameSlot, kNameSlots> detail::kFormulaNameTable = nameTable();
constexpr std::uint64_t detail::kFormulaNameMultiplier = kNameMultiplier;

std::span<const FormulaFunction> formulaFunctions() {
    return kFunctions;
}

} // namespace vertix
