// Weighted nonlinear least squares against R: nls(weights = 1/sigma^2) on
// Puromycin (treated), with a weight of 0, the absolute-sigma rule, form 1
// refined with sigma of y, and the influence diagnostics from the Jacobian
// (tests/fixtures/weights/reference.R computed every figure).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nonlinear/EffectiveVariance.h"
#include "nonlinear/FormRefinement.h"
#include "nonlinear/ModelEvaluator.h"
#include "nonlinear/NonlinearFit.h"
#include "nonlinear/NonlinearInfluence.h"
#include "platform/RecordingServices.h"
#include "support/RReference.h"
#include "support/WeightedFit.h"

namespace {

constexpr double kDigits = 9;
const char* const kMichaelisMenten = "rate = Vm*conc/(K + conc)";

// 1/sigma^2 of column `column`, with row `zero` (from 0) weighted 0.
std::vector<double> InverseSquares(const CDataSet& data, uint16_t column, int zero = -1)
{
    std::vector<double> w;
    for (uint16_t i = 0; i < data.m_nRows; ++i) {
        const double sigma = data.theDataMatrix(i, column);
        w.push_back(int(i) == zero ? 0.0 : 1 / (sigma * sigma));
    }
    return w;
}

NonlinearFit FitPuromycin(const std::vector<double>& w, bool absolute)
{
    const CDataSet data = ReadWeightsData("puromycin-sigma.txt");
    NonlinearOptions options;
    options.weights = w;
    options.absoluteSigma = absolute;
    return FitNonlinearText(kMichaelisMenten, data.m_names, data.theDataMatrix, data.m_nRows, {200, 0.1}, options);
}

TEST(WeightedNonlinear, MichaelisMentenAsNls)
{
    const CDataSet data = ReadWeightsData("puromycin-sigma.txt");
    struct Case {
        const char* name;
        int zero;   // the row of weight 0, or -1
    };
    for (const Case& c : {Case{"nls.w", -1}, Case{"nls.w0", 1}}) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        const NonlinearFit fit = FitPuromycin(InverseSquares(data, 2, c.zero), false);
        ASSERT_TRUE(fit.ok) << fit.error.text;
        ExpectAllDigits(fit.estimates, RValues(n + ".est"), kDigits, "estimates");
        ExpectAllDigits(fit.stdErrors, RValues(n + ".se"), kDigits, "standard errors");
        ExpectDigits(fit.s, RValue(n + ".s"), kDigits, "s");
        ExpectDigits(fit.rss, RValue(n + ".wrss"), kDigits, "weighted RSS");
        EXPECT_EQ(fit.df, RValue(n + ".df"));
        EXPECT_EQ(fit.rowsLeftOut, c.zero >= 0 ? 1u : 0u);

        const NonlinearFit absolute = FitPuromycin(InverseSquares(data, 2, c.zero), true);
        ASSERT_TRUE(absolute.ok) << absolute.error.text;
        ExpectAllDigits(absolute.stdErrors, RValues(n + ".abs.se"), kDigits, "absolute standard errors");
        ExpectDigits(absolute.chiSquareP, RValue(n + ".abs.chi2p"), kDigits, "P(chi-square)");
    }
}

// The same fit with every weight 1 is the unweighted fit.
TEST(WeightedNonlinear, WeightsOfOneAreTheUnweightedFit)
{
    const CDataSet data = ReadWeightsData("puromycin-sigma.txt");
    const NonlinearFit weighted = FitPuromycin(std::vector<double>(data.m_nRows, 1.0), false);
    const NonlinearFit plain = FitPuromycin({}, false);
    ASSERT_TRUE(weighted.ok && plain.ok);
    ExpectAllDigits(weighted.estimates, plain.estimates, 12, "estimates");
    ExpectAllDigits(weighted.stdErrors, plain.stdErrors, 12, "standard errors");
    ExpectDigits(weighted.rss, plain.rss, 12, "RSS");
    ExpectDigits(weighted.aicc, plain.aicc, 12, "AICc");
    ExpectAllDigits(weighted.leverage, plain.leverage, 12, "leverage");
}

// Form 1 refined on Y's scale with sigma of counts: nls(counts ~ a*exp(b*t),
// weights = 1/sd^2).
TEST(WeightedNonlinear, RefinedFormWeighsOnYsScale)
{
    const CDataSet data = ReadWeightsData("decay.txt");
    NonlinearOptions options;
    options.weights = InverseSquares(data, 2);
    const RefinedForm refined = RefineSimpleForm(data, 0, 1, 1, options);
    ASSERT_TRUE(refined.fit.ok) << refined.fit.error.text;
    ExpectAllDigits(refined.fit.estimates, RValues("form1.ref.est"), kDigits, "estimates");
    ExpectAllDigits(refined.fit.stdErrors, RValues("form1.ref.se"), kDigits, "standard errors");
    ExpectDigits(refined.fit.s, RValue("form1.ref.s"), kDigits, "s");
    ExpectDigits(refined.fit.rss, RValue("form1.ref.wrss"), kDigits, "weighted RSS");
}

