// Weighted least squares against R: lm(weights = ...) with summary.lm and
// anova.lm, the absolute-sigma rule, and the rows' residuals and leverages
// (tests/fixtures/weights/reference.R computed every figure).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "numeric/Probability.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "stats/PointEstimate.h"
#include "stats/Regression.h"
#include "stats/SimpleForms.h"
#include "support/NistCertified.h"
#include "support/RReference.h"
#include "support/WeightedFit.h"

namespace {

// A figure passes when its relative error is at most 1e-9; where R's value is 0, the absolute
// error must be at most 1e-9.
constexpr double kDigits = 9;

// The column numbers count from 0, and `name` plus a suffix such as ".coef" or ".se" gives the key
// looked up in the reference figures.
struct WeightedCase {
    const char* name;       // the figures' prefix in reference.txt
    const char* file;
    int16_t y;
    // The intercept is not listed but is counted in the result's p: three terms make 4
    // coefficients.
    std::vector<int16_t> terms;
    WeightKind kind;
    int column;
};

// Between them the cases cover both weight kinds, a single and a multiple regression, and a row
// that the zero weight leaves out of n.
const WeightedCase kCases[] = {
    // sigma of y, growing with x
    {"wls", "calibration.txt", 1, {0}, WeightKind::Sigma, 2},
    // weights as given, one of them 0
    {"multi", "stackloss-weights.txt", 3, {0, 1, 2}, WeightKind::Weight, 4},
};

// The data comes back by value, so a test can overwrite cells without changing what the next test
// reads.
CDataSet ReadData(const std::string& file) { return ReadWeightsData(file); }

// The model fitted with the case's weights; false when refused or failed.
bool FitCase(const WeightedCase& c, const CDataSet& data, bool absolute, CAnalysis& a)
{
    return FitWeighted(data, LinearModel(c.y, c.terms), {c.kind, c.column, absolute}, a);
}

// Reads column 0 only, which turns an n x 1 result into the vector that ExpectAllDigits compares
// by size and then by element.
std::vector<double> Column(const Matrix& m)
{
    std::vector<double> v;
    for (int64_t i = 0; i < m.Rows(); ++i) v.push_back(m(i, 0));
    return v;
}

// The standard errors, t and P are rebuilt here from the stored inverse and coefficients; the
// other figures are read straight from the result.
TEST(WeightedRegression, SummaryAndAnovaAsR)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    for (const WeightedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        const CDataSet data = ReadData(c.file);
        CAnalysis a;
        ASSERT_TRUE(FitCase(c, data, false, a));
        const RegressionResult& r = a.m_result;
        std::vector<double> se, t, p;
        for (int64_t k = 0; k < r.p; ++k) {
            se.push_back(std::sqrt(r.inverseXtX(k, k)) * CovarianceScale(r));
            // Uses the standard error pushed just before for the same k, so the order of the three
            // pushes matters.
            t.push_back(r.coefficients(k, 0) / se.back());
            // The degrees of freedom come from r.n, the rows that took part, not from the number
            // of rows in the file.
            p.push_back(TProbability(t.back(), int(r.n) - int(r.p)));
        }
        // R's indexes start at 1, so "coef.1" is matched with coefficients(0, 0), the intercept. A
        // size mismatch ends only this comparison and the checks below still run.
        ExpectAllDigits(Column(r.coefficients), RValues(n + ".coef"), kDigits, "coefficients");
        ExpectAllDigits(se, RValues(n + ".se"), kDigits, "standard errors");
        ExpectAllDigits(t, RValues(n + ".t"), kDigits, "t");
        ExpectAllDigits(p, RValues(n + ".p"), kDigits, "P > |t|");
        ExpectDigits(r.stdError, RValue(n + ".s"), kDigits, "s");
        ExpectDigits(r.rSquare, RValue(n + ".r2"), kDigits, "R^2");
        ExpectDigits(r.adjRSquare, RValue(n + ".adjr2"), kDigits, "adjusted R^2");
        ExpectDigits(r.fRatio, RValue(n + ".F"), kDigits, "F");
        ExpectDigits(r.probF, RValue(n + ".probF"), kDigits, "P > F");
        ExpectDigits(r.ssr, RValue(n + ".anova.ssr"), kDigits, "SSR");
        ExpectDigits(r.sse, RValue(n + ".anova.sse"), kDigits, "SSE");
        ExpectDigits(r.sst, RValue(n + ".anova.sst"), kDigits, "SST");
        ExpectDigits(r.msr, RValue(n + ".anova.msr"), kDigits, "MSR");
        ExpectDigits(r.mse, RValue(n + ".anova.mse"), kDigits, "MSE");
        // The intercept takes no regression degree of freedom: p = 4 leaves 3.
        EXPECT_EQ(r.p - 1, RValue(n + ".anova.dfr"));
        // For "multi", 21 rows less the one of weight 0 give n = 20, and 20 - 4 = 16 degrees of
        // freedom for error.
        EXPECT_EQ(r.n - r.p, RValue(n + ".anova.dfe"));
        EXPECT_EQ(r.rowsLeftOut, data.m_nRows - r.n);
        EXPECT_TRUE(rec.m_messages.empty());
    }
}

