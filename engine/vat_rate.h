#pragma once

#include "common/cp1251.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vertix {

// The VAT rates an estimate can be charged with. 18 % is the rate of the reference book's era and
// the program's default; 20 % applied from 2019 to 2025, and 22 % is the general rate since
// 1 January 2026 (Federal Law of 28.11.2025 No. 425-FZ).
enum class VatRate : std::uint8_t { Percent18, Percent20, Percent22 };

inline constexpr std::array<VatRate, 3> kVatRates{VatRate::Percent18, VatRate::Percent20,
                                                  VatRate::Percent22};

constexpr int vatPercent(VatRate rate) {
    switch (rate) {
    case VatRate::Percent20:
        return 20;
    case VatRate::Percent22:
        return 22;
    case VatRate::Percent18:
        break;
    }
    return 18;
}

// The factor a total is multiplied by, written as the decimal the rate is: 1.18 is the double
// nearest to 1.18, not 1 + 0.18, so totals at 18 % keep every bit they have always had.
constexpr double vatFactor(VatRate rate) {
    switch (rate) {
    case VatRate::Percent20:
        return 1.2;
    case VatRate::Percent22:
        return 1.22;
    case VatRate::Percent18:
        break;
    }
    return 1.18;
}

// "18%", "20%" or "22%": how the label and the amount in words name the rate.
inline std::string vatPercentText(VatRate rate) {
    return std::to_string(vatPercent(rate)) + '%';
}

// The label of the total with VAT: "ИТОГО с НДС 18%".
inline std::string vatTotalLabel(VatRate rate) {
    return std::string("ИТОГО с НДС "_w) + vatPercentText(rate);
}

} // namespace vertix
