#include "report/AnalysisReports.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "ReportTestData.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "report/RegressionEquationReport.h"

namespace {

// Y = 2, 4, 5, 4, 5 on X = 1 ... 5. Every figure below was worked out in
// closed form with 30-digit arithmetic (mpmath), not by this code:
// b1 = Sxy / Sxx = 6 / 10, b0 = 4 - 3 b1; sst = 6, sse = 2.4; s = sqrt(0.8);
// G = (X'X)^-1 has G00 = 1/5 + 9/10 and G11 = 1/10; leverages
// 1/5 + (x - 3)^2 / 10; P values from the regularized incomplete beta
// function; r = Sxy / sqrt(Sxx sst). The t quantile is the exact
// 3.18244630528371 (R's qt; tests/fixtures/golden/exact-quantiles.R prints
// the interval bounds with R's predict).
class LinearFitTest : public ::testing::Test {
protected:
    LinearFitTest() : m_services(m_rec)
    {
        FillDataSet(m_data, {"X", "Y"}, {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 5}});
        EXPECT_TRUE(FitModel(m_data, m_analysis, MakeModel({{1}, {-1}, {0}})));
    }
    CRecordingServices m_rec;
    CScopedServices m_services;
    CDataSet m_data;
    CAnalysis m_analysis;
};

TEST_F(LinearFitTest, RegressionEquationReport)
{
    std::string out;
    WriteRegressionEquationReport(out, m_analysis, m_data);
    EXPECT_EQ(out,
              "\r\n\r\nREGRESSION EQUATION\r\n\r\n"
              "The regression equation is:\r\n\r\n"
              "Y = 2.2 + 0.6X\r\n"
              "\r\nR Square     =            0.6   Correlation Coef R =     0.77459667\r\n"
              "Adj R Square =     0.46666667   Standard Error     =     0.89442719\r\n"
              "\r\n\r\nEQUATION COEFFICIENT ESTIMATES\r\n"
              "                                          Standard    T-Ratio\r\n"
              "Variable              Coefficient           Error    (Coef/SE)  Prob > |T|\r\n\r\n"
              "INTERCEPT                     2.2       0.93808315      2.3452      0.1007\r\n"
              "X                             0.6       0.28284271      2.1213       0.124\r\n");
}

TEST_F(LinearFitTest, AnovaReport)
{
    std::string out;
    WriteAnovaReport(out, m_analysis, m_data);
    EXPECT_EQ(out,
              "\r\n\r\nANALYSIS OF VARIANCE\r\n\r\n"
              "Dependent Variable: Y\r\n"
              "                          Sum of            Mean         F\r\n"
              "Source         DF         Squares          Square    Statistic     Prob > F\r\n\r\n"
              "Regression      1             3.6             3.6          4.5        0.124\r\n"
              "Residual        3             2.4             0.8\r\n"
              "Total           4               6\r\n");
}

TEST_F(LinearFitTest, ResidualReport)
{
    std::string out;
    WriteResidualReport(out, m_analysis, m_data);
    EXPECT_EQ(out,
              "\r\n\r\nRESIDUAL LISTING\r\n"
              "                          Predicted      Std. Dev.                     Std.\r\n"
              "Obsv              Y         Value      of Predicted        Residual   Resid.\r\n\r\n"
              "1                 2             2.8      0.69282032            -0.8    -1.41\r\n"
              "2                 4             3.4      0.48989795             0.6    0.802\r\n"
              "3                 5               4             0.4               1     1.25\r\n"
              "4                 4             4.6      0.48989795            -0.6   -0.802\r\n"
              "5                 5             5.2      0.69282032            -0.2   -0.354\r\n");
    EXPECT_TRUE(m_rec.m_messages.empty());
}

