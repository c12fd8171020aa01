// The bands on a fitted curve against the POINT ESTIMATE report of
// tarvo-cli estimate: at every x the bands must be the intervals the report
// prints there, to its printed digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "PaintTestSupport.h"
#include "doc/KeloDoc.h"
#include "graph/CurveBands.h"
#include "nonlinear/NonlinearState.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "stats/SimpleForms.h"

namespace {

// Goes into the shell commands unquoted, so the path of the program must hold no blanks.
const std::string kCli = TARVO_CLI;
const std::string kFixture = std::string(TARVO_PAINT_FIXTURES) + "/dose.txt";

// Runs the program through the shell and returns what it printed. `args` is pasted in as it
// stands, so a caller must quote what the shell would split. A non-zero exit is only recorded with
// EXPECT, because gtest's ASSERT macros cannot return from a function that gives back a value.
std::string RunEstimate(const std::string& args)
{
    std::filesystem::create_directories(TARVO_PAINT_OUTPUT);
    const std::string out = std::string(TARVO_PAINT_OUTPUT) + "/estimate.out";
    const std::string command = kCli + " estimate '" + kFixture + "' " + args + " >'" + out + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFile(out);
}

// The line of the report that begins with `label`, without its line end.
std::string ReportLine(const std::string& report, const std::string& label)
{
    // The line that starts with the label (a heading may hold it too).
    const size_t before = report.rfind("\n" + label);
    if (before == std::string::npos) return "(no " + label + ")";
    const size_t at = before + 1;
    return report.substr(at, report.find("\r\n", at) - at);
}

// The order of the fields matters: `scope` takes `services`, so that must be built first, and
// `doc` is built last and destroyed first, while the scope still stands.
struct CurveBandsAgainstEstimate : ::testing::Test {
    CRecordingServices services;
    CScopedServices scope{services};
    CKeloDoc doc;

    void SetUp() override { ASSERT_TRUE(doc.OnOpenDocument(kFixture)); }

    // Fits one form inside the test process, on columns 0 and 1; these must be the Dose and
    // Response that the command line names. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void Fit(int form)
    {
        SimpleRegressionState& state = doc.m_analysis.m_simple;
        ResetFormResults(state);
        state.xVariable = 0;
        state.yVariable = 1;
        state.currentForm = form;
        ASSERT_EQ(CalculateSimpleForm(state, doc.m_data, doc.m_analysis), kFormFitted) << form;
    }
};

// Row i of the bands gives the intervals the estimate's report prints; where
// the report's interval is two half-lines (1/Y across 0) the band is not
// drawn there.
void ExpectBandsOfEstimate(const Matrix& bands, uint16_t i, const std::string& report, const std::string& what)
{
    const std::pair<const char*, uint16_t> lines[] = {{"Confidence Interval", kConfidenceLow},
                                                      {"Prediction Interval", kPredictionLow}};
    for (const auto& [name, low] : lines) {
        const std::string line = ReportLine(report, name);
        const double a = bands(i, low), b = bands(i, uint16_t(low + 1));
        if (line.find(" and ") != std::string::npos) {
            EXPECT_TRUE(std::isnan(a) && std::isnan(b)) << what << ": " << line;
            continue;
        }
        EXPECT_EQ(FormatString("%s = [%-.6g, %.6g]", name, a, b), line) << what;
    }
}

TEST_F(CurveBandsAgainstEstimate, LinearizedFormsAtFiveX)
{
    // Inside the data, at its ends and beyond them; every Y transform.
    const double xs[] = {0.5, 2.25, 6.1, 11.75, 14};
    const char* const level = "90";
    for (int form : {0, 1, 3, 5, 6, 8, 9, 10, 11}) {
        Fit(form);
        Matrix curve(5, 2);
        for (int64_t i = 0; i < 5; ++i) curve(i, 0) = xs[i];
        GraphDoc graph{doc.m_data, doc.m_analysis, doc.m_graph};
        const Matrix bands = ComputeCurveBands(graph, curve, 90);
        ASSERT_EQ(bands.Rows(), 5) << form;
        for (int64_t i = 0; i < 5; ++i) {
            const std::string report = RunEstimate("--x Dose --y Response --form " + std::to_string(form) +
                                                   " --at Dose=" + FormatString("%g", xs[i]) +
                                                   " --level " + level);
            ExpectBandsOfEstimate(bands, i, report, "form " + std::to_string(form) + FormatString(" x %g", xs[i]));
        }
    }
}

TEST_F(CurveBandsAgainstEstimate, NonlinearFitsAtFiveX)
{
    struct Case {
        const char* model;
        const char* start;
        std::vector<double> startValues;
    };
    // On the scale of Y, and on a transformed left side (bounds back one by one).
    const Case cases[] = {
        {"Response = a + b*exp(c*Dose)", "a=3,b=0.5,c=0.2", {3, 0.5, 0.2}},
        {"log(Response) = a + b*Dose", "a=1,b=0.1", {1, 0.1}},
        // 1/Y turns the bounds round: both show them smaller first.
        {"1/Response = a + b*Dose", "a=0.3,b=-0.01", {0.3, -0.01}},
    };
    const double xs[] = {0.5, 3.3, 7, 12, 15.5};
    for (const Case& c : cases) {
        NonlinearState state;
        ModelError error;
        ASSERT_TRUE(ParseNonlinearModel(c.model, doc.m_data.m_names, state.model, error)) << error.text;
        state.fit = FitNonlinearModel(state.model, doc.m_data.theDataMatrix, doc.m_data.m_nRows, c.startValues);
        ASSERT_TRUE(state.fit.ok) << state.fit.error.text;
        Matrix curve(5, 2);
        for (int64_t i = 0; i < 5; ++i) curve(i, 0) = xs[i];
        GraphDoc graph{doc.m_data, doc.m_analysis, doc.m_graph, &state};
        const Matrix bands = ComputeCurveBands(graph, curve, 99, true);
        ASSERT_EQ(bands.Rows(), 5);
        for (int64_t i = 0; i < 5; ++i) {
            std::filesystem::create_directories(TARVO_PAINT_OUTPUT);
            const std::string out = std::string(TARVO_PAINT_OUTPUT) + "/nonlinear-estimate.out";
            const std::string command = kCli + " nonlinear '" + kFixture + "' --model '" + c.model +
                                        "' --start " + c.start + " --at Dose=" + FormatString("%g", xs[i]) +
                                        " --level 99 >'" + out + "' 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            const std::string report = ReadFile(out);
            ExpectBandsOfEstimate(bands, i, report, c.model + FormatString(" x %g", xs[i]));
        }
    }
}

} // namespace
