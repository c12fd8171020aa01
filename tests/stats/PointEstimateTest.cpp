#include "stats/PointEstimate.h"

#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "MessageExpect.h"
#include "numeric/Probability.h"
#include "support/ModelFit.h"

namespace {

const ExpectedMessage kMsgOriginalScale{
    32808,
    "Predicted Y and Confidence/Prediction intervals\r\nare shown in terms of original scale data.",
    MsgIcon::Information};

TEST(PointEstimate, IndependentVariablesInSlotOrder)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int16_t, int16_t>> slots;
        std::vector<int16_t> variables;
    };
    const Case cases[] = {
        // y = R on P, Q, P^2 and P*Q: asks for P and Q.
        {"P, Q, P^2, PQ", {{2, 0}, {-1, 0}, {0, 0}, {1, 0}, {0, 102}, {112, 0}}, {0, 1}},
        {"log(x) and x", {{2, 0}, {-1, 0}, {1, kTransLog}, {1, 0}}, {1}},
        {"later column first", {{0, 0}, {-1, 0}, {2, 0}, {1, 0}}, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAnalysis a;
        for (size_t s = 0; s < c.slots.size(); ++s) {
            a.m_model.SelectSlot(int(s));
            a.m_model.SetVariable(c.slots[s].first);
            a.m_model.SetTransform(c.slots[s].second);
        }
        a.m_model.Finish();
        PointEstimateState state;
        BeginPointEstimate(state, a);
        ASSERT_EQ(state.count, int(c.variables.size()));
        for (size_t k = 0; k < c.variables.size(); ++k)
            EXPECT_EQ(state.variables[k], c.variables[k]);
        EXPECT_EQ(state.model.slotCount, a.m_model.slotCount);
        EXPECT_EQ(state.confidenceLevel, 95);
    }
}

