/*
 * Checks the least-squares fit, its analysis of variance and the figures for single observations,
 * against values worked out by hand or by a second route through the matrix functions. A typical
 * test fills a slice, fits it and reads m_result; the leverage, prediction and residual functions
 * work from that same slice, so the fit has to come first. The failure tests pin the message shown
 * and also what the slice still holds afterwards, which depends on how far the fit got. Normal
 * scores, correlations and column means are tested without a fit, and two tests pin what each kind
 * of reset clears.
 */
#include "stats/Regression.h"

#include <cmath>

#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "MessageExpect.h"
#include "platform/Abort.h"

namespace {

// Two-tailed probability of Student's t with 3 degrees of freedom in closed
// form: 1 - (2/pi) (atan(t/sqrt3) + (t/sqrt3) / (1 + t^2/3)).
double TwoTailT3(double t)
{
    // Since u^2 = t^2/3, the last term becomes u / (1 + u^2). For t = sqrt 4.5, u^2 = 1.5 and u =
    // 1.2247, so the result is 1 - 0.6366 * (0.8861 + 0.4899) = 0.1240.
    const double u = t / std::sqrt(3.0);
    return 1 - 2 / M_PI * (std::atan(u) + u / (1 + u * u));
}

TEST(Regression, LineFitAndEveryAnovaFigure)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = LineData();
    CAnalysis a;
    ASSERT_TRUE(FitLine(data, a));
    const RegressionResult& r = a.m_result;
    // By hand: x mean 3, y mean 4, Sxx = 10, Sxy = 6, b = 0.6, a = 4 - 1.8;
    // sst = 6, ssr = Sxy^2 / Sxx = 3.6, sse = 2.4.
    EXPECT_EQ(r.n, 5);
    // p counts the intercept, which leaves n - p = 3 degrees of freedom for the error and p - 1 =
    // 1 for the regression.
    EXPECT_EQ(r.p, 2);
    EXPECT_NEAR(r.coefficients(0, 0), 2.2, 1e-12);
    EXPECT_NEAR(r.coefficients(1, 0), 0.6, 1e-12);
    EXPECT_NEAR(r.sst, 6, 1e-12);
    EXPECT_NEAR(r.sse, 2.4, 1e-12);
    EXPECT_NEAR(r.ssr, 3.6, 1e-12);
    EXPECT_NEAR(r.rSquare, 0.6, 1e-12);
    EXPECT_NEAR(r.adjRSquare, 1.4 / 3, 1e-12);  // (4 * 0.6 - 2 + 1) / 3
    // 2.4 / 3, the error sum over its own degrees of freedom; with the regression mean square of
    // 3.6 / 1 this gives F = 3.6 / 0.8 = 4.5.
    EXPECT_NEAR(r.mse, 0.8, 1e-12);
    EXPECT_NEAR(r.stdError, std::sqrt(0.8), 1e-12);
    EXPECT_NEAR(r.msr, 3.6, 1e-12);
    EXPECT_NEAR(r.fRatio, 4.5, 1e-11);
    // F(1, 3) = t(3)^2, so P(F > 4.5) = P(|T| > sqrt 4.5) = 0.12404.
    EXPECT_NEAR(r.probF, TwoTailT3(std::sqrt(4.5)), 1e-6);
    // A plain number as well, so that a slip in the closed form above cannot hide an equal slip in
    // the fit.
    EXPECT_NEAR(r.probF, 0.1240, 5e-5);
    // G = (X'X)^-1 = [[55, -15], [-15, 5]] / 50.
    EXPECT_NEAR(r.inverseXtX(0, 0), 1.1, 1e-12);
    EXPECT_NEAR(r.inverseXtX(0, 1), -0.3, 1e-12);
    EXPECT_NEAR(r.inverseXtX(1, 1), 0.1, 1e-12);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(Regression, PerObservationQuantitiesOfTheLine)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = LineData();
    CAnalysis a;
    ASSERT_TRUE(FitLine(data, a));
    // h_i = 1/5 + (x_i - 3)^2 / 10; fitted 2.2 + 0.6 x.
    const double leverage[5] = {0.6, 0.3, 0.2, 0.3, 0.6};
    const double fitted[5] = {2.8, 3.4, 4.0, 4.6, 5.2};
    const double y[5] = {2, 4, 5, 4, 5};
    const double s = std::sqrt(0.8);
    // The largest leverage here is 0.6, well short of 1, so the ordinary residual formula applies
    // and no message may appear.
    EXPECT_FALSE(LeverageCheck(a));
    const Matrix standardized = StandardizedResiduals(a);
    for (int64_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Leverage(a, i), leverage[i], 1e-12);
        EXPECT_NEAR(PredictedValue(a, i), fitted[i], 1e-12);
        EXPECT_NEAR(ResidualValue(a, i), y[i] - fitted[i], 1e-12);
        EXPECT_NEAR(PredictedStdDev(a, i), std::sqrt(0.8 * leverage[i]), 1e-12);
        const double e = y[i] - fitted[i];
        // The flag chooses the divisor: false allows for the leverage, true divides by s alone.
        // Row 0 has e = 2 - 2.8 = -0.8, which gives -0.8 / (0.8944 * 0.6325) = -1.4142 with false
        // and -0.8944 with true.
        EXPECT_NEAR(StandardizedResidual(a, i, false), e / (s * std::sqrt(1 - leverage[i])), 1e-12);
        EXPECT_NEAR(StandardizedResidual(a, i, true), e / s, 1e-12);
        EXPECT_NEAR(standardized(i, 0), e / (s * std::sqrt(1 - leverage[i])), 1e-12);
    }
    EXPECT_TRUE(rec.m_messages.empty());
}

