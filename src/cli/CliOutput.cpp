#include "cli/CliOutput.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "cli/CliSupport.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"
#include "platform/StderrServices.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

namespace {

JsonValue MessageJson(const ShownMessage& m)
{
    JsonValue message = JsonValue::object();
    if (m.number)
        message["number"] = m.number;
    else
        message["number"] = nullptr;
    // The lines as on standard error, the bytes read as Latin-1.
    message["text"] = ValidUtf8(MessageLines(m.text));
    return message;
}

void WriteStdout(const std::string& text)
{
    errno = 0;
    if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) ||
        std::fflush(stdout) != 0)
        NoteStdoutError(errno);
}

} // namespace

CCliOutput::CCliOutput(const char* command)
{
    m_document["command"] = command;
}

void CCliOutput::Configure(const CliArgs& parsed)
{
    if (parsed.Has("format")) {
        const std::string& format = parsed.Get("format");
        if (format == "json")
            m_format = OutputFormat::Json;
        else if (format == "csv")
            m_format = OutputFormat::Csv;
        else if (format != "text")
            throw CUsageError("--format: 'text', 'json' or 'csv', not '" + format + "'");
    }
    if (parsed.Has("out-dir")) {
        // This relies on the format having been read above; without --format the default is text,
        // and --out-dir is refused.
        if (m_format != OutputFormat::Csv) throw CUsageError("--out-dir goes with --format csv");
        m_strOutDir = parsed.Get("out-dir");
        if (m_strOutDir.empty()) throw CUsageError("--out-dir: no folder named");
    }
}

void CCliOutput::SetFile(const std::string& path)
{
    try {
        // A path that is valid UTF-8 is kept as it is.
        (void)JsonValue(path).dump();
        m_document["file"] = path;
    } catch (const nlohmann::json::type_error&) {
        m_document["file"] = ValidUtf8(path);
    }
}

// Lets a command refuse the request before it adds its tables; WriteTables itself does not check
// the count and would write several tables one after another.
void CCliOutput::CheckTableCount(size_t count) const
{
    if (m_format != OutputFormat::Csv || !m_strOutDir.empty() || count <= 1) return;
    throw CUsageError("--format csv writes one table to standard output; " + std::to_string(count) +
                      " tables need --out-dir DIR");
}

int CCliOutput::Finish(int code, const std::string& resultsText, const std::vector<ShownMessage>& messages)
{
    if (m_bLeftToCommand) return code;
    switch (m_format) {
    case OutputFormat::Text:
        WriteStdout(resultsText);
        break;
    case OutputFormat::Json:
        WriteJson(messages, code);
        break;
    case OutputFormat::Csv:
        // A failed command keeps its own code and writes no tables; a table that cannot be written
        // turns success into kExitFailed.
        if (code == kExitOk && !WriteTables()) return kExitFailed;
        break;
    }
    return code;
}

void CCliOutput::WriteJson(const std::vector<ShownMessage>& messages, int code)
{
    JsonValue list = JsonValue::array();
    // Failures with number 0 are left out of this list; one of them can still appear as "error"
    // below.
    for (const ShownMessage& m : messages)
        if (m.number) list.push_back(MessageJson(m));
    m_document["messages"] = std::move(list);
    if (code != 0) {
        if (!messages.empty()) {
            // The last message shown is taken as the one that ended the command.
            m_document["error"] = MessageJson(messages.back());
        } else {
            JsonValue error = JsonValue::object();
            error["number"] = nullptr;
            error["text"] = "the command ended without a message";
            m_document["error"] = std::move(error);
        }
    }
    // Every text was made UTF-8 on the way in; should one slip through, it
    // is mended rather than ending the program.
    WriteStdout(m_document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

bool CCliOutput::WriteTables() const
{
    if (m_strOutDir.empty()) {
        for (const CsvTable& table : m_tables) WriteStdout(FormatCsv(table));
        return true;
    }
    // Only the fixed table names are written there; nothing from the data
    // becomes part of a path. The tables of one command are one set: either
    // all of them replace the old ones or none does.
    std::vector<std::string> texts;
    std::vector<FileContents> files;
    texts.reserve(m_tables.size());
    for (const CsvTable& table : m_tables) {
        texts.push_back(FormatCsv(table));
        files.push_back({(std::filesystem::path(m_strOutDir) / (table.name + ".csv")).string(), texts.back()});
    }
    const SaveResult saved = WriteFilesSafely(files);
    if (!saved)
        ShowText(IDS_TABLE_WRITE_FAILED, FormatString(LoadString(IDS_TABLE_WRITE_FAILED).c_str(), saved.path.c_str()) +
                                             "\r\n" + DescribeSaveFailure(saved));
    return bool(saved);
}
