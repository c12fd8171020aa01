// tarvo-cli convert IN OUT: opens IN as Open Data does, takes its names and
// values as Edit Data shows them, and saves them as Edit Data saves revised
// data: a dBase table when OUT ends in .dbf (any case), RFC 4180 CSV when it
// ends in .csv, else a text file in IN's own kind. The saved file is read
// back, as Edit Data does, so a file the readers would refuse is reported
// (unless OUT is a device or a pipe).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "data/DelimitedDialect.h"
#include "doc/DataSaveMode.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/StderrServices.h"

namespace {

int RunConvert(const std::vector<std::string>& args)
{
    CliArgs parsed;
    try {
        parsed = ParseArgs(args, {});
    } catch (const CUsageError& error) {
        std::fprintf(stderr, "tarvo-cli convert: %s\n", error.what());
        parsed.positional.clear();
    }
    if (parsed.positional.size() != 2) {
        std::fprintf(stderr, "usage: tarvo-cli convert IN OUT\n");
        return kExitUsage;
    }
    const std::string& in = parsed.positional[0];
    const std::string& out = parsed.positional[1];
    // Each message is printed once, by the services; nothing here adds to it.
    CStderrServices services;
    CScopedServices scope(services);

    CKeloDoc doc;
    if (!LoadDataFile(doc, in, parsed.load)) return kExitFailed;
    std::string names, values;
    try {
        // Any size: the text is not shown in a box.
        if (doc.LoadForEdit(names, values, UINT64_MAX) != 0) return kExitFailed;
        if (CKeloDoc::HasExtension(out, ".CSV")) {
            // A fresh file in the standard dialect: nothing of IN's own bytes.
            doc.m_data.m_dialect = Rfc4180Dialect();
            doc.m_data.m_pDelimitedSource.reset();
        }
        if (!SaveRevisedData(doc, out, names, values)) return kExitFailed;
    } catch (const CUserAbort&) {
        return kExitFailed;
    }
    // A device or a pipe was written into: what went there cannot be read
    // back.
    struct stat st;
    if (stat(out.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kExitOk;
    doc.DeleteContents();
    return doc.OnOpenDocument(out) ? kExitOk : kExitFailed;
}

const CCommandRegistration registration({
    "convert",
    "convert IN OUT",
    "Reads the data file IN (a dBase table when its name ends in .dbf, else a\n"
    "text file), and writes its names and values to OUT: a dBase table when\n"
    "OUT ends in .dbf in any letter case, CSV as RFC 4180 has it (commas,\n"
    "double quotes where needed, CR LF) when it ends in .csv, else a text\n"
    "file as Edit Data saves IN's revised data (a delimited IN keeps its own\n"
    "separator, decimal mark and line ends). OUT is replaced only once the\n"
    "new file is complete; a link OUT is saved through, a device or a pipe\n"
    "with a reader is written into. A file that is refused is reported on\n"
    "standard error (exit code 1).",
    RunConvert,
});

} // namespace