// Here the sigmas are taken as known, so s must not enter the standard errors, and the weighted
// SSE is itself a chi-square.
TEST(WeightedRegression, AbsoluteSigmaKeepsTheCovarianceUnscaled)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    for (const WeightedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        const CDataSet data = ReadData(c.file);
        CAnalysis a;
        ASSERT_TRUE(FitCase(c, data, true, a));
        const RegressionResult& r = a.m_result;
        std::vector<double> se;
        // The same expression as for the relative rule; it can match R's unscaled figures only if
        // CovarianceScale is 1 under the absolute rule.
        for (int64_t k = 0; k < r.p; ++k) se.push_back(std::sqrt(r.inverseXtX(k, k)) * CovarianceScale(r));
        ExpectAllDigits(se, RValues(n + ".abs.se"), kDigits, "standard errors");
        // With weights 1/sigma^2 each row adds (residual / sigma)^2: a residual of 3 at sigma 1.5
        // adds 4.
        ExpectDigits(r.sse, RValue(n + ".abs.chi2"), kDigits, "chi-square");
        EXPECT_EQ(r.n - r.p, RValue(n + ".abs.df"));
        ExpectDigits(r.chiSquareP, RValue(n + ".abs.chi2p"), kDigits, "P(chi-square)");
        ExpectDigits(r.mse, RValue(n + ".abs.chi2df"), kDigits, "chi-square / df");
        // The normal quantile in place of t.
        EXPECT_NEAR(IntervalQuantile(r, 0.05), 1.959963984540054, 1e-15);
    }
}

TEST(WeightedRegression, RowsAsR)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    for (const WeightedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        const CDataSet data = ReadData(c.file);
        CAnalysis a;
        ASSERT_TRUE(FitCase(c, data, false, a));
        std::vector<double> residual, pearson, sdFit;
        // Runs over the rows of the design, not r.n: rows of weight 0 are still in it, and R's
        // lists include them, so a shorter loop would fail the size check.
        for (int64_t i = 0; i < a.m_X.Rows(); ++i) {
            residual.push_back(ResidualValue(a, i));
            // R's Pearson residual is the raw one times the root of the weight: 3 at sigma 1.5
            // gives 2, and a row of weight 0 gives 0.
            pearson.push_back(PearsonResidual(a, i));
            sdFit.push_back(PredictedStdDev(a, i));
        }
        // Rows of weight 0 keep their fitted value and raw residual.
        ExpectAllDigits(Column(a.m_result.fitted), RValues(n + ".fitted"), kDigits, "fitted");
        ExpectAllDigits(residual, RValues(n + ".resid"), kDigits, "residuals");
        ExpectAllDigits(pearson, RValues(n + ".pearson"), kDigits, "Pearson residuals");
        ExpectAllDigits(sdFit, RValues(n + ".sdfit"), kDigits, "sd of the fitted value");
    }
}

