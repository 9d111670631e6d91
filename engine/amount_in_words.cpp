#include "engine/amount_in_words.h"

#include "common/number_text.h"

#include <cstdint>
#include <optional>

namespace vertix {
namespace {

// Every "%1", "%2", "%3" is replaced; a "%" before any other character stays as it is, and the
// inserted texts are not scanned again.
std::string fillTemplate(std::string_view pattern, std::string_view words, std::string_view kopecks,
                         std::string_view roubles) {
    std::string line;
    line.reserve(pattern.size() + words.size() + 2 * kopecks.size() + roubles.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '3') {
            line += next == '1' ? words : next == '2' ? kopecks : roubles;
            ++i;
        } else {
            line += pattern[i];
        }
    }
    return line;
}

} // namespace

AmountInWords::AmountInWords(LineReceiver receiver)
    : m_words({std::string("рубль"_w), std::string("рубля"_w), std::string("рублей"_w),
               Gender::Masculine}),
      m_receiver(std::move(receiver)) {}

void AmountInWords::receiveAmount(double vatTotal) const {
    const std::string line = lineFor(vatTotal);
    if (m_receiver)
        m_receiver(line);
}

std::string AmountInWords::lineFor(double vatTotal) const {
    const std::string text = numberToText(vatTotal);
    const std::size_t point = text.find('.');
    const std::string_view roubles = std::string_view(text).substr(0, point);
    std::string kopecks = point == std::string::npos ? std::string("00") : text.substr(point + 1);
    if (kopecks.size() == 1)
        kopecks += '0';

    // Roubles beyond the 64-bit range have no words rather than wrong ones.
    const std::optional<std::int64_t> count = textToExactInt64(roubles);
    const std::string words = count ? m_words.convert(*count) : std::string();
    return fillTemplate(kLineTemplate, words, kopecks, roubles);
}

} // namespace vertix
