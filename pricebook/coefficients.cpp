#include "pricebook/coefficients.h"

#include <limits>

namespace vertix {
namespace {

constexpr long long kHeatPowerSection = 4;
constexpr long long kConsumerSection = 14;

} // namespace

bool isCoefficientPresent(std::string_view bText) {
    // The rule compares after mapping a-z to A-Z, but "0" lies below every letter, so the
    // mapping cannot change the order against it: a plain unsigned byte comparison suffices.
    return bText > std::string_view("0");
}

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
    return isCoefficientPresent(bText) ? kUnitPerSize : kUnitPerObject;
}

std::string_view quantityUnitLabel(const TextTable& table, long long section, long long item) {
    const std::optional<std::string> b = lookupCoefficients(table, section, item).b;
    return quantityUnitLabel(section, b ? std::string_view(*b) : std::string_view{});
}

} // namespace vertix
