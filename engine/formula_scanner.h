#pragma once

#include "engine/formula_operators.h"

#include <array>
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
    // A decimal number with blanks before, inside or after its exponent mark ("1.5 e 3"): the
    // blanks are not part of its text.
    bool hasBlanks = false;
    // The token's bytes in the formula: for a hexadecimal number the digits without the prefix;
    // for a decimal number the span from its first digit to its last, blanks included. An end
    // or invalid token is empty and points where it stands.
    const char* begin = nullptr;
    std::size_t length = 0;
};

// Blanks are TAB and space only; a line break starts no token.
constexpr bool isFormulaBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Latin letters, "_" and the bytes 192-255 (the Cyrillic letters of code page 1251; not "ё").
constexpr bool isIdentifierStart(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || byte >= 192;
}

namespace detail {

// What a byte can start: one table lookup instead of a chain of comparisons (functions: the
// loop's out-of-line operands are told apart by it too).
enum class ByteClass : std::uint8_t {
    Other,
    End,
    Hex,
    Delimiter,
    Operator,
    Comparison,
    Zero,
    Digit,
    Letter
};

constexpr std::array<ByteClass, 256> byteClasses() {
    std::array<ByteClass, 256> classes{};
    for (std::size_t b = 0; b < classes.size(); ++b) {
        const char c = static_cast<char>(b);
        ByteClass& k = classes[b];
        if (c == kFormulaEndMark)
            k = ByteClass::End;
        else if (c == '$')
            k = ByteClass::Hex;
        else if (c == '%' || c == '(' || c == ')' || c == ',' || c == '[' || c == ']')
            k = ByteClass::Delimiter;
        else if (isArithmeticSymbol(c))
            k = ByteClass::Operator;
        else if (startsComparison(c))
            k = ByteClass::Comparison;
        else if (c == '0')
            k = ByteClass::Zero;
        else if (isDecimalDigit(c) || c == '.')
            k = ByteClass::Digit;
        else if (isIdentifierStart(c))
            k = ByteClass::Letter;
    }
    return classes;
}
inline constexpr std::array<ByteClass, 256> kByteClasses = byteClasses();

// The bytes an identifier is made of: its first byte, and digits after it.
constexpr std::array<bool, 256> identifierBytes() {
    std::array<bool, 256> bytes{};
    for (std::size_t b = 0; b < bytes.size(); ++b)
        bytes[b] = isIdentifierStart(static_cast<char>(b)) || isDecimalDigit(static_cast<char>(b));
    return bytes;
}
inline constexpr std::array<bool, 256> kIdentifierBytes = identifierBytes();

// The bytes that, after the digits of an integer, may make it something else: a point, an
// exponent mark (also after blanks) or the "x" of "0x".
constexpr std::array<bool, 256> mayFollowIntegerDigits() {
    std::array<bool, 256> may{};
    for (const char c : {' ', '\t', '.', 'e', 'E', 'x'})
        may[static_cast<unsigned char>(c)] = true;
    return may;
}
inline constexpr std::array<bool, 256> kMayFollowIntegerDigits = mayFollowIntegerDigits();

// The bytes that, after the digit of "%k" (and any blanks after it), end a plain reference
// for certain: neither more of its number nor the start of a call or list form.
constexpr std::array<bool, 256> endsPlainReference() {
    std::array<bool, 256> ends{};
    for (std::size_t b = 0; b < ends.size(); ++b) {
        const char c = static_cast<char>(b);
        ends[b] = !isDecimalDigit(c) && !kMayFollowIntegerDigits[b] && c != '(' && c != '[';
    }
    return ends;
}
inline constexpr std::array<bool, 256> kEndsPlainReference = endsPlainReference();

} // namespace detail

// Reads the tokens of a formula text one at a time. Nothing is copied: a token is a span of the
// text. No read checks the length: every loop stops at the end mark, which no token class
// contains. Between tokens the cursor stands on a byte that is not a blank: every token passes
// the blanks after it. The parser reads the common bytes itself and hands the rest here.
class FormulaScanner {
public:
    // The text must end with kFormulaEndMark; a text without one reads as empty.
    explicit FormulaScanner(std::string_view textWithEndMark)
        : m_cursor(!textWithEndMark.empty() && textWithEndMark.back() == kFormulaEndMark
                       ? textWithEndMark.data()
                       : &kEndOnly) {
        skipBlanks();
    }

