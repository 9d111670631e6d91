#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace vertix::bench {

// The estimate sizes of every growth table: rows in the table.
inline constexpr std::array<std::int64_t, 4> kGrowthSizes{1000, 10000, 100000, 1000000};

// The least of the repetitions besides their mean and median: on a shared machine the others
// carry whatever else ran at the time.
inline double least(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

} // namespace vertix::bench
