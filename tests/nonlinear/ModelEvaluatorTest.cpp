// Exact derivatives: the value, the directional derivative and the second
// directional derivative of models against their closed forms, and the
// message of each value a model cannot take.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "nonlinear/ModelEvaluator.h"
#include "platform/Strings.h"
#include "support/NonlinearReference.h"

namespace {

// The order fixes the column indexes: x is 0 and y is 1, and each row passed to the evaluator
// below is laid out the same way. Any other name in a model text becomes a parameter.
const std::vector<std::string> kNames = {"x", "y"};

NonlinearModel Parse(const std::string& text)
{
    NonlinearModel model;
    ModelError error;
    EXPECT_TRUE(ParseNonlinearModel(text, kNames, model, error)) << text << ": " << error.text;
    return model;
}

struct DerivativeCase {
    const char* text;
    double x;
    // Parameter values in order of first appearance in the text: for a*exp(-k*x), {3, 0.5} means a
    // = 3 and k = 0.5.
    std::vector<double> b;
    // The direction, one entry per parameter in the order of b. With {1, 0.25}, a moves by t while
    // k moves by 0.25 t.
    std::vector<double> v;
    // f(t) = model at b + t v, as a closed form of t.
    std::function<double(double)> f;
};

const DerivativeCase kDerivativeCases[] = {
    {"y = a*exp(-k*x)", 2, {3, 0.5}, {1, 0.25},
     [](double t) { return (3 + t) * std::exp(-(0.5 + 0.25 * t) * 2); }},
    {"y = a/(b + x)^(1/c)", 1.5, {2, 3, 0.8}, {0.1, -0.2, 0.05},
     [](double t) { return (2 + 0.1 * t) / std::pow(3 - 0.2 * t + 1.5, 1 / (0.8 + 0.05 * t)); }},
    {"y = -a*x^2 + sqrt(b) - log10(c) + atan(d/x)", 2, {1, 4, 10, 3}, {1, 1, 1, 1},
     [](double t) {
         return -(1 + t) * 4 + std::sqrt(4 + t) - std::log10(10 + t) + std::atan((3 + t) / 2);
     }},
    {"y = sin(a*x) + cos(b) * tan(c) + abs(d) - ln(e)", 0.5, {1, 2, 0.3, -2, 3}, {1, -1, 0.5, 1, 2},
     [](double t) {
         return std::sin((1 + t) * 0.5) + std::cos(2 - t) * std::tan(0.3 + 0.5 * t) +
                std::fabs(-2 + t) - std::log(3 + 2 * t);
     }},
    {"y = (x - a)^3 + b^x", -1, {0.5, 2}, {1, 1},
     [](double t) { return std::pow(-1 - 0.5 - t, 3) + std::pow(2 + t, -1); }},
};

TEST(ModelEvaluator, DerivativesAgreeWithClosedForms)
{
    for (const DerivativeCase& c : kDerivativeCases) {
        const NonlinearModel model = Parse(c.text);
        CModelEvaluator evaluator(model);
        // The second entry is the response, which these models do not read on the right, so 0 only
        // fills its place.
        const double row[2] = {c.x, 0};
        int errorId = 0;
        const Jet jet = evaluator.Evaluate(row, c.b.data(), c.v.data(), errorId);
        ASSERT_EQ(errorId, 0) << c.text;
        // Central differences of the closed form, only to check against:
        // they agree with the exact figures to about 1e-7.
        const double h = 1e-4;
        // One set of three points serves both difference quotients, the slope and the curvature at
        // t = 0.
        const double f0 = c.f(0), fp = c.f(h), fm = c.f(-h);
        EXPECT_NEAR(double(jet.v), f0, 1e-14 * std::fabs(f0) + 1e-15) << c.text;
        EXPECT_NEAR(double(jet.d), (fp - fm) / (2 * h), 1e-7 * (1 + std::fabs(double(jet.d)))) << c.text;
        // jet.dd holds the second-order Taylor coefficient, half the second derivative, hence the
        // factor 2. Dividing by h * h = 1e-8 magnifies the rounding of f to about 1e-8, so the
        // tolerance is far wider than for the slope.
        EXPECT_NEAR(double(2 * jet.dd), (fp - 2 * f0 + fm) / (h * h),
                    1e-4 * (1 + std::fabs(double(jet.dd)))) << c.text;
    }
}

TEST(ModelEvaluator, PowerRuleHoldsAtAZeroBase)
{
    const NonlinearModel model = Parse("y = a*x^2");
    CModelEvaluator evaluator(model);
    // With x = 0 the base of the power is zero. A derivative formed through log(x) or by dividing
    // by x would give NaN here, while the true value and slope are both 0.
    const double row[2] = {0, 0};
    const double b[1] = {5};
    const double v[1] = {1};
    int errorId = 0;
    const Jet jet = evaluator.Evaluate(row, b, v, errorId);
    EXPECT_EQ(errorId, 0);
    EXPECT_EQ(jet.v, 0);
    EXPECT_EQ(jet.d, 0);
}

void ExpectClose(double actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-14 * (1 + std::fabs(expected))) << what;
}

