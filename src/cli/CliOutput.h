// What a tarvo-cli command writes, by --format: the reports as text (the
// Results window's bytes, the default), one JSON document, or CSV tables
// (on standard output, or with --out-dir one file each).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report/CsvReport.h"
#include "platform/MessageLog.h"
#include "report/JsonReport.h"

struct CliArgs;

// The --help lines of the two options, for the commands that take them.
#define TARVO_FORMAT_HELP                                                        \
    "  --format F      text (the reports as the Results window shows them, the\n" \
    "                  default), json (one document with every figure at full\n"  \
    "                  precision) or csv (the tables, one on standard output)\n"   \
    "  --out-dir DIR   with csv: one file per table in DIR, named after the\n"    \
    "                  table (input_data.csv, coefficients.csv, ...)"

enum class OutputFormat { Text, Json, Csv };

// A message shown while the command ran; number 0 for a failure the
// string table has no message for.
using ShownMessage = LoggedMessage;

class CCliOutput {
public:
    explicit CCliOutput(const char* command);

    // --format text|json|csv and --out-dir DIR (only with csv); anything
    // else is a usage error.
    void Configure(const CliArgs& parsed);
    OutputFormat Format() const { return m_format; }
    bool IsText() const { return m_format == OutputFormat::Text; }

    // The command writes a format of its own to standard output (the
    // nonlinear fits' JSON): nothing more is written when it ends.
    void LeaveToCommand() { m_bLeftToCommand = true; }

    // The JSON document; "command" is set, the command adds the rest.
    JsonValue& Document() { return m_document; }
    // "file": the path as given (UTF-8 when it is, else read as Latin-1).
    void SetFile(const std::string& path);

    // With csv: a usage error when `count` tables would go to standard
    // output, which takes one.
    void CheckTableCount(size_t count) const;
    void AddTable(CsvTable table) { m_tables.push_back(std::move(table)); }

    // Writes to standard output what the format asks for, once the command
    // ended with exit code `code`: the Results text; the JSON document with
    // the messages shown and, for exit code 1, "error" (the message that
    // ended the command); or the tables, only when the command succeeded.
    // Returns the exit code, 1 after message 47000 when a table's file
    // cannot be written.
    int Finish(int code, const std::string& resultsText, const std::vector<ShownMessage>& messages);

private:
    void WriteJson(const std::vector<ShownMessage>& messages, int code);
    bool WriteTables() const;

    OutputFormat m_format = OutputFormat::Text;
    bool m_bLeftToCommand = false;
    std::string m_strOutDir;
    JsonValue m_document;
    std::vector<CsvTable> m_tables;
};