TEST(PointEstimate, PowersAndCrossProductsFromTheTwoValues)
{
    // y = R on P, Q, P^2 and P*Q; at P = 2, Q = 3 the design row is
    // (1, 2, 3, 4, 6).
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = MakeDataSet(
        {"P", "Q", "R"}, {{1, 2, 3, 4, 5, 6, 7}, {2, 1, 4, 3, 6, 5, 8}, {5, 6, 11, 12, 20, 21, 33}});
    CAnalysis a;
    const int16_t slots[6][2] = {{2, 0}, {-1, 0}, {0, 0}, {1, 0}, {0, 102}, {112, 0}};
    for (int s = 0; s < 6; ++s) {
        a.m_model.SelectSlot(s);
        a.m_model.SetVariable(slots[s][0]);
        a.m_model.SetTransform(slots[s][1]);
    }
    a.m_model.Finish();
    ASSERT_TRUE(BuildDesign(data.theDataMatrix, a.m_model, false, a.m_X, a.m_Y));
    ASSERT_TRUE(FitRegression(a));
    PointEstimateState state;
    BeginPointEstimate(state, a);
    ASSERT_EQ(state.count, 2);
    state.values[0] = 2;
    state.values[1] = 3;
    ASSERT_TRUE(ComputePointEstimate(state, data, a));
    const Matrix& b = a.m_result.coefficients;
    const double expected = b(0, 0) + 2 * b(1, 0) + 3 * b(2, 0) + 4 * b(3, 0) + 6 * b(4, 0);
    EXPECT_NEAR(state.predicted, expected, 1e-9);
    EXPECT_NEAR(state.predicted - state.confidenceInterval[0],
                state.confidenceInterval[1] - state.predicted, 1e-9);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(PointEstimate, LineAtItsMean)
{
    // At x = 3 the line 2.2 + 0.6x gives 4 with leverage h = 0.2; s^2 = 0.8,
    // so the half widths are sqrt(0.2 * 0.8) t = 0.4 t and sqrt(1.2 * 0.8) t,
    // with t(0.05, 3) = 3.182446305 from tables.
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = LineData();
    CAnalysis a;
    ASSERT_TRUE(FitLine(data, a));
    PointEstimateState state;
    BeginPointEstimate(state, a);
    ASSERT_EQ(state.count, 1);
    state.values[0] = 3;
    ASSERT_TRUE(ComputePointEstimate(state, data, a));
    EXPECT_EQ(state.nResults, 3);
    const double t = 3.182446305;
    EXPECT_NEAR(state.predicted, 4, 1e-12);
    EXPECT_NEAR(state.confidenceInterval[0], 4 - 0.4 * t, 1e-5);
    EXPECT_NEAR(state.confidenceInterval[1], 4 + 0.4 * t, 1e-5);
    EXPECT_NEAR(state.predictionInterval[0], 4 - std::sqrt(0.96) * t, 1e-5);
    EXPECT_NEAR(state.predictionInterval[1], 4 + std::sqrt(0.96) * t, 1e-5);
    ShowOriginalScaleNote(state);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(PointEstimate, ConfidenceLevelsBecomeTwoSidedAlphas)
{
    const CDataSet data = LineData();
    CAnalysis a;
    ASSERT_TRUE(FitLine(data, a));
    // At x = 1 the line gives 2.8 with leverage 0.6.
    for (double level : {50.0, 90.0, 99.99}) {
        SCOPED_TRACE(level);
        PointEstimateState state;
        BeginPointEstimate(state, a);
        state.values[0] = 1;
        state.confidenceLevel = level;
        ASSERT_TRUE(ComputePointEstimate(state, data, a));
        const double t = TQuantile((100 - level) * 0.01, 3);
        const double w = std::sqrt(0.6 * 0.8) * t, q = std::sqrt(1.6 * 0.8) * t;
        EXPECT_NEAR(state.confidenceInterval[0], 2.8 - w, 1e-9);
        EXPECT_NEAR(state.confidenceInterval[1], 2.8 + w, 1e-9);
        EXPECT_NEAR(state.predictionInterval[0], 2.8 - q, 1e-9);
        EXPECT_NEAR(state.predictionInterval[1], 2.8 + q, 1e-9);
        EXPECT_LT(state.predictionInterval[0], state.confidenceInterval[0]);
    }
}

TEST(PointEstimate, LogarithmicFormGivesExponentialBoundsAndTheNote)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = LineData();
    CAnalysis a;
    // ln y = c0 + c1 x.
    ASSERT_TRUE(FitLine(data, a, kTransLog));
    PointEstimateState state;
    BeginPointEstimate(state, a);
    state.values[0] = 2;
    ASSERT_TRUE(ComputePointEstimate(state, data, a));
    const RegressionResult& r = a.m_result;
    const double yHat = r.coefficients(0, 0) + 2 * r.coefficients(1, 0);
    const double h = r.inverseXtX(0, 0) + 4 * r.inverseXtX(0, 1) + 4 * r.inverseXtX(1, 1);
    const double t = TQuantile(0.05, 3);
    const double w = std::sqrt(h) * r.stdError * t;
    EXPECT_NEAR(state.predicted, std::exp(yHat), 1e-12);
    EXPECT_NEAR(state.confidenceInterval[0], std::exp(yHat - w), 1e-12);
    EXPECT_NEAR(state.confidenceInterval[1], std::exp(yHat + w), 1e-12);
    // Asymmetric about the prediction.
    EXPECT_GT(state.confidenceInterval[1] - state.predicted,
              state.predicted - state.confidenceInterval[0]);
    EXPECT_TRUE(rec.m_messages.empty());
    ShowOriginalScaleNote(state);
    ExpectMessages(rec, {kMsgOriginalScale});
}

TEST(PointEstimate, ReciprocalOfAZeroPredictionStops)
{
    // 1/y = x - 2 predicts 0 at x = 2: the inverse transform rejects it.
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = LineData();
    CAnalysis a;
    a.m_model.SelectSlot(0);
    a.m_model.SetVariable(1);
    a.m_model.SetTransform(kTransInverse);
    a.m_model.SelectSlot(1);
    a.m_model.SetVariable(kVarConstant);
    a.m_model.SelectSlot(2);
    a.m_model.SetVariable(0);
    a.m_model.Finish();
    a.m_result.n = 5;
    a.m_result.p = 2;
    a.m_result.coefficients = ColumnVector({-2, 1});
    a.m_result.inverseXtX.Resize(2, 2);
    a.m_result.inverseXtX.Fill(0.1);
    a.m_result.stdError = 1;
    PointEstimateState state;
    BeginPointEstimate(state, a);
    state.values[0] = 2;
    state.predicted = 7;
    EXPECT_FALSE(ComputePointEstimate(state, data, a));
    ExpectMessages(rec, {kMsgTransform});
    EXPECT_EQ(state.nResults, 0);
    EXPECT_EQ(state.predicted, 7);
    // At x = 3 the prediction is 1; the reciprocal turns the bounds round,
    // and they are kept smaller first.
    rec.Clear();
    state.values[0] = 3;
    a.m_result.inverseXtX.Fill(0.001);
    a.m_result.stdError = 0.01;
    ASSERT_TRUE(ComputePointEstimate(state, data, a));
    EXPECT_EQ(state.predicted, 1);
    EXPECT_LT(state.confidenceInterval[0], 1);
    EXPECT_GT(state.confidenceInterval[1], 1);
    EXPECT_LT(state.predictionInterval[0], state.confidenceInterval[0]);
    EXPECT_GT(state.predictionInterval[1], state.confidenceInterval[1]);
    EXPECT_TRUE(rec.m_messages.empty());
}

// X = 1 ... 8, Y rising roughly as a line: a data set the forms 8 and 9 and
// a Build Equation model with a Y/X term all fit.
CDataSet YTermData()
{
    return MakeDataSet({"X", "Y"}, {{1, 2, 3, 4, 5, 6, 7, 8}, {2.3, 3.1, 3.6, 4.9, 5.2, 6.6, 6.9, 8.4}});
}

TEST(PointEstimate, EquationsWithYTermsAreSolvedForY)
{
    // The figures at X = 4.5 were worked out apart from this code: least
    // squares in exact rational arithmetic on the data as doubles, then
    // y = N / D and the delta-method half widths t sqrt(u'Cu) and
    // t sqrt(u'Cu + s^2 / D^2), with the t of the program's quantile. Before
    // the equation was solved, forms 8 and 9 gave their intercept.
    struct Case {
        const char* what;
        std::vector<ModelSlot> slots;
        double predicted, ci[2], pi[2];
    };
    const Case cases[] = {
        {"form 8, y = c0 + c1 yx", {{1}, {kVarConstant}, {0, kTransTimesY}},
         4.4419147, {3.85822, 5.02561}, {2.78008, 6.10375}},
        {"form 9, y = c0 + c1 y/x", {{1}, {kVarConstant}, {0, kTransYOver}},
         5.4600902, {4.73429, 6.18589}, {3.33049, 7.5897}},
        {"y = c0 + c1 x + c2 y/x", {{1}, {kVarConstant}, {0}, {0, kTransYOver}},
         5.0301192, {4.67102, 5.38922}, {4.14836, 5.91188}},
    };
    const CDataSet data = YTermData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingServices rec;
        CScopedServices scope(rec);
        CAnalysis a;
        ASSERT_TRUE(FitModel(data, a, MakeModel(c.slots)));
        PointEstimateState state;
        BeginPointEstimate(state, a);
        ASSERT_EQ(state.count, 1);
        state.values[0] = 4.5;
        ASSERT_TRUE(ComputePointEstimate(state, data, a));
        EXPECT_NEAR(state.predicted, c.predicted, 5e-8 * c.predicted);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(state.confidenceInterval[k], c.ci[k], 5e-6 * c.ci[k]) << k;
            EXPECT_NEAR(state.predictionInterval[k], c.pi[k], 5e-6 * c.pi[k]) << k;
        }
        EXPECT_TRUE(rec.m_messages.empty());
    }
}

