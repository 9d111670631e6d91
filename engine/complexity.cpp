#include "engine/complexity.h"

namespace vertix {

double combineComplexity(const std::vector<ComplexityCoefficient>& coefficients) {
    double raised = 1.0;
    double lowered = 1.0;
    for (const ComplexityCoefficient& c : coefficients) {
        if (c.value > 1.0)
            raised += c.value - 1.0;
        else if (c.value < 1.0)
            lowered *= c.value;
    }
    return raised * lowered;
}

} // namespace vertix
