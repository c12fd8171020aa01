// The influence diagnostics against R's influence.measures, rstandard and
// rstudent, plain and weighted (tests/fixtures/weights/reference.R).
#include "stats/Influence.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "platform/RecordingServices.h"
#include "stats/Regression.h"
#include "support/RReference.h"
#include "support/WeightedFit.h"

namespace {

constexpr double kDigits = 9;

struct InfluenceCase {
    const char* name;       // prefix in reference.txt
    const char* file;
    int16_t y;
    std::vector<int16_t> terms;
    Weighting weights;
};

const InfluenceCase kCases[] = {
    {"wls.infl", "calibration.txt", 1, {0}, {WeightKind::Sigma, 2, false}},
    // a weight of 0 in row 10: R leaves the row out
    {"multi.infl", "stackloss-weights.txt", 3, {0, 1, 2}, {WeightKind::Weight, 4, false}},
    {"plain.infl", "stackloss-weights.txt", 3, {0, 1, 2}, {}},
};

bool FitCase(const InfluenceCase& c, CAnalysis& a)
{
    const CDataSet data = ReadWeightsData(c.file);
    const EquationModel m = LinearModel(c.y, c.terms);
    if (!c.weights.IsWeighted()) return FitBuildEquation(data.theDataMatrix, m, a);
    return FitWeighted(data, m, c.weights, a);
}

template <typename Get>
std::vector<double> Figures(const InfluenceFigures& f, Get get)
{
    std::vector<double> v;
    for (const InfluenceRow& row : f.rows) v.push_back(get(row));
    return v;
}

TEST(Influence, EveryFigureAsInfluenceMeasures)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    for (const InfluenceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        CAnalysis a;
        ASSERT_TRUE(FitCase(c, a));
        const InfluenceFigures f = LinearInfluence(a);
        ASSERT_EQ(f.p, c.terms.size() + 1);
        std::vector<double> obs = Figures(f, [](const InfluenceRow& r) { return double(r.obs + 1); });
        EXPECT_EQ(obs, RValues(n + ".obs"));
        ExpectAllDigits(Figures(f, [](const InfluenceRow& r) { return r.hat; }), RValues(n + ".hat"), kDigits, "hat");
        ExpectAllDigits(Figures(f, [](const InfluenceRow& r) { return r.rStandard; }), RValues(n + ".rstandard"),
                        kDigits, "rstandard");
        ExpectAllDigits(Figures(f, [](const InfluenceRow& r) { return r.rStudent; }), RValues(n + ".rstudent"),
                        kDigits, "rstudent");
        ExpectAllDigits(Figures(f, [](const InfluenceRow& r) { return r.cook; }), RValues(n + ".cook"), kDigits,
                        "Cook's distance");
        ExpectAllDigits(Figures(f, [](const InfluenceRow& r) { return r.dffits; }), RValues(n + ".dffits"),
                        kDigits, "DFFITS");
        ExpectAllDigits(Figures(f, [](const InfluenceRow& r) { return r.covRatio; }), RValues(n + ".covratio"),
                        kDigits, "COVRATIO");
        for (size_t j = 0; j < f.p; ++j) {
            const std::string beta = ".dfbetas" + std::to_string(j);
            ExpectAllDigits(Figures(f, [j](const InfluenceRow& r) { return r.dfbetas[j]; }), RValues(n + beta),
                            kDigits, beta);
        }
    }
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(Influence, FlagsAsInfluenceMeasures)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    for (const InfluenceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        CAnalysis a;
        ASSERT_TRUE(FitCase(c, a));
        const InfluenceFigures f = LinearInfluence(a);
        const auto flag = [](bool b) { return b ? 1.0 : 0.0; };
        EXPECT_EQ(Figures(f, [&](const InfluenceRow& r) { return flag(r.dffitsFlag); }), RValues(n + ".flag.dffits"));
        EXPECT_EQ(Figures(f, [&](const InfluenceRow& r) { return flag(r.covRatioFlag); }),
                  RValues(n + ".flag.covratio"));
        EXPECT_EQ(Figures(f, [&](const InfluenceRow& r) { return flag(r.cookFlag); }), RValues(n + ".flag.cook"));
        EXPECT_EQ(Figures(f, [&](const InfluenceRow& r) { return flag(r.hatFlag); }), RValues(n + ".flag.hat"));
        for (size_t j = 0; j < f.p; ++j) {
            const std::string beta = ".flag.dfbetas" + std::to_string(j);
            EXPECT_EQ(Figures(f, [&](const InfluenceRow& r) { return flag(r.dfbetasFlag[j]); }), RValues(n + beta))
                << beta;
        }
    }
}