// The standardized residuals and leverages of the listings are those of
// the weighted design: R's rstandard and hatvalues.
TEST(WeightedRegression, StandardizedResidualsFromTheWeightedDesign)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    for (const WeightedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        const CDataSet data = ReadData(c.file);
        CAnalysis a;
        ASSERT_TRUE(FitCase(c, data, false, a));
        std::vector<double> hat, standardized;
        // The reference itself names the rows to compare, so a row without influence figures is
        // never asked for.
        for (double obs : RValues(n + ".infl.obs")) {
            // R numbers the observations from 1 and the analysis from 0: observation 1 is row 0.
            const int64_t i = int64_t(obs - 1);
            hat.push_back(Leverage(a, i));
            standardized.push_back(StandardizedResidual(a, i, false));
        }
        ExpectAllDigits(hat, RValues(n + ".infl.hat"), kDigits, "leverage");
        ExpectAllDigits(standardized, RValues(n + ".infl.rstandard"), kDigits, "standardized residuals");
    }
}

// The same line with every weight 1 is the unweighted fit, and R's plain lm.
TEST(WeightedRegression, WeightsOfOneAreTheUnweightedFit)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CDataSet data = ReadData("calibration.txt");
    // Replaces the whole sigma column in this copy; the case below then reads it as weights.
    for (int64_t i = 0; i < data.m_nRows; ++i) data.theDataMatrix(i, 2) = 1;
    // FitCase does not read the name or the file, since the data is already loaded.
    const WeightedCase c{"ols", "", 1, {0}, WeightKind::Weight, 2};
    CAnalysis weighted, plain;
    ASSERT_TRUE(FitCase(c, data, false, weighted));
    ASSERT_TRUE(FitBuildEquation(data.theDataMatrix, LinearModel(1, {0}), plain));
    const RegressionResult &w = weighted.m_result, &u = plain.m_result;
    // Both sides come from this program, so they must agree far more closely than with R's
    // figures; the quantities derived from them below are allowed one digit less.
    ExpectAllDigits(Column(w.coefficients), Column(u.coefficients), 14, "coefficients");
    ExpectAllDigits(Column(w.coefficients), RValues("ols.coef"), kDigits, "coefficients");
    for (int64_t k = 0; k < 2; ++k)
        ExpectDigits(std::sqrt(w.inverseXtX(k, k)) * w.stdError, RValues("ols.se")[k], kDigits, "SE");
    const std::vector<std::pair<double, double>> pairs = {
        {w.sse, u.sse}, {w.sst, u.sst}, {w.ssr, u.ssr}, {w.rSquare, u.rSquare},
        {w.adjRSquare, u.adjRSquare}, {w.fRatio, u.fRatio}, {w.stdError, u.stdError}};
    // The pairs share one label; a failure is told apart by the two values ExpectDigits prints.
    for (const auto& [weightedFigure, plainFigure] : pairs)
        ExpectDigits(weightedFigure, plainFigure, 13, "ANOVA figure");
    for (int64_t i = 0; i < data.m_nRows; ++i) {
        ExpectDigits(Leverage(weighted, i), Leverage(plain, i), 13, "leverage");
        ExpectDigits(PredictedStdDev(weighted, i), PredictedStdDev(plain, i), 13, "sd of the fitted value");
    }
}

struct BadWeightCase {
    const char* what;
    WeightKind kind;
    double value;     // put in row 5 of the weight column
    int id;
    // Compared in full, so the row number, the column name and the punctuation all count.
    const char* text;
};

