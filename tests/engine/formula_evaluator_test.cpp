#include "engine/formula_evaluator.h"

#include "common/cp1251.h"
#include "engine/formula_calculator.h"
#include "tests/reference/differential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vertix {
namespace {

using namespace vertix::literals;

constexpr int kSyntax = FormulaEvaluator::kSyntaxError;
constexpr int kCalculation = FormulaEvaluator::kCalculationError;

// What one evaluation delivered; exactly one receiver call is expected.
struct Delivery {
    std::optional<double> value;
    std::optional<std::int32_t> integer;
    std::optional<int> error;
    int receiverCalls = 0;
};

// An evaluator whose source k answers answers[k - 1] and records every question, "k" for a
// plain read and "k(x)" for the call form.
class Harness {
public:
    explicit Harness(std::string formula,
                     std::vector<ArgumentValue> answers = {std::int64_t{1}, std::int64_t{2},
                                                           std::int64_t{3}, std::int64_t{4},
                                                           std::int64_t{5}, std::int64_t{6}},
                     ResultKind kind = ResultKind::Real, AngleUnit unit = AngleUnit::Radians,
                     double defaultValue = 0.0)
        : m_answers(std::move(answers)),
          m_evaluator(
              {std::move(formula), static_cast<int>(m_answers.size()), kind, defaultValue, unit}) {
        for (int k = 1; k <= static_cast<int>(m_answers.size()); ++k)
            m_evaluator.setArgumentSource(
                k, {[this, k](std::optional<double> parameter) {
                        asked.push_back(std::to_string(k));
                        if (parameter)
                            asked.back() += "(" + std::to_string(int(*parameter)) + ")";
                        return m_answers[k - 1];
                    },
                    {},
                    {}});
        m_evaluator.setResultReceiver([this](double v) { record().value = v; });
        m_evaluator.setIntegerResultReceiver([this](std::int32_t v) { record().integer = v; });
        m_evaluator.setErrorReceiver([this](int kind) { record().error = kind; });
    }

    Delivery evaluate() {
        m_last = {};
        m_evaluator.evaluate();
        EXPECT_EQ(m_last.receiverCalls, 1) << "exactly one receiver per evaluation";
        return m_last;
    }

    FormulaEvaluator& evaluator() { return m_evaluator; }
    void answer(int k, ArgumentValue value) { m_answers[k - 1] = std::move(value); }

    std::vector<std::string> asked;

private:
    Delivery& record() {
        ++m_last.receiverCalls;
        return m_last;
    }

    std::vector<ArgumentValue> m_answers;
    FormulaEvaluator m_evaluator;
    Delivery m_last;
};

// An expected outcome: a value (exact unless a tolerance is given) or an error kind.
struct Expect {
    std::optional<double> value;
    std::optional<int> error;
    double tolerance = 0.0;
};
Expect is(double v) {
    return {v, std::nullopt};
}
Expect about(double v, double tolerance) {
    return {v, std::nullopt, tolerance};
}
Expect fails(int kind) {
    return {std::nullopt, kind};
}

struct Case {
    const char* formula;
    Expect expect;
};

// What the receivers of an evaluator were given since the last look.
class Recorder {
public:
    explicit Recorder(FormulaEvaluator& evaluator) {
        evaluator.setResultReceiver([this](double v) { m_value = v; });
        evaluator.setErrorReceiver([this](int kind) { m_error = kind; });
    }
    Recorder(const Recorder&) = delete;

    void expect(const Expect& expected) {
        EXPECT_EQ(m_value, expected.value);
        EXPECT_EQ(m_error, expected.error);
        m_value.reset();
        m_error.reset();
    }
    bool failed() const { return m_error.has_value(); }

private:
    std::optional<double> m_value;
    std::optional<int> m_error;
};

// Each case also holds the fast evaluator to the plain reference, with its sources answering
// 1 ... 6.
void check(const std::vector<Case>& cases) {
    std::vector<reference::SourceSetup> sources;
    for (std::int64_t k = 1; k <= 6; ++k)
        sources.push_back({k});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("formula: \"") + c.formula + "\"");
        const FormulaEvaluator::Settings settings{c.formula, 6, ResultKind::Real, 0.0,
                                                  AngleUnit::Radians};
        EXPECT_EQ(reference::fastTranscript(settings, sources, 1),
                  reference::referenceTranscript(settings, sources, 1));
        Harness harness(c.formula);
        const Delivery got = harness.evaluate();
        if (c.expect.error) {
            ASSERT_TRUE(got.error.has_value()) << "got the value " << got.value.value_or(NAN);
            EXPECT_EQ(*got.error, *c.expect.error);
            EXPECT_TRUE(harness.evaluator().lastFailed());
            continue;
        }
        ASSERT_TRUE(got.value.has_value()) << "got the error kind " << got.error.value_or(-1);
        if (c.expect.tolerance > 0.0)
            EXPECT_NEAR(*got.value, *c.expect.value, c.expect.tolerance);
        else
            EXPECT_EQ(*got.value, *c.expect.value);
        EXPECT_FALSE(harness.evaluator().lastFailed());
    }
}

