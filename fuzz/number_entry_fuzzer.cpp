// The number-field rule. On every text the field accepts as complete, its number is the one
// the text-to-number rule reads from the lowered text, to the bit, and that is the decimal
// value the text shows (within the 1e-13 the step-by-step reading may lose). The one known
// exception is kept out on purpose: blanks between "e" and its sign or digits ("1e -5") are
// accepted by the field, but the text-to-number rule reads the exponent as an integer that
// stops at the blank, so such a text counts as its mantissa alone. An unfinished text is
// complete once a "0" follows, only the empty text is empty, and a field driven through any
// changes always shows either the change or its last valid text, which is itself complete.

#include "common/ascii.h"
#include "common/number_entry.h"
#include "common/number_text.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace vertix;

// Blanks between the exponent mark and what follows it, which the exponent reading stops at.
bool hasBlankAfterExponentMark(std::string_view text) {
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos)
        return false;
    const std::size_t next = text.find_first_not_of(" \t+-", e + 1);
    const std::string_view between = text.substr(e + 1, next - e - 1);
    return between.find_first_of(" \t") != std::string_view::npos;
}

void checkComplete(std::string_view text) {
    const std::optional<double> number = entryNumber(text);
    check(number.has_value());
    const std::string lower = lowerAscii(text);
    check(std::bit_cast<std::uint64_t>(*number) ==
          std::bit_cast<std::uint64_t>(textToNumber(lower)));
    if (hasBlankAfterExponentMark(lower))
        return;
    std::string plain;
    for (const char c : lower)
        if (c != ' ' && c != '\t')
            plain += c;
    const double decimal = std::strtod(plain.c_str(), nullptr);
    const double larger = std::max(std::fabs(decimal), std::fabs(*number));
    if (std::isinf(decimal) || larger < 1e-300)
        return;
    check(std::fabs(decimal - *number) <= 1e-13 * larger);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    NumberEntry field("1");
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view text = bytes.substr(start, end - start);
        start = end + 1;

        const std::string before = field.lastValidText();
        const EntryVerdict verdict = judgeEntry(text);
        check(field.change(text, static_cast<int>(text.size())) == verdict);
        switch (verdict) {
        case EntryVerdict::Complete:
            checkComplete(text);
            check(field.text() == text && field.lastValidText() == text);
            break;
        case EntryVerdict::Unfinished:
            check(!entryNumber(text));
            check(judgeEntry(std::string(text) + "0") == EntryVerdict::Complete);
            check(field.text() == text && field.lastValidText() == before);
            break;
        case EntryVerdict::Empty:
            check(text.empty());
            check(field.text() == "0" && field.lastValidText() == "0");
            break;
        case EntryVerdict::Rejected:
            check(!entryNumber(text));
            check(field.text() == before && field.lastValidText() == before);
            break;
        }
        check(judgeEntry(field.lastValidText()) == EntryVerdict::Complete);
    }
    return 0;
}
