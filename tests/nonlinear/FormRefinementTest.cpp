// The simple forms refined on the scale of Y and compared by AICc.
#include "nonlinear/FormRefinement.h"
#include "nonlinear/ModelEvaluator.h"

#include <cmath>

#include <gtest/gtest.h>

#include "../stats/AnalysisFixture.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "stats/SimpleForms.h"
#include "stats/SolvedEquation.h"

namespace {

// y = 3 e^(0.4 x) with noise on y: x = 0.4 ... 9.6, the noise a fixed
// sequence of about one unit, so large y weigh as much as small ones.
CDataSet GrowthData()
{
    const double noise[] = {0.61, -1.32, 0.25, 1.48, -0.77, -0.05, 1.12, -1.91, 0.38, 0.94, -0.46, 1.67,
                            -1.05, 0.12, -0.58, 1.29, -1.44, 0.83, 0.07, -0.91, 1.55, -0.26, 0.49, -1.18};
    std::vector<double> x, y;
    for (int i = 0; i < 24; ++i) {
        x.push_back(0.4 * (i + 1));
        y.push_back(3 * std::exp(0.4 * x.back()) + noise[i]);
    }
    return MakeDataSet({"Time", "Count"}, {x, y});
}

// Gauss-Newton for y = a e^(bx), written apart from the program's solver:
// the 2 x 2 normal equations in extended precision, solved by Cramer's rule,
// until the step no longer changes the constants.
void GaussNewtonExponential(const CDataSet& data, double& a, double& b)
{
    for (int iteration = 0; iteration < 200; ++iteration) {
        long double jj00 = 0, jj01 = 0, jj11 = 0, jr0 = 0, jr1 = 0;
        for (int64_t i = 0; i < data.m_nRows; ++i) {
            const long double x = data.Value(i, 0), y = data.Value(i, 1);
            const long double e = std::exp((long double)b * x);
            const long double r = y - a * e;
            const long double j0 = e, j1 = a * x * e;
            jj00 += j0 * j0;
            jj01 += j0 * j1;
            jj11 += j1 * j1;
            jr0 += j0 * r;
            jr1 += j1 * r;
        }
        const long double det = jj00 * jj11 - jj01 * jj01;
        const long double da = (jr0 * jj11 - jr1 * jj01) / det;
        const long double db = (jj00 * jr1 - jj01 * jr0) / det;
        a = double(a + da);
        b = double(b + db);
        if (std::fabs(double(da)) <= 1e-16 * std::fabs(a) && std::fabs(double(db)) <= 1e-16 * std::fabs(b))
            break;
    }
}

double RelativeError(double actual, double expected)
{
    return std::fabs(actual - expected) / std::fabs(expected);
}

struct FormRefinement : ::testing::Test {
    CRecordingServices services;
    CScopedServices scope{services};
};

TEST_F(FormRefinement, RefinedExponentialBeatsItsLinearizationAndMatchesGaussNewton)
{
    const CDataSet data = GrowthData();
    const RefinedForm r = RefineSimpleForm(data, 0, 1, 1);
    ASSERT_TRUE(r.fit.ok) << r.fit.error.text;
    ASSERT_TRUE(r.linearized);
    EXPECT_FALSE(r.searchedStart);
    EXPECT_EQ(r.modelText, "Count = a*exp(b*Time)");

    // The linearized constants' sum of squares on the scale of Y.
    const double a0 = r.start[0], b0 = r.start[1];
    long double linearRss = 0;
    for (int64_t i = 0; i < data.m_nRows; ++i) {
        const double e = data.Value(i, 1) - a0 * std::exp(b0 * data.Value(i, 0));
        linearRss += (long double)e * e;
    }
    EXPECT_LT(r.fit.rss, double(linearRss));

    double a = a0, b = b0;
    GaussNewtonExponential(data, a, b);
    EXPECT_LE(RelativeError(r.fit.estimates[0], a), 1e-9) << r.fit.estimates[0] << " vs " << a;
    EXPECT_LE(RelativeError(r.fit.estimates[1], b), 1e-9) << r.fit.estimates[1] << " vs " << b;
    EXPECT_TRUE(services.m_messages.empty());
}

TEST_F(FormRefinement, ComparisonRanksByAiccWithWeightsSummingToOneHundred)
{
    const CDataSet data = GrowthData();
    const FormComparison c = CompareForms(data, 0, 1);
    ASSERT_EQ(c.ranked.size() + c.failed.size(), size_t(kSimpleForms));
    ASSERT_FALSE(c.ranked.empty());
    EXPECT_EQ(c.best, c.ranked.front().form);
    EXPECT_EQ(c.n, 24u);
    double total = 0;
    for (size_t i = 0; i < c.ranked.size(); ++i) {
        const ComparedForm& f = c.ranked[i];
        ASSERT_TRUE(f.hasAicc) << f.form;
        if (i > 0) {
            EXPECT_LE(c.ranked[i - 1].aicc, f.aicc);
        }
        // AICc with k = p + 1 from the form's own sum of squares.
        const double n = 24, k = double(f.parameters.size()) + 1;
        EXPECT_NEAR(f.aicc, n * std::log(f.rss / n) + 2 * k + 2 * k * (k + 1) / (n - k - 1), 1e-9) << f.form;
        EXPECT_NEAR(f.deltaAicc, f.aicc - c.ranked.front().aicc, 1e-12);
        total += f.weight;
    }
    EXPECT_NEAR(total, 100, 1e-9);
    // The exponential the data were made from wins.
    EXPECT_EQ(c.best, 1);
    EXPECT_EQ(c.ranked.front().equation.rfind("Count = 3.0", 0), 0u) << c.ranked.front().equation;
    EXPECT_TRUE(services.m_messages.empty());
}

// Puromycin (treated): forms 6 and 9 are one curve on the scale of Y, the
// Michaelis-Menten curve, and 2 and 4 another. Each family has one rank and
// one weight, the weights over the families: R's lm and nls, a fit a family
// (tests/fixtures/reports/puromycin-weights.R), give form 5 49.0438 %, the
// Michaelis-Menten family 25.9047 %, form 10 24.6431 %.
TEST_F(FormRefinement, EquivalentFormsAreOneFamilyWithOneWeight)
{
    const CDataSet data = MakeDataSet(
        {"Substrate", "Rate"}, {{0.02, 0.02, 0.06, 0.06, 0.11, 0.11, 0.22, 0.22, 0.56, 0.56, 1.1, 1.1},
                                {76, 47, 97, 107, 123, 139, 159, 152, 191, 201, 207, 200}});
    const FormComparison c = CompareForms(data, 0, 1);
    struct Expected {
        int rank;
        std::vector<int> family;
        double weight;
    };
    const Expected expected[] = {{1, {5}, 49.0438}, {2, {6, 9}, 25.9047}, {3, {10}, 24.6431},
                                 {4, {3}, 0.3617}, {5, {2, 4}, 0.0458}};
    size_t row = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.rank);
        ASSERT_LT(row, c.ranked.size());
        const ComparedForm& f = c.ranked[row];
        EXPECT_EQ(f.rank, e.rank);
        EXPECT_EQ(f.family, e.family);
        EXPECT_TRUE(f.standsForFamily);
        EXPECT_NEAR(f.weight, e.weight, 5e-4);
        // The other members follow, with no weight of their own.
        for (size_t k = 1; k < e.family.size(); ++k) {
            EXPECT_EQ(c.ranked[row + k].form, e.family[k]);
            EXPECT_EQ(c.ranked[row + k].rank, e.rank);
            EXPECT_FALSE(c.ranked[row + k].standsForFamily);
            EXPECT_EQ(c.ranked[row + k].weight, 0);
        }
        row += e.family.size();
    }
    double total = 0;
    for (const ComparedForm& f : c.ranked) total += f.weight;
    EXPECT_NEAR(total, 100, 1e-9);
}