    // Reads on from `position`, a byte of a text that ends with kFormulaEndMark: a parser that
    // walks the common bytes itself hands the rest of a token to a scanner this way.
    static FormulaScanner resumingAt(const char* position) { return FormulaScanner(position); }
    // Where the next token starts.
    const char* position() const { return m_cursor; }

    void next();
    const Token& token() const { return m_token; }
    std::string_view text() const { return {m_token.begin, m_token.length}; }

    // The identifier that starts at the next byte, left unread.
    std::string_view identifierAhead() const;

    // The value of the current integer or real number token by the text-to-number rule;
    // scratch holds the text without its blanks when it has any (reused, so no allocation
    // once it is large enough).
    double decimalValue(std::string& scratch) const;
    // The current hexadecimal token as a 32-bit two's-complement integer: only the last eight
    // digits count.
    std::int32_t hexValue() const;

private:
    static constexpr char kEndOnly = kFormulaEndMark;

    explicit FormulaScanner(const char* position) : m_cursor(position) { skipBlanks(); }

    // Through a local pointer: a char read may alias the member, which would make the compiler
    // store the member on every step. No formula of the benchmark suite reads its numbers here;
    // the loop reads them itself, and only exponents and hexadecimal numbers come here.
    [[gnu::always_inline]] void skipBlanks() {
        const char* p = m_cursor;
        while (isFormulaBlank(*p))
            ++p;
        m_cursor = p;
    }
    void setToken(TokenKind kind, const char* begin, const char* end) {
        m_token.kind = kind;
        m_token.hasBlanks = false;
        m_token.begin = begin;
        m_token.length = static_cast<std::size_t>(end - begin);
    }
    void scanHexNumber(std::size_t prefixLength);
    void scanDecimalNumber();
    void scanExponent(const char* begin);
    void scanOperator();
    void scanComparison();
    void scanIdentifier();

    const char* m_cursor;
    Token m_token;
};

inline void FormulaScanner::next() {
    using detail::ByteClass;
    const char* begin = m_cursor;
    switch (detail::kByteClasses[static_cast<unsigned char>(*begin)]) {
    case ByteClass::End:
        // The cursor stays on the end mark, so reading on keeps giving the end.
        setToken(TokenKind::End, begin, begin);
        return;
    case ByteClass::Hex:
        scanHexNumber(1);
        return;
    case ByteClass::Delimiter:
        setToken(TokenKind::Delimiter, begin, ++m_cursor);
        skipBlanks();
        return;
    case ByteClass::Operator:
        scanOperator();
        return;
    case ByteClass::Comparison:
        scanComparison();
        return;
    case ByteClass::Zero:
        if (begin[1] == 'x') {
            scanHexNumber(2);
            return;
        }
        scanDecimalNumber();
        return;
    case ByteClass::Digit:
        scanDecimalNumber();
        return;
    case ByteClass::Letter:
        scanIdentifier();
        return;
    case ByteClass::Other:
        break;
    }
    setToken(TokenKind::Invalid, begin, begin);
}

inline void FormulaScanner::scanDecimalNumber() {
    const char* begin = m_cursor;
    const char* p = m_cursor;
    while (isDecimalDigit(*p))
        ++p;
    bool hasPoint = false;
    if (*p == '.') {
        hasPoint = true;
        ++p;
        while (isDecimalDigit(*p))
            ++p;
    }
    m_cursor = p;
    if (p - begin == 1 && hasPoint) {
        setToken(TokenKind::Invalid, begin, p);
        return;
    }
    setToken(hasPoint ? TokenKind::RealNumber : TokenKind::IntegerNumber, begin, p);
    // Blanks after the digits belong to the number when an exponent follows them.
    skipBlanks();
    if (*m_cursor == 'e' || *m_cursor == 'E')
        scanExponent(begin);
}

inline void FormulaScanner::scanOperator() {
    const char* begin = m_cursor;
    ++m_cursor;
    skipBlanks();
    // An operator followed by a sign is never valid ("2*-3", "- -1"); the sign stays unread.
    if (isSign(*m_cursor))
        setToken(TokenKind::Invalid, m_cursor, m_cursor);
    else
        setToken(TokenKind::Operator, begin, begin + 1);
}

inline void FormulaScanner::scanComparison() {
    const char* begin = m_cursor;
    ++m_cursor;
    // "<=" and ">=", but no "<>" and no "==".
    if (isComparisonSymbol({begin, 2}))
        ++m_cursor;
    setToken(TokenKind::Delimiter, begin, m_cursor);
    skipBlanks();
}

} // namespace vertix