TEST(FormulaEvaluator, PrecedenceAndSigns) {
    check({
        {"2 + 3 * 4", is(14)},
        {"(2 + 3) * 4", is(20)},
        {"1 - 2 - 3", is(-4)},
        {"8 / 4 / 2", is(1)},
        {"-2^2", is(4)},        // the sign binds looser than "^"
        {"2^3^2", is(64)},      // "^" is left-associative
        {"1 + 2 and 0", is(1)}, // "and" binds tighter than "+"
        {"2 * 3 and 0", is(0)},
        {"-1 and 1", is(-1)},
        {"1 < 2 < 3", is(1)},
        {"1 < 2 + 3", is(1)},
        {"3 = 1 + 2", is(1)},
        {"2 <= 2", is(1)},
        {"3 >= 4", is(0)},
        {"2 > 1", is(1)},
        {"1 < -2", is(0)},    // a sign may follow a comparison
        {"5 div -2", is(-2)}, // and a named operator
        {"+5", is(5)},
        {"-5", is(-5)},
        {"2*(-3)", is(-6)},
        {"2^(-1)", is(0.5)},
        {"2*-3", fails(kSyntax)}, // an arithmetic operator followed by a sign
        {"2^-1", fails(kSyntax)},
        {"- -1", fails(kSyntax)},
        {"2 - +1", fails(kSyntax)},
        {"(1 *-1)", fails(kSyntax)},
        {" ( 1 + 2 ) * 3 ", is(9)},
        {"2 < = 3", fails(kSyntax)}, // "<=" only when written together
        {"1 <> 2", fails(kSyntax)},
        {"1 == 1", fails(kSyntax)},
        {"1 or 0", is(1)},
        {"0 or 0", is(0)},
        {"0.5 and 2", is(1)},
        {"1 xor 1", is(0)},
        {"2 xor 0", is(1)},
        {"1 AND 1", is(1)},
    });
}

TEST(FormulaEvaluator, NumbersAndConstants) {
    check({
        {"1.5e3", is(1500)},
        {"1.5 e 3", is(1500)}, // blanks inside a number before its exponent
        {"1.5E+3", is(1500)},
        {"15e-1", is(1.5)},
        {"2 e - 1", is(0.2)},
        {".5", is(0.5)},
        {"5.", is(5)},
        {"\t1\t+ 2 ", is(3)},
        {"2e", fails(kSyntax)},
        {"2 exp(1)", fails(kSyntax)}, // the "e" is read as an exponent
        {".", fails(kSyntax)},
        {"1.2.3", fails(kSyntax)},
        {"1 234", fails(kSyntax)},
        {"1e400", fails(kCalculation)},
        {"1e-400", is(0)},  // underflow is silent
        {"1e75", is(1e75)}, // times the double nearest to 10^e, exact for a lone power
        {"1e-300", is(1e-300)},
        {"2.25e-3", is(0.0022500000000000003)}, // 2.25 * 0.001, not 2.25 / 1000
        {"1e-320", is(1e-320)},                 // a denormal, not 0
        {"$ff", is(255)},
        {"0xff", is(255)},
        {"0x1e5", is(485)},
        {"$FFFFFFFF", is(-1)},
        {"$7fffffff", is(2147483647)},
        {"$100000001", is(1)}, // only the last eight digits count
        {"0XFF", fails(kSyntax)},
        {"$", fails(kSyntax)},
        {"0x", fails(kSyntax)},
        {"$ffg", fails(kSyntax)},
        {"pi", is(3.141592653589793)},
        {"PI", is(3.141592653589793)},
        {"e", is(2.718281828459045)},
        {"2*E", is(2 * 2.718281828459045)},
        {"pi()", fails(kSyntax)},
        {"pie", fails(kSyntax)},
        {"and", fails(kSyntax)},
    });
}