TEST_F(FormRefinement, FormsLinearInTheirConstantsRefineToTheirLinearFit)
{
    const CDataSet data = GrowthData();
    for (int form : {0, 5, 7}) {
        const RefinedForm r = RefineSimpleForm(data, 0, 1, form);
        ASSERT_TRUE(r.fit.ok) << form;
        EXPECT_FALSE(r.searchedStart) << form;
        for (size_t k = 0; k < 2; ++k)
            EXPECT_LE(RelativeError(r.fit.estimates[k], r.start[k]), 1e-12) << form << " constant " << k;
        // The same fit, so the same R^2 on the same scale.
        EXPECT_LE(RelativeError(r.fit.rSquare, r.linearizedR2), 1e-12) << form;
        EXPECT_LE(RelativeError(r.fit.s, r.linearizedS), 1e-12) << form;
    }
}

TEST_F(FormRefinement, WithoutALinearizedFitTheSearchStarts)
{
    // y = 2 e^(0.3 x) with one y of 0: log y cannot be taken, y itself can.
    std::vector<double> x, y;
    for (int i = 0; i < 12; ++i) {
        x.push_back(i + 1);
        y.push_back(2 * std::exp(0.3 * (i + 1)) + ((i * 5) % 7 - 3) * 0.1);
    }
    y[0] = 0;
    const CDataSet data = MakeDataSet({"X", "Y"}, {x, y});
    const RefinedForm r = RefineSimpleForm(data, 0, 1, 1);
    EXPECT_FALSE(r.linearized);
    EXPECT_EQ(r.linearizedFailure.find('\n'), std::string::npos);
    EXPECT_FALSE(r.linearizedFailure.empty());
    ASSERT_TRUE(r.fit.ok) << r.fit.error.text;
    EXPECT_TRUE(r.searchedStart);
    EXPECT_NEAR(r.fit.estimates[0], 2, 0.2);
    EXPECT_NEAR(r.fit.estimates[1], 0.3, 0.02);
    // Gauss-Newton from the same start reaches the same minimum.
    double a = r.start[0], b = r.start[1];
    GaussNewtonExponential(data, a, b);
    EXPECT_LE(RelativeError(r.fit.estimates[0], a), 1e-9);
    EXPECT_LE(RelativeError(r.fit.estimates[1], b), 1e-9);
    // And no message box for any of it.
    EXPECT_TRUE(services.m_messages.empty());
}