// The functions of one argument against R: value, first and second
// derivative (the evaluator gives half the second).
TEST(ModelEvaluator, FunctionsAndTheirDerivativesAgreeWithR)
{
    const CNonlinearReference r;
    const struct { const char* name; std::vector<double> at; } cases[] = {
        {"sinh", {-2, 0.3, 1.7}}, {"cosh", {-2, 0.3, 1.7}}, {"tanh", {-2, 0.3, 1.7}},
        {"asinh", {-2, 0.3, 1.7}}, {"acosh", {1.2, 2, 7.5}}, {"atanh", {-0.9, 0.3, 0.75}},
        {"asin", {-0.9, 0.3, 0.75}}, {"acos", {-0.9, 0.3, 0.75}}, {"atan", {-2, 0.3, 1.7}},
        {"erf", {-2, 0.3, 1.7}}, {"erfc", {-2, 0.3, 1.7}}, {"lgamma", {-2.5, 0.3, 1.7, 30}},
        {"abs", {-2, 0.3}},
    };
    for (const auto& c : cases) {
        const NonlinearModel model = Parse(std::string("y = ") + c.name + "(a)");
        CModelEvaluator evaluator(model);
        for (double u : c.at) {
            const std::string key = std::string(c.name) + "(" + FormatString("%g", u) + ")";
            const double row[2] = {0, 0};
            const double b[1] = {u};
            const double v[1] = {1};
            int errorId = 0;
            const Jet jet = evaluator.Evaluate(row, b, v, errorId);
            ASSERT_EQ(errorId, 0) << key;
            ExpectClose(jet.v, r("function", "value", key), key);
            ExpectClose(jet.d, r("function", "d1", key), key + "'");
            ExpectClose(2 * jet.dd, r("function", "d2", key), key + "''");
        }
    }
}

// The functions of two arguments: value and each partial derivative.
TEST(ModelEvaluator, FunctionsOfTwoArgumentsAgreeWithR)
{
    const CNonlinearReference r;
    for (const char* name : {"atan2", "min", "max"}) {
        const NonlinearModel model = Parse(std::string("y = ") + name + "(a, b)");
        CModelEvaluator evaluator(model);
        for (const auto& ab : {std::vector<double>{1, 2}, {-1.5, 0.5}, {0.3, -2}}) {
            const std::string key = FormatString("%s(%g,%g)", name, ab[0], ab[1]);
            const double row[2] = {0, 0};
            int errorId = 0;
            const double va[2] = {1, 0}, vb[2] = {0, 1};
            const Jet alongA = evaluator.Evaluate(row, ab.data(), va, errorId);
            ASSERT_EQ(errorId, 0) << key;
            const Jet alongB = evaluator.Evaluate(row, ab.data(), vb, errorId);
            ExpectClose(alongA.v, r("function", "value", key), key);
            ExpectClose(alongA.d, r("function", "da", key), key + " in a");
            ExpectClose(alongB.d, r("function", "db", key), key + " in b");
        }
    }
}

