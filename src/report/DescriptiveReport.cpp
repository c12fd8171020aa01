/*
 * Lays out one column's statistics as fixed-width text and hands the result to the report sink.
 * WriteDescriptiveReport looks up the column's name and passes it with the figures to
 * FormatDescriptiveReport, which appends the figure lines through three small helpers, one per
 * line shape. The figures arrive ready-made except the range, which is worked out here. Text is
 * only ever appended, so the order of the calls is the order of the report.
 */
#include "report/DescriptiveReport.h"

#include <cmath>

#include "platform/NumberText.h"
#include "platform/Strings.h"
#include "report/ReportNames.h"
#include "report/ReportSink.h"
#include "stats/DescriptiveStatistics.h"

namespace {

// "%-19s%-16.9g%-23s%-15.9g\r\n"
void AppendTwoColumns(std::string& text, const char* left, double a, const char* right, double b)
{
    // A negative width pads on the right, like the minus in the format above; the four columns add
    // up to 73 characters.
    AppendText(text, left, -19);
    AppendGeneral(text, a, -16, 9);
    AppendText(text, right, -23);
    AppendGeneral(text, b, -15, 9);
    text += "\r\n";
}

// "%-9s%-14.9g%s\r\n"
void AppendPercentile(std::string& text, const char* percent, double value, const char* label)
{
    AppendText(text, percent, -9);
    AppendGeneral(text, value, -14, 9);
    text += label;
    text += "\r\n";
}

// "%-9s%.9g, %.9g ]\r\n"
void AppendInterval(std::string& text, const char* label, double low, double high)
{
    // The label brings the opening bracket, the last line here the closing one. " 90% = [" is 8
    // characters padded to 9, which leaves a blank before the low end.
    AppendText(text, label, -9);
    AppendGeneral(text, low, 0, 9);
    text += ", ";
    AppendGeneral(text, high, 0, 9);
    text += " ]\r\n";
}

} // namespace

std::string FormatDescriptiveReport(const DescriptiveStatistics& s, const std::string& name)
{
    std::string text = "\r\nDESCRIPTIVE STATISTICS\r\n\r\n";
    // Longer names are cut to the column, by characters.
    text += "Variable Name: " + FitText(name, -20, 20) +
            FormatString("Number of Variables:   %u\r\n\r\n", unsigned(s.n));
    AppendTwoColumns(text, "Minimum:", s.minimum, "Variance:", s.variance);
    AppendTwoColumns(text, "Mean (Average):", s.mean, "Std. Deviation (n-1):", s.stdDev);
    AppendTwoColumns(text, "Median:", s.median, "Std. Deviation (n):", s.stdDevN);
    AppendTwoColumns(text, "Maximum:", s.maximum, "Std. Error of Mean:", s.stdErrMean);
    // The range can overflow although both extremes are finite: -1e308 and 1e308 differ by 2e308,
    // beyond the largest double.
    AppendTwoColumns(text, "Range:", s.maximum - s.minimum, "Sum:", s.sum);
    // An infinite variance is a true overflow, not a failed computation.
    if (std::isinf(s.variance)) text += "\r\n" + LoadString(IDS_VARIANCE_OVERFLOW) + "\r\n";
    text += "\r\nData Organization:\r\n\r\n";
    AppendPercentile(text, "  0%", s.minimum, "Minimum");
    AppendPercentile(text, " 10%", s.p10, "10th Percentile");
    AppendPercentile(text, " 25%", s.p25, "First Quartile");
    AppendPercentile(text, " 50%", s.median, "Median");
    AppendPercentile(text, " 75%", s.p75, "Third Quartile");
    AppendPercentile(text, " 90%", s.p90, "90th Percentile");
    AppendPercentile(text, "100%", s.maximum, "Maximum");
    text += "\r\nConfidence Intervals for the Mean using t distribution:\r\n\r\n";
    AppendInterval(text, " 90% = [", s.ci90Low, s.ci90High);
    AppendInterval(text, " 95% = [", s.ci95Low, s.ci95High);
    AppendInterval(text, " 99% = [", s.ci99Low, s.ci99High);
    return text;
}

void WriteDescriptiveReport(ReportDocument& doc, const DescriptiveStatistics& stats)
{
    const std::string text = FormatDescriptiveReport(stats, VariableName(doc.data, stats.column));
    RecordPreparedText(doc, kReportPreparedDescriptive, text);
}
