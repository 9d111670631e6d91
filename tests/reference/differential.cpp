/*
 * Produces the transcripts a test compares to hold the fast FormulaEvaluator to
 * ReferenceEvaluator. Both functions build the same recording sources from the setups and connect
 * them to a fresh evaluator. They then run it `rounds` times and append one outcome line per
 * round. Every question a source is asked goes into the same log before its round's outcome line,
 * so questions and outcomes appear in the order they happened. Doubles are written as the decimal
 * of their 64-bit pattern, so values that print alike but differ in any bit still give different
 * transcripts.
 */
#include "tests/reference/differential.h"

#include "tests/reference/reference_evaluator.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vertix::reference {

namespace {

// For example, 1.0 is written as 4607182418800017408, its IEEE pattern, rather than as a rounded
// decimal.
std::string bits(double value) {
    return std::to_string(std::bit_cast<std::uint64_t>(value));
}

// The sources of one evaluator, writing every question into `log`. The variables live here, so
// the sources must not outlive it.
class RecordingSources {
public:
    // All variables are filled before any source is connected, and reserve fixes the buffer, so
    // the pointers connect() takes into m_variables stay valid. An answer that is not a double
    // gives a variable of 0.0.
    RecordingSources(const std::vector<SourceSetup>& setups, std::string& log) : m_log(log) {
        m_variables.reserve(setups.size());
        for (const SourceSetup& setup : setups) {
            const double* real = std::get_if<double>(&setup.answer);
            m_variables.push_back(real ? *real : 0.0);
        }
        for (std::size_t index = 0; index < setups.size(); ++index)
            m_sources.push_back(connect(setups[index], index));
    }
    // Copying is refused because the connected sources hold a pointer into this object's
    // m_variables and a reference to the log.
    RecordingSources(const RecordingSources&) = delete;

    // Connects source k to argument k of `evaluator`, for every k.
    template <typename Evaluator> void connectTo(Evaluator& evaluator) const {
        // Argument numbers start at 1, so index 0 becomes argument 1.
        for (std::size_t index = 0; index < m_sources.size(); ++index)
            evaluator.setArgumentSource(static_cast<int>(index) + 1, m_sources[index]);
    }

private:
    ArgumentSource connect(const SourceSetup& setup, std::size_t index) {
        const std::string k = std::to_string(index + 1);
        std::string& log = m_log;
        ArgumentSource source;
        // A variable source is read through the pointer and logs nothing; only the value callback
        // writes an "ask" line. That callback holds the log by reference and the number and answer
        // by copy, so it can run after connect() returns.
        if (setup.variable)
            source.variable = &m_variables[index];
        else
            source.value = [&log, k, answer = setup.answer](std::optional<double> parameter) {
                // A call with a parameter logs its bits, e.g. "ask 2(4607182418800017408)" for
                // %2(1); a plain read logs "ask 2".
                log += "ask " + k + (parameter ? "(" + bits(*parameter) + ")" : "") + "\n";
                return answer;
            };
        if (setup.listAndTable) {
            // The fixed list gives nothing at index 1, the text "0,5" at any negative index, and
            // twice the index otherwise. This gives the evaluators an empty item, a text to
            // convert and a number.
            source.listItem = [&log, k](double index) -> std::optional<ArgumentValue> {
                log += "item " + k + "[" + bits(index) + "]\n";
                if (index == 1.0)
                    return std::nullopt;
                return index < 0.0 ? ArgumentValue(std::string("0,5")) : ArgumentValue(index * 2.0);
            };
            source.tableCell = [&log, k](std::int32_t row,
                                         std::int32_t column) -> std::optional<ArgumentValue> {
                log +=
                    "cell " + k + "[" + std::to_string(row) + "," + std::to_string(column) + "]\n";
                // The table gives an empty value on its diagonal and row * 1000 + column
                // elsewhere; for example, cell [2,3] is 2003. The 64-bit product cannot overflow
                // for any 32-bit row.
                if (row == column)
                    return ArgumentValue();
                return ArgumentValue(std::int64_t{row} * 1000 + column);
            };
        }
        return source;
    }

    std::string& m_log;
    std::vector<double> m_variables;
    std::vector<ArgumentSource> m_sources;
};

// Each of value, integer and error appears only when set. The last result and the failed flag
// follow, so one line records everything observable after a round.
void writeOutcome(std::string& log, const ReferenceEvaluator::Outcome& outcome, double last,
                  bool failed) {
    if (outcome.value)
        log += "value " + bits(*outcome.value);
    if (outcome.integer)
        log += "integer " + std::to_string(*outcome.integer);
    if (outcome.error)
        log += "error " + std::to_string(*outcome.error);
    log += "; last " + bits(last) + (failed ? " failed\n" : "\n");
}

} // namespace

std::string fastTranscript(const FormulaEvaluator::Settings& settings,
                           const std::vector<SourceSetup>& setups, int rounds) {
    std::string log;
    RecordingSources sources(setups, log);
    FormulaEvaluator evaluator(settings);
    sources.connectTo(evaluator);
    ReferenceEvaluator::Outcome outcome;
    // The fast evaluator reports through receivers rather than a return value, so each receiver
    // fills one field of the Outcome that ReferenceEvaluator::evaluate returns.
    evaluator.setResultReceiver([&outcome](double v) { outcome.value = v; });
    evaluator.setIntegerResultReceiver([&outcome](std::int32_t v) { outcome.integer = v; });
    evaluator.setErrorReceiver([&outcome](int kind) { outcome.error = kind; });
    for (int round = 0; round < rounds; ++round) {
        // Resetting before each round stops a receiver that fired in an earlier round from showing
        // up in this round's line.
        outcome = {};
        evaluator.evaluate();
        writeOutcome(log, outcome, evaluator.lastResult(), evaluator.lastFailed());
    }
    return log;
}

std::string referenceTranscript(const FormulaEvaluator::Settings& settings,
                                const std::vector<SourceSetup>& setups, int rounds) {
    std::string log;
    RecordingSources sources(setups, log);
    ReferenceEvaluator evaluator(settings);
    sources.connectTo(evaluator);
    for (int round = 0; round < rounds; ++round) {
        // The same setups and round count give the reference the same sources. Equal transcripts
        // therefore mean equal outcomes and equal questions asked in equal order.
        const ReferenceEvaluator::Outcome outcome = evaluator.evaluate();
        writeOutcome(log, outcome, evaluator.lastResult(), evaluator.lastFailed());
    }
    return log;
}

} // namespace vertix::reference