TEST(PointEstimate, YTermsThatCannotBeSolvedStop)
{
    const ExpectedMessage kMsgPole{
        43100, "No point estimate: these values lie at a pole of the equation!", MsgIcon::Stop};
    const ExpectedMessage kMsgNotSolvable{
        43101,
        "No point estimate: an equation with a transformed Y and yx or y/x\r\n"
        "terms cannot be solved for Y!",
        MsgIcon::Stop};
    const CDataSet data = YTermData();
    CRecordingServices rec;
    CScopedServices scope(rec);
    CAnalysis a;
    // y = 2 + 0.5 y x: D = 1 - 0.5 x is 0 at x = 2.
    ASSERT_TRUE(FitModel(data, a, MakeModel({{1}, {kVarConstant}, {0, kTransTimesY}})));
    a.m_result.coefficients = ColumnVector({2, 0.5});
    PointEstimateState state;
    BeginPointEstimate(state, a);
    state.values[0] = 2;
    EXPECT_FALSE(ComputePointEstimate(state, data, a));
    ExpectMessages(rec, {kMsgPole});
    EXPECT_EQ(state.nResults, 0);

    // log(y) = c0 + c1 y x has no closed form for y.
    rec.Clear();
    ASSERT_TRUE(FitModel(data, a, MakeModel({{1, kTransLog}, {kVarConstant}, {0, kTransTimesY}})));
    BeginPointEstimate(state, a);
    state.values[0] = 2;
    EXPECT_FALSE(ComputePointEstimate(state, data, a));
    ExpectMessages(rec, {kMsgNotSolvable});
    EXPECT_EQ(state.nResults, 0);
}

