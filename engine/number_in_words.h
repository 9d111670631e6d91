#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vertix {

enum class Gender { Masculine, Feminine, Neuter };

// Russian words for an integer followed by the matching form of a unit noun, for instance
// "двадцать одна тысяча рублей ". The texts are Windows-1251. A group of three digits that is
// zero still contributes its separating space, so "один миллион  рублей " has two spaces.
class NumberInWords {
public:
    struct Settings {
        std::string firstForm;  // after 1, 21, 31 ... (not 11)
        std::string secondForm; // after 2-4, 22-24 ... (not 12-14)
        std::string thirdForm;  // every other count, zero included
        Gender gender = Gender::Masculine;
    };

    explicit NumberInWords(Settings settings) : m_settings(std::move(settings)) {}

    // Any 64-bit value: beyond the billions come trillions, quadrillions and quintillions, so
    // large totals still read correctly.
    std::string convert(std::int64_t n) const;

private:
    Settings m_settings;
};

// The system's name of the number-to-words converter.
using THINumInWords = NumberInWords;

} // namespace vertix