TEST_F(LinearFitTest, IntervalReportBracketsStandInColumn45)
{
    std::string out;
    WriteIntervalReport(out, 95, m_analysis, m_data);
    EXPECT_EQ(out,
              "\r\n\r\nCONFIDENCE / PREDICTION INTERVALS AT THE 95% LEVEL\r\n\r\n"
              "                          Predicted      Confidence/Prediction Interval\r\n"
              "Obsv              Y         Value                   Lower         Upper\r\n\r\n"
              "1                 2             2.8    CI = [    0.595137,      5.00486]\r\n"
              "                                       PI = [   -0.800527,      6.40053]\r\n"
              "2                 4             3.4    CI = [     1.84093,      4.95907]\r\n"
              "                                       PI = [    0.154529,      6.64547]\r\n"
              "3                 5               4    CI = [     2.72702,      5.27298]\r\n"
              "                                       PI = [    0.881852,      7.11815]\r\n"
              "4                 4             4.6    CI = [     3.04093,      6.15907]\r\n"
              "                                       PI = [     1.35453,      7.84547]\r\n"
              "5                 5             5.2    CI = [     2.99514,      7.40486]\r\n"
              "                                       PI = [     1.59947,      8.80053]\r\n");
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.find('[') != std::string::npos) {
            EXPECT_EQ(line.find('['), 44u) << line;
        }
}

TEST_F(LinearFitTest, CorrelationReportOfTwoCoefficients)
{
    std::string out;
    WriteCorrelationReport(out, m_analysis, m_data);
    EXPECT_EQ(out,
              "\r\n\r\nCORRELATION COEFFICIENTS / PROBABILITY\r\n\r\n"
              "                   Y         X\r\n"
              "\r\nY                  1"
              "\r\n              <.0001\r\n"
              "\r\nX             0.7746         1"
              "\r\n              0.1240    <.0001\r\n"
              "\r\n");
    // The writer works on a copy: the fit's intercept column is still ones.
    EXPECT_EQ(m_analysis.m_X(2, 0), 1.0);
}

TEST_F(LinearFitTest, AnovaProbabilityOfExactly00001IsANumber)
{
    struct Case { double probF; const char* tail; };
    const Case cases[] = {
        {0.0001, "       0.0001\r\n"},
        {0.0000999, "      < .0001\r\n"},
        {0.5, "          0.5\r\n"},
    };
    for (const auto& c : cases) {
        m_analysis.m_result.probF = c.probF;
        std::string out;
        WriteAnovaReport(out, m_analysis, m_data);
        const std::string regression = out.substr(out.find("Regression"));
        EXPECT_EQ(regression.substr(regression.find("4.5") + 3, 15), c.tail) << c.probF;
    }
}

// Leverage 1: the only observation at X = 10 is fitted exactly by the
// indicator term, so every standardized residual becomes e / s.
TEST(ResidualReport, LeverageOfOneSwitchesToTheAlternateFormula)
{
    CRecordingServices rec;
    CScopedServices services(rec);
    CDataSet data;
    FillDataSet(data, {"X", "D", "Y"}, {{1, 0, 1}, {2, 0, 3}, {3, 0, 2}, {4, 0, 5}, {10, 1, 7}});
    CAnalysis analysis;
    ASSERT_TRUE(FitModel(data, analysis, MakeModel({{2}, {-1}, {0}, {1}})));
    std::string out;
    WriteResidualReport(out, analysis, data);
    ASSERT_EQ(rec.MessageIds(), (std::vector<int>{IDS_ALTERNATE_STD_RESIDUALS}));
    EXPECT_EQ(rec.m_messages[0].icon, MsgIcon::Information);
    // By hand: rows 1-4 are fitted by y = 1.1x (x mean 2.5, Sxy 5.5, Sxx 5)
    // with residuals -0.1, 0.8, -1.3, 0.6; sse = 2.7, mse = 1.35,
    // s = 1.161895; leverages 1/4 + (x - 2.5)^2 / 5 = 0.7, 0.3, 0.3, 0.7 and
    // 1 for row 5; sd = sqrt(1.35 h); standardized residual e / s.
    const std::string body = out.substr(out.find("\r\n\r\n1 ") + 4);
    EXPECT_EQ(body.substr(0, body.find("\r\n5 ") + 2),
              "1                 1             1.1       0.9721111            -0.1  -0.0861\r\n"
              "2                 3             2.2       0.6363961             0.8    0.689\r\n"
              "3                 2             3.3       0.6363961            -1.3    -1.12\r\n"
              "4                 5             4.4       0.9721111             0.6    0.516\r\n");
    // Row 5 is fitted exactly (its residual is rounding noise) and its sd is s.
    EXPECT_EQ(body.substr(body.find("\r\n5 ") + 2, 51), "5                 7               7        1.161895");
}

