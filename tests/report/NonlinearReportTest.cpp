// The NONLINEAR REGRESSION report's JSON: numbers that read back to the same
// double, null with a reason where a figure is not defined, UTF-8 names; and
// the text's AICc column when AICc is not defined.
#include <algorithm>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../stats/AnalysisFixture.h"
#include "platform/RecordingServices.h"
#include "report/JsonReport.h"
#include "report/NonlinearReport.h"
#include "platform/Strings.h"
#include "support/NonlinearReference.h"
#include "report/PointEstimateReport.h"
#include "stats/PointEstimate.h"
#include "support/ModelFit.h"

namespace {

// Keeps the model beside its fit, because the report functions need both.
struct Fitted {
    NonlinearModel model;
    NonlinearFit fit;
};

Fitted FitOn(const CDataSet& data, const std::string& text, const std::vector<double>& start,
             const NonlinearOptions& options = {})
{
    Fitted f;
    ModelError error;
    EXPECT_TRUE(ParseNonlinearModel(text, data.m_names, f.model, error)) << error.text;
    f.fit = FitNonlinearModel(f.model, data.theDataMatrix, data.m_nRows, start, options);
    EXPECT_TRUE(f.fit.ok) << f.fit.error.text;
    return f;
}

TEST(NonlinearReport, JsonNumbersReadBackToTheSameDoubles)
{
    // The inner lists are columns, not rows: seven x values, then seven y values.
    const CDataSet data = MakeDataSet(
        {"x", "y"}, {{1, 2, 3, 4, 5, 6, 7}, {2.9, 4.1, 5.2, 5.7, 6.6, 6.9, 7.45}});
    const Fitted f = FitOn(data, "y = a*(1 - exp(-k*x)) + c", {8, 0.3, 1});
    const auto j = nlohmann::json::parse(
        FormatNonlinearRegressionJson(MakeNonlinearRegressionFigures(f.model, f.fit)));
    EXPECT_EQ(j["model"], "y = a*(1 - exp(-k*x)) + c");
    EXPECT_EQ(j["n"], 7);
    // Seven observations less three parameters leave 4 degrees of freedom.
    EXPECT_EQ(j["df"], 4);
    ASSERT_EQ(j["parameters"].size(), 3u);
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_EQ(j["parameters"][k]["name"], f.fit.names[k]);
        EXPECT_EQ(j["parameters"][k]["estimate"].get<double>(), f.fit.estimates[k]);
        EXPECT_EQ(j["parameters"][k]["std_error"].get<double>(), f.fit.stdErrors[k]);
        EXPECT_EQ(j["parameters"][k]["p"].get<double>(), f.fit.probabilities[k]);
        // The fit stores the covariance as one flat array, row after row, while the JSON nests the
        // rows: entry [1][2] is element 1 * 3 + 2 = 5.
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
    // The small-sample correction of AICc divides by n - k - 1, here 4 - 3 - 1 = 0. The reason in
    // the JSON states the same limit through p, as k is p + 1.
    const Fitted f = FitOn(data, "y = a + b*x", {1, 1});
    // One set of figures feeds both outputs, so the null in the JSON and the "n/a" in the text
    // describe the same fit.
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
    // The backticks let the formula name a column whose name is not a plain identifier. The name
    // stays in Latin-1 here so that it matches the column; the JSON turns the byte B0 into C2 B0.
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
    EXPECT_LT(estimate.confidence.lower, estimate.predicted);
    EXPECT_GT(estimate.confidence.upper, estimate.predicted);
    EXPECT_LT(estimate.prediction.lower, estimate.confidence.lower);
    EXPECT_GT(estimate.prediction.upper, estimate.confidence.upper);
    const std::string text = FormatNonlinearPointEstimate(f.model, data, {3.5}, 95, estimate);
    EXPECT_NE(text.find("NOTE: "), std::string::npos);
    EXPECT_NE(text.find("x          =      3.5\r\n"), std::string::npos) << text;
}

CDataSet Puromycin()
{
    return MakeDataSet({"conc", "rate"},
                       {{0.02, 0.02, 0.06, 0.06, 0.11, 0.11, 0.22, 0.22, 0.56, 0.56, 1.10, 1.10},
                        {76, 47, 97, 107, 123, 139, 159, 152, 191, 201, 207, 200}});
}

// The lines of a report, without their CR LF.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// Wald intervals, estimate -/+ t SE at the fit's level, against R's (nlsLM
// converged to its floor): in the figures, the JSON and the table's two
// columns, every line of the table within 78 characters.
TEST(NonlinearReport, WaldIntervalsAgreeWithRInEveryFormat)
{
    const CNonlinearReference r;
    const CDataSet bod = MakeDataSet({"Time", "demand"}, {{1, 2, 3, 4, 5, 7}, {8.3, 10.3, 19.0, 16.0, 15.6, 19.8}});
    NonlinearOptions fixK;
    fixK.limits.fixed = {false, true};
    const struct { const char* kase; CDataSet data; const char* model; std::vector<double> start;
                   NonlinearOptions options; std::vector<const char*> names; } cases[] = {
        {"puromycin", Puromycin(), "rate = Vm*conc/(K + conc)", {200, 0.1}, {}, {"Vm", "K"}},
        {"bod", bod, "demand = A*(1-exp(-exp(lrc)*Time))", {20, -1}, {}, {"A", "lrc"}},
        {"puromycin_fixed", Puromycin(), "rate = Vm*conc/(K + conc)", {200, 0.06}, fixK, {"Vm"}},
    };
    for (const auto& c : cases) {
        const Fitted f = FitOn(c.data, c.model, c.start, c.options);
        ASSERT_TRUE(f.fit.ok);
        const NonlinearRegressionFigures figures = MakeNonlinearRegressionFigures(f.model, f.fit, 95);
        const auto j = nlohmann::json::parse(FormatNonlinearRegressionJson(figures));
        EXPECT_EQ(j["df"], unsigned(r(c.kase, "df")));
        EXPECT_LE(f.fit.rss, r(c.kase, "rss") * (1 + 1e-14));
        for (size_t k = 0; k < c.names.size(); ++k) {
            const double lower = r(c.kase, "wald_lower", c.names[k]), upper = r(c.kase, "wald_upper", c.names[k]);
            // To nlsLM's floor: on BOD its estimates stop 5e-9 short, at a
            // sum of squares above ours.
            EXPECT_NEAR(figures.parameters[k].lower, lower, 1e-7 * std::fabs(lower)) << c.kase << " " << c.names[k];
            EXPECT_NEAR(figures.parameters[k].upper, upper, 1e-7 * std::fabs(upper)) << c.kase << " " << c.names[k];
            EXPECT_EQ(j["parameters"][k]["lower"].get<double>(), figures.parameters[k].lower);
            EXPECT_EQ(j["parameters"][k]["upper"].get<double>(), figures.parameters[k].upper);
        }
        std::string text;
        WriteNonlinearRegressionReport(text, figures);
        const std::vector<std::string> lines = Lines(text);
        const auto table = std::find(lines.begin(), lines.end(), "PARAMETER ESTIMATES");
        ASSERT_NE(table, lines.end());
        for (auto line = table; line != lines.end(); ++line) EXPECT_LE(line->size(), 78u) << *line;
        EXPECT_EQ(text.find("Residual SE  = ") != std::string::npos, true);
        EXPECT_NE(text.find(FormatString("on %u degrees of freedom\r\n", f.fit.df)), std::string::npos) << text;
    }
    // The table as printed, Puromycin.
    const Fitted f = FitOn(Puromycin(), "rate = Vm*conc/(K + conc)", {200, 0.1});
    std::string text;
    WriteNonlinearRegressionReport(text, MakeNonlinearRegressionFigures(f.model, f.fit, 95));
    EXPECT_NE(text.find("PARAMETER ESTIMATES\r\n"
                        "                            Standard  T-Ratio          95% Confidence Interval\r\n"
                        "Parameter       Estimate       Error (Est/SE)  P > |T|       Lower       Upper\r\n"
                        "\r\n"
                        "Vm            212.683743     6.94716    30.61  < .0001     197.205     228.163\r\n"
                        "K           0.0641212817  0.00828095    7.743  < .0001   0.0456702   0.0825724\r\n"),
              std::string::npos)
        << text;
}

// A held parameter shows its value and why it is held, and has no standard
// error, t, p or interval: null with that reason in JSON.
TEST(NonlinearReport, HeldParametersSayWhyTheyHaveNoStandardError)
{
    NonlinearOptions bounded;
    bounded.limits = {{-HUGE_VAL, 0.07}, {HUGE_VAL, 1}, {}};
    NonlinearOptions fixed;
    fixed.limits.fixed = {false, true};
    const struct { NonlinearOptions options; double k; const char* role; const char* why; } cases[] = {
        {bounded, 0.1, "at_lower", "at its bound"},
        {fixed, 0.06, "fixed", "fixed"},
    };
    for (const auto& c : cases) {
        const Fitted f = FitOn(Puromycin(), "rate = Vm*conc/(K + conc)", {200, c.k}, c.options);
        ASSERT_TRUE(f.fit.ok) << f.fit.error.text;
        const NonlinearRegressionFigures figures = MakeNonlinearRegressionFigures(f.model, f.fit);
        std::string text;
        WriteNonlinearRegressionReport(text, figures);
        EXPECT_NE(text.find(FormatString("K         %14.9g  %s\r\n", f.fit.estimates[1], c.why)), std::string::npos)
            << text;
        const auto j = nlohmann::json::parse(FormatNonlinearRegressionJson(figures));
        const auto& k = j["parameters"][1];
        EXPECT_EQ(k["role"], c.role);
        for (const char* key : {"std_error", "t", "p", "lower", "upper"}) {
            EXPECT_TRUE(k[key].is_null()) << key;
            EXPECT_EQ(k[std::string(key) + "_reason"], c.why) << key;
        }
        EXPECT_TRUE(j["correlation"][0][1].is_null());
        EXPECT_EQ(j["correlation"][0][0].get<double>(), 1.0);
    }
}

// Every figure of the parameter tables keeps a blank before it, at the
// widest each format gives (the refined form 6 of Puromycin has the
// bounds -0.000372865 and -0.000230108): a row reads back as its figures.
TEST(NonlinearReport, FiguresAsWideAsTheirColumnsStayApart)
{
    NonlinearRegressionFigures f;
    f.profiled = true;
    NonlinearParameterFigures wide;
    wide.name = "b_long_one";                    // 10 characters, the name's column
    wide.estimate = -0.00030148652123;           // %14.9g: 15 characters
    wide.stdError = -1.23456e-05;                // %12.6g: 12
    wide.t = -0.0001234;                         // %9.4g: 10
    wide.p = 0.0001632;                          // %9.4g: 9
    wide.lower = -0.000372865;                   // %12.6g: 12
    wide.upper = -0.000230108;
    wide.profile.computed = true;
    wide.profile.lower = {true, -1.23456789e-05, 0, ""};   // %15.9g: 15
    wide.profile.upper = {true, -1.23456789e-06, 0, ""};
    NonlinearParameterFigures narrow = wide;
    narrow.name = "a";
    narrow.estimate = 2;
    narrow.stdError = 0.5;
    narrow.t = 4;
    narrow.p = 1e-5;
    narrow.lower = 1;
    narrow.upper = 3;
    narrow.profile.lower.value = 1;
    narrow.profile.upper.value = 3;
    f.parameters = {narrow, wide};
    std::string text;
    WriteNonlinearRegressionReport(text, f);
    auto rows = [&](const std::string& name) {
        std::vector<std::vector<std::string>> found;
        for (size_t at = 0; (at = text.find("\r\n" + name + " ", at)) != std::string::npos; ++at) {
            std::istringstream line(text.substr(at + 2, text.find("\r\n", at + 2) - at - 2));
            found.emplace_back();
            for (std::string word; line >> word;) found.back().push_back(word);
        }
        return found;
    };
    const auto widest = rows("b_long_one");
    ASSERT_EQ(widest.size(), 2u) << text;
    EXPECT_EQ(widest[0], (std::vector<std::string>{"b_long_one", "-0.000301486521", "-1.23456e-05", "-0.0001234",
                                                   "0.0001632", "-0.000372865", "-0.000230108"}));
    EXPECT_EQ(widest[1], (std::vector<std::string>{"b_long_one", "-0.000301486521", "-1.23456789e-05",
                                                   "-1.23456789e-06"}));
    // Figures that fit their columns stand where the headings say.
    EXPECT_NE(text.find("\r\na                      2         0.5        4  < .0001           1           3\r\n"),
              std::string::npos)
        << text;
}

// CORRELATION OF ESTIMATES: C_ab / sqrt(C_aa C_bb), the lower triangle, six
// columns to a block; the JSON carries the whole matrix.
TEST(NonlinearReport, CorrelationsComeFromTheCovarianceSixColumnsToABlock)
{
    std::vector<double> x, y;
    for (int i = 0; i < 20; ++i) {
        x.push_back(0.1 * i);
        y.push_back(1 + 0.5 * x.back() - 0.3 * x.back() * x.back() + 0.05 * std::sin(7.0 * i));
    }
    const Fitted f = FitOn(MakeDataSet({"x", "y"}, {x, y}), "y = b0 + b1*x + b2*x^2 + b3*x^3 + b4*x^4 + b5*x^5 + b6*x^6",
                           {1, 1, 1, 1, 1, 1, 1});
    ASSERT_TRUE(f.fit.ok) << f.fit.error.text;
    const NonlinearRegressionFigures figures = MakeNonlinearRegressionFigures(f.model, f.fit);
    const auto j = nlohmann::json::parse(FormatNonlinearRegressionJson(figures));
    const auto& C = f.fit.covariance;
    for (unsigned a = 0; a < 7; ++a)
        for (unsigned b = 0; b < 7; ++b)
            EXPECT_NEAR(j["correlation"][a][b].get<double>(), C[a * 7 + b] / std::sqrt(C[a * 7 + a] * C[b * 7 + b]),
                        1e-15);
    std::string text;
    WriteNonlinearCorrelationReport(text, figures);
    const std::vector<std::string> lines = Lines(text);
    // Heading, two blocks: six columns for every row, then the seventh.
    ASSERT_EQ(lines.size(), 4u + 1 + 7 + 2 + 1);
    EXPECT_EQ(lines[2], "CORRELATION OF ESTIMATES");
    EXPECT_EQ(lines[4], "                  b0        b1        b2        b3        b4        b5");
    EXPECT_EQ(lines[5], "b0            1.0000");
    EXPECT_EQ(lines[11].substr(0, 10), "b6        ");
    EXPECT_EQ(lines[11].size(), 70u);
    EXPECT_EQ(lines[13], "                  b6");
    EXPECT_EQ(lines[14], "b6            1.0000");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 78u);
}

