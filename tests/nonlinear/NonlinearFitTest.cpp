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

namespace {

NonlinearModel Parse(const std::string& text, const std::vector<std::string>& names)
{
    NonlinearModel model;
    ModelError error;
    EXPECT_TRUE(ParseNonlinearModel(text, names, model, error)) << text << ": " << error.text;
    return model;
}

NonlinearFit Fit(const std::string& text, const CDataSet& data, const std::vector<double>& start,
                 const NonlinearOptions& options = {})
{
    return FitNonlinearModel(Parse(text, data.m_names), data.theDataMatrix, data.m_nRows, start,
                             options);
}

void ExpectRelative(double actual, double expected, double tolerance, const std::string& what)
{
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
    ExpectRelative(fit.probabilities[1], TProbability(0.6 / std::sqrt(0.08), 3), 1e-13, "p b");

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
    unsigned maxIterations;
    int id;
    const char* message;
};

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
    const NonlinearFit unparsed = FitNonlinearColumns("Y = a*(X", "X", {1, 2, 3}, "Y", {1, 2, 3}, {1});
    EXPECT_EQ(unparsed.error.id, IDS_NLS_UNBALANCED);
}

TEST(NonlinearFit, ACancelledFitIsAFailure)
{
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
    const NonlinearFit fit = Fit("y = a*sqrt(x - b)", data, {1, 0.5});
    ASSERT_TRUE(fit.ok) << fit.error.text;
    EXPECT_TRUE(std::isfinite(fit.rss));
    EXPECT_LT(fit.estimates[1], 1);
}

}  // namespace
