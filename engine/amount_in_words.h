#pragma once

#include "common/cp1251.h"
#include "engine/number_in_words.h"
#include "engine/vat_rate.h"

#include <functional>
#include <string>
#include <string_view>

namespace vertix {

// The amount block: turns the total with VAT into the line
// "18% 1234 руб.56 коп.(одна тысяча двести тридцать четыре рубля  56 коп.)" and hands it on.
class AmountInWords {
public:
    using LineReceiver = std::function<void(const std::string& line)>;

    // "%1" the roubles in words, "%2" the kopecks in digits, "%3" the roubles in digits; the
    // line starts with the VAT rate, "18%" unless another rate is set.
    static constexpr std::string_view kLineTemplate = "18% %3 руб.%2 коп.(%1 %2 коп.)"_w;

    explicit AmountInWords(LineReceiver receiver);

    // Input: the total with VAT in roubles, already rounded to 0.01. The line goes to the
    // receiver before this returns.
    void receiveAmount(double vatTotal) const;

    // The line for an amount, without handing it on; empty for an infinite or NaN amount.
    std::string lineFor(double vatTotal) const;

    // The rate the line names; lines made after this call start with it.
    void setVatRate(VatRate rate);

private:
    NumberInWords m_words;
    LineReceiver m_receiver;
    std::string m_template{kLineTemplate};
};

// The system's name of the amount-in-words block.
using TClassMultiElementEx_38D9940 = AmountInWords;

} // namespace vertix