TEST(FormulaEvaluator, BadTextIsASyntaxError) {
    check({
        {"", fails(kSyntax)},
        {"   ", fails(kSyntax)},
        {"1 2", fails(kSyntax)},
        {"1+", fails(kSyntax)},
        {"(1", fails(kSyntax)},
        {"1)", fails(kSyntax)},
        {")", fails(kSyntax)},
        {"[1]", fails(kSyntax)},
        {"1,2", fails(kSyntax)},
        {"1\r\n+2", fails(kSyntax)}, // line breaks are not blanks
        {"1\n", fails(kSyntax)},
        {"1;", fails(kSyntax)},
        {"{1}", fails(kSyntax)},
        {"\"1\"", fails(kSyntax)},
        {"1 + 2\x01 trailing junk", is(3)}, // a byte of code 1 ends the formula
        {"\x01", fails(kSyntax)},
        {"1 \xFF", fails(kSyntax)},
    });
    // NUL is an ordinary byte, not an end.
    Harness nul(std::string("1\0", 2));
    EXPECT_EQ(nul.evaluate().error, kSyntax);
}

TEST(FormulaEvaluator, PowerDivAndMod) {
    check({
        {"5^0", is(1)},
        {"0^0.5", is(0)},
        {"0^3", is(0)},
        {"(-2)^3", is(-8)},
        {"(-2)^(-2)", is(0.25)},
        {"4^0.5", about(2, 1e-15)},
        {"2^1023", is(8.98846567431158e307)}, // no squaring beyond what the result needs
        {"2^1024", fails(kCalculation)},
        {"2^(-1074)", is(4.9406564584124654e-324)},
        {"2^(-1080)", is(0)},
        {"(-1)^2147483647", is(-1)},
        {"1^2147483648", is(1)},                  // beyond 32 bits the exponent is not integral
        {"(-1)^2147483648", fails(kCalculation)}, // so a negative base fails
        {"0^0", fails(kCalculation)},
        {"0^(-2)", fails(kCalculation)},
        {"0^(-0.5)", fails(kCalculation)},
        {"(-8)^(1/3)", fails(kCalculation)},
        {"6.5 div 2", is(3)},
        {"7.5 div 2", is(4)},
        {"2.5 div 1", is(2)}, // ties to even
        {"3.5 div 1", is(4)},
        {"-7 div 2", is(-3)},
        {"-7 mod 2", is(-1)},
        {"7 mod -2", is(1)},
        {"0.5 mod 3", is(0)},
        {"7 DIV 2", is(3)},
        {"5 div 0", fails(kCalculation)},
        {"5 mod 0", fails(kCalculation)},
        {"5 div 0.4", fails(kCalculation)},    // the divisor rounds to 0
        {"1e19 div 1", fails(kCalculation)},   // beyond 64 bits
        {"-2^63 div -1", fails(kCalculation)}, // the one quotient beyond 64 bits
    });
}

TEST(FormulaEvaluator, CalculationErrors) {
    check({
        {"1/0", fails(kCalculation)},
        {"0/0", fails(kCalculation)},
        {"1e308*10", fails(kCalculation)},
        {"-1e308-1e308", fails(kCalculation)},
        {"1e-308/1e10", about(1e-318, 1e-322)}, // a denormal, silently
        {"sqrt(-1)", fails(kCalculation)},
        {"ln(0)", fails(kCalculation)},
        {"lg(-1)", fails(kCalculation)},
        {"arcsin(2)", fails(kCalculation)},
        {"arccos(-1.5)", fails(kCalculation)},
        {"ctg(0)", fails(kCalculation)},
        {"cth(0)", fails(kCalculation)},
        {"arcth(1)", fails(kCalculation)},
        {"arccth(1)", fails(kCalculation)},
        {"arcch(0.5)", fails(kCalculation)},
        {"log(1, 8)", fails(kCalculation)},
        {"log(0, 8)", fails(kCalculation)}, // ln 0 on the way, though the quotient is -0
        {"sh(1000)", fails(kCalculation)},
        {"th(400)", fails(kCalculation)}, // exp(800) overflows on the way
        {"th(-400)", is(-1)},             // exp(-800) underflows silently
        {"exp(-1000)", is(0)},
        {"sqr(1e200)", fails(kCalculation)},
        {"round(7, 0)", fails(kCalculation)},
        {"1 + 1/0 > 0", fails(kCalculation)},
        // "*" before a sign is an invalid token that ends the expression, so the waiting "+"
        // overflows first.
        {"1e308 + 1e308 *-1", fails(kCalculation)},
    });
}