// The leverage of every row is x_i' G x_i exactly as the matrix products
// give it, bit for bit, for every number of terms the form offers.
TEST(Regression, LeverageIsTheMatrixProductBitForBit)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same designs on
    // every run. The top 53 bits divided by 2^53 fit a double exactly and lie in [0, 1).
    uint64_t state = 2;
    auto uniform = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / 9007199254740992.0;
    };
    for (int64_t p = 2; p <= 11; ++p) {
        CAnalysis a;
        a.m_X.Resize(40, p);
        a.m_Y.Resize(40, 1);
        for (int64_t i = 0; i < 40; ++i) {
            a.m_X(i, 0) = 1;
            // The terms take both signs, from -0.3 to 0.7 times 1, 10, 100 or 1000 by column. Sums
            // of such unequal terms round differently when they are added in another order, which
            // is what the exact comparison has to notice.
            for (int64_t k = 1; k < p; ++k) a.m_X(i, k) = (uniform() - 0.3) * std::pow(10.0, k % 4);
            a.m_Y(i, 0) = uniform();
        }
        ASSERT_TRUE(FitRegression(a)) << p;
        for (int64_t i = 0; i < 40; ++i) {
            Matrix xi(p, 1);
            CopyRowToColumn(a.m_X, i, 0, xi);
            // The row times G comes first, then the column. Grouping it as x' (G x) is equal in
            // algebra but may differ in the last bit, so a change to the order of summation in
            // Leverage can fail here.
            const double product = Multiply(Multiply(Transpose(xi), a.m_result.inverseXtX), xi)(0, 0);
            ASSERT_EQ(Leverage(a, i), product) << "row " << i << " of " << p << " terms";
        }
    }
}

TEST(Regression, EachFitTakesTheLeverageOfItsOwnDesign)
{
    // The leverages are worked out once per fit: a second fit of another
    // design into the same slice, weighted or not, has those of its own.
    CRecordingServices rec;
    CScopedServices scope(rec);
    CAnalysis a;
    a.m_X = Matrix(5, 2);
    a.m_Y = Matrix(5, 1);
    for (int64_t i = 0; i < 5; ++i) {
        a.m_X(i, 0) = 1;
        a.m_X(i, 1) = double(i + 1);
        // Y runs 0, 2, 4, 1, 3, neither constant nor on a line, so the fit has something to
        // explain and something left over. The leverages do not depend on it.
        a.m_Y(i, 0) = double((i * 7) % 5);
    }
    ASSERT_TRUE(FitRegression(a));
    // 1/5 + (x - 3)^2 / 10
    EXPECT_NEAR(Leverage(a, 0), 0.6, 1e-15);
    const double x[] = {0, 1, 2, 3, 10};
    // Only the x column changes, in place. Row 0 must move from 0.6 to 0.3631; a leverage kept
    // from the first fit would still read 0.6.
    for (int64_t i = 0; i < 5; ++i) a.m_X(i, 1) = x[i];
    ASSERT_TRUE(FitRegression(a));
    // Mean 3.2, Sxx = 62.8: 1/5 + (x - 3.2)^2 / 62.8
    EXPECT_NEAR(Leverage(a, 0), 0.2 + 10.24 / 62.8, 1e-15);
    EXPECT_NEAR(Leverage(a, 4), 0.2 + 46.24 / 62.8, 1e-15);
    // Equal weights favour no row, so the weighted fit has to give the same 0.3631 as the
    // unweighted one.
    Matrix w(5, 1);
    w.Fill(2);
    ASSERT_TRUE(FitRegression(a, w, {WeightKind::Weight, 0, false}));
    EXPECT_NEAR(Leverage(a, 0), 0.2 + 10.24 / 62.8, 1e-15);
    ResetRegression(a);
    EXPECT_TRUE(a.m_result.varianceFactors.empty());
}