// The cell width narrows with the number of coefficients so that the
// lower triangle fits the line: 10 up to p = 7, then 9, 8 and 7.
TEST(CorrelationReport, CellWidthFollowsTheNumberOfCoefficients)
{
    CRecordingServices rec;
    CScopedServices services(rec);
    const int widths[] = {10, 10, 9, 8, 7};
    for (int p = 6; p <= 10; ++p) {
        CDataSet data;
        std::vector<std::string> names;
        for (int j = 0; j < p; ++j) names.push_back("LongName" + std::to_string(j));
        // p - 1 terms plus Y; n = 12 rows of values that are not collinear.
        std::vector<std::vector<double>> rows;
        for (int i = 0; i < 12; ++i) {
            std::vector<double> row;
            for (int j = 0; j < p; ++j) row.push_back(double((i * (j + 3) * 7 + j * j) % 13) + 0.5 * i);
            rows.push_back(row);
        }
        FillDataSet(data, names, rows);
        std::vector<ModelSlot> slots{{int16_t(p - 1)}, {-1}};
        for (int j = 0; j < p - 1; ++j) slots.push_back({int16_t(j)});
        CAnalysis analysis;
        ASSERT_TRUE(FitModel(data, analysis, MakeModel(slots))) << p;
        std::string out;
        WriteCorrelationReport(out, analysis, data);
        const int w = widths[p - 6];
        std::istringstream lines(out);
        std::string line;
        for (int skip = 0; skip < 4; ++skip) std::getline(lines, line);
        std::getline(lines, line);
        // Header: the blank cell and p labels, each cut to w - 1 characters.
        EXPECT_EQ(line.size(), size_t(w * (p + 1) + 1)) << p;  // with its CR
        const std::string cut = std::string("LongName" + std::to_string(p - 1)).substr(0, size_t(w - 1));
        EXPECT_EQ(line.substr(size_t(w), size_t(w)), std::string(1, ' ') + cut) << p;
        // The last probability line holds the blank cell and p cells.
        std::vector<std::string> all;
        while (std::getline(lines, line)) all.push_back(line);
        ASSERT_GE(all.size(), 3u);
        EXPECT_EQ(all[all.size() - 2].size(), size_t(w * (p + 1) + 1)) << p;
        EXPECT_EQ(all[all.size() - 2].substr(all[all.size() - 2].size() - size_t(w) - 1),
                  std::string(size_t(w) - 6, ' ') + "<.0001\r") << p;
    }
}

// Y on X with a constant, every row fitted exactly, as the correlation
// report expects it.
void FitLineOfY(CAnalysis& analysis, const CDataSet& data, int64_t n)
{
    analysis.m_model = MakeModel({{1}, {-1}, {0}});
    analysis.m_X.Resize(n, 2);
    analysis.m_Y.Resize(n, 1);
    for (int64_t i = 0; i < n; ++i) {
        analysis.m_X(i, 0) = 1;
        analysis.m_X(i, 1) = data.Value(i, 0);
        analysis.m_Y(i, 0) = data.Value(i, 1);
    }
    analysis.m_result.n = n;
    analysis.m_result.fitted = analysis.m_Y;
}

TEST(CorrelationReport, TwoObservationsPrintEveryProbabilityAsSmall)
{
    // n = 2: a straight line through two points; every probability is 0.
    CRecordingServices rec;
    CScopedServices services(rec);
    CAnalysis analysis;
    CDataSet data;
    FillDataSet(data, {"X", "Y"}, {{1, 2}, {3, 1}});
    FitLineOfY(analysis, data, 2);
    std::string out;
    WriteCorrelationReport(out, analysis, data);
    EXPECT_EQ(out.substr(out.find("\r\nX ")),
              "\r\nX                 -1         1"
              "\r\n              <.0001    <.0001\r\n\r\n");
}