// Sigma 1e-160 would need a weight of 1e320, above the largest double (about 1.8e308), and 1e160
// one of 1e-320, below the smallest normal double. Minus infinity must be reported as not finite
// rather than as negative. Weight 0 is absent because it is legal: it leaves the row out.
const BadWeightCase kBadWeights[] = {
    {"sigma 0", WeightKind::Sigma, 0, 51500, "sigma must be above 0 in row 5, column sd!"},
    {"negative sigma", WeightKind::Sigma, -0.5, 51500, "sigma must be above 0 in row 5, column sd!"},
    {"sigma NaN", WeightKind::Sigma, NAN, 51502, "sigma must be a finite number in row 5, column sd!"},
    {"sigma inf", WeightKind::Sigma, INFINITY, 51502, "sigma must be a finite number in row 5, column sd!"},
    {"sigma too small", WeightKind::Sigma, 1e-160, 51504,
     "sigma is too small or too large to give a weight in row 5, column sd!"},
    {"sigma too large", WeightKind::Sigma, 1e160, 51504,
     "sigma is too small or too large to give a weight in row 5, column sd!"},
    {"negative weight", WeightKind::Weight, -1, 51501, "weight must not be negative in row 5, column sd!"},
    {"weight NaN", WeightKind::Weight, NAN, 51503, "weight must be a finite number in row 5, column sd!"},
    {"weight -inf", WeightKind::Weight, -INFINITY, 51503, "weight must be a finite number in row 5, column sd!"},
};

TEST(WeightedRegression, BadWeightsAreRefusedNamingRowAndColumn)
{
    // The refusal comes back in the returned value, so no recording services are needed here.
    for (const BadWeightCase& c : kBadWeights) {
        SCOPED_TRACE(c.what);
        CDataSet data = ReadData("calibration.txt");
        // Index 4 is the row that the messages call 5, and column 2 is the one named sd.
        data.theDataMatrix(4, 2) = c.value;
        const RowWeights w = EquationWeights(data, LinearModel(1, {0}), {c.kind, 2, false});
        EXPECT_EQ(w.failure.id, c.id);
        EXPECT_EQ(w.failure.text, c.text);
        EXPECT_TRUE(w.w.empty());
    }
}

TEST(WeightedRegression, AWeightColumnInTheEquationIsRefused)
{
    const CDataSet data = ReadData("stackloss-weights.txt");
    // The response, a regressor.
    for (int column : {3, 1}) {
        // Column 3 is the response of this model and column 1 its second regressor; both must give
        // the same id, with their own name in the text.
        const RowWeights w = EquationWeights(data, LinearModel(3, {0, 1, 2}), {WeightKind::Weight, column, false});
        EXPECT_EQ(w.failure.id, 51505);
        EXPECT_EQ(w.failure.text, "Column " + data.m_names[size_t(column)] +
                                      " cannot give the weights: it is a variable of the equation!");
    }
}

TEST(WeightedRegression, TooFewWeightedRowsAreRefused)
{
    CDataSet data = ReadData("stackloss-weights.txt");
    // Four of 21 rows weighted: no degree of freedom left for 4 coefficients.
    for (int64_t i = 4; i < data.m_nRows; ++i) data.theDataMatrix(i, 4) = 0;
    // The count in the message holds because the first four rows keep weights above 0: 4 rows less
    // 4 coefficients leave 0 degrees of freedom.
    const RowWeights w = EquationWeights(data, LinearModel(3, {0, 1, 2}), {WeightKind::Weight, 4, false});
    EXPECT_EQ(w.failure.id, 51506);
    EXPECT_EQ(w.failure.text, "Only 4 rows have a weight above 0: too few to fit 4 coefficients!");
    // 21 - 4 = 17; the count is filled in even though the weights are refused and left empty.
    EXPECT_EQ(w.rowsLeftOut, 17u);
    EXPECT_TRUE(w.w.empty());
}

TEST(WeightedRegression, EveryWeightZeroFailsAsTooFewObservations)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CDataSet data = ReadData("calibration.txt");
    CAnalysis a;
    // A successful fit first, so that the last check can show the failed one does not leave the
    // old regression behind.
    ASSERT_TRUE(FitBuildEquation(data.theDataMatrix, LinearModel(1, {0}), a));
    for (int64_t i = 0; i < data.m_nRows; ++i) data.theDataMatrix(i, 2) = 0;
    const Weighting weighting{WeightKind::Weight, 2, false};
    // Resolving the weights directly does not refuse a too small number of weighted rows as
    // EquationWeights does, so the all-zero weights reach the fit itself.
    RowWeights w = ResolveWeights(data.theDataMatrix, data.m_names, data.m_nRows, weighting, {1, 0});
    ASSERT_FALSE(w.failure.Failed());
    EXPECT_FALSE(FitBuildEquation(data.theDataMatrix, LinearModel(1, {0}), a, w, weighting));
    // Must stop the test on a mismatch, because the next line reads the first message.
    ASSERT_EQ(rec.m_messages.size(), 1u);
    EXPECT_EQ(rec.m_messages[0].id, IDS_SVD_FAILED);
    EXPECT_FALSE(a.HasRegression());
}

} // namespace

