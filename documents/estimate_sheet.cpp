/*
 * Builds the EstimateSheet that typesetting reads, taking a copy of the table rows and the shared
 * totals once. Amounts come from shared values whatever their stored kind, are rounded to kopecks
 * and get their whole part grouped by three digits with kGroupSpace. The roubles of the
 * amount-in-words line are grouped the same way. The estimator overload only gathers the table,
 * shared values and words line and passes them to the table-based one.
 */
#include "documents/estimate_sheet.h"

#include "common/number_text.h"
#include "engine/estimate_table.h"

#include <variant>

namespace vertix {

namespace {

// A shared value may hold a double, a whole number or a text; the text goes through textToNumber,
// and any other alternative reads as 0.
double amountOf(const SharedValues& shared, std::string_view name) {
    const SharedValue& value = shared.get(name);
    if (const double* number = std::get_if<double>(&value))
        return *number;
    if (const std::int64_t* whole = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*whole);
    if (const std::string* text = std::get_if<std::string>(&value))
        return textToNumber(*text);
    return 0.0;
}

} // namespace

std::string groupedAmount(double roubles) {
    // The totals are rounded to 0.01 already; the number-to-text rule gives their digits as the
    // results panel shows them, and only the decimals are padded here.
    std::string text = numberToText(roundToStep(roubles, 0.01));
    // The sign comes off so that grouping counts digits only; it goes back in front of the grouped
    // digits.
    const bool negative = text.starts_with('-');
    if (negative)
        text.erase(0, 1);
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    // With 1180, numberToText gives "1180", so point is 4, "." is added, then "00": "1180.00".
    while (text.size() - point - 1 < 2)
        text += '0';
    std::string grouped = negative ? "-" : "";
    for (std::size_t i = 0; i < point; ++i) {
        // A space goes before each digit whose distance from the point is a multiple of three:
        // with point 4 it falls at i = 1, giving "1 180".
        if (i != 0 && (point - i) % 3 == 0)
            grouped += kGroupSpace;
        grouped += text[i];
    }
    // Copies everything from the point on, that is the decimals.
    grouped.append(text, point);
    return grouped;
}

std::string groupedWordsLine(std::string_view line) {
    // The roubles are the first run of digits after the rate's "% ".
    const std::size_t rate = line.find("% ");
    if (rate == std::string_view::npos)
        return std::string(line);
    const std::size_t start = rate + 2;
    std::size_t end = start;
    // With no digit after "% ", end stays at start and the line comes back unchanged.
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
        ++end;
    std::string grouped(line.substr(0, start));
    for (std::size_t i = start; i < end; ++i) {
        // For "1318059", end - start is 7, so spaces fall where 6 and 3 digits remain: "1 318
        // 059".
        if (i != start && (end - i) % 3 == 0)
            grouped += kGroupSpace;
        grouped += line[i];
    }
    grouped.append(line.substr(end));
    return grouped;
}

EstimateSheet estimateSheet(const TextTable& rows, const SharedValues& shared,
                            std::string amountInWords, std::string_view bookName) {
    EstimateSheet sheet;
    sheet.bookName = bookName;
    sheet.rows = rows;
    sheet.total = groupedAmount(amountOf(shared, kTotalName));
    sheet.stageTotal = groupedAmount(amountOf(shared, kStageTotalName));
    // A missing stage text leaves the code empty.
    sheet.stageCode = shared.text(kStageTextName).value_or(std::string());
    sheet.amountInWords = std::move(amountInWords);
    return sheet;
}

std::string referenceBookTitle(std::string_view shortName) {
    constexpr std::string_view kTitleBeforeBook =
        "«СПРАВОЧНИКА БАЗОВЫХ ЦЕН НА ПРОЕКТНЫЕ РАБОТЫ ДЛЯ СТРОИТЕЛЬСТВА». "_w;
    return std::string(kTitleBeforeBook) + std::string(shortName);
}

EstimateSheet estimateSheet(const Estimator& estimator, std::string_view bookName) {
    return estimateSheet(estimator.table().table(), estimator.sharedValues(),
                         estimator.amountInWords(), bookName);
}

} // namespace vertix
