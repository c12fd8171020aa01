// The fit's figures against the linear fit where the model is linear in its
// parameters, and every way a fit can fail, as a message.
#include <cmath>

#include <gtest/gtest.h>

#include "../stats/AnalysisFixture.h"
#include "nonlinear/NonlinearFit.h"
#include "numeric/Probability.h"
#include "platform/Strings.h"
#include "stats/Regression.h"
#include "stats/SimpleForms.h"
#include "support/NonlinearReference.h"

namespace {

// The names must be those of the data set to be fitted, since the model keeps column indexes and
// not names.
NonlinearModel Parse(const std::string& text, const std::vector<std::string>& names)
{
    NonlinearModel model;
    ModelError error;
    EXPECT_TRUE(ParseNonlinearModel(text, names, model, error)) << text << ": " << error.text;
    return model;
}

// Parses against the data set's own names and fits. The entries of start follow the order in which
// the parameters first appear in the text.
NonlinearFit Fit(const std::string& text, const CDataSet& data, const std::vector<double>& start,
                 const NonlinearOptions& options = {})
{
    return FitNonlinearModel(Parse(text, data.m_names), data.theDataMatrix, data.m_nRows, start,
                             options);
}

void ExpectRelative(double actual, double expected, double tolerance, const std::string& what)
{
    // Written as a <= test so that a NaN fails it. An expected value of 0 would demand an exact
    // match, as the tolerance scales with it.
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": " << actual << " vs " << expected;
}

// The textbook line (Y = 2, 4, 5, 4, 5 on x = 1 ... 5), worked by hand: b =
// (2.2, 0.6), RSS 2.4, s^2 = 0.8, R^2 = 0.6, leverages 0.6 0.3 0.2 0.3 0.6.
TEST(NonlinearFit, AStraightLineGivesTheTextbookFigures)
{
    const CDataSet data = LineData();
    const NonlinearFit fit = Fit("y = a + b*x", data, {1, 1});
    ASSERT_TRUE(fit.ok) << fit.error.text;
    ExpectRelative(fit.estimates[0], 2.2, 1e-13, "a");
    ExpectRelative(fit.estimates[1], 0.6, 1e-13, "b");
    ExpectRelative(fit.rss, 2.4, 1e-13, "rss");
    ExpectRelative(fit.s, std::sqrt(0.8), 1e-13, "s");
    ExpectRelative(fit.rSquare, 0.6, 1e-13, "R2");
    ExpectRelative(fit.adjRSquare, 1 - 0.4 * 4 / 3, 1e-13, "adj R2");
    ASSERT_TRUE(fit.aiccDefined);
    ExpectRelative(fit.aicc, 5 * std::log(2.4 / 5) + 6 + 24, 1e-13, "AICc");
    const double leverage[] = {0.6, 0.3, 0.2, 0.3, 0.6};
    for (unsigned i = 0; i < 5; ++i) {
        ExpectRelative(fit.leverage[i], leverage[i], 1e-13, "h");
        ExpectRelative(fit.stdResiduals[i],
                       fit.residuals[i] / (fit.s * std::sqrt(1 - leverage[i])), 1e-12, "std resid");
    }
    // Var(b) = s^2 / Sxx = 0.8 / 10; t and p with the program's t distribution.
    ExpectRelative(fit.stdErrors[1], std::sqrt(0.08), 1e-13, "SE b");
    // p magnifies the last digits of t a hundredfold.
    ExpectRelative(fit.probabilities[1], TProbability(0.6 / std::sqrt(0.08), 3), 1e-12, "p b");

    // The intervals at x = 3 (h = 0.2) and at an observation.
    const double t = TQuantile(0.05, 3);
    NonlinearInterval at;
    ModelError error;
    const double row[2] = {3, 0};
    ASSERT_TRUE(NonlinearIntervalAt(Parse("y = a + b*x", data.m_names), fit, row, 95, at, error));
    ExpectRelative(at.predicted, 4, 1e-14, "yhat");
    ExpectRelative(at.confidenceUpper - at.predicted, t * std::sqrt(0.8 * 0.2), 1e-12, "CI");
    ExpectRelative(at.predictionUpper - at.predicted, t * std::sqrt(0.8 * 1.2), 1e-12, "PI");
    const NonlinearInterval first = NonlinearIntervalOf(fit, 0, 95);
    ExpectRelative(first.predicted - first.confidenceLower, t * std::sqrt(0.8 * 0.6), 1e-12, "CI 1");
}

// Forms linear in their constants, written as models and started from the
// linearized constants, give the linear fit's coefficients and standard
// errors.
TEST(NonlinearFit, LinearSimpleFormsReproduceTheLinearFit)
{
    const CDataSet data = MakeDataSet(
        {"x", "y"}, {{0.5, 1, 1.5, 2, 3, 4, 5.5, 7, 9}, {3.1, 4.4, 4.9, 5.6, 6.1, 6.9, 7.2, 7.9, 8.1}});
    const struct { int form; const char* model; } cases[] = {
        {0, "y = a + b*x"}, {5, "y = a + b*log(x)"}, {7, "y = a + b/x"}};
    for (const auto& c : cases) {
        CAnalysis analysis;
        SimpleRegressionState state;
        state.xVariable = 0;
        state.yVariable = 1;
        state.currentForm = c.form;
        ASSERT_EQ(FitSimpleForm(state, data, analysis), kFormFitted) << c.model;
        const RegressionResult& linear = analysis.m_result;
        const std::vector<double> start = {linear.coefficients(0, 0), linear.coefficients(1, 0)};
        const NonlinearFit fit = Fit(c.model, data, start);
        ASSERT_TRUE(fit.ok) << c.model << ": " << fit.error.text;
        for (int64_t k = 0; k < 2; ++k) {
            ExpectRelative(fit.estimates[k], linear.coefficients(k, 0), 1e-12, c.model);
            ExpectRelative(fit.stdErrors[k], std::sqrt(linear.inverseXtX(k, k)) * linear.stdError,
                           1e-12, c.model);
        }
        ExpectRelative(fit.rSquare, linear.rSquare, 1e-12, c.model);
    }
}

struct FailureCase {
    const char* model;
    std::vector<double> x, y;
    std::vector<double> start;
    // Large enough not to matter except in the last case, where 3 iterations from (1, 1) are too
    // few to reach the solution.
    unsigned maxIterations;
    int id;
    const char* message;
};

// Observations are counted from 1 and the first bad one is named: with b = 6.5, b - x first turns
// negative at x = 7. Three parameters on three observations leave no degree of freedom for s, so
// that is refused. In a*b*x only the product is determined and in a + b + c*x only the sum, so the
// message lists a and b but not c.
const FailureCase kFailureCases[] = {
    {"y = a*log(b - x)", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 6.5}, 1000,
     IDS_NLS_START_NOT_FINITE,
     "The model cannot be evaluated at the start values: log of a negative number at observation 7."},
    {"y = a/(x - b)", {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 3}, 1000, IDS_NLS_START_NOT_FINITE,
     "The model cannot be evaluated at the start values: division by zero at observation 3."},
    {"log(y) = a + b*x", {1, 2, 3, 4}, {1, 2, 0, 4}, {1, 1}, 1000, IDS_NLS_RESPONSE_NOT_FINITE,
     "The left side log(y) cannot be formed: log of zero at observation 3."},
    {"y = a + b*x + c*x^2", {1, 2, 3}, {1, 4, 9}, {1, 1, 1}, 1000, IDS_NLS_TOO_FEW_OBSERVATIONS,
     "The model has 3 parameters; 3 observations can fit at most 2."},
    {"y = a*b*x", {1, 2, 3, 4}, {2, 4, 7, 8}, {1, 1}, 1000, IDS_NLS_SINGULAR,
     "The parameters a, b cannot be told apart: the Jacobian is singular at the solution."},
    {"y = a + b + c*x", {1, 2, 3, 4}, {2, 4, 7, 8}, {1, 1, 1}, 1000, IDS_NLS_SINGULAR,
     "The parameters a, b cannot be told apart: the Jacobian is singular at the solution."},
    {"y = a*exp(b*x)", {1, 2, 3, 4, 5, 6}, {109, 149, 149, 191, 213, 224}, {1, 1}, 3,
     IDS_NLS_NOT_CONVERGED, "The fit did not converge within 3 iterations."},
};

