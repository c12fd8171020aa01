// tarvo-cli data FILE: the INPUT DATA report, as Record Input Data writes it.
#include "cli/CliSupport.h"
#include "doc/KeloDoc.h"
#include "report/CsvReport.h"
#include "report/JsonReport.h"

namespace {

const char* const kSynopsis = "data FILE";

// Parsing happens inside the lambda, so a CUsageError thrown by ParseArgs or by the file count
// check reaches RunCliCommand, which turns it into exit code 2 with the synopsis.
int RunData(const std::vector<std::string>& args)
{
    return RunCliCommand("data", kSynopsis, [&](CKeloDoc& doc, CCliOutput& output) {
        const CliArgs parsed = ParseArgs(args, {"format", "out-dir"});
        // The format is set before FILE is loaded, so a load failure already finds the chosen
        // output in place.
        output.Configure(parsed);
        if (parsed.positional.size() != 1) throw CUsageError("expects one FILE");
        output.SetFile(parsed.positional[0]);
        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        // Text goes through the in-memory Results window, while JSON and CSV are built straight
        // from the loaded data. A CSV table added here is written only because the body then
        // returns true.
        switch (output.Format()) {
        case OutputFormat::Text: {
            ReportDocument reports = ReportsOf(doc);
            RecordInputData(reports);
            break;
        }
        case OutputFormat::Json:
            output.Document()["n"] = doc.m_data.m_nRows;
            output.Document()["input_data"] = InputDataJson(doc.m_data);
            break;
        case OutputFormat::Csv:
            output.AddTable(InputDataCsv(doc.m_data));
            break;
        }
        return true;
    });
}

const CCommandRegistration kRegistration({
    "data",
    kSynopsis,
    "Loads FILE (a text data file, or a dBase table when its name ends in .dbf)\n"
    "as Open Data does and writes the INPUT DATA report to standard output,\n"
    "exactly as Record Input Data appends it to the Results window (lines end\n"
    "with CR LF). A file the readers reject: its message on standard error,\n"
    "exit code 1.\n"
    "\n"
    TARVO_FORMAT_HELP,
    RunData,
});

} // namespace
