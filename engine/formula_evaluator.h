#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vertix {

// What an argument source answers: empty, an integer, a real or a text.
using ArgumentValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Argument source k of "%k". `value` answers a plain "%k" (no parameter) and the call form
// "%k(x)" (parameter x). A source may also hold a list ("%k[i]") or a table ("%k[i, j]"); an
// unset callable means the source holds none. A missing item or cell answers std::nullopt.
struct ArgumentSource {
    std::function<ArgumentValue(std::optional<double> parameter)> value;
    std::function<std::optional<ArgumentValue>(double index)> listItem;
    std::function<std::optional<ArgumentValue>(std::int32_t row, std::int32_t column)> tableCell;
};

enum class ResultKind { Real, Integer };
enum class AngleUnit { Radians, Degrees };

// The formula evaluator: an interpreter that re-scans its formula text on every evaluation.
// Nothing survives from one evaluation to the next but the last result and whether the last
// evaluation failed.
class THIMathParse {
public:
    static constexpr int kSyntaxError = 0;
    static constexpr int kCalculationError = 1;

    struct Settings {
        std::string formula; // Windows-1251
        int argumentCount = 0;
        ResultKind resultKind = ResultKind::Real;
        double defaultValue = 0.0;
        AngleUnit angleUnit = AngleUnit::Radians;
    };

    explicit THIMathParse(Settings settings);

    // k in 1 ... argumentCount; other k are ignored.
    void setArgumentSource(int k, ArgumentSource source);
    void setResultReceiver(std::function<void(double)> receiver);          // real results
    void setIntegerResultReceiver(std::function<void(std::int32_t)> receiver); // integer results
    void setErrorReceiver(std::function<void(int kind)> receiver);

    // Runs one evaluation; exactly one receiver is called before it returns. Never throws.
    void evaluate();

    double lastResult() const { return m_lastResult; }
    bool lastFailed() const { return m_lastFailed; }

private:
    void fail(int kind);
    void deliver(double value);

    Settings m_settings;
    double m_lastResult;
    bool m_lastFailed = false;

    std::string m_text;                    // the formula with the end mark appended
    double m_angleFactor;
    std::vector<ArgumentSource> m_sources; // source k at k - 1
    std::vector<double> m_argumentCache;   // what each source answered in this evaluation
    std::vector<unsigned char> m_isArgumentCached;
    std::string m_numberScratch;           // reused for numbers written with blanks
    std::function<void(double)> m_resultReceiver;
    std::function<void(std::int32_t)> m_integerResultReceiver;
    std::function<void(int)> m_errorReceiver;
};

} // namespace vertix
