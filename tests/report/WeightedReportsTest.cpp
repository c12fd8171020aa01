// The listings of a weighted fit against R: the confidence interval of
// every row from the fit's covariance, the prediction interval with the
// row's own weight (predict.lm with weights), none at weight 0; and the
// lines that say how the fit was weighted.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RecordingServices.h"
#include "report/AnalysisReports.h"
#include "report/WeightsReport.h"
#include "stats/Analysis.h"
#include "support/RReference.h"
#include "support/WeightedFit.h"

namespace {

constexpr double kDigits = 9;

struct ListingCase {
    const char* name;
    const char* file;
    std::vector<ModelSlot> model;
    Weighting weights;
};

const ListingCase kCases[] = {
    // y ~ x, sigma of y in column sd
    {"wls", "calibration.txt", {{1}, {kVarConstant}, {0}}, {WeightKind::Sigma, 2, false}},
    // Loss ~ Air + Water + Acid, weights in column w, one of them 0
    {"multi", "stackloss-weights.txt", {{3}, {kVarConstant}, {0}, {1}, {2}}, {WeightKind::Weight, 4, false}},
};

// The case's data and fit; false when it cannot be made.
bool Fit(const ListingCase& c, CDataSet& data, CAnalysis& a)
{
    data = ReadWeightsData(c.file);
    return FitWeighted(data, MakeModel(c.model), c.weights, a);
}

TEST(WeightedReports, IntervalsAsPredictLm)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    for (const ListingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        CDataSet data;
        CAnalysis a;
        ASSERT_TRUE(Fit(c, data, a));
        const IntervalFigures f = ComputeIntervalFigures(95, a, data);
        std::vector<double> ciLow, ciHigh, piLow, piHigh;
        for (const IntervalRow& row : f.rows) {
            ciLow.push_back(row.ciLow);
            ciHigh.push_back(row.ciHigh);
            // R predicts a new observation only where the weight is above 0.
            EXPECT_EQ(row.hasPrediction, RowWeight(a, uint16_t(row.obs - 1)) > 0) << row.obs;
            if (!row.hasPrediction) continue;
            piLow.push_back(row.piLow);
            piHigh.push_back(row.piHigh);
        }
        ExpectAllDigits(ciLow, RValues(n + ".ci.lwr"), kDigits, "CI lower");
        ExpectAllDigits(ciHigh, RValues(n + ".ci.upr"), kDigits, "CI upper");
        ExpectAllDigits(piLow, RValues(n + ".pi.lwr"), kDigits, "PI lower");
        ExpectAllDigits(piHigh, RValues(n + ".pi.upr"), kDigits, "PI upper");
    }
}

TEST(WeightedReports, WeightsLinesSayColumnRuleAndChiSquare)
{
    WeightsFigures f;
    f.column = "sd";
    f.kind = WeightKind::Sigma;
    f.chiSquare = 8.8501547645553771;
    f.chiSquareDf = 10;
    f.chiSquareP = 0.5463811509853298;
    std::string relative;
    WriteWeightsSection(relative, f);
    EXPECT_EQ(relative,
              "Weights: w = 1/sd^2, sd the sigma of Y; 0 rows of weight 0 left out\r\n"
              "Covariance: s^2 (X'WX)^-1 with t quantiles; Chi-Square/DF = 0.88501548\r\n"
              "Chi-Square = 8.8501548 on 10 DF\r\n");
    f.absolute = true;
    f.kind = WeightKind::Weight;
    f.rowsLeftOut = 1;
    std::string absolute;
    WriteWeightsSection(absolute, f);
    EXPECT_EQ(absolute,
              "Weights: w = sd as given; 1 row of weight 0 left out\r\n"
              "Covariance: (X'WX)^-1, sigma absolute, normal quantiles; Chi-Square/DF = 0.88501548\r\n"
              "Chi-Square = 8.8501548 on 10 DF, P(> Chi-Square) = 0.5464\r\n");
    // An unweighted fit's reports carry none of it.
    std::string none;
    WriteWeightsSection(none, WeightsFigures{});
    EXPECT_EQ(none, "");
}

} // namespace
