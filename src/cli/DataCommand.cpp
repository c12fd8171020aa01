// tarvo-cli data FILE: the INPUT DATA report, as Record Input Data writes it.
#include "cli/CliSupport.h"
#include "doc/KeloDoc.h"

namespace {

const char* const kSynopsis = "data FILE";

int RunData(const std::vector<std::string>& args)
{
    return RunCliCommand("data", kSynopsis, [&](CKeloDoc& doc) {
        const CliArgs parsed = ParseArgs(args, {});
        if (parsed.positional.size() != 1) throw CUsageError("expects one FILE");
        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        ReportDocument reports = ReportsOf(doc);
        RecordInputData(reports);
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
    "exit code 1.",
    RunData,
});

} // namespace
