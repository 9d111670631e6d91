#pragma once

#include <cstdlib>

// A property every input must keep: when it fails the target aborts, and libFuzzer keeps the
// input that made it fail.
inline void check(bool holds) {
    if (!holds)
        std::abort();
}