TEST(Regression, LeverageOfOneSwitchesToTheAlternateResiduals)
{
    // Rows (1, 0), (0, 1), (1, 0): G = diag(1/2, 1) and row 1 has h = 1.
    CRecordingServices rec;
    CScopedServices scope(rec);
    CAnalysis a;
    a.m_X.Resize(3, 2);
    const double x[3][2] = {{1, 0}, {0, 1}, {1, 0}};
    for (int64_t i = 0; i < 3; ++i)
        for (int64_t j = 0; j < 2; ++j) a.m_X(i, j) = x[i][j];
    a.m_Y = ColumnVector({1, 2, 5});
    // No fit runs here: the fields that the residuals need are set by hand, which allows exact
    // comparisons. The residuals are -2, 0 and 2.
    a.m_result.fitted = ColumnVector({3, 2, 3});
    a.m_result.inverseXtX.Resize(2, 2);
    a.m_result.inverseXtX.Fill(0);
    a.m_result.inverseXtX(0, 0) = 0.5;
    a.m_result.inverseXtX(1, 1) = 1;
    a.m_result.stdError = 2;
    EXPECT_EQ(Leverage(a, 1), 1);
    const Matrix r = StandardizedResiduals(a);
    ExpectMessages(rec, {{34, "Using alternate and less accurate equation for standardized residuals!",
                          MsgIcon::Information}});
    // The alternate formula divides by the standard error alone, and does so for all rows, not
    // just the one with h = 1. Row 0 gives -2 / 2 = -1, where the ordinary formula would give -2 /
    // (2 * sqrt 0.5) = -1.4142; for row 1 that one would be 0 / 0.
    EXPECT_EQ(r(0, 0), -1);
    EXPECT_EQ(r(1, 0), 0);
    EXPECT_EQ(r(2, 0), 1);
}

TEST(Regression, ConstantYDoesNotFit)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2, 3}, {7, 7, 7}});
    CAnalysis a;
    EXPECT_FALSE(FitLine(data, a));
    ExpectMessages(rec, {{32798,
                          "The equation does not fit the data! Sum of squares\r\nfor Error is "
                          "greater than sum of squares for Total...\n",
                          MsgIcon::Stop}});
    // With Y at 7 throughout, the total sum of squares is 147 - 21 * 21 / 3 = 0, so there is no
    // variation to explain.
    EXPECT_EQ(a.m_result.ssr, 0);
    EXPECT_EQ(a.m_result.sst, 0);
    // The coefficients of the solve stay.
    EXPECT_EQ(a.m_result.coefficients.Rows(), 2);
}

TEST(Regression, AsManyObservationsAsCoefficientsEndsTheCommand)
{
    // n = p = 2: the decomposition succeeds, then F has no residual degrees
    // of freedom.
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2}, {3, 7}});
    CAnalysis a;
    EXPECT_THROW(FitLine(data, a), CUserAbort);
    // Stops the test here if the count is wrong, since the next lines index the first message.
    ASSERT_EQ(rec.m_messages.size(), 1u);
    EXPECT_EQ(rec.m_messages[0].text, "Probability calculation(1) stopped due to bad equation data!");
    EXPECT_EQ(rec.m_messages[0].icon, MsgIcon::Stop);
    // The slope (7 - 3) / (2 - 1) was stored before the abort, so an exception from the fit does
    // not mean an untouched result.
    EXPECT_NEAR(a.m_result.coefficients(1, 0), 4, 1e-12);
}

TEST(Regression, MoreCoefficientsThanObservationsFailInTheSolver)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CAnalysis a;
    a.m_X.Resize(2, 3);
    a.m_X.Fill(1);
    a.m_Y = ColumnVector({1, 2});
    // Three unknowns from two rows are refused by a false return, not by the exception of the n =
    // p case, and no coefficients are left behind.
    EXPECT_FALSE(FitRegression(a));
    ExpectMessages(rec, {{32783, "SVD: Unable to calculate equation coefficients!", MsgIcon::Stop}});
    EXPECT_TRUE(a.m_result.coefficients.IsEmpty());
}

