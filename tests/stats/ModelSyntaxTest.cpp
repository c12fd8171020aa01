#include "stats/ModelSyntax.h"

#include <gtest/gtest.h>

#include "platform/Strings.h"

namespace {

// Columns: Y 0, X 1, Temp 2, Press 3, "log(Z)" 4 (a name that looks like a term).
const std::vector<std::string> kNames = {"Y", "X", "Temp", "Press", "log(Z)"};

struct SlotCodes {
    int16_t variable;
    int16_t transform;  // as stored: none is -2
};

struct GoodCase {
    const char* text;
    std::vector<SlotCodes> slots;  // slot 0, 1, 2, ...
};

const GoodCase kGoodCases[] = {
    {"Y ~ X", {{0, -2}, {-1, -2}, {1, -2}}},
    {"  sqrt(Y)~X", {{0, 1}, {-1, -2}, {1, -2}}},
    {"log(Y) ~ log(X) + X", {{0, 2}, {-1, -2}, {1, 2}, {1, -2}}},
    {"1/Y ~ 1/X + 1/X^2 + e^-X", {{0, 3}, {-1, -2}, {1, 3}, {1, 4}, {1, 7}}},
    {"Y ~ Y*X + Y/X", {{0, -2}, {-1, -2}, {1, 5}, {1, 6}}},
    {"Y ~ X^2 + X^6 + sqrt(Temp)", {{0, -2}, {-1, -2}, {1, 102}, {1, 106}, {2, 1}}},
    // The cross product of the plain terms in slots 3 and 4: 100 + 10*2 + 3.
    {"Y ~ X^2 + Temp + Press + Temp*Press", {{0, -2}, {-1, -2}, {1, 102}, {2, -2}, {3, -2}, {123, -2}}},
    // Order of the factors does not matter; the code names the lower slot first.
    {"Y ~ Temp + Press + Press*Temp", {{0, -2}, {-1, -2}, {2, -2}, {3, -2}, {112, -2}}},
    // A column whose name looks like a term is that column.
    {"Y ~ log(Z)", {{0, -2}, {-1, -2}, {4, -2}}},
    // No terms: parsed, and refused later as incomplete.
    {"Y ~", {{0, -2}, {-1, -2}}},
    // Duplicates are the form's business too.
    {"Y ~ X + X", {{0, -2}, {-1, -2}, {1, -2}, {1, -2}}},
};

TEST(ModelSyntax, BuildsTheSlotsOfTheBuildEquationForm)
{
    for (const auto& c : kGoodCases) {
        const ModelSyntaxResult r = ParseModelSyntax(c.text, kNames);
        ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
        EXPECT_EQ(r.model.slotCount, int(c.slots.size())) << c.text;
        for (size_t s = 0; s < c.slots.size(); ++s) {
            EXPECT_EQ(r.model.variable[s], c.slots[s].variable) << c.text << " slot " << s;
            EXPECT_EQ(r.model.transform[s], c.slots[s].transform) << c.text << " slot " << s;
        }
    }
}

// Each model written back in the syntax, normalized ("Press*Temp" names the
// lower slot first), and read again as the same slots.
TEST(ModelSyntax, WritesAModelBackInTheSyntax)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  sqrt(Y)~X", "sqrt(Y) ~ X"},
        {"log(Y) ~ log(X) + X", "log(Y) ~ log(X) + X"},
        {"1/Y ~ 1/X + 1/X^2 + e^-X", "1/Y ~ 1/X + 1/X^2 + e^-X"},
        {"Y ~ Y*X + Y/X", "Y ~ Y*X + Y/X"},
        {"Y ~ X^2 + X^6 + sqrt(Temp)", "Y ~ X^2 + X^6 + sqrt(Temp)"},
        {"Y ~ Temp + Press + Press*Temp", "Y ~ Temp + Press + Temp*Press"},
        {"Y ~", "Y ~"},
    };
    for (const auto& [text, written] : cases) {
        const ModelSyntaxResult r = ParseModelSyntax(text, kNames);
        ASSERT_TRUE(r.ok) << text;
        EXPECT_EQ(FormatModelSyntax(r.model, kNames), written);
        const ModelSyntaxResult again = ParseModelSyntax(written, kNames);
        ASSERT_TRUE(again.ok) << written;
        for (int s = 0; s < kModelSlots; ++s) {
            EXPECT_EQ(again.model.variable[s], r.model.variable[s]) << written << " slot " << s;
            EXPECT_EQ(again.model.transform[s], r.model.transform[s]) << written << " slot " << s;
        }
    }
}