// The prediction's standard error at a point: sqrt(g'Cg), on the line
// y = a + b x the textbook s sqrt(1/n + (x - xbar)^2 / Sxx).
TEST(NonlinearReport, APointEstimateCarriesTheStandardErrorOfTheFit)
{
    const CDataSet data = LineData();
    const Fitted f = FitOn(data, "y = a + b*x", {1, 1});
    NonlinearPointEstimate estimate;
    ModelError error;
    ASSERT_TRUE(ComputeNonlinearPointEstimate(f.model, f.fit, data, {4.5}, 95, estimate, error));
    const double expected = std::sqrt(0.8) * std::sqrt(1.0 / 5 + 1.5 * 1.5 / 10);
    EXPECT_NEAR(estimate.stdError, expected, 1e-14 * expected);
    const std::string text = FormatNonlinearPointEstimate(f.model, data, {4.5}, 95, estimate);
    EXPECT_NE(text.find(FormatString("Std Error of Fit    = %.6g\r\n", expected)), std::string::npos) << text;
    const JsonValue j = NonlinearPointEstimateJson(f.model, data, {4.5}, 95, estimate);
    EXPECT_EQ(j["se_fit"].get<double>(), estimate.stdError);
    EXPECT_EQ(j["predicted"].get<double>(), estimate.predicted);
    EXPECT_EQ(j["values"][0]["variable"], "x");
}

