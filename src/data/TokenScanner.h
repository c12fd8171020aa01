// Text scanning shared by the data-file readers and writers: tokens are runs
// of characters between blanks, tabs and line feeds, and a token converts to
// a number by its longest decimal prefix.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Tokens longer than this are refused by the readers.
constexpr size_t kMaxTokenLength = 79;

constexpr bool IsTokenSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Walks the tokens of a zero-terminated string: the text counts up to its
// first zero byte, if it has one.
class CTokenScanner {
public:
    explicit CTokenScanner(std::string_view text);

    // The next token, skipping leading separators; false when the text
    // holds no further token.
    bool NextToken(std::string_view& token);

private:
    std::string_view m_text;
    size_t m_nPosition = 0;
};

// The number of tokens in `text`; 0 for an empty text.
size_t CountTokens(std::string_view text);

// Whether every character of `token` is one a value may hold:
// "0123456789.-+eE". An empty token passes.
bool IsNumericToken(std::string_view token);

// Whether `token` is one whole number as the data files write it: an
// optional sign, digits with an optional decimal point (at least one digit),
// then optionally an exponent letter e or E, an optional sign and at least
// one digit. "1.2.3", "1e", "-", "." and "2024-01-15" are not.
bool IsWholeNumber(std::string_view token);
// Whether typing more characters after `token` can make it a whole number:
// "-", ".", "1e" and "1e-" can, "e5", "1.2." and "1e5." cannot. An empty
// token can.
bool IsWholeNumberStart(std::string_view token);
// The correctly rounded double of a token that IsWholeNumber; false for any
// other token. A magnitude past the doubles reads as infinite.
bool ParseNumberToken(std::string_view token, double& value);
// A cell's text as a message quotes it: control characters as '?', and
// cut after 40 characters with "...".
std::string QuotedCellText(std::string_view text);

// The standard decimal conversion of the longest valid prefix (optional
// sign, digits with an optional decimal point, an optional exponent); 0 when
// there is none. Leading white space is skipped. Independent of the locale.
double ConvertToken(std::string_view token);
