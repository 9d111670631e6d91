// The number and text rules. Any double written by the number-to-text rule is plain text
// ("-", digits, at most one "." with no trailing zero after it, never an exponent) with at most
// 15 significant digits. Read back by the text-to-number rule, which works step by step in
// doubles and so is not exact everywhere, the text gives the value within 1e-13 of it; a cost
// or total (a multiple of 0.00001 below 10^14) comes back as exactly the same text, which is
// what a saved and reloaded estimate relies on. Any bytes read as numbers never crash, and the
// three integer readings agree wherever their ranges meet. Rounding lands on an integer within
// one half, a tie on the even one.

#include "common/number_text.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

using namespace vertix;

void checkPlainText(const std::string& text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    check(i < text.size());
    int significant = 0;
    bool seenNonZero = false;
    std::size_t point = std::string::npos;
    std::size_t lastNonZero = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            check(point == std::string::npos);
            point = i;
            continue;
        }
        check(c >= '0' && c <= '9');
        if (c != '0') {
            seenNonZero = true;
            lastNonZero = i;
        }
        if (seenNonZero)
            ++significant;
    }
    if (point != std::string::npos) {
        check(point + 1 < text.size());
        check(text.back() != '0');
    }
    // Zeros after the last significant digit of a large whole number are padding.
    const int trailing =
        point == std::string::npos ? static_cast<int>(text.size() - 1 - lastNonZero) : 0;
    check(significant - trailing <= 15);
}

void checkNumber(double value) {
    const std::string text = numberToText(value);
    std::string appended = "x";
    appendNumberText(appended, value);
    check(appended == "x" + text);
    if (!std::isfinite(value))
        return;
    if (value == 0.0) {
        check(text == "0");
        return;
    }
    checkPlainText(text);
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-300 && magnitude <= 1e300)
        check(std::fabs(textToNumber(text) - value) <= 1e-13 * magnitude);
    const double cost = roundToStep(value, 0.00001);
    if (std::fabs(cost) >= 0.00001 && std::fabs(cost) < 1e14) {
        const std::string costText = numberToText(cost);
        check(numberToText(textToNumber(costText)) == costText);
    }
}

void checkRounding(double value) {
    if (!std::isfinite(value))
        return;
    const double rounded = roundHalfEven(value);
    check(rounded == std::floor(rounded));
    const double distance = std::fabs(rounded - value);
    check(distance <= 0.5);
    if (distance == 0.5)
        check(std::fmod(rounded, 2.0) == 0.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        checkNumber(value);
        checkRounding(value);
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkNumber(textToNumber(text));
    const std::int64_t wide = textToInt64(text);
    const std::int32_t narrow = textToInt(text);
    check(narrow == static_cast<std::int32_t>(
                        std::clamp<std::int64_t>(wide, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max())));
    if (const auto exact = textToExactInt64(text))
        check(*exact == wide);
    return 0;
}