struct BadCase {
    const char* text;
    const char* error;
};

const BadCase kBadCases[] = {
    {"Y X", "a model reads 'LHS ~ TERM + TERM ...'"},
    {"Y ~ X ~ Temp", "a model reads 'LHS ~ TERM + TERM ...'"},
    {" ~ X", "the dependent variable is missing before '~'"},
    {"W ~ X", "term 'W': no column named 'W'"},
    {"exp(Y) ~ X", "term 'exp(Y)': no column named 'exp(Y)'"},
    {"Y ~ cube(X)", "term 'cube(X)': no column named 'cube(X)'"},
    {"Y ~ X + ", "an empty term (two '+' in a row, or one at an end)"},
    {"Y ~ X ++ Temp", "an empty term (two '+' in a row, or one at an end)"},
    {"Y ~ X^7", "term 'X^7': no column named 'X^7'"},
    {"Y ~ log(W)", "term 'log(W)': no column named 'W'"},
    {"Y ~ Y", "term 'Y': the dependent variable cannot be a term"},
    {"Y ~ X + log(Y)", "term 'log(Y)': the dependent variable cannot be a term"},
    {"Y ~ Temp/X", "term 'Temp/X': only the dependent variable may stand before '/' (Y/X), or 1 (1/X)"},
    {"Y ~ X + Temp*Press", "term 'Temp*Press': 'Temp' is not a plain term of the model (a cross product multiplies two of them)"},
    {"Y ~ log(X) + Temp + X*Temp", "term 'X*Temp': 'X' is not a plain term of the model (a cross product multiplies two of them)"},
    {"Y ~ X + X*X", "term 'X*X': a cross product needs two different columns"},
    // A factor missing before '*' must not drop the term and its followers.
    {"Y ~ *X + Temp", "term '*X': a cross product needs a column on each side of '*'"},
    {"Y ~ * + Temp + Press + Temp*Press", "term '*': a cross product needs a column on each side of '*'"},
    {"Y ~ X + Temp*", "term 'Temp*': a cross product needs a column on each side of '*'"},
    {"Y ~ X + Temp + Press + X^2 + X^3 + X^4 + X^5 + X^6 + sqrt(X) + log(X)",
     "more than nine terms (the equation has slots x1 to x9)"},
};

// Names with blanks and operators, as spreadsheets and R write them, in
// backquotes or, where nothing in them is read as syntax, as they are.
TEST(ModelSyntax, ReadsNamesInBackquotesAndWritesThemSo)
{
    const std::vector<std::string> names = {"Temp (C)", "y", "a+b", "T\xC2\xB0"};
    const std::pair<const char*, const char*> cases[] = {
        {"y ~ `Temp (C)`", "y ~ `Temp (C)`"},
        {"y ~ Temp (C)", "y ~ `Temp (C)`"},
        {"y ~ `a+b` + log(`Temp (C)`)", "y ~ `a+b` + log(`Temp (C)`)"},
        {"y ~ `Temp (C)`^2 + `a+b` + `Temp (C)` + `a+b`*`Temp (C)`",
         "y ~ `Temp (C)`^2 + `a+b` + `Temp (C)` + `a+b`*`Temp (C)`"},
        {"log(y) ~ T\xC2\xB0 + y*`a+b`", "log(y) ~ T\xC2\xB0 + y*`a+b`"},
    };
    for (const auto& [text, written] : cases) {
        const ModelSyntaxResult r = ParseModelSyntax(text, names);
        ASSERT_TRUE(r.ok) << text << ": " << r.error;
        EXPECT_EQ(FormatModelSyntax(r.model, names), written);
        EXPECT_TRUE(ParseModelSyntax(written, names).ok) << written;
    }
    EXPECT_FALSE(ParseModelSyntax("y ~ a+b", names).ok);
}

