// tarvo-cli stats FILE COLUMN: the DESCRIPTIVE STATISTICS report of one
// column, as the Record button of the Descriptive Statistics dialog writes it.
#include "cli/CliSupport.h"
#include "doc/KeloDoc.h"
#include "report/CsvReport.h"
#include "report/DescriptiveReport.h"
#include "report/JsonReport.h"
#include "session/Session.h"

namespace {

const char* const kSynopsis = "stats FILE COLUMN";

// Loads the file, describes one column and hands the figures to the chosen format. Usage errors
// are thrown; a failed load or a refused outcome returns false.
int RunStats(const std::vector<std::string>& args)
{
    return RunCliCommand("stats", kSynopsis, [&](CKeloDoc& doc, CCliOutput& output) {
        const CliArgs parsed = ParseArgs(args, {"format", "out-dir"});
        output.Configure(parsed);
        if (parsed.positional.size() != 2) throw CUsageError("expects FILE and COLUMN");
        output.SetFile(parsed.positional[0]);
        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        // Column names come from the file, so this lookup has to follow the load. The index also
        // picks the name printed in json and csv.
        const int column = FindColumn(doc.m_data, parsed.positional[1], "COLUMN");
        const auto described = CSession(doc).Describe(column);
        if (!ShowCliOutcome(described)) return false;
        const auto& stats = described.figures;
        const std::string& name = doc.m_data.m_names[size_t(column)];
        switch (output.Format()) {
        // The braces are needed: without them the later case labels would jump past the
        // initialization of reports, which C++ doesn't allow.
        case OutputFormat::Text: {
            ReportDocument reports = ReportsOf(doc);
            WriteDescriptiveReport(reports, stats);
            break;
        }
        case OutputFormat::Json:
            output.Document()["n"] = stats.n;
            // Degrees of freedom are one less than the count, so 10 values give 9.
            output.Document()["df"] = stats.n - 1;
            output.Document()["descriptive"] = DescriptiveJson(stats, name);
            break;
        case OutputFormat::Csv:
            output.AddTable(DescriptiveCsv(stats, name));
            break;
        }
        return true;
    });
}

// The help is one literal joined at compile time, so TARVO_FORMAT_HELP has to expand to a string
// literal.
const CCommandRegistration kRegistration({
    "stats",
    kSynopsis,
    "Loads FILE as Open Data does and writes the DESCRIPTIVE STATISTICS report\n"
    "of COLUMN (named as in the file) to standard output: extremes, mean,\n"
    "median, variance, standard deviations, percentiles and the 90, 95 and 99\n"
    "percent t intervals for the mean.\n"
    "\n"
    TARVO_FORMAT_HELP,
    RunStats,
});

} // namespace
