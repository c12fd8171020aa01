#include "report/RegressionEquationReport.h"

#include <gtest/gtest.h>

#include "ReportTestData.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "report/CsvReport.h"
#include "report/JsonReport.h"
#include "nonlinear/FormRefinement.h"
#include "stats/SimpleForms.h"

namespace {

class EquationTextTest : public ::testing::Test {
protected:
    EquationTextTest() : m_services(m_rec)
    {
        FillDataSet(m_data, {"Y", "X", "Temperature", "Pressures"}, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    }
    CRecordingServices m_rec;
    CScopedServices m_services;
    CDataSet m_data;
    CAnalysis m_analysis;
};

TEST_F(EquationTextTest, TermLabelsFollowTheirRules)
{
    // Y = 0, X = 1, Temperature = 2, Pressures = 3.
    const EquationModel model = MakeModel({{0, 2}, {-1}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7},
                                           {1, 104}, {2}, {3}, {100 + 10 * 7 + 8}});
    m_analysis.m_model = model;
    const char* const expected[] = {"log(Y)", "1", "/X", "/X^2", "Y*X", "Y/X",
                                    "e^-X", "X^4", "Temperature", "Pressures",
                                    // the columns of slots 8 and 9, each cut to 8
                                    "Temperat*Pressure"};
    for (int slot = 0; slot < 11; ++slot)
        EXPECT_EQ(FormatTermLabel(slot, m_analysis, m_data), expected[slot]) << slot;

