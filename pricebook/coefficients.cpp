#include "pricebook/coefficients.h"

#include <limits>

namespace vertix {
namespace {

constexpr long long kHeatPowerSection = 4;
constexpr long long kConsumerSection = 14;

// b is compared as a text, not read as a number: "0" and "" are per object, any other figure
// sorts after "0". Comparing case-insensitively could not change the order against "0", which
// is below every letter, so a plain unsigned byte comparison gives the same answer.
bool sortsAfterZero(std::string_view bText) {
    return bText > std::string_view("0");
}

} // namespace

CoefficientPair lookupCoefficients(const TextTable& table, long long section, long long item) {
    // Any section whose column would not fit a long long lies outside the table anyway.
    if (section < 0 || section >= std::numeric_limits<long long>::max() / 2)
        return {};
    const long long aColumn = 2 * section;
    return {table.cell(aColumn, item), table.cell(aColumn + 1, item)};
}

std::string_view quantityUnitLabel(long long section, std::string_view bText) {
    if (section == kHeatPowerSection)
        return kUnitHeatPower;
    if (section == kConsumerSection)
        return kUnitConsumers;
    return sortsAfterZero(bText) ? kUnitPerSize : kUnitPerObject;
}

std::string_view quantityUnitLabel(const TextTable& table, long long section, long long item) {
    const std::optional<std::string> b = lookupCoefficients(table, section, item).b;
    return quantityUnitLabel(section, b ? std::string_view(*b) : std::string_view{});
}

} // namespace vertix