namespace {

// The NIST accuracy floors hold through the weighted path: with every
// weight 2 the estimates are the same and so are the standard errors (s^2
// doubles as (X'WX)^-1 halves).
TEST(WeightedRegression, NistFloorsHoldWithEveryWeightTwo)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    for (const NistFloor& floor : kNistFloors) {
        SCOPED_TRACE(floor.name);
        const NistProblem problem = LoadNistProblem(floor.name);
        // Empty when the fixture could not be read, which has already been reported; the fit would
        // have nothing to work on.
        ASSERT_FALSE(problem.x.IsEmpty());
        CAnalysis a;
        // The design and response go into the analysis directly, without a data set or an equation
        // model.
        a.m_X = problem.x;
        a.m_Y = problem.y;
        Matrix w(problem.x.Rows(), 1);
        w.Fill(2);
        ASSERT_TRUE(FitRegression(a, w, {WeightKind::Weight, 0, false}));
        const RegressionResult& r = a.m_result;
        // Starts at 15, the cap of LogRelativeError, so each minimum ends as the digits of the
        // worst coefficient.
        double minB = 15, minSe = 15;
        for (int64_t k = 0; k < r.p; ++k) {
            minB = std::min(minB, LogRelativeError(r.coefficients(k, 0), problem.estimates[k]));
            minSe = std::min(minSe, LogRelativeError(std::sqrt(r.inverseXtX(k, k)) * CovarianceScale(r),
                                                     problem.stdDevs[k]));
        }
        EXPECT_GE(minB, floor.coefficients);
        EXPECT_GE(minSe, floor.stdErrors);
    }
    EXPECT_TRUE(rec.m_messages.empty());
}

} // namespace

