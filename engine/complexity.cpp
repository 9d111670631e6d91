/*
 * Combines a row's complexity coefficients into one factor and turns a coefficient list into its
 * settings text and back. complexityListText and complexityListFromText read each other's output
 * for names without tabs or line breaks, since each value is written in the shortest form that
 * reads back as the same double.
 */
#include "engine/complexity.h"

#include <charconv>
#include <system_error>

namespace vertix {

double combineComplexity(const std::vector<ComplexityCoefficient>& coefficients) {
    double raised = 1.0;
    double lowered = 1.0;
    for (const ComplexityCoefficient& c : coefficients) {
        // A coefficient of exactly 1 falls in neither branch and changes nothing. For {1.2, 1.3,
        // 0.9}, raised becomes 1.5 and lowered 0.9, giving 1.35.
        if (c.value > 1.0)
            raised += c.value - 1.0;
        else if (c.value < 1.0)
            lowered *= c.value;
    }
    return raised * lowered;
}

std::string complexityListText(const std::vector<ComplexityCoefficient>& coefficients) {
    std::string text;
    for (const ComplexityCoefficient& c : coefficients) {
        if (!text.empty())
            text += '\n';
        // A name never holds a tab or a line break: the dialog's fields are single lines.
        text += c.name;
        text += '\t';
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, c.value);
        text.append(digits, written.ptr);
    }
    return text;
}

std::vector<ComplexityCoefficient> complexityListFromText(std::string_view text) {
    std::vector<ComplexityCoefficient> coefficients;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The last tab on the line splits the name from the value; a line without a tab, such as
        // an empty one, is skipped.
        const std::size_t tab = line.rfind('\t');
        if (tab == std::string_view::npos)
            continue;
        ComplexityCoefficient c;
        c.name = std::string(line.substr(0, tab));
        const std::string_view value = line.substr(tab + 1);
        const auto read = std::from_chars(value.data(), value.data() + value.size(), c.value);
        // The whole value must parse, so "1.5x" or an empty value drops the line.
        if (read.ec == std::errc() && read.ptr == value.data() + value.size())
            coefficients.push_back(std::move(c));
    }
    return coefficients;
}

} // namespace vertix