TEST(NonlinearFit, FailuresAreMessagesNotResults)
{
    for (const FailureCase& c : kFailureCases) {
        const CDataSet data = MakeDataSet({"x", "y"}, {c.x, c.y});
        NonlinearOptions options;
        options.maxIterations = c.maxIterations;
        const NonlinearFit fit = Fit(c.model, data, c.start, options);
        EXPECT_FALSE(fit.ok) << c.model;
        EXPECT_EQ(fit.error.id, c.id) << c.model;
        EXPECT_EQ(fit.error.text, c.message) << c.model;
    }
}

// What a caller outside the dialogs uses: the model's text and two columns.
TEST(NonlinearFit, FitsFromTheModelTextAndTwoColumns)
{
    NonlinearModel model;
    // The empty braces stand for default options, and the last argument receives the parsed model,
    // whose parameter order tells the caller which estimate is which.
    const NonlinearFit fit = FitNonlinearColumns("Y = a + b*X", "X", {1, 2, 3, 4, 5}, "Y",
                                                 {2, 4, 5, 4, 5}, {1, 1}, {}, &model);
    ASSERT_TRUE(fit.ok) << fit.error.text;
    ExpectRelative(fit.estimates[1], 0.6, 1e-13, "b");
    EXPECT_EQ(model.parameters, (std::vector<std::string>{"a", "b"}));
    const NonlinearFit bad = FitNonlinearColumns("Y = a + b*Z", "X", {1, 2, 3}, "Y", {1, 2, 3}, {1, 1});
    EXPECT_FALSE(bad.ok);
    // Z is no column, so it is a third parameter, and it has no start.
    EXPECT_EQ(bad.error.id, IDS_NLS_NO_START);
    EXPECT_EQ(bad.error.text, "No start value for the parameter Z.");
    // A parse error comes back in the same error field as a failed fit, so a caller has one place
    // to look.
    const NonlinearFit unparsed = FitNonlinearColumns("Y = a*(X", "X", {1, 2, 3}, "Y", {1, 2, 3}, {1});
    EXPECT_EQ(unparsed.error.id, IDS_NLS_UNBALANCED);
}

