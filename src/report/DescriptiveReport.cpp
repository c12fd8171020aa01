#include "report/DescriptiveReport.h"

#include "platform/Strings.h"
#include "report/ReportNames.h"
#include "report/ReportSink.h"
#include "stats/DescriptiveStatistics.h"

namespace {

std::string TwoColumns(const char* left, double a, const char* right, double b)
{
    return FormatString("%-19s%-16.9g%-23s%-15.9g\r\n", left, a, right, b);
}

std::string Interval(const char* label, double low, double high)
{
    return FormatString("%-9s%.9g, %.9g ]\r\n", label, low, high);
}

} // namespace

std::string FormatDescriptiveReport(const DescriptiveStatistics& s, const std::string& name)
{
    std::string text = "\r\nDESCRIPTIVE STATISTICS\r\n\r\n";
    text += FormatString("Variable Name: %-20sNumber of Variables:   %u\r\n\r\n", name.c_str(),
                         unsigned(s.n));
    text += TwoColumns("Minimum:", s.minimum, "Variance:", s.variance);
    text += TwoColumns("Mean (Average):", s.mean, "Std. Deviation (n-1):", s.stdDev);
    text += TwoColumns("Median:", s.median, "Std. Deviation (n):", s.stdDevN);
    text += TwoColumns("Maximum:", s.maximum, "Std. Error of Mean:", s.stdErrMean);
    text += TwoColumns("Range:", s.maximum - s.minimum, "Sum:", s.sum);
    text += "\r\nData Organization:\r\n\r\n";
    text += FormatString("%-9s%-14.9gMinimum\r\n", "  0%", s.minimum);
    text += FormatString("%-9s%-14.9g10th Percentile\r\n", " 10%", s.p10);
    text += FormatString("%-9s%-14.9gFirst Quartile\r\n", " 25%", s.p25);
    text += FormatString("%-9s%-14.9gMedian\r\n", " 50%", s.median);
    text += FormatString("%-9s%-14.9gThird Quartile\r\n", " 75%", s.p75);
    text += FormatString("%-9s%-14.9g90th Percentile\r\n", " 90%", s.p90);
    text += FormatString("%-9s%-14.9gMaximum\r\n", "100%", s.maximum);
    text += "\r\nConfidence Intervals for the Mean using t distribution:\r\n\r\n";
    text += Interval(" 90% = [", s.ci90Low, s.ci90High);
    text += Interval(" 95% = [", s.ci95Low, s.ci95High);
    text += Interval(" 99% = [", s.ci99Low, s.ci99High);
    return text;
}

void WriteDescriptiveReport(ReportDocument& doc, const DescriptiveStatistics& stats)
{
    const std::string text = FormatDescriptiveReport(stats, VariableName(doc.data, stats.column));
    RecordPreparedText(doc, kReportPreparedDescriptive, text);
}
