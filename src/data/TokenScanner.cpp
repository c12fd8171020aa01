#include "data/TokenScanner.h"

#include <array>

#include "platform/NumberText.h"

namespace {

// The characters a value may hold, "0123456789.-+eE", as a table: every
// byte of a data file is looked up.
constexpr std::array<bool, 256> NumericCharacters()
{
    std::array<bool, 256> table{};
    for (char c : std::string_view("0123456789.-+eE")) table[static_cast<unsigned char>(c)] = true;
    return table;
}
constexpr std::array<bool, 256> kNumericCharacters = NumericCharacters();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Wider than IsTokenSeparator: a carriage return does not end a token, but ConvertToken skips it
// at the start.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the longest prefix of `s` that is a decimal number.
size_t DecimalPrefixLength(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // A sign or a point alone is no number, while ".5" and "5." both are.
    if (digits == 0) return 0;
    // The exponent counts only when at least one digit follows it.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // Tried with a second index, so "1e+" falls back to length 1, while "1e+5x" gives 4.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

// Without a zero byte, find returns npos and substr keeps the whole text.
CTokenScanner::CTokenScanner(std::string_view text) : m_text(text.substr(0, text.find('\0')))
{
}

bool CTokenScanner::NextToken(std::string_view& token)
{
    while (m_nPosition < m_text.size() && IsTokenSeparator(m_text[m_nPosition])) ++m_nPosition;
    if (m_nPosition >= m_text.size()) return false;
    const size_t start = m_nPosition;
    while (m_nPosition < m_text.size() && !IsTokenSeparator(m_text[m_nPosition])) ++m_nPosition;
    token = m_text.substr(start, m_nPosition - start);
    return true;
}

size_t CountTokens(std::string_view text)
{
    CTokenScanner scanner(text);
    std::string_view token;
    size_t n = 0;
    while (scanner.NextToken(token)) ++n;
    return n;
}

bool IsNumericToken(std::string_view token)
{
    for (char c : token)
        if (!kNumericCharacters[static_cast<unsigned char>(c)]) return false;
    return true;
}

namespace {

// How far the grammar of a whole number reads `token` (sign, digits with a
// point, an exponent only after a digit), and whether what it read is a
// whole number.
struct NumberScan {
    size_t end = 0;
    bool whole = false;
};

NumberScan ScanNumber(std::string_view token)
{
    size_t i = 0;
    const size_t n = token.size();
    if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && IsDigit(token[i])) ++i, ++digits;
    if (i < n && token[i] == '.') {
        ++i;
        while (i < n && IsDigit(token[i])) ++i, ++digits;
    }
    bool whole = digits > 0;
    if (i < n && whole && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < n && IsDigit(token[i])) ++i, ++exponent;
        whole = exponent > 0;
    }
    return {i, whole};
}

} // namespace

bool IsWholeNumber(std::string_view token)
{
    const NumberScan scan = ScanNumber(token);
    return scan.whole && scan.end == token.size();
}

bool IsWholeNumberStart(std::string_view token)
{
    return ScanNumber(token).end == token.size();
}

bool ParseNumberToken(std::string_view token, double& value)
{
    if (!IsWholeNumber(token)) return false;
    value = 0;
    ParseDouble(token, value);
    return true;
}

std::string QuotedCellText(std::string_view text)
{
    constexpr size_t kShown = 40;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7F ? '?' : char(c);
    }
    if (text.size() > kShown) {
        // Not inside a character of UTF-8: its continuation bytes go too.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        out += "...";
    }
    return out;
}

double ConvertToken(std::string_view token)
{
    size_t start = 0;
    while (start < token.size() && IsSpace(token[start])) ++start;
    token.remove_prefix(start);
    const size_t n = DecimalPrefixLength(token);
    if (n == 0) return 0.0;
    double value = 0;
    ParseDouble(token.substr(0, n), value);
    return value;
}
