#pragma once

#include "documents/estimate_sheet.h"
#include "engine/estimator.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vertix {

// The factors and the published totals of an estimate, beside its sheet: what a spreadsheet of
// the estimate needs to recompute the totals and to show the program's values before it does.
struct WorkbookFigures {
    double stageCoefficient = 0.5; // 0.5, 1 or 1.25
    std::string stageCode;         // "(П)", "(Р)", "(РП)"
    int vatPercent = 18;
    double vatFactor = 1.18;
    // Roubles, as published; 0 before the first publication.
    double total = 0;
    double stageTotal = 0;
    double vatTotal = 0;
};

WorkbookFigures workbookFigures(const Estimator& estimator);

// The figures of one estimate row read back from its formula line "с=(a+bхx)хIхnxK": no value
// for a line that is not in that form.
struct RowFigures {
    double a = 0, b = 0, quantity = 0, index = 0, multiplier = 0, contract = 0;
};
std::optional<RowFigures> rowFigures(std::string_view formulaLine);

// Writes the estimate as an Excel workbook (.xlsx): the requisites, one row per estimate row with
// its justification, a, b, quantity, index and contract coefficients as numbers and its cost as
// a formula rounded as the program rounds costs (ROUND(..., 5)), then the totals as formulas over
// the costs (ROUND(..., 2) in roubles). Each formula carries the program's value as its cached
// result unless `cachedValues` is false (then 0, so that only a recalculation shows a value).
// The file is written beside the target and renamed when complete. The error text on failure.
std::optional<std::string> writeEstimateWorkbook(const std::filesystem::path& file,
                                                 const EstimateSheet& sheet,
                                                 const WorkbookFigures& figures,
                                                 bool cachedValues = true);

} // namespace vertix