TEST_F(FormRefinement, FormsThatCannotBeFittedSayWhyOnOneLine)
{
    // x = 0 takes neither 1/x nor log x; four rows leave no AICc for
    // three constants (n must exceed k + 1 = 4).
    const CDataSet data = MakeDataSet({"X", "Y"}, {{0, 1, 2, 3, 4}, {1.1, 2.9, 5.2, 6.8, 9.1}});
    const FormComparison c = CompareForms(data, 0, 1);
    bool sawForm7 = false;
    for (const ComparedForm& f : c.failed) {
        EXPECT_FALSE(f.reason.empty()) << f.form;
        EXPECT_EQ(f.reason.find_first_of("\r\n"), std::string::npos) << f.reason;
        sawForm7 = sawForm7 || f.form == 7;
    }
    EXPECT_TRUE(sawForm7);
    for (const ComparedForm& f : c.ranked) {
        EXPECT_EQ(f.hasAicc, f.parameters.size() < 3) << f.form;
    }
    EXPECT_EQ(c.best, c.ranked.empty() ? -1 : c.ranked.front().form);
    EXPECT_TRUE(services.m_messages.empty());
}

// Form f's own equation, as the refinement fits it (the table's model text
// read by the model language), at x with the constants given.
double ModelValue(int f, const double* constants, double x)
{
    const std::vector<std::string> names = {"X", "Y"};
    NonlinearModel model;
    ModelError error;
    if (!ParseNonlinearModel(SimpleFormModel(f, names, 0, 1), names, model, error)) return NAN;
    CModelEvaluator evaluator(model);
    const double row[2] = {x, 0};
    int errorId = 0;
    return double(evaluator.Value(row, constants, errorId));
}

// y at x of the linearized fit with coefficients c, through the linear
// engine: the design row (y = 1 in its column, for the terms that hold y),
// the equation solved for y, the inverse of the transform of Y.
double LinearizedValue(int f, const std::vector<double>& c, double x)
{
    EquationModel model = LinearizedFormModel(f, 0, 1);
    Matrix row(1, 2);
    row(0, 0) = x;
    row(0, 1) = 1;
    Matrix design, unused;
    if (!BuildDesign(row, model, true, design, unused)) return NAN;
    Matrix b(int64_t(c.size()), 1);
    for (size_t k = 0; k < c.size(); ++k) b(int64_t(k), 0) = c[k];
    double y = SolveForY(model, b, design, 0).value;
    if (!BackTransformValue(y, model)) return NAN;
    return y;
}

