/*
 * Completes the tokens that next() hands off (hexadecimal numbers, exponents and identifiers) and
 * gives the value of the current number token. Each scan sets the token with setToken and then
 * skips the blanks after it, so the cursor again stands on a byte that is not a blank. The
 * caller's scratch string is used only when blanks stand inside a number.
 */
#include "engine/formula_scanner.h"

#include "common/number_text.h"

namespace vertix {

void FormulaScanner::scanHexNumber(std::size_t prefixLength) {
    m_cursor += prefixLength;
    const char* begin = m_cursor;
    while (isHexDigit(*m_cursor))
        ++m_cursor;
    // A prefix with no digit after it ("$" or "0x" alone) gives an empty Invalid token at the byte
    // after the prefix.
    setToken(m_cursor > begin ? TokenKind::HexNumber : TokenKind::Invalid, begin, m_cursor);
    skipBlanks();
}

// At the exponent mark after the digits of a number that starts at begin.
void FormulaScanner::scanExponent(const char* begin) {
    // This is the end of the digits as scanDecimalNumber set them, before the blanks it skipped.
    // Only bytes from here on can be blanks inside the number.
    const char* mantissaEnd = m_token.begin + m_token.length;
    ++m_cursor;
    skipBlanks();
    if (*m_cursor == '+' || *m_cursor == '-')
        ++m_cursor;
    skipBlanks();
    if (!isDecimalDigit(*m_cursor)) {
        setToken(TokenKind::Invalid, begin, m_cursor);
        return;
    }
    while (isDecimalDigit(*m_cursor))
        ++m_cursor;
    setToken(TokenKind::RealNumber, begin, m_cursor);
    // This must come after setToken, which clears hasBlanks. For "1.5 e 3" the loop finds blanks
    // past "1.5" and marks the token.
    for (const char* p = mantissaEnd; p < m_cursor; ++p)
        if (isFormulaBlank(*p))
            m_token.hasBlanks = true;
    skipBlanks();
}

std::string_view FormulaScanner::identifierAhead() const {
    const char* end = m_cursor;
    while (detail::kIdentifierBytes[static_cast<unsigned char>(*end)])
        ++end;
    return {m_cursor, static_cast<std::size_t>(end - m_cursor)};
}

void FormulaScanner::scanIdentifier() {
    const std::string_view name = identifierAhead();
    setToken(TokenKind::Identifier, name.data(), name.data() + name.size());
    m_cursor += name.size();
    skipBlanks();
}

double FormulaScanner::decimalValue(std::string& scratch) const {
    const std::string_view raw = text();
    if (!m_token.hasBlanks)
        return textToNumber(raw);
    scratch.clear();
    for (const char c : raw)
        if (!isFormulaBlank(c))
            scratch.push_back(c);
    return textToNumber(scratch);
}

std::int32_t FormulaScanner::hexValue() const {
    std::uint32_t value = 0;
    for (const char c : text()) {
        const unsigned digit = isDecimalDigit(c) ? unsigned(c - '0')
                               : (c >= 'a')      ? unsigned(c - 'a' + 10)
                                                 : unsigned(c - 'A' + 10);
        value = (value << 4) | digit; // older digits shift out of the 32 bits
    }
    // The cast gives the two's-complement value, so "FFFFFFFF" reads as -1.
    return static_cast<std::int32_t>(value);
}

} // namespace vertix
