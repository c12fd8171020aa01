// tarvo-cli convert IN OUT: opens IN as Open Data does, takes its names and
// values as Edit Data shows them, and saves them as Edit Data saves revised
// data: a dBase table when OUT ends in .dbf (any case), else a text file.
// The saved file is read back, as Edit Data does, so a file the readers
// would refuse is reported.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "doc/DataSaveMode.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/StderrServices.h"

namespace {

int RunConvert(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tarvo-cli convert IN OUT\n");
        return kExitUsage;
    }
    const std::string& in = args[0];
    const std::string& out = args[1];
    // Each message is printed once, by the services; nothing here adds to it.
    CStderrServices services;
    CScopedServices scope(services);

    CKeloDoc doc;
    if (!doc.OnOpenDocument(in)) return kExitFailed;
    doc.SetPathName(in, false);
    std::string names, values;
    try {
        if (doc.LoadForEdit(names, values) != 0) return kExitFailed;
        if (!SaveRevisedData(doc, out, names, values)) return kExitFailed;
    } catch (const CUserAbort&) {
        return kExitFailed;
    }
    doc.DeleteContents();
    return doc.OnOpenDocument(out) ? kExitOk : kExitFailed;
}

const CCommandRegistration registration({
    "convert",
    "convert IN OUT",
    "Reads the data file IN (a dBase table when its name ends in .dbf, else a\n"
    "text file), and writes its names and values to OUT: a dBase table when\n"
    "OUT ends in .dbf in any letter case, else a text file. OUT is replaced\n"
    "only once the new file is complete. A file that is refused is reported\n"
    "on standard error (exit code 1).",
    RunConvert,
});

} // namespace