// The lines of the POINT ESTIMATE report from "Predicted" on, up to the
// standard error of the fit that only the nonlinear report has.
std::string EstimateLines(const std::string& report)
{
    const size_t from = report.find("\r\nPredicted ") + 2;
    const size_t to = report.find("Std Error of Fit", from);
    return report.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// A point estimate on a transformed Y is taken back to Y's scale by one rule,
// whether the linear engine fitted it (Y transform of the equation model) or
// the nonlinear one (the model's left side): the sqrt scale clamps a bound
// below 0 to 0 and says in words when the estimate itself is below 0; an
// interval across 0 on the 1/y scale is two half-lines. The figures are R's
// (lm and predict of the same model on the same scale).
TEST(ResponseScaleEstimates, BothEnginesTakeTheEstimateBackByOneRule)
{
    CRecordingServices rec;
    CScopedServices services(rec);
    struct Case {
        std::vector<std::vector<double>> columns;   // x, y
        std::vector<ModelSlot> linear;              // the same model for the linear engine, if it has one
        const char* model;
        std::vector<double> start;
        double at;
        const char* lines;
    };
    const std::vector<std::vector<double>> squareRoot = {{1, 2, 3, 4, 5, 6}, {0.1, 4, 0.2, 6, 0.3, 5}};
    const std::vector<std::vector<double>> falling = {{1, 2, 3, 4, 5, 6}, {6.9, 4.7, 3.3, 1.9, 1.1, 0.3}};
    const std::vector<std::vector<double>> reciprocal = {{1, 2, 3, 4, 5, 6}, {1.1, 0.45, 0.36, 0.24, 0.21, 0.15}};
    const Case cases[] = {
        // The lower bounds are below 0 on the sqrt scale: 0, and the
        // interval holds its estimate.
        {squareRoot, {{1, kTransSqrt}, {-1}, {0}}, "sqrt(y) = a + b*x", {1, 1}, 1,
         "Predicted y = 0.66473416\r\n"
         "Confidence Interval = [0, 8.25119]\r\n"
         "Prediction Interval = [0, 18.6974]\r\n"},
        // A falling line at x = 12: sqrt(y) = -1.8486555, which no y has.
        {falling, {{1, kTransSqrt}, {-1}, {0}}, "sqrt(y) = a + b*x", {1, -1}, 12,
         "Predicted y = 0\r\n"
         "NOTE: The estimate is -1.8486555 on the scale of sqrt(y), below 0,\r\n"
         "which no square root reaches: y is shown as 0.\r\n"
         "Confidence Interval = [0, 0]\r\n"
         "Prediction Interval = [0, 0]\r\n"},
        // 1/y = a x at x = 0.5 (a model without an intercept, which only the
        // nonlinear engine fits): the prediction interval on the 1/y scale is
        // [-0.3175, 1.3523], which holds 0.
        {reciprocal, {}, "1/y = a*x", {1}, 0.5,
         "Predicted y = 1.9328174\r\n"
         "Confidence Interval = [1.78228, 2.11114]\r\n"
         "Prediction Interval = (-inf, -3.14941] and [0.739493, inf)\r\n"},
        // 1/y = a + b x at x = 0.5: both intervals hold 0 on the 1/y scale.
        {reciprocal, {{1, kTransInverse}, {-1}, {0}}, "1/y = a + b*x", {1, 1}, 0.5,
         "Predicted y = 2.9034865\r\n"
         "Confidence Interval = (-inf, -2.21823] and [0.877473, inf)\r\n"
         "Prediction Interval = (-inf, -1.10496] and [0.627418, inf)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const CDataSet data = MakeDataSet({"x", "y"}, c.columns);

        const Fitted f = FitOn(data, c.model, c.start);
        NonlinearPointEstimate nonlinear;
        ModelError error;
        ASSERT_TRUE(ComputeNonlinearPointEstimate(f.model, f.fit, data, {c.at}, 95, nonlinear, error)) << error.text;
        EXPECT_EQ(EstimateLines(FormatNonlinearPointEstimate(f.model, data, {c.at}, 95, nonlinear)), c.lines);

        if (c.linear.empty()) continue;
        CAnalysis analysis;
        ASSERT_TRUE(FitModel(data, analysis, MakeModel(c.linear)));
        PointEstimateState state;
        BeginPointEstimate(state, analysis);
        state.values[0] = c.at;
        ASSERT_TRUE(ComputePointEstimate(state, data, analysis));
        EXPECT_EQ(EstimateLines(FormatPointEstimateReport(state, data)), c.lines);
    }
}

// The JSON of two half-lines: no lower or upper bound (null, with the
// reason), and both half-lines; a bounded interval stays as it was.
TEST(ResponseScaleEstimates, HalfLinesInJson)
{
    PointEstimateFigures f;
    f.scale = ResponseScale::Reciprocal;
    f.dependent = "y";
    f.predicted = 1.9328174;
    f.confidence = IntervalFromScale(ResponseScale::Reciprocal, 0.47, 0.56);
    f.prediction = IntervalFromScale(ResponseScale::Reciprocal, -0.3175193, 1.3522782);
    const nlohmann::json j = nlohmann::json::parse(PointEstimateJson(f).dump());
    EXPECT_NEAR(j["ci_lower"].get<double>(), 1 / 0.56, 1e-15);
    EXPECT_FALSE(j.contains("ci_half_lines"));
    EXPECT_TRUE(j["pi_lower"].is_null());
    EXPECT_TRUE(j["pi_upper"].is_null());
    EXPECT_EQ(j["pi_lower_reason"],
              "unbounded: the interval holds 0 on the scale of 1/y, so on the scale of y it is two half-lines");
    const nlohmann::json& halves = j["pi_half_lines"];
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_TRUE(halves[0]["lower"].is_null());
    EXPECT_EQ(halves[0]["lower_reason"], "negative infinite");
    EXPECT_NEAR(halves[0]["upper"].get<double>(), 1 / -0.3175193, 1e-12);
    EXPECT_NEAR(halves[1]["lower"].get<double>(), 1 / 1.3522782, 1e-12);
    EXPECT_TRUE(halves[1]["upper"].is_null());
    EXPECT_EQ(halves[1]["upper_reason"], "infinite");
}

// "Correlation Coef R" of a nonlinear fit is corr(y, yhat) on the scale of
// the fit, not sqrt|R^2|: where R^2 is below 0 (a line through the origin
// for data far from it) R is undefined and R^2 printed as computed. The
// figures are R's (cor of y and the fitted values of nls; 1 - RSS/SST).
TEST(NonlinearReport, CorrelationIsThatOfYAndTheFittedValues)
{
    struct Case {
        std::vector<std::vector<double>> columns;
        const char* model;
        std::vector<double> start;
        const char* line;
        bool defined;
    };
    const std::vector<double> time = {0.4, 0.8, 1.2, 1.6, 2.0, 2.4, 2.8, 3.2, 3.6, 4.0, 4.4, 4.8,
                                      5.2, 5.6, 6.0, 6.4, 6.8, 7.2, 7.6, 8.0, 8.4, 8.8, 9.2, 9.6};
    const std::vector<double> count = {3.7448, 4.0816, 4.7709, 4.8131, 6.9524, 7.8114, 10.8433, 9.2317,
                                       16.5473, 9.9997, 17.5253, 21.8227, 23.6973, 27.0044, 32.9792, 39.8844,
                                       47.4569, 51.0617, 63.0301, 72.5783, 87.9663, 100.5367, 119.1322, 141.2191};
    const Case cases[] = {
        {{time, count}, "y = a*exp(b*x)", {3, 0.4},
         "R Square     =     0.99821389   Correlation Coef R =     0.99910746\r\n", true},
        {{{1, 2, 3, 4, 5, 6}, {10, 10.4, 10.9, 11.2, 11.8, 12.1}}, "y = a*x", {1},
         "R Square     =     -31.666081   Correlation Coef R =      undefined\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const CDataSet data = MakeDataSet({"x", "y"}, c.columns);
        const Fitted f = FitOn(data, c.model, c.start);
        const NonlinearRegressionFigures figures = MakeNonlinearRegressionFigures(f.model, f.fit);
        std::string text;
        WriteNonlinearRegressionReport(text, figures);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        const auto j = nlohmann::json::parse(FormatNonlinearRegressionJson(figures));
        EXPECT_EQ(j["r"].is_null(), !c.defined);
        if (!c.defined) {
            EXPECT_NE(j["r_reason"].get<std::string>().find("R^2 is below 0"), std::string::npos);
        }
    }
}

// The listings of a fit on a transformed scale are headed with that scale,
// in the text and in the CSV's response column.
TEST(NonlinearReport, ListingsOnATransformedScaleSayWhichScale)
{
    const CDataSet data = MakeDataSet({"conc", "rate"}, {{1, 2, 3, 4, 5}, {2.1, 3.9, 8.2, 15.8, 33}});
    const Fitted f = FitOn(data, "log(rate) = a + b*conc", {0, 1});
    std::string text;
    WriteNonlinearResidualReport(text, f.model, f.fit, data);
    WriteNonlinearIntervalReport(text, 95, f.model, f.fit, data);
    EXPECT_NE(text.find("Obsv      log(rate)         Value      of Predicted"), std::string::npos) << text;
    EXPECT_NE(text.find("Obsv      log(rate)         Value                   Lower"), std::string::npos) << text;
    EXPECT_EQ(ResidualsCsv(MakeNonlinearResidualFigures(f.model, f.fit, data)).header[1], "log(y)");
    EXPECT_EQ(IntervalsCsv(MakeNonlinearIntervalFigures(95, f.model, f.fit, data)).header[1], "log(y)");
}

// Counts in words say "1 iteration", never "1 iterations".
TEST(NonlinearReport, ProgressLinesCountInWords)
{
    const struct { unsigned iterations; double rss, seconds; const char* text; } cases[] = {
        {1, 2.5, 1.2, "Fitting: 1 iteration, residual SS 2.5, 1 s"},
        {12, 1234.56789012, 2.6, "Fitting: 12 iterations, residual SS 1234.5679, 3 s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NonlinearProgressText({c.iterations, c.rss}, c.seconds), c.text);
}

}  // namespace