// Only correlations near +1 get probability 0: with y = 0, 1, 2.01 on
// x = 0, 1, 2, r = 0.9999958747 (worked out by hand) is above 0.99999; the
// mirror image y = 0, -1, -2.01 has r = -0.9999958747, t = r / sqrt((1 - r^2)
// / 1) = -348.14 and the two-sided probability with 1 degree of freedom
// 2/pi atan(1/|t|) = 0.0018.
TEST(CorrelationReport, OnlyPositiveNearOneCorrelationsAreTakenAsCertain)
{
    CRecordingServices rec;
    CScopedServices services(rec);
    struct Case { double sign; const char* lastRows; };
    const Case cases[] = {
        {1, "\r\nX                  1         1"
            "\r\n              <.0001    <.0001\r\n\r\n"},
        {-1, "\r\nX                 -1         1"
             "\r\n              0.0018    <.0001\r\n\r\n"},
    };
    for (const auto& c : cases) {
        CDataSet data;
        FillDataSet(data, {"X", "Y"}, {{0, 0}, {1, c.sign}, {2, c.sign * 2.01}});
        CAnalysis analysis;
        FitLineOfY(analysis, data, 3);
        std::string out;
        WriteCorrelationReport(out, analysis, data);
        EXPECT_EQ(out.substr(out.find("\r\nX ")), c.lastRows) << c.sign;
    }
}

// Thousands of listed figures over many decades, written by the fast
// conversions and by snprintf, compared byte for byte.
TEST(ResidualReport, AFigureThatFillsItsFieldKeepsOneBlankBeforeIt)
{
    // "%-5d%14.8g%16.8g%16.8g%16.8g%9.3g" as printf writes it, except that a
    // figure filling its field after one that ends flush keeps a blank: only
    // these rows change, each by one character per such figure.
    struct RowCase {
        unsigned i;
        double y, predicted, sd, residual, stdResidual;
        const char* line;
    };
    const RowCase cases[] = {
        // fit-leverage's row 5: the standardized residual of an exact fit.
        {4, 7, 7, 1.161895, -8.8817842e-16, -7.64e-16,
         "5                 7               7        1.161895  -8.8817842e-16 -7.64e-16"},
        // Every negative standardized residual below 0.001 in size fills it.
        {2, 10.25, 10.250163, 0.51234, -0.00016, -0.000163,
         "3             10.25       10.250163         0.51234        -0.00016 -0.000163"},
        {41, -0.0012345679, -1.2345678e+100, -1.2345678e+100, -1.2345678e+100, -1234567,
         "42    -0.0012345679 -1.2345678e+100 -1.2345678e+100 -1.2345678e+100 -1.23e+06"},
        // A five-digit observation number followed by a full Y.
        {65534, -1.2345678e-05, 3.5, 0.25, -0.125, 1.5,
         "65535 -1.2345678e-05             3.5            0.25          -0.125      1.5"},
        // Rows whose figures all leave a blank stay as printf writes them.
        {2, 10.25, 10.250163, 0.51234, -0.00016, 0.000163,
         "3             10.25       10.250163         0.51234        -0.00016 0.000163"},
        {9, 123.5, 120.25, 2.5, 3.25, 1.25,
         "10            123.5          120.25             2.5            3.25     1.25"},
    };
    for (const RowCase& c : cases) {
        std::string out;
        WriteResidualRow(out, c.i, c.y, c.predicted, c.sd, c.residual, c.stdResidual);
        EXPECT_EQ(out, std::string(c.line) + "\r\n");
    }
}

TEST(AnalysisReports, WriteTheBytesOfSnprintf)
{
    CDataSet data;
    FillDataSet(data, {"X1", "X2", "Y"}, WideRangeRows(3000));
    CAnalysis analysis;
    ASSERT_TRUE(FitModel(data, analysis, MakeModel({{2}, {-1}, {0}, {1}})));
    const auto [fast, libc] = WriteBothWays([&](std::string& out) {
        WriteRegressionEquationReport(out, analysis, data);
        WriteAnovaReport(out, analysis, data);
        WriteCorrelationReport(out, analysis, data);
        WriteResidualReport(out, analysis, data);
        WriteIntervalReport(out, 95, analysis, data);
    });
    EXPECT_GT(fast.size(), 3000u * 220);
    EXPECT_TRUE(fast == libc) << "the texts first differ at byte "
                              << std::mismatch(fast.begin(), fast.end(), libc.begin(), libc.end()).first - fast.begin();
}

} // namespace
