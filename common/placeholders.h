#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vertix {

// The pattern with every "%k" (k = 1 ... the number of values, at most 9) replaced by the k-th
// value, unless another digit follows ("%12" stays as it is). A "%" before anything else stays
// too, and the inserted values are not scanned again.
std::string fillPlaceholders(std::string_view pattern,
                             std::initializer_list<std::string_view> values);

} // namespace vertix