    // Slot 0 with a reciprocal keeps the table format; a square root reads as such.
    m_analysis.m_model = MakeModel({{0, 3}, {-1}, {1, 1}});
    EXPECT_EQ(FormatTermLabel(0, m_analysis, m_data), "1/Y");
    EXPECT_EQ(FormatTermLabel(2, m_analysis, m_data), "sqrt(X)");
}

TEST_F(EquationTextTest, LinearEquationSignsAndNumbers)
{
    SetEquation(m_analysis, MakeModel({{0}, {-1}, {1, 3}, {2, 7}}), -1, {-3, -1.25, 0});
    std::string out;
    FormatLinearEquation(m_analysis, m_data, out);
    // The intercept keeps its own sign; a zero coefficient counts as positive.
    EXPECT_EQ(out, "Y = -3 - 1.25/X + 0e^-Temperature\r\n");
}

TEST_F(EquationTextTest, LinearEquationBreaksOnlyBetweenSlotsAfter57Characters)
{
    // Each term " + 1.23456789X^2" is 16 characters; "Y = 1.23456789" is 14.
    const EquationModel model = MakeModel({{0}, {-1}, {1}, {1, 102}, {1, 103}, {1, 104}, {1, 105},
                                           {1, 106}, {1, 1}, {1, 2}, {1, 7}});
    SetEquation(m_analysis, model, -1, std::vector<double>(10, 1.23456789));
    std::string out;
    FormatLinearEquation(m_analysis, m_data, out);
    // The check runs before each slot: after "Y = 1.23456789 + 1.23456789X +
    // ...X^2 + ...X^3" (14 + 14 + 16 + 16 = 60 > 57) the break comes before
    // X^4; the next once 57 more characters (break and indent included) are
    // added.
    const std::string indent = "\r\n           ";
    EXPECT_EQ(out, "Y = 1.23456789 + 1.23456789X + 1.23456789X^2 + 1.23456789X^3" + indent +
                       " + 1.23456789X^4 + 1.23456789X^5 + 1.23456789X^6" + indent +
                       " + 1.23456789sqrt(X) + 1.23456789log(X) + 1.23456789e^-X\r\n");
}

TEST_F(EquationTextTest, LinearEquationOf57CharactersHasNoBreak)
{
    // "Y = 1" (5) and four terms " + 1234.5678X" (13 each) make 57 before the
    // last slot: not above 57, no break. One more digit in the intercept
    // makes 58 and moves the last slot to a continuation line.
    const EquationModel model = MakeModel({{0}, {-1}, {1}, {1}, {1}, {1}, {1}});
    SetEquation(m_analysis, model, -1, {1, 1234.5678, 1234.5678, 1234.5678, 1234.5678, 1});
    std::string out;
    FormatLinearEquation(m_analysis, m_data, out);
    EXPECT_EQ(out, "Y = 1 + 1234.5678X + 1234.5678X + 1234.5678X + 1234.5678X + 1X\r\n");
    SetEquation(m_analysis, model, -1, {12, 1234.5678, 1234.5678, 1234.5678, 1234.5678, 1});
    out.clear();
    FormatLinearEquation(m_analysis, m_data, out);
    EXPECT_EQ(out, "Y = 12 + 1234.5678X + 1234.5678X + 1234.5678X + 1234.5678X\r\n            + 1X\r\n");
}

struct FittedCase {
    int form;
    std::vector<double> coefficients;
    const char* expected;
};

TEST_F(EquationTextTest, FittedEquationOfEachForm)
{
    const EquationModel one = MakeModel({{0}, {-1}, {1}});
    const EquationModel two = MakeModel({{0, 2}, {-1}, {1, 2}, {1}});
    // a = ln 2 and b = ln 3 give the constants 2 and 3 in the exponential forms.
    const double ln2 = 0.69314718055994531, ln3 = 1.0986122886681098;
    const FittedCase cases[] = {
        {1, {ln2, 0.25}, "Y = 2e^(0.25X)\r\n"},
        {2, {ln2, -0.5}, "Y = 2e^(-0.5/X)\r\n"},
        {3, {ln2, 1.5}, "Y = 2X^(1.5)\r\n"},
        {4, {ln2, ln3}, "Y = 2*(3)^(1/X)\r\n"},
        {6, {0.5, -2}, "Y = X / (0.5X - 2)\r\n"},
        {6, {0.5, 2}, "Y = X / (0.5X + 2)\r\n"},
        // -a/b = 4, -1/b = 2
        {8, {2, -0.5}, "Y = 4 / (2 + X)\r\n"},
        {9, {3, 1.5}, "Y = 3X / (-1.5 + X)\r\n"},
        {10, {ln2, 1.5, -0.25}, "Y = 2X^(1.5)e^(-0.25X)\r\n"},
        {11, {0.5, -2}, "Y = 1 / (0.5 - 2e^(-X))\r\n"},
        {11, {0.5, 2}, "Y = 1 / (0.5 + 2e^(-X))\r\n"},
    };
    for (const auto& c : cases) {
        SetEquation(m_analysis, c.form == 10 ? two : one, c.form, c.coefficients);
        std::string out;
        FormatFittedEquation(m_analysis, m_data, out);
        EXPECT_EQ(out, c.expected) << c.form;
    }
    EXPECT_TRUE(m_rec.m_messages.empty());
}

TEST_F(EquationTextTest, TooLargeConstantsFallBackToTheLinearText)
{
    struct Case {
        int form;
        std::vector<double> coefficients;
        std::vector<int> messages;
        const char* fitted;
    };
    const Case cases[] = {
        {1, {709, 1}, {IDS_CONSTANT_TOO_LARGE}, "log(Y) = 709 + 1X\r\n"},
        {1, {-709, 1}, {IDS_CONSTANT_TOO_LARGE}, "log(Y) = -709 + 1X\r\n"},
        {1, {708.5, 1}, {}, "Y = 4.9847161e+307e^(1X)\r\n"},
        // Form 4 refuses b only when strictly above 709.
        {4, {0, 709}, {}, "Y = 1*(8.2184075e+307)^(1/X)\r\n"},
        {4, {0, 709.5}, {IDS_FORM_CONSTANT_TOO_LARGE}, "log(Y) = 0 + 709.5/X\r\n"},
    };
    for (const auto& c : cases) {
        m_rec.Clear();
        const int16_t xTransform = c.form == 4 ? 3 : 0;
        SetEquation(m_analysis, MakeModel({{0, 2}, {-1}, {1, xTransform}}), c.form, c.coefficients);
        std::string out;
        FormatFittedEquation(m_analysis, m_data, out);
        EXPECT_EQ(out, c.fitted) << c.form;
        EXPECT_EQ(m_rec.MessageIds(), c.messages) << c.form;
    }
    m_rec.Clear();
    SetEquation(m_analysis, MakeModel({{0, 2}, {-1}, {1, 3}}), 4, {0, 710});
    std::string out;
    FormatFittedEquation(m_analysis, m_data, out);
    ASSERT_EQ(m_rec.m_messages.size(), 1u);
    EXPECT_EQ(m_rec.m_messages[0].text,
              "A constant for the selected equation is too large!\nThe linearized version will be displayed.\"\n");
    EXPECT_EQ(m_rec.m_messages[0].icon, MsgIcon::Stop);
}

TEST_F(EquationTextTest, OnlyFormsWithTheirOwnEquationShowTheLinearizedHeading)
{
    const EquationModel one = MakeModel({{0, 2}, {-1}, {1, 2}});
    const EquationModel two = MakeModel({{0, 2}, {-1}, {1, 2}, {1}});
    for (int form = -1; form < 12; ++form) {
        SetEquation(m_analysis, form == 10 ? two : one, form, form == 10 ? std::vector<double>{1, 2, 3}
                                                                         : std::vector<double>{1, 2});
        RegressionResult& r = m_analysis.m_result;
        r.n = 10;
        r.p = int64_t(r.coefficients.Rows());
        r.inverseXtX.Resize(r.p, r.p);
        r.inverseXtX.Fill(0);
        for (int64_t k = 0; k < r.p; ++k) r.inverseXtX(k, k) = 1;
        r.stdError = 1;
        std::string out;
        WriteRegressionEquationReport(out, m_analysis, m_data);
        const bool own = form > 0 && form != 5 && form != 7;
        EXPECT_EQ(out.find("The linearized regression equation is:") != std::string::npos, own) << form;
        // The coefficient table names a simple form's variable without its
        // transform, a Build Equation term with it, and so forms 8 and 9,
        // whose term holds y.
        const bool asTerm = form < 0 || form == 8 || form == 9;
        const std::string row = FormatString("\r\n%-18s%15.9g", asTerm ? "log(X)" : "X", 2.0);
        EXPECT_NE(out.find(row), std::string::npos) << form;
    }
    EXPECT_TRUE(m_rec.m_messages.empty());
}

TEST_F(EquationTextTest, CoefficientRowsLabelTermsOfABuildEquationFit)
{
    // Temperature is Y; slot 5 multiplies the columns of slots 2 and 4.
    SetEquation(m_analysis, MakeModel({{2}, {-1}, {1, 103}, {3, 5}, {0}, {100 + 10 * 1 + 3}}), -1,
                {1, 2, 3, 4, 5});
    RegressionResult& r = m_analysis.m_result;
    r.n = 10;
    r.p = 5;
    r.inverseXtX.Resize(5, 5);
    r.inverseXtX.Fill(0);
    for (int64_t k = 0; k < 5; ++k) r.inverseXtX(k, k) = 1;
    r.stdError = 1;
    std::string out;
    WriteRegressionEquationReport(out, m_analysis, m_data);
    const std::string table = out.substr(out.find("|T|\r\n\r\n") + 7);
    // A label of 18 characters or more pushes the rest of its row right.
    // Probabilities: two-sided t with n - p = 5 degrees of freedom at t = 1
    // ... 5, from the regularized incomplete beta function (mpmath).
    EXPECT_EQ(table,
              "INTERCEPT                       1                1           1      0.3632\r\n"
              "X^3                             2                1           2      0.1019\r\n"
              "Temperature*Pressures              3                1           3      0.0301\r\n"
              "Y                               4                1           4     0.01032\r\n"
              "X*Y                             5                1           5    0.004105\r\n");
}

TEST_F(EquationTextTest, TooLargeConstantPrintsTheLinearEquationUnderBothHeadings)
{
    SetEquation(m_analysis, MakeModel({{0, 2}, {-1}, {1}}), 1, {-710, 0.5});
    RegressionResult& r = m_analysis.m_result;
    r.n = 10;
    r.p = 2;
    r.inverseXtX.Resize(2, 2);
    r.inverseXtX.Fill(0);
    r.inverseXtX(0, 0) = r.inverseXtX(1, 1) = 1;
    r.stdError = 1;
    std::string out;
    WriteRegressionEquationReport(out, m_analysis, m_data);
    EXPECT_EQ(out.substr(0, out.find("\r\nR Square")),
              "\r\n\r\nREGRESSION EQUATION\r\n\r\n"
              "The regression equation is:\r\n\r\n"
              "log(Y) = -710 + 0.5X\r\n"
              "\r\nThe linearized regression equation is:\r\n\r\n"
              "log(Y) = -710 + 0.5X\r\n");
    EXPECT_EQ(m_rec.MessageIds(), (std::vector<int>{IDS_CONSTANT_TOO_LARGE}));
    // The stored coefficients stay those of the linear fit.
    EXPECT_EQ(r.coefficients(0, 0), -710);
}

// Puromycin, treated (R's datasets): rate on substrate concentration.
const std::vector<std::vector<double>> kPuromycin = {
    {0.02, 76}, {0.02, 47}, {0.06, 97}, {0.06, 107}, {0.11, 123}, {0.11, 139},
    {0.22, 159}, {0.22, 152}, {0.56, 191}, {0.56, 201}, {1.1, 207}, {1.1, 200},
};

// Forms 8 and 9 fit y on a term that holds y: the coefficient is that
// term's, and the table, the JSON and the CSV say so; where the term is wider
// than its column the text cuts each name to 8 characters, as a cross
// product's, while JSON and CSV keep it whole.
TEST(FormTermNames, FormsEightAndNineNameTheirTermAsItIs)
{
    CRecordingServices rec;
    CScopedServices services(rec);
    struct Case {
        std::vector<std::string> names;  // X, Y
        int form;
        const char* row;                 // the coefficient row's label in the text
        const char* term;                // JSON term and CSV term
    };
    const Case cases[] = {
        {{"Substrate", "Rate"}, 8, "Rate*Substrate", "Rate*Substrate"},
        {{"Substrate", "Rate"}, 9, "Rate/Substrate", "Rate/Substrate"},
        {{"Concentration", "Velocity"}, 9, "Velocity/Concentr", "Velocity/Concentration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        CDataSet data;
        FillDataSet(data, c.names, kPuromycin);
        CAnalysis analysis;
        SimpleRegressionState state;
        state.xVariable = 0;
        state.yVariable = 1;
        state.currentForm = c.form;
        ASSERT_EQ(FitSimpleForm(state, data, analysis), kFormFitted);
        const EquationFigures f = ComputeEquationFigures(analysis, data);
        // The linearized equation names the term as the row does.
        EXPECT_NE(f.linearEquation.find(c.term), std::string::npos) << f.linearEquation;
        std::string out;
        WriteRegressionEquationReport(out, f);
        EXPECT_NE(out.find(FormatString("\r\n%-18s%15.9g", c.row, f.coefficients[1].estimate)), std::string::npos)
            << out;
        EXPECT_EQ(EquationJson(f)["coefficients"][1]["term"], c.term);
        EXPECT_EQ(CoefficientsCsv(f).rows[1][0].text, c.term);
    }
}

// Form 6, y = x / (ax - b), has one b: the REGRESSION EQUATION report's
// constant, the start of the refinement and the refined estimate are the
// same constant (the refined one a little off the linearized, but of its
// sign), and the refined model and its equation read x/(a*x - b).
TEST(FormSixOneB, TheReportTheStartAndTheRefinementShareTheirB)
{
    CRecordingServices rec;
    CScopedServices services(rec);
    CDataSet data;
    FillDataSet(data, {"Substrate", "Rate"}, kPuromycin);
    CAnalysis analysis;
    SimpleRegressionState state;
    state.xVariable = 0;
    state.yVariable = 1;
    state.currentForm = 6;
    ASSERT_EQ(FitSimpleForm(state, data, analysis), kFormFitted);
    const EquationFigures f = ComputeEquationFigures(analysis, data);
    const double c[2] = {analysis.m_result.coefficients(0, 0), analysis.m_result.coefficients(1, 0)};
    // 1/y = c0 + c1/x, so a = c0 and b = -c1.
    EXPECT_EQ(f.constants.value[0], c[0]);
    EXPECT_EQ(f.constants.value[1], -c[1]);
    EXPECT_EQ(StartFromLinear(6, c), (std::vector<double>{c[0], -c[1]}));
    EXPECT_EQ(f.fittedEquation, FormatString("Rate = Substrate / (%.8gSubstrate + %.8g)\r\n", c[0], c[1]));

    const RefinedForm refined = RefineSimpleForm(data, 0, 1, 6);
    ASSERT_TRUE(refined.fit.ok) << refined.fit.error.text;
    EXPECT_EQ(refined.modelText, "Rate = Substrate/(a*Substrate - b)");
    EXPECT_GT(refined.fit.estimates[1] / f.constants.value[1], 0.5);
    EXPECT_LT(refined.fit.estimates[1] / f.constants.value[1], 2.0);
}

} // namespace
