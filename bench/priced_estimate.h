#pragma once

#include "common/number_text.h"
#include "common/text_table.h"
#include "engine/estimate_table.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vertix::bench {

// An estimate as a loaded file gives it: the five standard columns and `rows` rows numbered from
// 1, each with the same item, quantity and formula texts and a cost that varies from row to row,
// as the costs of real work items do.
inline TextTable pricedEstimate(std::size_t rows, std::string_view item, std::string_view quantity,
                                std::string_view formula) {
    TextTable table(EstimateTable::kSeparator);
    for (const auto& column : EstimateTable::kColumns)
        table.addColumn(std::string(column.title), column.width, Alignment::Left);
    table.reserveRows(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const double cost = roundToStep(static_cast<double>(i % 997) * 1.23457 + 0.5, 0.00001);
        table.addRow({std::to_string(i + 1), std::string(item), std::string(quantity),
                      std::string(formula), numberToText(cost)});
    }
    return table;
}

} // namespace vertix::bench