// The Jacobian at the solution as the design: R's influence.measures of the
// linear fit of J theta + r on J with the same weights.
TEST(WeightedNonlinear, InfluenceFromTheJacobianAsInfluenceMeasures)
{
    const CDataSet data = ReadWeightsData("puromycin-sigma.txt");
    const NonlinearFit fit = FitPuromycin(InverseSquares(data, 2), false);
    ASSERT_TRUE(fit.ok);
    const InfluenceFigures f = NonlinearInfluence(fit);
    ASSERT_EQ(f.rows.size(), 12u);
    std::vector<double> hat, rstudent, cook, dffits, covratio, b0, b1;
    for (const InfluenceRow& row : f.rows) {
        hat.push_back(row.hat);
        rstudent.push_back(row.rStudent);
        cook.push_back(row.cook);
        dffits.push_back(row.dffits);
        covratio.push_back(row.covRatio);
        b0.push_back(row.dfbetas[0]);
        b1.push_back(row.dfbetas[1]);
    }
    ExpectAllDigits(hat, RValues("nls.w.infl.hat"), kDigits, "leverage");
    ExpectAllDigits(rstudent, RValues("nls.w.infl.rstudent"), kDigits, "rstudent");
    ExpectAllDigits(cook, RValues("nls.w.infl.cook"), kDigits, "Cook's distance");
    ExpectAllDigits(dffits, RValues("nls.w.infl.dffits"), kDigits, "DFFITS");
    ExpectAllDigits(covratio, RValues("nls.w.infl.covratio"), kDigits, "COVRATIO");
    ExpectAllDigits(b0, RValues("nls.w.infl.dfbetas0"), kDigits, "DFBETAS Vm");
    ExpectAllDigits(b1, RValues("nls.w.infl.dfbetas1"), kDigits, "DFBETAS K");
    EXPECT_TRUE(f.rows[0].cookFlag);
    EXPECT_TRUE(f.rows[0].Influential());
}

} // namespace

namespace {

// Errors in conc and in rate: R's nls refitted with the weights
// 1/(sdrate^2 + (f'(conc) sdconc)^2) of its last estimates until they
// settle to 1e-12 (reference.R); to 9 digits, and the rounds within one.
TEST(WeightedNonlinear, EffectiveVarianceAsRefittedNls)
{
    const CDataSet data = ReadWeightsData("puromycin-sigma.txt");
    NonlinearModel model;
    ModelError error;
    ASSERT_TRUE(ParseNonlinearModel(kMichaelisMenten, data.m_names, model, error)) << error.text;
    std::vector<double> sy, sx;
    for (uint16_t i = 0; i < data.m_nRows; ++i) {
        sy.push_back(data.theDataMatrix(i, 2));
        sx.push_back(data.theDataMatrix(i, 3));
    }
    const EffectiveVarianceFit ev =
        FitEffectiveVariance(model, data.theDataMatrix, data.m_nRows, {200, 0.1}, {}, sy, sx, 0);
    ASSERT_TRUE(ev.fit.ok) << ev.fit.error.text;
    EXPECT_TRUE(ev.settled);
    EXPECT_NEAR(double(ev.rounds), RValue("effvar.rounds"), 1);
    ExpectAllDigits(ev.fit.estimates, RValues("effvar.est"), 9, "estimates");
    ExpectAllDigits(ev.fit.stdErrors, RValues("effvar.se"), 9, "standard errors");
    ExpectAllDigits(ev.fit.weights, RValues("effvar.w"), 9, "weights");
    ExpectDigits(ev.fit.rss, RValue("effvar.wrss"), 9, "weighted RSS");
}

// The slope in x against the model's derivative in closed form.
TEST(WeightedNonlinear, SlopeInXAsTheDerivative)
{
    const CDataSet data = ReadWeightsData("puromycin-sigma.txt");
    NonlinearModel model;
    ModelError error;
    ASSERT_TRUE(ParseNonlinearModel(kMichaelisMenten, data.m_names, model, error));
    CModelEvaluator evaluator(model);
    const std::vector<double> b = {210.0, 0.062};
    for (uint16_t i = 0; i < data.m_nRows; ++i) {
        const double x = data.theDataMatrix(i, 0);
        const double exact = b[0] * b[1] / ((b[1] + x) * (b[1] + x));
        EXPECT_NEAR(ModelSlopeInX(evaluator, data.theDataMatrix, i, 0, b) / exact, 1, 1e-10) << x;
    }
}

} // namespace
