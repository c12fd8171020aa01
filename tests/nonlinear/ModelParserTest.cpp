// The model language: what a model text parses to, and the message (with its
// position) of every kind of bad model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nonlinear/ModelEvaluator.h"
#include "nonlinear/ModelParser.h"
#include "platform/Strings.h"
#include "support/CommaLocale.h"

namespace {

// Runs model texts through ParseNonlinearModel against one fixed list of column names and compares
// the result with tables of expected outcomes. Accepted texts are checked for their parameters,
// columns, left side and numeric constants, refused ones for the error id and the exact message.
// One test goes further: it writes estimates into the model text, parses that text again and
// evaluates both models to see that they agree. A column is identified by its index in this list,
// so x is 0, y is 1, Temp (C) is 2 and z is 3.
const std::vector<std::string> kNames = {"x", "y", "Temp (C)", "z"};

struct GoodCase {
    const char* text;
    // Names in order of first use, each listed once: "b_2 + B1*x + b_2*x" gives b_2 then B1, which
    // is not alphabetical order. Estimates are later passed in this same order.
    std::vector<std::string> parameters;
    // Indices into kNames of the columns used on the right side. The response is kept apart in its
    // own field, so a right side made of parameters alone leaves this empty.
    std::vector<unsigned> columns;
    unsigned response;
    ResponseScale scale;
    // The left side exactly as typed, with inner spaces and backquotes kept but the space before
    // the equals sign dropped: "sqrt( y ) = ..." gives "sqrt( y )".
    const char* lhs;
};

// The table also pins spellings that are easy to lose: ** beside ^, a number with no leading digit
// (.5), an exponent (1e-5), and pi, which must not turn up among the parameters.
const GoodCase kGoodCases[] = {
    {"y = b1*(1-exp(-b2*x))", {"b1", "b2"}, {0}, 1, ResponseScale::Plain, "y"},
    {"log(y) = a + k*`Temp (C)`", {"a", "k"}, {2}, 1, ResponseScale::Log, "log(y)"},
    {"sqrt( y ) = a*x^2 + b*z", {"a", "b"}, {0, 3}, 1, ResponseScale::Sqrt, "sqrt( y )"},
    {"1/y = a + b/x", {"a", "b"}, {0}, 1, ResponseScale::Reciprocal, "1/y"},
    {"`Temp (C)` = c*y**2 + 1e-5*pi + .5", {"c"}, {1}, 2, ResponseScale::Plain, "`Temp (C)`"},
    {"x = ln(a) + log10(b) + sqrt(c) + abs(d) + sin(e) + cos(f) + tan(g) + atan(h)",
     {"a", "b", "c", "d", "e", "f", "g", "h"}, {}, 0, ResponseScale::Plain, "x"},
    {"y = b_2 + B1*x + b_2*x", {"b_2", "B1"}, {0}, 1, ResponseScale::Plain, "y"},
    {"y = sinh(a) + cosh(b) + tanh(c) + asinh(d) + acosh(e) + atanh(f) + asin(g) + acos(h)",
     {"a", "b", "c", "d", "e", "f", "g", "h"}, {}, 1, ResponseScale::Plain, "y"},
    {"y = erf(a*x) + erfc(b) + lgamma(c) + atan2(d, x) + min(e, max(x, f))",
     {"a", "b", "c", "d", "e", "f"}, {0}, 1, ResponseScale::Plain, "y"},
};

TEST(ModelParser, ParsesParametersColumnsAndTheLeftSide)
{
    for (const GoodCase& c : kGoodCases) {
        NonlinearModel model;
        ModelError error;
        // A failed parse ends the test here, because the comparisons below would only be reading a
        // model that was never filled in.
        ASSERT_TRUE(ParseNonlinearModel(c.text, kNames, model, error)) << c.text << ": " << error.text;
        EXPECT_EQ(model.parameters, c.parameters) << c.text;
        EXPECT_EQ(model.columns, c.columns) << c.text;
        EXPECT_EQ(model.responseColumn, c.response) << c.text;
        EXPECT_EQ(model.scale, c.scale) << c.text;
        EXPECT_EQ(model.lhsText, c.lhs) << c.text;
    }
}

struct BadCase {
    const char* text;
    // Checked separately from the message, since several texts share one id and differ only in the
    // name or position that is put into the message.
    int id;
    const char* message;
};

// Positions count characters from 1. Something missing at the end is reported one past the last
// character: "y = " has 4 characters, so the position is 5. A parenthesis never closed is reported
// where it was opened, so "y = exp(a*x" gives 8, while a surplus closing one is reported at
// itself. A quoted column is reported at its opening backquote.
const BadCase kBadCases[] = {
    {"y = a*foo(x)", IDS_NLS_UNKNOWN_FUNCTION, "Unknown function foo at position 7 of the model."},
    {"y = a*(x+1", IDS_NLS_UNBALANCED, "Unbalanced parenthesis at position 7 of the model."},
    {"y = a*x)", IDS_NLS_UNBALANCED, "Unbalanced parenthesis at position 8 of the model."},
    {"y = exp(a*x", IDS_NLS_UNBALANCED, "Unbalanced parenthesis at position 8 of the model."},
    {"y = ", IDS_NLS_EMPTY_EXPRESSION, "Empty expression at position 5 of the model."},
    {"y = a*()", IDS_NLS_EMPTY_EXPRESSION, "Empty expression at position 8 of the model."},
    {"y = a +", IDS_NLS_EMPTY_EXPRESSION, "Empty expression at position 8 of the model."},
    {"y = a*y", IDS_NLS_RESPONSE_ON_RIGHT,
     "The column y is the left side of the model and cannot be used on the right (position 7)."},
    {"log(y) = a + b*`y`", IDS_NLS_RESPONSE_ON_RIGHT,
     "The column y is the left side of the model and cannot be used on the right (position 16)."},
    {"y = 2*x + 1", IDS_NLS_NO_PARAMETER, "The model has no parameter to fit."},
    {"y = a*X", IDS_NLS_PARAMETER_LIKE_COLUMN,
     "The parameter X at position 7 is named like the column x."},
    {"y = a*`Temp`", IDS_NLS_UNKNOWN_COLUMN, "There is no column Temp (position 7 of the model)."},
    {"y = a*`Temp (C)", IDS_NLS_UNCLOSED_QUOTE, "Unclosed backquote at position 7 of the model."},
    {"w = a*x", IDS_NLS_UNKNOWN_COLUMN, "There is no column w (position 1 of the model)."},
    {"exp(y) = a*x", IDS_NLS_BAD_LEFT_SIDE,
     "The left side must be a column, log(Y), sqrt(Y) or 1/Y: unexpected exp at position 1 of the model."},
    {"y a*x", IDS_NLS_EXPECTED_EQUALS,
     "Expected = after the left side, found a at position 3 of the model."},
    {"y = a x", IDS_NLS_UNEXPECTED, "Unexpected x at position 7 of the model."},
    {"y = a*x # 2", IDS_NLS_UNEXPECTED, "Unexpected # at position 9 of the model."},
    {"y = 2e*a", IDS_NLS_UNEXPECTED, "Unexpected 2e at position 5 of the model."},
    {"y = a*exp", IDS_NLS_FUNCTION_NEEDS_ARGUMENT,
     "The function exp at position 7 needs its argument in parentheses."},
    {"y = a = b", IDS_NLS_UNEXPECTED, "Unexpected = at position 7 of the model."},
    {"y = atan2(a)", IDS_NLS_TWO_ARGUMENTS, "The function atan2 at position 5 takes two arguments."},
    {"y = min(a, x, 1)", IDS_NLS_TWO_ARGUMENTS, "The function min at position 5 takes two arguments."},
    {"y = exp(a, x)", IDS_NLS_ONE_ARGUMENT, "The function exp at position 5 takes one argument."},
    {"y = max(a,)", IDS_NLS_EMPTY_EXPRESSION, "Empty expression at position 11 of the model."},
    {"y = a, x", IDS_NLS_UNEXPECTED, "Unexpected , at position 6 of the model."},
    {"y = max(a, x", IDS_NLS_UNBALANCED, "Unbalanced parenthesis at position 8 of the model."},
};

TEST(ModelParser, BadModelsNameWhatAndWhere)
{
    for (const BadCase& c : kBadCases) {
        NonlinearModel model;
        ModelError error;
        EXPECT_FALSE(ParseNonlinearModel(c.text, kNames, model, error)) << c.text;
        EXPECT_EQ(error.id, c.id) << c.text;
        EXPECT_EQ(error.text, c.message) << c.text;
        // A refused text must leave no steps behind, so a caller cannot evaluate half a model.
        EXPECT_TRUE(model.program.empty()) << c.text;
    }
}

// Joins count copies of a piece of several characters, which the std::string fill constructor
// cannot do; a count of 0 gives an empty string. The full size is reserved first, so the long
// texts are built without reallocating.
std::string Repeat(const std::string& piece, size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t k = 0; k < count; ++k) out += piece;
    return out;
}

