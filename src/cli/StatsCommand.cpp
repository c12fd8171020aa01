// tarvo-cli stats FILE COLUMN: the DESCRIPTIVE STATISTICS report of one
// column, as the Record button of the Descriptive Statistics dialog writes it.
#include "cli/CliSupport.h"
#include "doc/KeloDoc.h"
#include "report/DescriptiveReport.h"
#include "stats/DescriptiveStatistics.h"

namespace {

const char* const kSynopsis = "stats FILE COLUMN";

int RunStats(const std::vector<std::string>& args)
{
    return RunCliCommand("stats", kSynopsis, [&](CKeloDoc& doc) {
        const CliArgs parsed = ParseArgs(args, {});
        if (parsed.positional.size() != 2) throw CUsageError("expects FILE and COLUMN");
        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        const int column = FindColumn(doc.m_data, parsed.positional[1], "COLUMN");
        const DescriptiveStatistics stats =
            ComputeDescriptiveStatistics(doc.m_data.theDataMatrix, int16_t(column));
        ReportDocument reports = ReportsOf(doc);
        WriteDescriptiveReport(reports, stats);
        return true;
    });
}

const CCommandRegistration kRegistration({
    "stats",
    kSynopsis,
    "Loads FILE as Open Data does and writes the DESCRIPTIVE STATISTICS report\n"
    "of COLUMN (named as in the file) to standard output: extremes, mean,\n"
    "median, variance, standard deviations, percentiles and the 90, 95 and 99\n"
    "percent t intervals for the mean.",
    RunStats,
});

} // namespace
