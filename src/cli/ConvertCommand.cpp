// tarvo-cli convert IN OUT: opens IN as Open Data does (a workbook's sheet too), takes its names and
// values as Edit Data shows them, and saves them as Edit Data saves revised
// data: a dBase table when OUT ends in .dbf (any case), RFC 4180 CSV when it
// ends in .csv, else a text file in IN's own kind. The saved file is read
// back, as Edit Data does, so a file the readers would refuse is reported
// (unless OUT is a device or a pipe).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "data/CsvRecords.h"
#include "data/DelimitedDataFile.h"
#include "data/DelimitedDialect.h"
#include "doc/DataSaveMode.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/StderrServices.h"

namespace {

// A CSV source of nothing but the names record, so the writer writes the data
// set's names as they are while the names line is the one Edit Data gave.
std::shared_ptr<DelimitedSource> NamesOnlySource(const CDataSet& data, const std::string& namesLine)
{
    auto source = std::make_shared<DelimitedSource>();
    source->dialect = Rfc4180Dialect();
    source->namesLine = namesLine;
    for (size_t j = 0; j < data.m_names.size(); ++j) {
        const std::string& name = data.m_names[j];
        const bool quote = name.find_first_of(",\"\r\n") != std::string::npos;
        source->header += (j ? "," : "") + (quote ? QuoteCsvField(name) : name);
    }
    source->headerLineEnd = source->dialect.lineEnd;
    source->finalLineEnd = source->dialect.lineEnd;
    return source;
}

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
        // Edit Data's size limit belongs to its box, not to a file converted.
        if (doc.LoadForEdit(names, values, UINT64_MAX) != 0) return kExitFailed;
        if (CKeloDoc::HasExtension(out, ".CSV")) {
            // A fresh file in the standard dialect: nothing of IN's own bytes
            // but its names, whole (blanks and all, which the names line of
            // Edit Data cannot hold).
            doc.m_data.m_dialect = Rfc4180Dialect();
            doc.m_data.m_pDelimitedSource = NamesOnlySource(doc.m_data, names);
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
    "Reads the data file IN (a workbook by its content, a dBase table when\n"
    "its name ends in .dbf, else a text file), and writes its names and\n"
    "values to OUT: a dBase table when OUT ends in .dbf in any letter case,\n"
    "CSV as RFC 4180 has it (commas, double quotes where needed, CR LF) when\n"
    "it ends in .csv, else a text file as Edit Data saves IN's revised data\n"
    "(a delimited IN keeps its own separator, decimal mark and line ends; a\n"
    "workbook's sheet is written blank-separated). OUT is never a workbook.\n"
    "OUT is replaced only once the new file is complete; a link OUT is saved\n"
    "through, a device or a pipe with a reader is written into. A file that\n"
    "is refused is reported on standard error (exit code 1).",
    RunConvert,
});

} // namespace