TEST(Regression, ResetReleasesTheFitAndClearsTheModel)
{
    const CDataSet data = LineData();
    CAnalysis a;
    ASSERT_TRUE(FitLine(data, a));
    const double sse = a.m_result.sse;
    ResetRegression(a);
    EXPECT_EQ(a.m_nRegressionState, kNoRegression);
    EXPECT_FALSE(a.HasRegression());
    // A cleared model keeps one slot, with its variable unset, rather than none.
    EXPECT_EQ(a.m_model.slotCount, 1);
    EXPECT_EQ(a.m_model.variable[0], kVarUnset);
    EXPECT_TRUE(a.m_result.coefficients.IsEmpty());
    EXPECT_TRUE(a.m_result.fitted.IsEmpty());
    EXPECT_TRUE(a.m_result.inverseXtX.IsEmpty());
    EXPECT_TRUE(a.m_X.IsEmpty());
    EXPECT_TRUE(a.m_Y.IsEmpty());
    // Only the matrices are released; the scalar figures keep their old values. Whether a fit is
    // present must therefore be asked of HasRegression, not read from the numbers.
    EXPECT_EQ(a.m_result.sse, sse);
}

TEST(Regression, NormalScores)
{
    // Positions 2/4 for n = 1 and 2/10, 5/10, 8/10 for n = 3; the rational
    // approximation gives 0.84146 for the true 0.84162.
    const Matrix one = NormalScores(1);
    ASSERT_EQ(one.Rows(), 1);
    // The middle position is exactly one half, and its score has to be exactly 0, not merely close
    // to it.
    EXPECT_EQ(one(0, 0), 0);
    const Matrix three = NormalScores(3);
    ASSERT_EQ(three.Rows(), 3);
    EXPECT_NEAR(three(0, 0), -0.84146, 1e-5);
    EXPECT_EQ(three(1, 0), 0);
    EXPECT_NEAR(three(2, 0), 0.84146, 1e-5);
}

TEST(Regression, CorrelationMatrix)
{
    // Columns: x, 3 - 2x (exactly linear), and (1, 3, 2, 4) whose deviations
    // (-1.5, 0.5, -0.5, 1.5) against x's (-1.5, -0.5, 0.5, 1.5) give r = 4 / 5.
    Matrix d(4, 3);
    // Each row is an observation and each column a variable. For the first and third columns the
    // products of the deviations sum to 2.25 - 0.25 - 0.25 + 2.25 = 4, over sqrt(5 * 5).
    const double v[4][3] = {{1, 1, 1}, {2, -1, 3}, {3, -3, 2}, {4, -5, 4}};
    for (int64_t i = 0; i < 4; ++i)
        for (int64_t j = 0; j < 3; ++j) d(i, j) = v[i][j];
    const Matrix r = CorrelationMatrix(d);
    ASSERT_EQ(r.Rows(), 3);
    for (int64_t j = 0; j < 3; ++j) EXPECT_NEAR(r(j, j), 1, 1e-15);
    EXPECT_NEAR(r(0, 1), -1, 1e-15);
    EXPECT_NEAR(r(1, 0), -1, 1e-15);
    EXPECT_NEAR(r(0, 2), 0.8, 1e-15);
    // The second column falls as x rises, so its correlation with the third is that of x with the
    // sign turned. Reading below the diagonal shows that both halves are filled.
    EXPECT_NEAR(r(2, 1), -0.8, 1e-15);
}

TEST(Regression, ColumnMeanOverTheRowsOfTheFit)
{
    const CDataSet data = LineData();
    RegressionResult r;
    r.n = 5;
    EXPECT_EQ(ColumnMean(data, 1, r), 4);
    // The mean follows the n of the result, not the length of the column: (1 + 2) / 2 = 1.5.
    r.n = 2;
    EXPECT_EQ(ColumnMean(data, 0, r), 1.5);
    // Nothing is read from outside the values.
    EXPECT_EQ(ColumnMean(data, 2, r), 0);
    // One row more than the data has gives 0, not the mean of the five that exist.
    r.n = 6;
    EXPECT_EQ(ColumnMean(data, 0, r), 0);
}

TEST(Regression, ResettingTheSliceForgetsTheFit)
{
    const CDataSet data = LineData();
    CAnalysis a;
    ASSERT_TRUE(FitLine(data, a));
    // Both choices are moved off their defaults first, so that the checks below can see the reset
    // put them back.
    a.m_nSimpleForm = 0;
    a.m_simple.xVariable = 0;
    a.Reset();
    EXPECT_EQ(a.m_nRegressionState, kNoRegression);
    EXPECT_EQ(a.m_nSimpleForm, kBuildEquationForm);
    EXPECT_TRUE(a.m_X.IsEmpty());
    EXPECT_EQ(a.m_simple.xVariable, -1);
}

} // namespace
