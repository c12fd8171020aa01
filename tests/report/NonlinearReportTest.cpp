// The NONLINEAR REGRESSION report's JSON: numbers that read back to the same
// double, null with a reason where a figure is not defined, UTF-8 names; and
// the text's AICc column when AICc is not defined.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../stats/AnalysisFixture.h"
#include "report/NonlinearReport.h"

namespace {

struct Fitted {
    NonlinearModel model;
    NonlinearFit fit;
};

Fitted FitOn(const CDataSet& data, const std::string& text, const std::vector<double>& start)
{
    Fitted f;
    ModelError error;
    EXPECT_TRUE(ParseNonlinearModel(text, data.m_names, f.model, error)) << error.text;
    f.fit = FitNonlinearModel(f.model, data.theDataMatrix, data.m_nRows, start);
    EXPECT_TRUE(f.fit.ok) << f.fit.error.text;
    return f;
}

TEST(NonlinearReport, JsonNumbersReadBackToTheSameDoubles)
{
    const CDataSet data = MakeDataSet(
        {"x", "y"}, {{1, 2, 3, 4, 5, 6, 7}, {2.9, 4.1, 5.2, 5.7, 6.6, 6.9, 7.45}});
    const Fitted f = FitOn(data, "y = a*(1 - exp(-k*x)) + c", {8, 0.3, 1});
    const auto j = nlohmann::json::parse(
        FormatNonlinearRegressionJson(MakeNonlinearRegressionFigures(f.model, f.fit)));
    EXPECT_EQ(j["model"], "y = a*(1 - exp(-k*x)) + c");
    EXPECT_EQ(j["n"], 7);
    EXPECT_EQ(j["df"], 4);
    ASSERT_EQ(j["parameters"].size(), 3u);
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_EQ(j["parameters"][k]["name"], f.fit.names[k]);
        EXPECT_EQ(j["parameters"][k]["estimate"].get<double>(), f.fit.estimates[k]);
        EXPECT_EQ(j["parameters"][k]["std_error"].get<double>(), f.fit.stdErrors[k]);
        EXPECT_EQ(j["parameters"][k]["p"].get<double>(), f.fit.probabilities[k]);
        for (unsigned m = 0; m < 3; ++m)
            EXPECT_EQ(j["covariance"][k][m].get<double>(), f.fit.covariance[k * 3 + m]);
    }
    EXPECT_EQ(j["rss"].get<double>(), f.fit.rss);
    EXPECT_EQ(j["aicc"].get<double>(), f.fit.aicc);
    EXPECT_TRUE(j["converged"].get<bool>());
}

TEST(NonlinearReport, AiccIsNotDefinedForTooFewObservations)
{
    // n = 4, p = 2: k = 3 and n <= k + 1.
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2, 3, 4}, {2.1, 3.9, 6.2, 7.8}});
    const Fitted f = FitOn(data, "y = a + b*x", {1, 1});
    const NonlinearRegressionFigures figures = MakeNonlinearRegressionFigures(f.model, f.fit);
    const auto j = nlohmann::json::parse(FormatNonlinearRegressionJson(figures));
    EXPECT_TRUE(j["aicc"].is_null());
    EXPECT_EQ(j["aicc_reason"], "not defined when n <= p + 2");
    std::string text;
    WriteNonlinearRegressionReport(text, figures);
    EXPECT_NE(text.find("   AICc               =            n/a\r\n"), std::string::npos) << text;
}

TEST(NonlinearReport, Latin1NamesBecomeUtf8)
{
    const CDataSet data = MakeDataSet({"T\xB0", "y"}, {{1, 2, 3, 4, 5}, {2, 4, 5, 4, 5}});
    const Fitted f = FitOn(data, "y = a + b*`T\xB0`", {1, 1});
    const auto j = nlohmann::json::parse(
        FormatNonlinearRegressionJson(MakeNonlinearRegressionFigures(f.model, f.fit)));
    EXPECT_EQ(j["model"], "y = a + b*`T\xC2\xB0`");
}

// On a reciprocal scale the point estimate is 1 / yhat and each interval
// comes back smaller bound first; the report carries the NOTE line.
TEST(NonlinearReport, APointEstimateOnAReciprocalScaleIsBackTransformedAndOrdered)
{
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2, 3, 4, 5, 6}, {1.0, 0.52, 0.34, 0.26, 0.2, 0.17}});
    const Fitted f = FitOn(data, "1/y = a + b*x", {1, 1});
    NonlinearPointEstimate estimate;
    ModelError error;
    ASSERT_TRUE(ComputeNonlinearPointEstimate(f.model, f.fit, data, {3.5}, 95, estimate, error));
    EXPECT_DOUBLE_EQ(estimate.predicted, 1 / (f.fit.estimates[0] + 3.5 * f.fit.estimates[1]));
    EXPECT_LT(estimate.confidence[0], estimate.predicted);
    EXPECT_GT(estimate.confidence[1], estimate.predicted);
    EXPECT_LT(estimate.prediction[0], estimate.confidence[0]);
    EXPECT_GT(estimate.prediction[1], estimate.confidence[1]);
    const std::string text = FormatNonlinearPointEstimate(f.model, data, {3.5}, 95, estimate);
    EXPECT_NE(text.find("NOTE: "), std::string::npos);
    EXPECT_NE(text.find("x          =      3.5\r\n"), std::string::npos) << text;
}

}  // namespace
