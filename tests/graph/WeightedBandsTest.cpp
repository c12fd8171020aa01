// The bands of a weighted fit: the confidence band from the weighted fit's
// covariance (R's predict.lm), the prediction band only for new points of a
// given sigma, and a band that widens where sigma is large.
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "graph/CurveBands.h"
#include "graph/GraphPage.h"
#include "nonlinear/NonlinearState.h"
#include "platform/RecordingServices.h"
#include "support/RReference.h"
#include "support/WeightedFit.h"

namespace {

struct WeightedLine {
    CDataSet data = ReadWeightsData("calibration.txt");
    CAnalysis analysis;
    CGraphPage page;
    NonlinearState nonlinear;
    GraphDoc Doc() { return GraphDoc{data, analysis, page, &nonlinear}; }
};

TEST(WeightedBands, ConfidenceBandAsPredictLmAndNoPredictionBandWithoutSigma)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    WeightedLine fit;
    ASSERT_TRUE(FitWeighted(fit.data, LinearModel(1, {0}), {WeightKind::Sigma, 2, false}, fit.analysis));
    fit.analysis.m_nRegressionState = 1;
    CCurveBands bands(fit.Doc(), 95, false);
    ASSERT_TRUE(bands.Usable());
    const std::array<double, 4> at = bands.At(6.5);
    ExpectDigits(at[0], RValues("wls.at.ci")[0], 9, "confidence lower");
    ExpectDigits(at[1], RValues("wls.at.ci")[1], 9, "confidence upper");
    EXPECT_TRUE(std::isnan(at[2]) && std::isnan(at[3]));
    // sigma grows with x: the band is narrow where the data are precise.
    const std::array<double, 4> low = bands.At(1), high = bands.At(12);
    EXPECT_GT(high[1] - high[0], 4 * (low[1] - low[0]));

    CCurveBands withSigma(fit.Doc(), 95, false, {WeightKind::Sigma, 1.5});
    const std::array<double, 4> point = withSigma.At(6.5);
    ExpectDigits(point[2], RValues("wls.at.pi")[0], 9, "prediction lower");
    ExpectDigits(point[3], RValues("wls.at.pi")[1], 9, "prediction upper");
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(WeightedBands, NonlinearPredictionBandOnlyWithTheNewPointsSigma)
{
    WeightedLine fit;
    fit.data = ReadWeightsData("puromycin-sigma.txt");
    NonlinearOptions options;
    for (uint16_t i = 0; i < fit.data.m_nRows; ++i) {
        const double s = fit.data.theDataMatrix(i, 2);
        options.weights.push_back(1 / (s * s));
    }
    fit.nonlinear.modelText = "rate = Vm*conc/(K + conc)";
    fit.nonlinear.fit = FitNonlinearText(fit.nonlinear.modelText, fit.data.m_names, fit.data.theDataMatrix,
                                         fit.data.m_nRows, {200, 0.1}, options, &fit.nonlinear.model);
    ASSERT_TRUE(fit.nonlinear.fit.ok);
    CCurveBands bands(fit.Doc(), 95, true);
    const std::array<double, 4> none = bands.At(0.5);
    EXPECT_TRUE(std::isfinite(none[0]) && std::isfinite(none[1]));
    EXPECT_TRUE(std::isnan(none[2]) && std::isnan(none[3]));
    CCurveBands withSigma(fit.Doc(), 95, true, {WeightKind::Sigma, 10});
    const std::array<double, 4> both = withSigma.At(0.5);
    // As the point estimate of `nonlinear --at conc=0.5 --sigma-at 10` prints it.
    EXPECT_NEAR(both[2], 148.32, 0.005);
    EXPECT_NEAR(both[3], 224.077, 0.0005);
}

} // namespace
