/*
 * Pins the descriptive statistics report down to single blanks and CR LF. Apart from the name
 * test, which fills the statistics struct by hand because only the layout matters there, the tests
 * take a data column through ComputeDescriptiveStatistics and format the result. One test passes
 * it on through WriteDescriptiveReport and reads the text back from a results window in memory;
 * the last compares two ways of writing the same numbers byte for byte.
 */
#include "report/DescriptiveReport.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ReportTestData.h"
#include "platform/DocView.h"
#include "platform/RecordingServices.h"
#include "report/ReportSink.h"
#include "report/ReportState.h"
#include "report/ResultsWindow.h"
#include "stats/DescriptiveStatistics.h"

namespace {

// Values 1, 2, 3, 4. By hand: mean 2.5, SS = 30 - 100/4 = 5, variance 5/3,
// sd sqrt(5/3), sd(n) sqrt(5/4), sem sd / 2; percentiles at (n + 1) P / 100
// = 1.25 (P25), 2.5, 3.75, 0.5 (P10 -> x(1)), 4.5 (P90 -> x(4)). The interval
// half widths are sem times R's qt with 3 degrees of freedom
// (tests/fixtures/golden/exact-quantiles.R prints these lines).
const char* const kFourValues =
    "\r\nDESCRIPTIVE STATISTICS\r\n\r\n"
    "Variable Name: Values              Number of Variables:   4\r\n\r\n"
    "Minimum:           1               Variance:              1.66666667     \r\n"
    "Mean (Average):    2.5             Std. Deviation (n-1):  1.29099445     \r\n"
    "Median:            2.5             Std. Deviation (n):    1.11803399     \r\n"
    "Maximum:           4               Std. Error of Mean:    0.645497224    \r\n"
    "Range:             3               Sum:                   10             \r\n"
    "\r\nData Organization:\r\n\r\n"
    "  0%     1             Minimum\r\n"
    " 10%     1             10th Percentile\r\n"
    " 25%     1.25          First Quartile\r\n"
    " 50%     2.5           Median\r\n"
    " 75%     3.75          Third Quartile\r\n"
    " 90%     4             90th Percentile\r\n"
    "100%     4             Maximum\r\n"
    "\r\nConfidence Intervals for the Mean using t distribution:\r\n\r\n"
    " 90% = [ 0.980910435, 4.01908957 ]\r\n"
    " 95% = [ 0.445739743, 4.55426026 ]\r\n"
    " 99% = [ -1.27029075, 6.27029075 ]\r\n";

TEST(DescriptiveReport, FourValuesWorkedOutByHand)
{
    CDataSet data;
    FillDataSet(data, {"Values"}, {{1}, {2}, {3}, {4}});
    const DescriptiveStatistics s = ComputeDescriptiveStatistics(data.theDataMatrix, 0);
    EXPECT_EQ(FormatDescriptiveReport(s, "Values"), kFourValues);
}

TEST(DescriptiveReport, NamesOfTwentyOrMoreRunIntoTheCount)
{
    DescriptiveStatistics s;
    s.n = 2;
    const std::string name20 = "ABCDEFGHIJKLMNOPQRST";
    const std::string text20 = FormatDescriptiveReport(s, name20);
    // substr throws std::out_of_range when find returns npos, so a report without this line fails
    // the test here.
    const std::string line = text20.substr(text20.find("Variable Name"));
    // The name column is 20 wide. "Values" leaves 14 blanks in it, a name of 20 leaves none, so
    // the label of the count follows at once.
    EXPECT_EQ(line.substr(0, line.find('\r')), "Variable Name: ABCDEFGHIJKLMNOPQRSTNumber of Variables:   2");
    // Longer names are cut to the column by characters, never inside one.
    for (const auto& [longName, shown] : std::vector<std::pair<std::string, std::string>>{
             {"temperature_sensor_0299", "temperature_sensor_0"},
             {"T (\xC2\xB0" "C) \xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0",
              "T (\xC2\xB0" "C) \xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0"}}) {
        // The second name has 21 characters: "T (°C) " is 7, and 14 degree signs of two bytes each
        // follow. The cut keeps 20 characters, which are 34 bytes; a cut at 20 bytes would leave
        // only 6 of the trailing signs.
        const std::string cut = FormatDescriptiveReport(s, longName);
        EXPECT_NE(cut.find("Variable Name: " + shown + "Number of Variables:"), std::string::npos) << longName;
    }
    // A wide first number pushes the rest of its line right.
    s.minimum = -1.23456789e-100;
    // The minimum set above prints as 16 characters, the whole width of the first number column,
    // so "Variance:" must follow it without a blank.
    s.variance = 2;
    const std::string text = FormatDescriptiveReport(s, "X");
    EXPECT_NE(text.find("Minimum:           -1.23456789e-100Variance:              2              \r\n"),
              std::string::npos);
}

TEST(DescriptiveReport, AnOverflowedVarianceIsInfWithANote)
{
    // Each value fits in a double (largest about 1.797e308), but the range, 1.7e308 + 1.7e308, and
    // the sum, 3.1e308, do not, so both are expected as inf along with the variance.
    CDataSet data;
    FillDataSet(data, {"X"}, {{1.7e308}, {1.6e308}, {-1.7e308}, {1.5e308}});
    const DescriptiveStatistics s = ComputeDescriptiveStatistics(data.theDataMatrix, 0);
    const std::string text = FormatDescriptiveReport(s, "X");
    EXPECT_NE(text.find("Minimum:           -1.7e+308       Variance:              inf            \r\n"),
              std::string::npos);
    // The note belongs between the last line of the first table and the percentiles, so the search
    // text spans both neighbours.
    EXPECT_NE(text.find("Range:             inf             Sum:                   inf            \r\n"
                        "\r\nNote: the variance is larger than the largest double and is shown as inf.\r\n"
                        "\r\nData Organization:"),
              std::string::npos);
    // P25 stands at 5 * 0.25 = 1.25 in the sorted values, a quarter of the way from -1.7e308 to
    // 1.5e308: 0.75 * -1.7e308 + 0.25 * 1.5e308 = -9e307. The difference of the two, 3.2e308,
    // overflows, so an interpolation that forms it first would give inf here.
    EXPECT_NE(text.find(" 25%     -9e+307       First Quartile\r\n"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    // A finite variance has no note.
    EXPECT_EQ(FormatDescriptiveReport(ComputeDescriptiveStatistics(Matrix(2, 1), 0), "X").find("Note"),
              std::string::npos);
}

TEST(DescriptiveReport, RecordsThroughTheSinkAsPreparedText)
{
    // The scoped objects are declared after the recorder and the window they are given, so they
    // are destroyed before them. Keep that order.
    CRecordingServices rec;
    CScopedServices services(rec);
    CMemoryResultsWindow window;
    CScopedResultsViewFinder finder(window);
    CDocumentBase document;
    CDataSet data;
    FillDataSet(data, {"Values"}, {{1}, {2}, {3}, {4}});
    CReportState report;
    CAnalysis analysis;
    ReportDocument doc{document, data, report, analysis};
    const DescriptiveStatistics s = ComputeDescriptiveStatistics(data.theDataMatrix, 0);
    WriteDescriptiveReport(doc, s);
    // The second write shows that a report is appended to the window's text and does not replace
    // it.
    WriteDescriptiveReport(doc, s);
    EXPECT_EQ(window.Text(), std::string(kFourValues) + kFourValues);
    // The flag is still 1 after two reports: it marks that one was prepared and does not count
    // them.
    EXPECT_EQ(report.m_reportFlags[kReportPreparedDescriptive], 1);
    EXPECT_EQ(data.m_pPendingText, nullptr);
}

TEST(DescriptiveReport, WritesTheBytesOfSnprintf)
{
    CDataSet data;
    FillDataSet(data, {"X1", "X2", "Y"}, WideRangeRows(3000));
    for (int16_t column = 0; column < 3; ++column) {
        // Computed once, outside the lambda, so both runs format the same numbers and a difference
        // can come only from the formatting.
        const DescriptiveStatistics s = ComputeDescriptiveStatistics(data.theDataMatrix, column);
        const auto [fast, libc] = WriteBothWays([&](std::string& out) { out = FormatDescriptiveReport(s, "V"); });
        EXPECT_EQ(fast, libc);
    }
}

} // namespace