TEST(NonlinearFit, ACancelledFitIsAFailure)
{
    // Already set before the fit starts, so the result does not depend on timing. The options hold
    // only a pointer, so the flag has to outlive the fit.
    std::atomic<bool> cancel{true};
    NonlinearOptions options;
    options.cancel = &cancel;
    const NonlinearFit fit = Fit("y = a + b*x", LineData(), {1, 1}, options);
    EXPECT_FALSE(fit.ok);
    EXPECT_EQ(fit.error.id, IDS_NLS_CANCELLED);
}

// Trial points where the model cannot be evaluated are rejected steps, not
// the end of the fit: from b = 0.5 the first steps of a*sqrt(x - b) try b
// beyond the smallest x.
TEST(NonlinearFit, TrialPointsOutsideTheDomainAreRejected)
{
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2, 3, 4, 5, 6}, {0.1, 2.1, 2.9, 3.4, 4.1, 4.4}});
    // The start itself is valid: the smallest x is 1, and 1 - 0.5 is positive. A start outside the
    // domain would be an error instead of a rejected step.
    const NonlinearFit fit = Fit("y = a*sqrt(x - b)", data, {1, 0.5});
    ASSERT_TRUE(fit.ok) << fit.error.text;
    EXPECT_TRUE(std::isfinite(fit.rss));
    // The estimate must lie strictly below the smallest x, because at b = 1 the slope of sqrt(x -
    // b) is infinite there.
    EXPECT_LT(fit.estimates[1], 1);
}

// Data sets of the tests below, as R has them.
CDataSet Puromycin()
{
    return MakeDataSet({"conc", "rate"},
                       {{0.02, 0.02, 0.06, 0.06, 0.11, 0.11, 0.22, 0.22, 0.56, 0.56, 1.10, 1.10},
                        {76, 47, 97, 107, 123, 139, 159, 152, 191, 201, 207, 200}});
}