// Every recursive rule of the grammar counts towards the one depth limit:
// 50 000 of any of them is refused at the 201st, never a stack overflow.
TEST(ModelParser, DeepNestingIsRefusedWithItsPosition)
{
    const size_t deep = 50000;
    // Each position is the start of the 201st level. After the 6 characters of "y = a*" the 201st
    // parenthesis or sign is at 6 + 201 = 207. With "exp(" each level takes 4 characters after a
    // prefix of 4, giving 4 + 200*4 + 1 = 805. In "-a^" the minus and the power each count, so 100
    // pieces use up 200 levels and the next minus is at 4 + 100*3 + 1 = 305.
    const struct { std::string text; const char* message; } cases[] = {
        {"y = a*" + std::string(deep, '(') + "x" + std::string(deep, ')'),
         "The model is nested too deeply at position 207."},
        {"y = a*" + std::string(deep, '-') + "x", "The model is nested too deeply at position 207."},
        {"y = a*" + std::string(deep, '+') + "x", "The model is nested too deeply at position 207."},
        {"y = " + Repeat("a^", deep) + "x", "The model is nested too deeply at position 405."},
        {"y = " + Repeat("a**", deep) + "x", "The model is nested too deeply at position 605."},
        {"y = " + Repeat("exp(", deep) + "a*x" + std::string(deep, ')'),
         "The model is nested too deeply at position 805."},
        {"y = " + Repeat("-a^", deep) + "x", "The model is nested too deeply at position 305."},
    };
    for (const auto& c : cases) {
        NonlinearModel model;
        ModelError error;
        // Only the first 20 characters go into a failure message, as these texts run to many
        // thousands.
        EXPECT_FALSE(ParseNonlinearModel(c.text, kNames, model, error)) << c.text.substr(0, 20);
        EXPECT_EQ(error.id, IDS_NLS_TOO_DEEP) << c.text.substr(0, 20);
        EXPECT_EQ(error.text, c.message) << c.text.substr(0, 20);
    }
    // Long models that are not deep parse: a sum of 20 000 terms, and
    // nesting just within the limit.
    NonlinearModel model;
    ModelError error;
    // The terms of a sum must not add to the depth: this one has 20001 of them, far above the
    // nesting limit, and still has to parse.
    EXPECT_TRUE(ParseNonlinearModel("y = a" + Repeat(" + a*x", 20000), kNames, model, error)) << error.text;
    EXPECT_TRUE(ParseNonlinearModel("y = " + std::string(199, '-') + "a*x", kNames, model, error))
        << error.text;
    EXPECT_TRUE(ParseNonlinearModel("y = " + Repeat("a^", 199) + "x", kNames, model, error)) << error.text;
}