TEST(FormulaEvaluator, Functions) {
    const double pi = 3.141592653589793;
    check({
        {"SIN(0)", is(0)},
        {"cos(0)", is(1)},
        {"sin(pi/2)", is(1)},
        {"tg(0)", is(0)},
        {"ctg(pi/4)", about(1, 1e-15)},
        {"arccos(1)", is(0)},
        {"arcsin(1)", is(pi / 2)},
        {"arctg(1)", is(pi / 4)},
        {"arcctg(0)", is(pi / 2)},
        {"atan(1, 1)", is(0.7853981633974483)},
        {"atan(0, -1)", is(pi)},
        {"atan(-0, -1)", is(-pi)}, // the sign of a zero survives every level
        {"ch(0)", is(1)},
        {"sh(0)", is(0)},
        {"th(0)", is(0)},
        {"arcch(1)", is(0)},
        {"arcsh(0)", is(0)},
        {"arcth(0)", is(0)},
        {"arccth(2)", is(0.5493061443340549)},
        {"log(2, 8)", is(3)},
        {"lg(1000)", about(3, 1e-15)},
        {"ln(e)", is(1)},
        {"exp(0)", is(1)},
        {"sqr(-3)", is(9)},
        {"sqrt(16)", is(4)},
        {"abs(-2)", is(2)},
        {"sign(-3)", is(-1)},
        {"sign(0)", is(0)},
        {"sign(5)", is(1)},
        {"round(2.5)", is(2)},
        {"round(3.5)", is(4)},
        {"round(-2.5)", is(-2)},
        {"round(1234.5678, 0.01)",
         about(1234.57, 1e-12)}, // "0.01" reads stepwise, a bit above 0.01
        {"trunc(-2.7)", is(-2)},
        {"trunc(17, 5)", is(15)},
        {"frac(-2.7)", about(-0.7, 1e-15)},
        {"frac(17, 5)", about(2, 1e-15)},
        {"min(3, 1, 2)", is(1)},
        {"max(1, 5, 3)", is(5)},
        {"max(4)", is(4)},
        {"min(2, max(1, 3), -1 + 0)", is(-1)},
        {"sin (0)", is(0)},
        {"sin(1, 2)", fails(kSyntax)},
        {"round(1, 2, 3)", fails(kSyntax)},
        {"atan(1)", fails(kSyntax)},
        {"log(2)", fails(kSyntax)},
        {"min()", fails(kSyntax)},
        {"sin", fails(kSyntax)},
        {"sin 1", fails(kSyntax)},
        {"sin(1", fails(kSyntax)},
        {"sin(1, 1/0)", fails(kSyntax)}, // the surplus argument is refused before it is read
    });
}

// A name is a whole identifier, read in any case of its Latin letters; a longer identifier, or
// one that differs in any other byte, names nothing.
TEST(FormulaEvaluator, NamesAreWholeIdentifiersInAnyCase) {
    check({
        {"Max(1, 2)", is(2)},
        {"ArcCtg(0) * 2 - PI", is(0)},
        {"7 MoD 4 + (1 Or 0)", is(4)},
        {"sin2(0)", fails(kSyntax)},
        {"sin_(0)", fails(kSyntax)},
        {"\xF1in(0)", fails(kSyntax)},   // a Cyrillic letter like a Latin one
        {"arcsinus(1)", fails(kSyntax)}, // as long as a key holds
        {"arccotangent(1)", fails(kSyntax)},
        {"1 andx 1", fails(kSyntax)},
        {"1 an 1", fails(kSyntax)},
    });
}

TEST(FormulaEvaluator, DegreesScaleTheAnglesOfTrigonometry) {
    Harness sine("sin(90)", {}, ResultKind::Real, AngleUnit::Degrees);
    EXPECT_EQ(sine.evaluate().value, 1.0);
    Harness arc("arctg(1)", {}, ResultKind::Real, AngleUnit::Degrees);
    EXPECT_NEAR(*arc.evaluate().value, 45.0, 1e-12);
    Harness natural("ln(e)", {}, ResultKind::Real, AngleUnit::Degrees);
    EXPECT_EQ(natural.evaluate().value, 1.0);
}

TEST(FormulaEvaluator, IntegerResultsRoundToEven) {
    struct IntegerCase {
        const char* formula;
        std::optional<std::int32_t> integer;
    };
    const IntegerCase cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"7 / 2", 4},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt}, // no 32-bit value: an overflow, never a wrapped number
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.formula);
        Harness harness(c.formula, {}, ResultKind::Integer);
        const Delivery got = harness.evaluate();
        EXPECT_FALSE(got.value.has_value()) << "integer results go to the integer receiver";
        EXPECT_EQ(got.integer, c.integer);
        if (!c.integer) {
            EXPECT_EQ(got.error, kCalculation);
        }
    }
    // The last result keeps the unrounded value.
    Harness last("2.5", {std::int64_t{0}}, ResultKind::Integer);
    last.evaluate();
    EXPECT_EQ(last.evaluator().lastResult(), 2.5);
}