CDataSet TwoExponentials()
{
    std::vector<double> x;
    for (int i = 0; i <= 20; ++i) x.push_back(0.25 * i);
    return MakeDataSet({"x", "y"}, {x, {10.003, 7.748, 5.994, 4.624, 3.598, 2.783, 2.145, 1.671, 1.293,
                                        1.001, 0.773, 0.604, 0.456, 0.357, 0.273, 0.221, 0.167, 0.126,
                                        0.092, 0.075, 0.060}});
}

CDataSet Logistic()
{
    return MakeDataSet({"x", "y"}, {{1, 2, 3, 4, 5, 6, 7, 8}, {1.2, 2.9, 5.1, 7.2, 8.4, 9.1, 9.6, 9.8}});
}

// A start where the model saturates: m = -200 puts every x far on the
// plateau, where neither m nor s has an effect; R says "singular gradient
// matrix at initial parameter estimates". Refused, never a "converged" fit
// with standard errors of 1e89.
TEST(NonlinearFit, AStartThatSaturatesTheModelIsRefusedNamingTheParameters)
{
    const NonlinearFit fit = Fit("y = A/(1+exp((m-x)/s))", Logistic(), {10, -200, 1});
    EXPECT_FALSE(fit.ok);
    EXPECT_EQ(fit.error.id, IDS_NLS_NO_EFFECT_AT_START);
    EXPECT_EQ(fit.error.text, "At the start values the model does not depend on m, s (a singular gradient); "
                              "try other start values.");
    EXPECT_EQ(fit.summary.status, NonlinearStatus::NotRun);
}

// Two exponentials with a weak second term: a genuine minimum (nlsLM and
// SciPy reach it) where Gauss-Newton drifts off along a flat valley. It is
// accepted from the minimum itself and from rougher starts, with R's
// estimates to 4 digits and an RSS no higher than R's.
TEST(NonlinearFit, AGenuineMinimumIsAcceptedFromItselfAndFromRougherStarts)
{
    const CNonlinearReference r;
    const std::vector<std::vector<double>> starts = {
        {9.98772, 1.02349, 0.01717, 2.3444}, {9, 1, 0.1, 3}, {10, 1.1, 0.05, 2}};
    for (const auto& start : starts) {
        const NonlinearFit fit = Fit("y = a1*exp(-k1*x)+a2*exp(-k2*x)", TwoExponentials(), start);
        ASSERT_TRUE(fit.ok) << fit.error.text;
        const char* names[] = {"a1", "k1", "a2", "k2"};
        for (unsigned j = 0; j < 4; ++j)
            ExpectRelative(fit.estimates[j], r("two_exponentials", "estimate", names[j]), 1e-4, names[j]);
        EXPECT_LE(fit.rss, r("two_exponentials", "rss"));
        EXPECT_EQ(fit.summary.status, NonlinearStatus::Converged);
        EXPECT_LT(fit.summary.finalRss, fit.summary.initialRss * (1 + 1e-12));
    }
}

// A heavy model ends, at R's minimum: six Gaussian peaks on a sloping
// baseline, 20 parameters on 1000 rows, the noise a fixed sequence that
// R's script computes alike.
TEST(NonlinearFit, TwentyParametersOnAThousandRowsReachRsMinimum)
{
    const CNonlinearReference r;
    const double height[] = {10, 6, 8, 4, 7, 5}, centre[] = {1.5, 3, 4.2, 5.5, 7, 8.6},
                 width[] = {0.4, 0.5, 0.3, 0.6, 0.45, 0.35};
    std::vector<double> x, y;
    for (int i = 0; i < 1000; ++i) {
        x.push_back(10.0 * i / 999);
        double v = 2 + 0.3 * x.back();
        for (int k = 0; k < 6; ++k) {
            const double z = (x.back() - centre[k]) / width[k];
            v += height[k] * std::exp(-(z * z));
        }
        y.push_back(v + 0.2 * std::sin(0.37 * i * i + i));
    }
    std::string model = "y = p0 + p1*x";
    std::vector<std::string> names = {"p0", "p1"};
    std::vector<double> start = {1.5, 0.25};
    for (int k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k + 1);
        model += " + A" + n + "*exp(-((x - m" + n + ")/w" + n + ")^2)";
        names.insert(names.end(), {"A" + n, "m" + n, "w" + n});
        start.insert(start.end(), {height[k] * 0.9, centre[k] + 0.05, width[k] * 1.1});
    }
    const NonlinearFit fit = Fit(model, MakeDataSet({"x", "y"}, {x, y}), start);
    ASSERT_TRUE(fit.ok) << fit.error.text;
    EXPECT_EQ(fit.summary.status, NonlinearStatus::Converged);
    for (size_t j = 0; j < names.size(); ++j)
        ExpectRelative(fit.estimates[j], r("six_peaks", "estimate", names[j]), 1e-6, names[j]);
    ExpectRelative(fit.rss, r("six_peaks", "rss"), 1e-10, "rss");
}