TEST(ModelSyntax, NamesTheBadTerm)
{
    for (const auto& c : kBadCases) {
        const ModelSyntaxResult r = ParseModelSyntax(c.text, kNames);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(ModelSyntax, AmbiguousColumnNamesAreRefused)
{
    const std::vector<std::string> names = {"Y", "X", "X"};
    const ModelSyntaxResult r = ParseModelSyntax("Y ~ sqrt(X)", names);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "term 'sqrt(X)': column name 'X' is not unique");
}

TEST(ModelSyntax, BuildEquationChecksNameTheFormsMessages)
{
    struct Case {
        const char* text;
        int refusal;
    };
    const Case cases[] = {
        {"Y ~ X + Temp", 0},
        {"Y ~ X + X", IDS_EQUATION_DUPLICATE_COLUMNS},
        // The same column with another transform is no duplicate.
        {"Y ~ X + log(X)", 0},
        {"Y ~", IDS_EQUATION_INCOMPLETE},
    };
    for (const auto& c : cases) {
        ModelSyntaxResult r = ParseModelSyntax(c.text, kNames);
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(BuildEquationRefusal(r.model), c.refusal) << c.text;
    }
}

// Texts put together from the pieces of the syntax, in any order: each is
// either refused with a reason or gives a model whose every slot is sound.
TEST(ModelSyntax, AnyTextGivesASoundModelOrAReason)
{
    const char* const pieces[] = {"Y", "X", "Temp", "Press", "log(Z)", "~", "+", "*", "/", "^", "1/",
                                  "log(", "sqrt(", ")", "e^-", "2", "7", " ", "Y*", "^3"};
    // Half the texts are well-formed models of random terms, so that the
    // accepted paths (cross products included) are walked too.
    const char* const lhs[] = {"Y", "sqrt(Y)", "log(Y)", "1/Y", "X"};
    const char* const terms[] = {"X", "Temp", "Press", "log(X)", "1/Temp", "X^2", "Y*X", "Y/Press",
                                 "Temp*Press", "X*Temp", "e^-X", "1/X^2", "log(Z)", "sqrt(Press)", "Q"};
    unsigned state = 12345;
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        if (round % 2) {
            text = std::string(lhs[next(5)]) + " ~ ";
            const unsigned count = next(11);
            for (unsigned k = 0; k < count; ++k) text += std::string(k ? " + " : "") + terms[next(15)];
        } else {
            const unsigned length = next(12);
            for (unsigned k = 0; k < length; ++k) text += pieces[next(sizeof pieces / sizeof pieces[0])];
        }
        const ModelSyntaxResult r = ParseModelSyntax(text, kNames);
        if (!r.ok) {
            EXPECT_FALSE(r.error.empty()) << text;
            continue;
        }
        ++accepted;
        const EquationModel& m = r.model;
        ASSERT_GE(m.slotCount, 2) << text;
        ASSERT_LE(m.slotCount, kModelSlots) << text;
        EXPECT_GE(m.variable[0], 0) << text;
        EXPECT_EQ(m.variable[1], kVarConstant) << text;
        for (int slot = 2; slot < m.slotCount; ++slot) {
            const int code = m.variable[slot];
            if (code > kCodeBase) {
                const int a = (code - kCodeBase) / 10 + 1, b = (code - kCodeBase) % 10 + 1;
                ASSERT_LT(a, m.slotCount) << text;
                ASSERT_LT(b, m.slotCount) << text;
                EXPECT_EQ(m.transform[a], kTransNone) << text;
                EXPECT_EQ(m.transform[b], kTransNone) << text;
                EXPECT_NE(m.variable[a], m.variable[b]) << text;
            } else {
                EXPECT_GE(code, 0) << text;
                EXPECT_LT(code, int(kNames.size())) << text;
                EXPECT_NE(code, m.variable[0]) << text;
            }
        }
    }
    EXPECT_GT(accepted, 1000);
}

} // namespace