// At a kink abs takes its derivative from the right, min and max at a tie
// that of their first argument.
TEST(ModelEvaluator, KinksTakeTheirOneSidedDerivative)
{
    const struct { const char* text; std::vector<double> b; std::vector<double> v; double d; } cases[] = {
        {"y = abs(a)", {0}, {1}, 1},   {"y = abs(a)", {0}, {-1}, -1},
        {"y = min(a, b)", {1, 1}, {1, 0}, 1}, {"y = min(a, b)", {1, 1}, {0, 1}, 0},
        {"y = max(a, b)", {1, 1}, {1, 0}, 1}, {"y = max(a, b)", {1, 1}, {0, 1}, 0},
    };
    for (const auto& c : cases) {
        const NonlinearModel model = Parse(c.text);
        CModelEvaluator evaluator(model);
        const double row[2] = {0, 0};
        int errorId = 0;
        EXPECT_EQ(evaluator.Evaluate(row, c.b.data(), c.v.data(), errorId).d, c.d) << c.text;
    }
}

struct DomainCase {
    const char* text;
    double x;
    int id;
};

const DomainCase kDomainCases[] = {
    {"y = log(a*x)", -1, IDS_NLS_LOG_NEGATIVE},
    {"y = log(a*x)", 0, IDS_NLS_LOG_ZERO},
    {"y = sqrt(a*x)", -1, IDS_NLS_SQRT_NEGATIVE},
    {"y = a/x", 0, IDS_NLS_DIVIDE_BY_ZERO},
    {"y = exp(a*x)", 1000, IDS_NLS_OVERFLOW},
    {"y = (a*x)^0.5", -2, IDS_NLS_POWER_NEGATIVE},
    {"y = x^a", -2, IDS_NLS_POWER_NEGATIVE},
    {"y = (a*x)^-1", 0, IDS_NLS_ZERO_NEGATIVE_POWER},
    {"y = sqrt(a - x)", 1, IDS_NLS_INFINITE_DERIVATIVE},
    {"y = asin(a*x)", 2, IDS_NLS_ARC_DOMAIN},
    {"y = acos(a*x)", -1, IDS_NLS_INFINITE_DERIVATIVE},
    {"y = acosh(a*x)", 0.5, IDS_NLS_ACOSH_DOMAIN},
    {"y = atanh(a*x)", 1, IDS_NLS_ATANH_DOMAIN},
    {"y = lgamma(a*x)", -2, IDS_NLS_LGAMMA_POLE},
    {"y = atan2(a - 1, x)", 0, IDS_NLS_ATAN2_ORIGIN},
    {"y = cosh(a*x)", 1000, IDS_NLS_OVERFLOW},
};

TEST(ModelEvaluator, ValuesTheModelCannotTakeAreNamed)
{
    for (const DomainCase& c : kDomainCases) {
        const NonlinearModel model = Parse(c.text);
        CModelEvaluator evaluator(model);
        const double row[2] = {c.x, 0};
        const double b[1] = {1};
        // The direction must not be zero: sqrt(a - x) at a = x = 1 has the finite value 0, and
        // only its slope along a is infinite.
        const double v[1] = {1};
        int errorId = 0;
        evaluator.Evaluate(row, b, v, errorId);
        EXPECT_EQ(errorId, c.id) << c.text << " at x = " << c.x;
    }
}

// Models whose gradient is not finite at one step of one row while what
// follows hides it from the value (times 0, the other side of a max): the
// Jacobian over many rows still fails, naming the step's value and the row,
// as the row alone does.
const char* const kHiddenGradientCases[] = {
    "y = 0*sqrt(a - x)",
    "y = max(sqrt(a - x), 5)",
    "y = min(5, sqrt(a - x)) + x",
    "y = 3 + 0*acos(a*x)",
};

