#include "engine/formula_scanner.h"

#include "common/number_text.h"

namespace vertix {

bool identifierIs(std::string_view identifier, std::string_view lowered) {
    if (identifier.size() != lowered.size())
        return false;
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        char c = identifier[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lowered[i])
            return false;
    }
    return true;
}

void FormulaScanner::setToken(TokenKind kind, std::size_t begin, std::size_t end) {
    m_token.kind = kind;
    m_token.begin = begin;
    m_token.end = end;
    m_token.hasBlanks = false;
}

void FormulaScanner::skipBlanks() {
    while (isFormulaBlank(at(m_position)))
        ++m_position;
}

void FormulaScanner::next() {
    skipBlanks();
    const char c = at(m_position);
    switch (c) {
    case kFormulaEndMark:
        // The position stays on the end mark, so reading on keeps giving the end.
        setToken(TokenKind::End, m_position, m_position);
        return;
    case '$':
        scanHexNumber(1);
        return;
    case '%': case '(': case ')': case ',': case '[': case ']':
        setToken(TokenKind::Delimiter, m_position, m_position + 1);
        ++m_position;
        return;
    case '*': case '+': case '-': case '/': case '^':
        scanOperator();
        return;
    case '<': case '=': case '>':
        scanComparison();
        return;
    default:
        break;
    }
    if (c == '0' && at(m_position + 1) == 'x')
        scanHexNumber(2);
    else if (isDecimalDigit(c) || c == '.')
        scanDecimalNumber();
    else if (isIdentifierStart(c))
        scanIdentifier();
    else
        setToken(TokenKind::Invalid, m_position, m_position);
}

void FormulaScanner::scanHexNumber(std::size_t prefixLength) {
    m_position += prefixLength;
    const std::size_t begin = m_position;
    while (isHexDigit(at(m_position)))
        ++m_position;
    setToken(m_position > begin ? TokenKind::HexNumber : TokenKind::Invalid, begin, m_position);
}

void FormulaScanner::scanDecimalNumber() {
    const std::size_t begin = m_position;
    while (isDecimalDigit(at(m_position)))
        ++m_position;
    bool hasPoint = false;
    if (at(m_position) == '.') {
        hasPoint = true;
        ++m_position;
        while (isDecimalDigit(at(m_position)))
            ++m_position;
    }
    if (m_position - begin == 1 && hasPoint) {
        setToken(TokenKind::Invalid, begin, m_position);
        return;
    }
    setToken(hasPoint ? TokenKind::RealNumber : TokenKind::IntegerNumber, begin, m_position);

    // Blanks after the digits belong to the number when an exponent follows them.
    const std::size_t mantissaEnd = m_position;
    skipBlanks();
    const char mark = at(m_position);
    if (mark != 'e' && mark != 'E')
        return;
    ++m_position;
    skipBlanks();
    if (at(m_position) == '+' || at(m_position) == '-')
        ++m_position;
    skipBlanks();
    if (!isDecimalDigit(at(m_position))) {
        setToken(TokenKind::Invalid, begin, m_position);
        return;
    }
    while (isDecimalDigit(at(m_position)))
        ++m_position;
    setToken(TokenKind::RealNumber, begin, m_position);
    for (std::size_t i = mantissaEnd; i < m_position; ++i)
        if (isFormulaBlank(m_text[i]))
            m_token.hasBlanks = true;
}

void FormulaScanner::scanOperator() {
    const std::size_t begin = m_position;
    ++m_position;
    skipBlanks();
    // An operator followed by a sign is never valid ("2*-3", "- -1"); the sign stays unread.
    if (at(m_position) == '+' || at(m_position) == '-')
        setToken(TokenKind::Invalid, m_position, m_position);
    else
        setToken(TokenKind::Operator, begin, begin + 1);
}

void FormulaScanner::scanComparison() {
    const std::size_t begin = m_position;
    const char c = at(m_position);
    ++m_position;
    if ((c == '<' || c == '>') && at(m_position) == '=')
        ++m_position;
    setToken(TokenKind::Delimiter, begin, m_position);
}

void FormulaScanner::scanIdentifier() {
    const std::size_t begin = m_position;
    while (isIdentifierStart(at(m_position)) || isDecimalDigit(at(m_position)))
        ++m_position;
    setToken(TokenKind::Identifier, begin, m_position);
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
    return static_cast<std::int32_t>(value);
}

} // namespace vertix