namespace {

// predict.lm(interval = "prediction", weights = 1/sigma0^2) at x = 6.5 with
// sigma0 = 1.5; the absolute rule's intervals with the normal quantile; and
// no prediction interval without the new point's sigma.
TEST(WeightedRegression, PointEstimateAsPredictLm)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = ReadData("calibration.txt");
    struct Case {
        const char* prefix;
        bool absolute;
        PointWeight point;
    };
    // A weight of 1 / 2.25 is 1 / 1.5^2, the same information as sigma 1.5, so the first two cases
    // must reach the same R figures.
    const Case cases[] = {
        {"wls.at.", false, {WeightKind::Sigma, 1.5}},
        {"wls.at.", false, {WeightKind::Weight, 1 / 2.25}},
        {"wls.at.abs.", true, {WeightKind::Sigma, 1.5}},
    };
    for (const Case& c : cases) {
        // Two cases share a prefix, so the kind is added to tell them apart.
        SCOPED_TRACE(std::string(c.prefix) + (c.point.kind == WeightKind::Sigma ? " sigma" : " weight"));
        CAnalysis a;
        ASSERT_TRUE(FitWeighted(data, LinearModel(1, {0}), {WeightKind::Sigma, 2, c.absolute}, a));
        PointEstimateState state;
        // Follows the fit, whose analysis it takes, and comes before the point's values are set.
        BeginPointEstimate(state, a);
        state.values[0] = 6.5;
        state.newPoint = c.point;
        ASSERT_TRUE(ComputePointEstimate(state, data, a));
        EXPECT_EQ(state.nResults, 3);
        // One key for every case: the absolute rule changes the intervals, not the coefficients or
        // the predicted value.
        ExpectDigits(state.predicted, RValue("wls.at.fit"), kDigits, "predicted");
        ExpectAllDigits({state.confidenceInterval[0], state.confidenceInterval[1]}, RValues(std::string(c.prefix) + "ci"),
                        kDigits, "confidence interval");
        ExpectAllDigits({state.predictionInterval[0], state.predictionInterval[1]}, RValues(std::string(c.prefix) + "pi"),
                        kDigits, "prediction interval");
    }
    CAnalysis a;
    ASSERT_TRUE(FitWeighted(data, LinearModel(1, {0}), {WeightKind::Sigma, 2, false}, a));
    // A fresh state whose newPoint is left at its default, so nothing carries over from the loop.
    PointEstimateState state;
    BeginPointEstimate(state, a);
    state.values[0] = 6.5;
    // Still succeeds: the prediction and the confidence interval are given, and the flag says why
    // the third result is not.
    EXPECT_TRUE(ComputePointEstimate(state, data, a));
    EXPECT_EQ(state.nResults, 2);
    EXPECT_TRUE(state.predictionNeedsWeight);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(WeightedRegression, NewPointsSigmaOrWeightIsChecked)
{
    // Sigma 1e-200 is positive but its weight, 1e400, overflows. Weight 0 is refused here although
    // a data row may have it: it would mean an infinite variance for the new point.
    const PointWeight refused[] = {{WeightKind::Sigma, 0}, {WeightKind::Sigma, -1}, {WeightKind::Sigma, NAN},
                                   {WeightKind::Sigma, 1e-200}, {WeightKind::Weight, 0}, {WeightKind::Weight, INFINITY}};
    for (const PointWeight& point : refused) {
        SCOPED_TRACE(point.value);
        const InputFailure failure = CheckPointWeight(point);
        // One message for each kind, whatever is wrong with the value.
        EXPECT_EQ(failure.id, point.kind == WeightKind::Sigma ? IDS_WEIGHTS_POINT_SIGMA : IDS_WEIGHTS_POINT_WEIGHT);
    }
    EXPECT_FALSE(CheckPointWeight({WeightKind::Sigma, 1.5}).Failed());
    // No sigma or weight given is not an error; the estimate then goes without its prediction
    // interval.
    EXPECT_FALSE(CheckPointWeight({}).Failed());
}

// Form 1, y = a e^(bx), with sigma of y: ln y is weighted by (y / sigma)^2,
// R's lm(log(y) ~ x, weights = (y/sigma)^2).
TEST(WeightedRegression, LinearizedFormTakesSigmaThroughItsTransform)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = ReadData("decay.txt");
    CAnalysis a;
    SimpleRegressionState state;
    state.xVariable = 0;
    state.yVariable = 1;
    state.currentForm = 1;
    state.weights = {WeightKind::Sigma, 2, false};
    // The sd of ln y is about sigma / y, hence the weight: y = 10 with sigma 0.5 gives 0.05 and a
    // weight of 400.
    ASSERT_EQ(CalculateSimpleForm(state, data, a), kFormFitted);
    const RegressionResult& r = a.m_result;
    std::vector<double> se;
    for (uint16_t k = 0; k < r.p; ++k) se.push_back(std::sqrt(r.inverseXtX(k, k)) * CovarianceScale(r));
    ExpectAllDigits(Column(r.coefficients), RValues("form1.lin.coef"), kDigits, "coefficients");
    ExpectAllDigits(se, RValues("form1.lin.se"), kDigits, "standard errors");
    ExpectDigits(r.stdError, RValue("form1.lin.s"), kDigits, "s");
    ExpectDigits(r.rSquare, RValue("form1.lin.r2"), kDigits, "R^2");
    ExpectDigits(r.fRatio, RValue("form1.lin.F"), kDigits, "F");
    // The fit is not absolute, yet the figure applies: the weighted SSE is the same under both
    // rules, which differ in how the covariance is scaled.
    ExpectDigits(r.sse, RValue("form1.lin.abs.chi2"), kDigits, "chi-square");
    // The line is ln y = ln a + b x, so the intercept must be exponentiated to give a, while the
    // slope is b as it stands.
    ExpectDigits(std::exp(r.coefficients(0, 0)), RValue("form1.lin.a"), kDigits, "a");
    EXPECT_TRUE(rec.m_messages.empty());
}

} // namespace
