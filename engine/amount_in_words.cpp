#include "engine/amount_in_words.h"

#include "common/number_text.h"
#include "common/placeholders.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace vertix {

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
    // No amount has no line: "inf" roubles with the words for zero would be a wrong amount.
    if (!std::isfinite(vatTotal))
        return std::string();
    const std::string text = numberToText(vatTotal);
    const std::size_t point = text.find('.');
    const std::string_view roubles = std::string_view(text).substr(0, point);
    std::string kopecks = point == std::string::npos ? std::string("00") : text.substr(point + 1);
    if (kopecks.size() == 1)
        kopecks += '0';

    // Roubles beyond the 64-bit range have no words rather than wrong ones.
    const std::optional<std::int64_t> count = textToExactInt64(roubles);
    const std::string words = count ? m_words.convert(*count) : std::string();
    return fillPlaceholders(m_template, {words, kopecks, roubles});
}

void AmountInWords::setVatRate(VatRate rate) {
    m_template = vatPercentText(rate) + std::string(kLineTemplate.substr(kLineTemplate.find(' ')));
}

} // namespace vertix
