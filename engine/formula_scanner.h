#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vertix {

// Every stored formula carries this byte at its end; a formula ends at its first byte of code 1,
// so the scanner never needs the length of the text to stop.
inline constexpr char kFormulaEndMark = '\x01';

enum class TokenKind : std::uint8_t {
    End,
    Identifier,
    IntegerNumber,
    RealNumber,
    HexNumber,
    Delimiter, // "%", "(", ")", ",", "[", "]" and the comparisons "<", "=", ">", "<=", ">="
    Operator,  // "*", "+", "-", "/", "^"
    Invalid,   // a byte that starts no token, or a malformed number
};

struct Token {
    TokenKind kind = TokenKind::Invalid;
    // The token's bytes in the formula: for a hexadecimal number the digits without the prefix;
    // for a decimal number the span from its first digit to its last, blanks included.
    std::size_t begin = 0;
    std::size_t end = 0;
    // A decimal number with blanks before, inside or after its exponent mark ("1.5 e 3"): the
    // blanks are not part of its text.
    bool hasBlanks = false;
};

// Reads the tokens of a formula text one at a time. The text must end with kFormulaEndMark.
// Nothing is copied: a token is a span of the text.
class FormulaScanner {
public:
    explicit FormulaScanner(std::string_view textWithEndMark) : m_text(textWithEndMark) {}

    void next();
    const Token& token() const { return m_token; }
    std::string_view text() const { return m_text.substr(m_token.begin, m_token.end - m_token.begin); }

    bool isDelimiter(char symbol) const {
        return m_token.kind == TokenKind::Delimiter && m_token.end - m_token.begin == 1 &&
               m_text[m_token.begin] == symbol;
    }

    // The value of the current integer or real number token by the text-to-number rule;
    // scratch holds the text without its blanks when it has any (reused, so no allocation
    // once it is large enough).
    double decimalValue(std::string& scratch) const;
    // The current hexadecimal token as a 32-bit two's-complement integer: only the last eight
    // digits count.
    std::int32_t hexValue() const;

private:
    // Bytes past the text read as the end mark, so a text without one still ends.
    char at(std::size_t position) const {
        return position < m_text.size() ? m_text[position] : kFormulaEndMark;
    }
    void skipBlanks();
    void scanHexNumber(std::size_t prefixLength);
    void scanDecimalNumber();
    void scanOperator();
    void scanComparison();
    void scanIdentifier();
    void setToken(TokenKind kind, std::size_t begin, std::size_t end);

    std::string_view m_text;
    std::size_t m_position = 0;
    Token m_token;
};

// Blanks are TAB and space only; a line break starts no token.
constexpr bool isFormulaBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Latin letters, "_" and the bytes 192-255 (the Cyrillic letters of code page 1251).
constexpr bool isIdentifierStart(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || byte >= 192;
}

// Whether an identifier as written names `lowered`: only A-Z are lowered, so Cyrillic names
// compare byte for byte.
bool identifierIs(std::string_view identifier, std::string_view lowered);

} // namespace vertix