TEST(ModelEvaluator, AGradientNotFiniteAtOneStepFailsTheWholePass)
{
    constexpr size_t kRows = 300, kBadRow = 290;   // in the second block of rows
    for (const char* text : kHiddenGradientCases) {
        const NonlinearModel model = Parse(text);
        CModelEvaluator evaluator(model);
        std::vector<double> data(kRows * 2, 0.5);
        data[kBadRow * 2] = 1;
        const ModelRows rows{data.data(), 2, kRows};
        const double b[1] = {1};
        std::vector<double> f(kRows), J(kRows);
        const ModelFailure failure = evaluator.Jacobian(rows, b, {0}, nullptr, f.data(), J.data());
        EXPECT_EQ(failure.id, IDS_NLS_INFINITE_DERIVATIVE) << text;
        EXPECT_EQ(failure.row, kBadRow) << text;
        data[kBadRow * 2] = 0.5;
        EXPECT_FALSE(evaluator.Jacobian(rows, b, {0}, nullptr, f.data(), J.data())) << text;
    }
}

// Every value a model cannot take, at one row of many, and values that a
// later step would make finite again (1/inf, exp(-inf), the other side of
// a max): the Jacobian over many rows fails at that row with the message
// the row alone gives, and so do the residuals' pass where the value is
// what fails.
struct ManyRowCase {
    DomainCase bad;
    double good;            // x of every other row
    bool valueFails;
};

std::vector<ManyRowCase> ManyRowCases()
{
    std::vector<ManyRowCase> cases;
    for (const DomainCase& c : kDomainCases)
        cases.push_back({c, c.id == IDS_NLS_ACOSH_DOMAIN ? 2.0 : 0.25, false});
    for (const DomainCase& c : {DomainCase{"y = 1/(1 + 2*exp(a*x))", 1000, IDS_NLS_OVERFLOW},
                                DomainCase{"y = exp(-(a*x)^2*x)", 1e200, IDS_NLS_OVERFLOW},
                                DomainCase{"y = max(3, -exp(a*x) + 1)", 1000, IDS_NLS_OVERFLOW},
                                DomainCase{"y = atan(-(a*x*x*x))", 1e103, IDS_NLS_OVERFLOW}})
        cases.push_back({c, 0.25, true});
    return cases;
}

TEST(ModelEvaluator, AValueNotFiniteAtOneRowFailsThePassOverAllRows)
{
    constexpr size_t kRows = 300, kBadRow = 290;    // in the second block of rows
    for (const ManyRowCase& m : ManyRowCases()) {
        const DomainCase& c = m.bad;
        const NonlinearModel model = Parse(c.text);
        CModelEvaluator evaluator(model);
        const double b[1] = {1};
        const double v[1] = {1};
        const double one[2] = {c.x, 0};
        int errorId = 0;
        evaluator.Evaluate(one, b, v, errorId);
        ASSERT_EQ(errorId, c.id) << c.text;
        std::vector<double> data(kRows * 2, m.good);
        data[kBadRow * 2] = c.x;
        const ModelRows rows{data.data(), 2, kRows};
        std::vector<double> f(kRows), J(kRows);
        const ModelFailure jacobian = evaluator.Jacobian(rows, b, {0}, nullptr, f.data(), J.data());
        EXPECT_EQ(jacobian.id, c.id) << c.text;
        EXPECT_EQ(jacobian.row, kBadRow) << c.text;
        if (m.valueFails) {
            const ModelFailure along = evaluator.Along(rows, b, v, f.data());
            EXPECT_EQ(along.id, c.id) << c.text;
            EXPECT_EQ(along.row, kBadRow) << c.text;
        }
    }
}

}  // namespace