TEST(FormulaArguments, CostFormulaAsksEachSourceOnceInOrder) {
    Harness harness("(%1 + %2 *%3) * %4 *%5 *%6");
    EXPECT_EQ(harness.evaluate().value, 840.0);
    EXPECT_EQ(harness.asked, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // Every evaluation asks afresh.
    harness.answer(1, 2.0);
    EXPECT_EQ(harness.evaluate().value, 960.0);
    EXPECT_EQ(harness.asked.size(), 12u);
}

TEST(FormulaArguments, ReferencesAndForms) {
    struct ArgumentCase {
        const char* formula;
        Expect expect;
        std::vector<std::string> asked;
    };
    const ArgumentCase cases[] = {
        {"%1 + %1", is(2), {"1"}}, // the answer is cached within the evaluation
        {"% 1", is(1), {"1"}},
        {"%2 * %3 - %2", is(4), {"2", "3"}},
        {"%1(7) + %1(8) + %1", is(3), {"1(7)", "1(8)", "1"}}, // the call form bypasses the cache
        {"%1 (2)", is(1), {"1(2)"}}, // blanks before "(" still make the call form
        {"%6", is(6), {"6"}},
        {"%0", is(0), {}},
        {"%7", fails(kSyntax), {}},
        {"%99999999999999999999", fails(kSyntax), {}},
        {"%", fails(kSyntax), {}},
        {"%x", fails(kSyntax), {}},
        {"%1.0", fails(kSyntax), {}},
        {"%$1", fails(kSyntax), {}},
        {"%0(2)", fails(kSyntax), {}},
        {"%1(2", fails(kSyntax), {}},
        {"%2[%3]", fails(kCalculation), {"3"}}, // no list: fails once the index is read
        {"%2[1, 2]", fails(kCalculation), {}},
        {"%2[1", fails(kCalculation), {}},
        {"%1 + %2 / 0 + %3", fails(kCalculation), {"1", "2"}}, // stops at once
        // Nothing after an error is read, at whatever level it happens, and the first error is
        // the one reported, though a ")" is missing after it.
        {"(%1 / 0 < %2)", fails(kCalculation), {"1"}},
        {"min(1/0, %1)", fails(kCalculation), {}},
        {"(2 ^ (1/0) * %1", fails(kCalculation), {}},
        {"%1(1/0", fails(kCalculation), {}},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.formula);
        Harness harness(c.formula);
        const Delivery got = harness.evaluate();
        EXPECT_EQ(got.value, c.expect.value);
        EXPECT_EQ(got.error, c.expect.error);
        EXPECT_EQ(harness.asked, c.asked);
    }
}

TEST(FormulaArguments, AnswersBecomeNumbers) {
    struct AnswerCase {
        const char* name;
        ArgumentValue answer;
        Expect plain;  // "%1"
        Expect called; // "%1(0)"
    };
    const AnswerCase cases[] = {
        {"integer", std::int64_t{-7}, is(-7), is(-7)},
        {"real", 2.25, is(2.25), is(2.25)},
        {"text with a comma", std::string("0,5"), is(5), is(5)},
        {"text with a point", std::string("0.5"), is(0.5), is(0.5)},
        {"empty text", std::string(), is(0), is(0)},
        {"text with a late sign", std::string(" -1"), is(1), is(1)},
        {"text beyond range", std::string("1e999"), fails(kCalculation), fails(kCalculation)},
        {"text with a negative power", std::string("2.25e-3"), is(0.0022500000000000003),
         is(0.0022500000000000003)},
        {"empty", std::monostate{}, is(0), fails(kCalculation)},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), fails(kCalculation),
         fails(kCalculation)},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness plain("%1", {c.answer});
        const Delivery p = plain.evaluate();
        EXPECT_EQ(p.value, c.plain.value);
        EXPECT_EQ(p.error, c.plain.error);
        Harness called("%1(0)", {c.answer});
        const Delivery k = called.evaluate();
        EXPECT_EQ(k.value, c.called.value);
        EXPECT_EQ(k.error, c.called.error);
    }
}