TEST(PointEstimate, NegativeSquareRootsBackTransformToZero)
{
    // sqrt(y) = c0 + c1 x on scattered y: at x = 1 the lower bounds on the
    // square-root scale are negative and stand for y = 0, so the intervals
    // hold the estimate (squaring them gave [1.54, 8.25] around 0.66).
    // Worked out apart from this code as in the test above.
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = MakeDataSet({"X", "Y"}, {{1, 2, 3, 4, 5, 6}, {0.1, 4, 0.2, 6, 0.3, 5}});
    CAnalysis a;
    ASSERT_TRUE(FitLine(data, a, kTransSqrt));
    PointEstimateState state;
    BeginPointEstimate(state, a);
    state.values[0] = 1;
    ASSERT_TRUE(ComputePointEstimate(state, data, a));
    EXPECT_NEAR(state.predicted, 0.66473416, 5e-8);
    EXPECT_EQ(state.confidenceInterval[0], 0);
    EXPECT_NEAR(state.confidenceInterval[1], 8.25119, 5e-5);
    EXPECT_EQ(state.predictionInterval[0], 0);
    EXPECT_NEAR(state.predictionInterval[1], 18.6973, 5e-4);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(PointEstimate, TransformOfTheDesignRowStops)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2, 3, 4}, {1, 1.5, 1.8, 2}});
    CAnalysis a;
    SimpleRegressionState s;
    s.xVariable = 0;
    s.yVariable = 1;
    s.currentForm = 5;  // y = a + b log(x)
    ASSERT_EQ(FitSimpleForm(s, data, a), kFormFitted);
    PointEstimateState state;
    BeginPointEstimate(state, a);
    state.values[0] = 0;
    EXPECT_FALSE(ComputePointEstimate(state, data, a));
    ExpectMessages(rec, {kMsgZero, kMsgTransform});
    EXPECT_EQ(state.nResults, 0);
}

} // namespace