// Every form's own equation, with the constants its rules take from the
// linear coefficients (the refinement's start and the report's fitted
// equation), is the curve its linearized model gives: the model text, the
// constants and the transforms of one row of the table agree.
TEST_F(FormRefinement, EachFormsEquationIsItsLinearizedModel)
{
    const std::vector<double> coefficients[] = {{0.3, 0.7, -0.2}, {-0.4, 0.25, 0.05}, {1.2, -0.7, 0.1}};
    for (int f = 0; f < kSimpleForms; ++f) {
        for (const std::vector<double>& c3 : coefficients) {
            const std::vector<double> c(c3.begin(), c3.begin() + 1 + kSimpleFormTable[f].xTerms);
            const std::vector<double> constants = StartFromLinear(f, c3.data());
            ASSERT_EQ(constants.size(), size_t(kSimpleFormTable[f].constantCount));
            for (double x : {0.5, 1.0, 2.5, 7.0}) {
                const double linearized = LinearizedValue(f, c, x);
                EXPECT_NEAR(ModelValue(f, constants.data(), x), linearized, 1e-12 * std::fabs(linearized))
                    << "form " << f << " x " << x << " c0 " << c[0];
            }
        }
    }
}

// The families are what the comparison counts once: forms of one family
// give the same curve under the change of constants that relates them.
TEST_F(FormRefinement, FormsOfOneFamilyAreOneCurve)
{
    struct Pair {
        int f, g;
        double constantsF[2];
        double constantsG[2];
    };
    const double a9 = 212.7, b9 = 0.0641;
    const Pair pairs[] = {
        {2, 4, {195.6, -0.0327}, {195.6, std::exp(-0.0327)}},   // b4 = e^b2
        {6, 9, {1 / a9, -b9 / a9}, {a9, b9}},                   // a6 = 1/a9, b6 = -b9/a9
    };
    for (const Pair& p : pairs) {
        EXPECT_TRUE(SameFormFamily(p.f, p.g));
        for (double x : {0.02, 0.11, 1.1})
            EXPECT_NEAR(ModelValue(p.f, p.constantsF, x), ModelValue(p.g, p.constantsG, x), 1e-9)
                << p.f << " = " << p.g << " at " << x;
    }
    int families = 0;
    for (int f = 0; f < kSimpleForms; ++f) {
        bool first = true;
        for (int g = 0; g < f; ++g) first = first && !SameFormFamily(f, g);
        families += first ? 1 : 0;
    }
    EXPECT_EQ(families, 10);
}

TEST_F(FormRefinement, ModelTextsQuoteNamesAndStepAroundColumnNames)
{
    struct Case {
        std::vector<std::string> names;
        int form;
        const char* model;
    };
    const Case cases[] = {
        {{"X", "Y"}, 0, "Y = a + b*X"},
        {{"X", "Y"}, 4, "Y = a*b^(1/X)"},
        {{"X", "Y"}, 6, "Y = X/(a*X - b)"},
        {{"X", "Y"}, 8, "Y = a/(b + X)"},
        {{"X", "Y"}, 10, "Y = a*X^b*exp(c*X)"},
        {{"X", "Y"}, 11, "Y = 1/(a + b*exp(-X))"},
        {{"Temp(C)", "Rate%"}, 1, "`Rate%` = a*exp(b*`Temp(C)`)"},
        // A column called A (in any case) and one called b1.
        {{"A", "b", "b1", "y"}, 3, "y = a1*A^b2"},
    };
    for (const Case& c : cases) {
        const int x = 0, y = int(c.names.size()) - 1;
        const std::string text = SimpleFormModel(c.form, c.names, x, y);
        EXPECT_EQ(text, c.model);
        NonlinearModel model;
        ModelError error;
        EXPECT_TRUE(ParseNonlinearModel(text, c.names, model, error)) << text << ": " << error.text;
    }
}

} // namespace