// A point that the line must pass through (leverage 1) has no
// leave-one-out figures: R gives them as NaN, and marks nothing on them.
TEST(Influence, LeverageOneGivesNotANumber)
{
    // y on x with an intercept and a dummy that is 1 in the last row only.
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<double> dummy = {0, 0, 0, 0, 0, 0, 0, 1};
    const std::vector<double> y = {1.1, 2.3, 2.8, 4.2, 4.9, 6.1, 7.2, 20};
    std::vector<double> design, e(8);
    for (size_t i = 0; i < 8; ++i) design.insert(design.end(), {1.0, x[i], dummy[i]});
    // (X'X)^-1 by the normal equations of the first seven rows, the dummy
    // taking the eighth: computed here in closed form.
    const double n = 7, sx = 28, sxx = 140;
    const double det = n * sxx - sx * sx;
    const double g00 = sxx / det, g01 = -sx / det, g11 = n / det;
    // The eighth row's x is 8: its own coefficient's variance is 1 plus
    // the line's variance there.
    const double v8 = g00 + 2 * 8 * g01 + 64 * g11;
    const std::vector<double> g = {g00, g01, -(g00 + 8 * g01),
                                   g01, g11, -(g01 + 8 * g11),
                                   -(g00 + 8 * g01), -(g01 + 8 * g11), 1 + v8};
    // The residuals of the line fitted to the first seven rows; the eighth is 0.
    double my = 0, sxy = 0;
    for (size_t i = 0; i < 7; ++i) {
        my += y[i];
        sxy += x[i] * y[i];
    }
    const double b = (n * sxy - sx * my) / det, a0 = (my - b * sx) / n;
    for (size_t i = 0; i < 7; ++i) e[i] = y[i] - a0 - b * x[i];
    e[7] = 0;
    const InfluenceFigures f = ComputeInfluence(design.data(), 8, 3, nullptr, e.data(), g.data());
    ASSERT_EQ(f.rows.size(), 8u);
    const InfluenceRow& last = f.rows[7];
    EXPECT_NEAR(last.hat, 1, 1e-12);
    EXPECT_TRUE(std::isnan(last.rStandard));
    EXPECT_TRUE(std::isnan(last.covRatio));
    EXPECT_EQ(last.dfbetas, std::vector<double>(3, 0.0));
    EXPECT_FALSE(last.dffitsFlag || last.covRatioFlag);
    for (size_t i = 0; i < 7; ++i) EXPECT_TRUE(std::isfinite(f.rows[i].rStudent)) << i;
}

// A nearly singular fit can round a leverage below 0; its Cook's distance
// is then below 0 too, which marks nothing (pf = 0 in R) and must not stop
// the diagnostics. The (X'X)^-1 here stands in for such rounding: its
// quadratic form is negative far out in x.
TEST(Influence, ALeverageBelowZeroMarksNoCooksDistance)
{
    const std::vector<double> t = {0, 1, 2, 3, 4, 5, 40};
    const std::vector<double> e = {0.3, -0.2, 0.1, -0.4, 0.2, 0.1, -0.1};
    std::vector<double> design;
    for (double v : t) design.insert(design.end(), {1.0, v});
    const std::vector<double> g = {0.2, 0, 0, -0.0005};
    CRecordingServices rec;
    CScopedServices scope(rec);
    const InfluenceFigures f = ComputeInfluence(design.data(), t.size(), 2, nullptr, e.data(), g.data());
    ASSERT_EQ(f.rows.size(), t.size());
    EXPECT_LT(f.rows[6].hat, 0);
    EXPECT_LT(f.rows[6].cook, 0);
    EXPECT_FALSE(f.rows[6].cookFlag);
    EXPECT_TRUE(rec.m_messages.empty());
}

} // namespace