// Every test of the solver is relative: the same fits with x scaled by
// 10^k and y by 10^-k or by 10^k (starts scaled alike), k = -12 ... 12,
// give the same estimates, standard errors and RSS relative to their units.
TEST(NonlinearFit, TheAnswerDoesNotDependOnTheUnits)
{
    struct ScaledCase {
        const char* model;
        CDataSet data;
        std::vector<double> start;
        std::vector<int> xPower;    // each parameter's units: x^xPower y^yPower
        std::vector<int> yPower;
    };
    const ScaledCase cases[] = {
        {"rate = Vm*conc/(K + conc)", Puromycin(), {200, 0.1}, {0, 1}, {1, 0}},
        {"y = a1*exp(-k1*x)+a2*exp(-k2*x)", TwoExponentials(), {9, 1, 0.1, 3}, {0, -1, 0, -1}, {1, 0, 1, 0}},
        {"y = A/(1+exp((m-x)/s))", Logistic(), {10, 3, 1}, {0, 1, 1}, {1, 0, 0}},
    };
    for (const ScaledCase& c : cases) {
        const NonlinearFit reference = Fit(c.model, c.data, c.start);
        ASSERT_TRUE(reference.ok) << c.model << ": " << reference.error.text;
        for (int k = -12; k <= 12; ++k)
        for (int ySign : {-1, 1}) {
            const double sx = std::pow(10.0, k), sy = std::pow(10.0, ySign * k);
            CDataSet scaled = c.data;
            for (int64_t i = 0; i < scaled.m_nRows; ++i) {
                scaled.theDataMatrix(i, 0) *= sx;
                scaled.theDataMatrix(i, 1) *= sy;
            }
            std::vector<double> start = c.start, unit(c.start.size());
            for (size_t j = 0; j < start.size(); ++j) {
                unit[j] = std::pow(sx, c.xPower[j]) * std::pow(sy, c.yPower[j]);
                start[j] *= unit[j];
            }
            const NonlinearFit fit = Fit(c.model, scaled, start);
            const std::string what = std::string(c.model) + " at x 1e" + std::to_string(k) + ", y 1e" +
                                     std::to_string(ySign * k);
            ASSERT_TRUE(fit.ok) << what << ": " << fit.error.text;
            for (size_t j = 0; j < start.size(); ++j) {
                ExpectRelative(fit.estimates[j] / unit[j], reference.estimates[j], 1e-8, what);
                ExpectRelative(fit.stdErrors[j] / unit[j], reference.stdErrors[j], 1e-7, what);
            }
            ExpectRelative(fit.rss / (sy * sy), reference.rss, 1e-10, what);
        }
    }
}

NonlinearOptions Limits(std::vector<double> lower, std::vector<double> upper, std::vector<bool> fixed = {})
{
    NonlinearOptions options;
    options.limits = {std::move(lower), std::move(upper), std::move(fixed)};
    return options;
}