TEST(ModelParser, TooManyParametersIsAnError)
{
    std::string text = "y = 0";
    // The bound is inclusive, so the loop writes kMaxModelParameters + 1 different names, p0
    // onwards, which is the smallest count that must be refused.
    for (unsigned k = 0; k <= kMaxModelParameters; ++k)
        text += " + p" + std::to_string(k);
    NonlinearModel model;
    ModelError error;
    EXPECT_FALSE(ParseNonlinearModel(text, kNames, model, error));
    EXPECT_EQ(error.id, IDS_NLS_TOO_MANY_PARAMETERS);
}

// A negative estimate takes the sign written before it where the equation
// then reads the same, and keeps its parentheses elsewhere; either way the
// text, read back as a model, has the model's value at the estimates.
TEST(ModelParser, EstimatesReplaceParametersAsTheEquationReads)
{
    struct Case {
        const char* text;
        std::vector<double> estimates;
        const char* substituted;
    };
    // Estimates are written with nine significant digits, so 213.80940889 becomes 213.809409. In
    // "a + b/x" with b = -2.61566 the plus turns into a minus, and in "a-b*x" with b = -2 the
    // minus turns into a plus; the spacing around the sign stays as typed. A minus with nothing
    // before it simply disappears, so "-b*x" becomes "2*x".
    const Case cases[] = {
        {"y = b1*(1-exp(-b2*x)) + b1", {213.80940889, -0.547237485},
         "y = 213.809409*(1-exp(0.547237485*x)) + 213.809409"},
        {"y = x/(a*x - b)", {0.0047, -0.0003}, "y = x/(0.0047*x + 0.0003)"},
        {"y = a + b/x", {177.766, -2.61566}, "y = 177.766 - 2.61566/x"},
        {"y = a-b*x", {1, -2}, "y = 1+2*x"},
        {"y = `Temp (C)` - b", {-2}, "y = `Temp (C)` + 2"},
        {"y = a + -b*x", {1, -2}, "y = 1 + 2*x"},
        {"y = -b*x", {-2}, "y = 2*x"},
        {"y = min(x, -b)", {-2}, "y = min(x, 2)"},
        // No sign before it, a power after it, or a minus whose reach the
        // grammar decides: parentheses.
        {"y = a*exp(b/x)", {195.6, -0.0327}, "y = 195.6*exp((-0.0327)/x)"},
        {"y = a*b*x", {2, -3}, "y = 2*(-3)*x"},
        {"y = a - b^2", {1, -2}, "y = 1 - (-2)^2"},
        {"y = a - b ** 2", {1, -2}, "y = 1 - (-2) ** 2"},
        {"y = -b^2 + x", {-2}, "y = -(-2)^2 + x"},
        {"y = x^-b", {-0.5}, "y = x^-(-0.5)"},
        {"y = x/-b*x", {-2}, "y = x/-(-2)*x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NonlinearModel model;
        ModelError error;
        ASSERT_TRUE(ParseNonlinearModel(c.text, kNames, model, error)) << error.text;
        EXPECT_EQ(SubstituteEstimates(model, c.estimates), c.substituted);
        // Read back with a parameter of no weight, as a model needs one.
        NonlinearModel back;
        // The added term 0*q supplies the required parameter without changing the value. The name
        // q occurs in none of the cases, and it is the only parameter left, so a single number is
        // enough for the estimates of this model.
        ASSERT_TRUE(ParseNonlinearModel(std::string(c.substituted) + " + 0*q", kNames, back, error)) << error.text;
        CModelEvaluator original(model), substituted(back);
        const double none = 0;
        // The values of x stay positive because some cases divide by x or raise it to a fractional
        // power.
        for (double x : {0.5, 1.5, 3.0}) {
            // One entry for each name in kNames, in that order. Temp (C) gets 2.5 because one case
            // reads it; y is the response in these cases and z is not used, so both can be 0.
            const double row[] = {x, 0, 2.5, 0};
            int errorId = 0;
            const double expected = original.Value(row, c.estimates.data(), errorId);
            // The tolerance is relative and leaves room for the nine-digit rounding: 213.809409
            // differs from 213.80940889 by about 5e-10 of its size. A wrong sign or a changed
            // grouping would miss by far more.
            EXPECT_NEAR(substituted.Value(row, &none, errorId), expected, 1e-8 * std::fabs(expected)) << x;
            EXPECT_EQ(errorId, 0);
        }
    }
}

// The constants of a model, in the order they are written.
std::vector<double> Constants(const NonlinearModel& model)
{
    // Walks the steps of the program and keeps the value of each Constant step. The order matches
    // the text because operands appear in the program in the order they are written.
    std::vector<double> values;
    for (const ModelStep& step : model.program)
        if (step.op == ModelOp::Constant) values.push_back(step.value);
    return values;
}

TEST(ModelParser, ReadsNumbersWithADecimalPointUnderAnyLocale)
{
    // The numbers are expected unsigned and uncombined: the minus before 2.5e-3 is a subtraction,
    // not part of the number, and the product with 12 is not worked out in advance. The comparison
    // is exact, so each must be read to the same double as the literal here.
    const std::vector<double> expected = {0.5, 2.5e-3, 12};
    NonlinearModel model;
    ModelError error;
    ASSERT_TRUE(ParseNonlinearModel("y = a*x + 0.5 - 2.5e-3*12", kNames, model, error)) << error.text;
    EXPECT_EQ(Constants(model), expected);
    // The GUI takes the user's locale; a model is still written with a
    // decimal point.
    NonlinearModel local;
    // Declared outside the block so that the outcome outlives the locale object, and the checks
    // run after that object is gone.
    bool parsed = false;
    {
        const CCommaNumericLocale comma;
        // Without such a locale the second half would prove nothing, so the test is reported as
        // skipped; the checks above have already run by then. With one, a reader that follows the
        // locale, as strtod does, would stop at the point in 0.5 and return 0.
        if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
        parsed = ParseNonlinearModel("y = a*x + 0.5 - 2.5e-3*12", kNames, local, error);
    }
    ASSERT_TRUE(parsed) << error.text;
    EXPECT_EQ(Constants(local), expected);
}

}  // namespace