// A source may be a double its owner keeps: read once per evaluation (a change made while the
// evaluation runs is not seen, the next evaluation sees it), by "%k(x)" too, and `value` is
// not asked.
TEST(FormulaArguments, VariableSources) {
    struct VariableCase {
        const char* formula;
        double variable;
        Expect expect;
        double changed; // the variable before the second evaluation
        Expect expectAfter;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const VariableCase cases[] = {
        {"%1 * %2 + %1", 3.0, is(33), 4.0, is(44)},
        {"%2 + %1", 1.0, is(1010), 5.0, is(15)},         // read when reached
        {"%1 + %2 + %1(0)", 3.0, is(1013), 2.0, is(14)}, // the call form reads it afresh
        {"%1(7) + %1(8) + %1", 2.0, is(6), -1.0, is(-3)},
        {"%1 + 1", inf, fails(kCalculation), 1.0, is(2)},
        {"%1(0)", nan, fails(kCalculation), 0.5, is(0.5)},
        {"%1[0]", 1.0, fails(kCalculation), 1.0, fails(kCalculation)}, // no list
    };
    for (const VariableCase& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaEvaluator evaluator({c.formula, 2, ResultKind::Real, 0.0, AngleUnit::Radians});
        double variable = c.variable;
        // Source 2 changes the variable the first time it is asked: source 1 was read before
        // and keeps its answer for the rest of the evaluation.
        int otherAsked = 0;
        ArgumentSource source;
        source.variable = &variable;
        source.value = [](std::optional<double>) -> ArgumentValue {
            ADD_FAILURE() << "value asked";
            return 100.0;
        };
        evaluator.setArgumentSource(1, std::move(source));
        evaluator.setArgumentSource(2, {[&](std::optional<double>) -> ArgumentValue {
                                            if (otherAsked++ == 0)
                                                variable = 1000.0;
                                            return 10.0;
                                        },
                                        {},
                                        {}});
        Recorder recorder(evaluator);
        evaluator.evaluate();
        recorder.expect(c.expect);
        variable = c.changed;
        evaluator.evaluate();
        recorder.expect(c.expectAfter);
    }
}

// With variables only, an infinity or NaN read, or made by "*" and "+", fails the evaluation just
// as at once would: whatever could turn it finite, end the evaluation or ask a list sees it.
TEST(FormulaArguments, VariablesOnlyFailLikeAnyOtherSource) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string digits400(400, '9');
    struct Case {
        std::string formula;
        double first;
        Expect expect;
    };
    const Case cases[] = {
        {"(%1 + %2 *%3) * %2 *%3 *%2", 1.0, is(40)},
        {"%1 * %2", inf, fails(kCalculation)},
        {"1 / %1", inf, fails(kCalculation)}, // would be 0
        {"%1 > 1", inf, fails(kCalculation)}, // would be 1
        {"%1 * 0 + 5", nan, fails(kCalculation)},
        {"sin(%1)", inf, fails(kCalculation)},
        {"-%1 and 0", inf, fails(kCalculation)}, // would be 0
        {"%1 * %2 )", inf, fails(kCalculation)}, // the failure comes before the surplus ")"
        {"(%1 * 2", nan, fails(kCalculation)},
        {"%1 * 2 )", 1.0, fails(kSyntax)},
        {"%1 * 2*-3", inf, fails(kCalculation)},
        {digits400 + " * 0 + %1", 1.0, fails(kCalculation)},
        {"%1 * %2[1]", inf, fails(kCalculation)}, // and the list is not asked
        {"%1 + %2[1]", 1.0, is(11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaEvaluator evaluator({c.formula, 3, ResultKind::Real, 0.0, AngleUnit::Radians});
        double variables[3] = {c.first, 2.0, 2.0};
        int listAsked = 0;
        for (int k = 1; k <= 3; ++k) {
            ArgumentSource source;
            source.variable = &variables[k - 1];
            if (k == 2)
                source.listItem = [&](double) -> std::optional<ArgumentValue> {
                    ++listAsked;
                    return 10.0;
                };
            evaluator.setArgumentSource(k, std::move(source));
        }
        Recorder recorder(evaluator);
        evaluator.evaluate();
        const bool failed = recorder.failed();
        recorder.expect(c.expect);
        EXPECT_EQ(listAsked, c.formula.find('[') != std::string::npos && !failed ? 1 : 0);
    }
}

TEST(FormulaArguments, ListAndTableSources) {
    FormulaEvaluator evaluator(
        {"%1[1.5] + %1[2.5, 0.5] * 100", 1, ResultKind::Real, 0.0, AngleUnit::Radians});
    std::vector<std::string> asked;
    ArgumentSource source;
    source.listItem = [&](double index) -> std::optional<ArgumentValue> {
        asked.push_back("item " + std::to_string(index));
        return index == 1.5 ? std::optional<ArgumentValue>(std::string("3")) : std::nullopt;
    };
    source.tableCell = [&](std::int32_t row, std::int32_t column) -> std::optional<ArgumentValue> {
        asked.push_back("cell " + std::to_string(row) + "," + std::to_string(column));
        return row == 2 && column == 0 ? std::optional<ArgumentValue>(std::int64_t{4})
                                       : std::nullopt;
    };
    evaluator.setArgumentSource(1, source);
    std::optional<double> value;
    std::optional<int> error;
    evaluator.setResultReceiver([&](double v) { value = v; });
    evaluator.setErrorReceiver([&](int kind) { error = kind; });
    evaluator.evaluate();
    EXPECT_EQ(value, 403.0);
    EXPECT_EQ(asked, (std::vector<std::string>{"item 1.500000", "cell 2,0"})); // indices to even

    struct ItemCase {
        const char* formula;
        int error;
    };
    const ItemCase failures[] = {
        {"%1[2]", kCalculation},       // a missing item
        {"%1[1, 1]", kCalculation},    // an empty cell
        {"%1[1e10, 0]", kCalculation}, // an index beyond 32 bits
        {"%1[1.5", kSyntax},           // a missing "]"
        {"%1[1, 1", kSyntax},
    };
    for (const ItemCase& c : failures) {
        SCOPED_TRACE(c.formula);
        FormulaEvaluator failing({c.formula, 1, ResultKind::Real, 0.0, AngleUnit::Radians});
        failing.setArgumentSource(1, source);
        std::optional<int> kind;
        failing.setErrorReceiver([&](int k) { kind = k; });
        failing.evaluate();
        EXPECT_EQ(kind, c.error);
    }

    // A source of a table alone has no items, and one of a list alone no cells.
    ArgumentSource tableOnly = source;
    tableOnly.listItem = nullptr;
    ArgumentSource listOnly = source;
    listOnly.tableCell = nullptr;
    for (const auto& [formula, only] :
         {std::pair{"%1[1.5]", &tableOnly}, {"%1[2, 0]", &listOnly}}) {
        SCOPED_TRACE(formula);
        FormulaEvaluator failing({formula, 1, ResultKind::Real, 0.0, AngleUnit::Radians});
        failing.setArgumentSource(1, *only);
        std::optional<int> kind;
        failing.setErrorReceiver([&](int k) { kind = k; });
        asked.clear();
        failing.evaluate();
        EXPECT_EQ(kind, kCalculation);
        EXPECT_TRUE(asked.empty());
    }
}

TEST(FormulaArguments, LastResultAcrossFailures) {
    Harness harness("%0 + %1", {std::int64_t{1}}, ResultKind::Real, AngleUnit::Radians, 10.0);
    EXPECT_EQ(harness.evaluator().lastResult(), 10.0); // the default value after building
    EXPECT_EQ(harness.evaluate().value, 11.0);
    EXPECT_EQ(harness.evaluate().value, 12.0);

    harness.answer(1, std::string("1e999"));
    EXPECT_EQ(harness.evaluate().error, kCalculation);
    EXPECT_EQ(harness.evaluator().lastResult(), 12.0); // unchanged by the failure itself
    EXPECT_TRUE(harness.evaluator().lastFailed());

    harness.answer(1, std::int64_t{1});
    EXPECT_EQ(harness.evaluate().value,
              11.0); // the evaluation after a failure starts from the default
    EXPECT_FALSE(harness.evaluator().lastFailed());
    EXPECT_EQ(harness.evaluate().value, 12.0);

    // A failure straight after another also leaves the default in place.
    harness.answer(1, std::string("1e999"));
    harness.evaluate();
    harness.evaluate();
    EXPECT_EQ(harness.evaluator().lastResult(), 10.0);
}

TEST(FormulaArguments, UnconnectedAndThrowingSources) {
    FormulaEvaluator evaluator({"%1 + %2(0)", 2, ResultKind::Real, 0.0, AngleUnit::Radians});
    std::optional<int> error;
    evaluator.setErrorReceiver([&](int kind) { error = kind; });
    evaluator.evaluate(); // an unconnected source answers nothing
    EXPECT_EQ(error, kCalculation);

    evaluator.setArgumentSource(
        2, {[](std::optional<double>) -> ArgumentValue { throw std::runtime_error("x"); }, {}, {}});
    error.reset();
    EXPECT_NO_THROW(evaluator.evaluate());
    EXPECT_EQ(error, kCalculation);
}

TEST(FormulaEvaluator, NestingIsBounded) {
    const auto nested = [](int depth, const std::string& open, const std::string& inner) {
        std::string formula;
        for (int i = 0; i < depth; ++i)
            formula += open;
        formula += inner;
        formula += std::string(static_cast<std::size_t>(depth), ')');
        return formula;
    };
    check({
        {nested(kMaxFormulaNesting, "(", "1").c_str(), is(1)},
        {nested(kMaxFormulaNesting, "abs(", "-1").c_str(), is(1)},
        // Operators of every level waiting at every depth of the calls.
        {nested(kMaxFormulaNesting, "1 < 2^1 and sin(", "0").c_str(), is(0)},
    });
    const std::string tooDeep[] = {
        nested(kMaxFormulaNesting + 1, "(", "1"),
        std::string(100000, '('),
        nested(100000, "sin(", "0"),
        nested(100000, "%1(", "0"),
        nested(100000, "-(", "0"),
        nested(100000, "1 < 2^1 and sin(", "0"),
    };
    for (const std::string& formula : tooDeep) {
        SCOPED_TRACE(formula.substr(0, 12));
        Harness harness(formula);
        EXPECT_EQ(harness.evaluate().error, kSyntax);
    }
    // Long flat formulas are not nesting.
    std::string flat = "0";
    for (int i = 0; i < 100000; ++i)
        flat += "+1";
    Harness harness(flat);
    EXPECT_EQ(harness.evaluate().value, 100000.0);
}

// The fast evaluator and the plain reference evaluator agree to the bit on value, error kind,
// last result and every question asked of a source, in order, over two evaluations: with
// callables answering every kind of value (a list and a table among them) and with variables.
TEST(FormulaReference, FastEvaluatorAgreesWithTheReference) {
    using reference::SourceSetup;
    const std::vector<SourceSetup> kinds = {
        {2.5},
        {std::int64_t{-3}},
        {std::string("0,5")},
        {std::monostate{}},
        {std::string("1e999")},
        {std::string("-12.5.7e2"), false, true},
    };
    std::vector<SourceSetup> variables;
    for (const double v : {2.5, -3.0, 0.0, -0.0, 1e300, -12.5})
        variables.push_back({v, true, v == -12.5});
    const std::vector<SourceSetup> infinite = {{2.5, true},
                                               {std::numeric_limits<double>::infinity(), true}};
    const std::string deep =
        std::string(kMaxFormulaNesting, '(') + "%1" + std::string(kMaxFormulaNesting, ')');
    const std::string tooDeep = "%1 * (" + deep + ")";
    const std::string formulas[] = {
        "(%1 + %2 *%3) * %4 *%5 *%6",
        "%1 + %1 * %2 - %1(3) + %2(%1)",
        "%0 + 1",
        "%0000000000000 + %00001",
        "% 1 (2) + %1 [3]",
        "%6[1] + %6[-2] + %6[2.5, 0.5] + %6[3, 3]",
        "%6[%1, %2] * %6[%2]",
        "%1[1]",
        "%4 + %4(0)",
        "%5 * 1",
        "%2 / %3 * %1",
        "%1 * 2*-%2",
        "1e308 + 1e308 *-%1",
        "%1 and -%2",
        "%1 < -%2 = %3 div -%1",
        "-%1^2 + -2^%2 - (-%1 and %2)",
        "%1 ^ %2 ^ %3",
        "min(%1, %2, %3, %4) + max(%6[4], %1)",
        "sin(%1, %2)",
        "round(%1, %2, %3)",
        "atan(%1)",
        "log(%1, %2) + lg(%1) + ln(-%1)",
        "sqrt(%2) + %1",
        "(%1 / 0 < %2)",
        "(2 ^ (1/0) * %1",
        "%1(1/0",
        "%1 + %2 / 0 + %3",
        "%1 %2",
        "%1 )",
        "(%1",
        "%7 + %1",
        "%1 + $FF + 0xff + 1.5 e 3 - .5 + 5.",
        "% 2 + %02 + %1", // read out of line: an answer that is not finite fails there too
        "%1 \t+ %2\t* (%1)  * 2\t- 1", // blanks that the first look passes no further
        "%2[1 *-1]",                   // the list fails before the stray operator
        ".5e400 + %1",
        "1e400 + %1(1)",
        "%1 + 1e400 > %2",
        "%1 + 2e",
        "%1 + pi * E - PI",
        "%1 + sin(90) * cos(0) + tg(1) + ctg(1) + arcsin(0.5) + arccos(0.5) + arctg(1) + arcctg(1)",
        "ch(%1) + sh(%1) + th(%1) + cth(%1) + arcch(%1) + arcsh(%1) + arcth(0.5) + arccth(2)",
        "exp(%1) + sqr(%2) + abs(%2) + sign(%2) + trunc(%1, 2) + frac(%1) + round(%1)",
        "SIN(%1) + Max(%1, %2) MOD 2 XoR 1",
        "1 < 2 < 3 <= 3 >= 0 > -1",
        "1 <> 2",
        "1 == 1",
        "%1\r\n+ 1",
        "%1 + \xFF",
        "",
        "   ",
        "%1 + 2\x01 junk",
        deep,
        tooDeep,
        "%2 * (" + std::string(kMaxFormulaNesting, '(') + "1" +
            std::string(kMaxFormulaNesting, ')') + ")",
    };
    for (const std::string& formula : formulas) {
        SCOPED_TRACE("formula: \"" + formula + "\"");
        for (const ResultKind kind : {ResultKind::Real, ResultKind::Integer}) {
            const FormulaEvaluator::Settings settings{formula, 6, kind, 1.5, AngleUnit::Degrees};
            for (const std::vector<SourceSetup>& sources : {kinds, variables, infinite}) {
                EXPECT_EQ(reference::fastTranscript(settings, sources, 2),
                          reference::referenceTranscript(settings, sources, 2));
            }
        }
    }
}

} // namespace
} // namespace vertix