// Bounds through the transform: a parameter that ends on its bound is held
// there (no standard error), the others are fitted and their standard
// errors computed with it held; R's nls(algorithm = "port") gives the same
// Vm. Within the bounds the fit is the unbounded one.
TEST(NonlinearFit, BoundsHoldAParameterThatEndsOnOne)
{
    const CNonlinearReference r;
    const char* model = "rate = Vm*conc/(K + conc)";
    const NonlinearFit held = Fit(model, Puromycin(), {200, 0.1}, Limits({-HUGE_VAL, 0.07}, {HUGE_VAL, 1}));
    ASSERT_TRUE(held.ok) << held.error.text;
    ExpectRelative(held.estimates[0], r("puromycin_bounded", "estimate", "Vm"), 1e-9, "Vm");
    EXPECT_EQ(held.estimates[1], 0.07);
    EXPECT_EQ(held.roles[0], ParameterRole::Estimated);
    EXPECT_EQ(held.roles[1], ParameterRole::AtLower);
    EXPECT_TRUE(std::isnan(held.stdErrors[1]));
    EXPECT_TRUE(std::isfinite(held.stdErrors[0]));
    ExpectRelative(held.rss, r("puromycin_bounded", "rss"), 1e-10, "rss");
    EXPECT_EQ(held.df, 10u);

    const NonlinearFit free = Fit(model, Puromycin(), {200, 0.1});
    const NonlinearFit inside = Fit(model, Puromycin(), {200, 0.1}, Limits({150, 0.01}, {300, 1}));
    ASSERT_TRUE(free.ok && inside.ok) << inside.error.text;
    for (unsigned j = 0; j < 2; ++j) {
        EXPECT_EQ(inside.roles[j], ParameterRole::Estimated);
        ExpectRelative(inside.estimates[j], free.estimates[j], 1e-10, "inside");
        ExpectRelative(inside.stdErrors[j], free.stdErrors[j], 1e-8, "inside SE");
    }
}

// A fixed parameter stays at its start, leaves the Jacobian and the degrees
// of freedom: K = 0.06 is R's one-parameter fit, with n - 1 degrees of
// freedom.
TEST(NonlinearFit, FixedParametersLeaveTheFitAndItsDegreesOfFreedom)
{
    const CNonlinearReference r;
    const NonlinearFit fit = Fit("rate = Vm*conc/(K + conc)", Puromycin(), {200, 0.06}, Limits({}, {}, {false, true}));
    ASSERT_TRUE(fit.ok) << fit.error.text;
    EXPECT_EQ(fit.estimates[1], 0.06);
    EXPECT_EQ(fit.roles[1], ParameterRole::Fixed);
    EXPECT_EQ(fit.df, unsigned(r("puromycin_fixed", "df")));
    ExpectRelative(fit.estimates[0], r("puromycin_fixed", "estimate", "Vm"), 1e-10, "Vm");
    ExpectRelative(fit.stdErrors[0], r("puromycin_fixed", "std_error", "Vm"), 1e-8, "SE Vm");
    ExpectRelative(fit.rss, r("puromycin_fixed", "rss"), 1e-12, "rss");
    EXPECT_TRUE(std::isnan(fit.stdErrors[1]));
    EXPECT_EQ(fit.covariance[3], 0);
}

TEST(NonlinearFit, LimitsThatCannotHoldAreRefusedNamingTheParameter)
{
    const char* model = "rate = Vm*conc/(K + conc)";
    const struct { std::vector<double> start; NonlinearOptions options; int id; const char* message; } cases[] = {
        {{200, 0.05}, Limits({-HUGE_VAL, 0.07}, {HUGE_VAL, 1}), IDS_NLS_START_OUTSIDE_BOUNDS,
         "The start value of K, 0.05, lies outside its bounds [0.07, 1]."},
        {{200, 0.1}, Limits({300, 0}, {100, 1}), IDS_NLS_BOUNDS_REVERSED,
         "The lower bound of Vm is above its upper bound."},
        {{200, 0.1}, Limits({}, {}, {true, true}), IDS_NLS_ALL_FIXED,
         "Every parameter is fixed: the model has nothing to fit."},
    };
    for (const auto& c : cases) {
        const NonlinearFit fit = Fit(model, Puromycin(), c.start, c.options);
        EXPECT_FALSE(fit.ok);
        EXPECT_EQ(fit.error.id, c.id);
        EXPECT_EQ(fit.error.text, c.message);
    }
}

}  // namespace
