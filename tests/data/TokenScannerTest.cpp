/*
 * Checks the two steps from a line of text to numbers: CTokenScanner splits it into tokens, and
 * ConvertToken turns one token into a double.
 */
#include "data/TokenScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(std::string_view text)
{
    CTokenScanner scanner(text);
    std::vector<std::string> out;
    std::string_view token;
    while (scanner.NextToken(token)) out.emplace_back(token);
    return out;
}

struct ScanCase {
    // A std::string, so that a case can go on past a zero byte: the one of length 7 holds c d
    // after it, which must not be scanned.
    std::string text;
    std::vector<std::string> tokens;
};

TEST(TokenScanner, SplitsAtBlanksTabsAndLineFeedsOnly)
{
    const ScanCase cases[] = {
        {"", {}},
        {" \t\n ", {}},
        {"X1 X2 Y", {"X1", "X2", "Y"}},
        {"\t a\n\nb  ", {"a", "b"}},
        // CR and comma are not separators.
        {"1,2 3\r4", {"1,2", "3\r4"}},
        // The text is a zero-terminated string.
        {std::string("a b\0c d", 7), {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
        EXPECT_EQ(CountTokens(c.text), c.tokens.size()) << c.text;
    }
}

struct ConvertCase {
    const char* token;
    double value;
};

TEST(ConvertToken, TakesTheLongestDecimalPrefix)
{
    // An exponent counts only if digits follow it, so 1e and 1e+ both give 1. A token with no
    // digits at its start gives 0 and not an error.
    const ConvertCase cases[] = {
        {"1e5", 100000.0}, {"+.5", 0.5}, {"-3", -3.0}, {"-", 0.0}, {"+", 0.0},
        {".", 0.0}, {"e5", 0.0}, {"1.5e3", 1500.0}, {"2.5.1", 2.5}, {"1e", 1.0},
        {"1e+", 1.0}, {"1E-2", 0.01}, {"5.", 5.0}, {"12abc", 12.0}, {"abc", 0.0},
        {"0.1", 0.1}, {"-.25e-1", -0.025}, {"1e-400", 0.0},
        // Not decimal forms, so only their decimal prefix counts.
        {"0x1A", 0.0}, {"inf", 0.0}, {"nan", 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertToken(c.token), c.value) << c.token;
    // Overflow gives infinity, while 1e-400 above sinks to 0.
    EXPECT_TRUE(std::isinf(ConvertToken("1e999")));
}

} // namespace
