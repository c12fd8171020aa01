// What the tarvo-cli subcommands share: the session that stands in for the
// desktop (messages on standard error, a Results window in memory whose
// text goes to standard output), argument parsing, column lookup and the
// checks the dialogs make of typed numbers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliOutput.h"
#include "cli/Command.h"
#include "data/DelimitedDialect.h"
#include "report/ReportSink.h"
#include "session/Outcome.h"

class CKeloDoc;
class CDataSet;
class CDataTable;

// A command line that cannot be run: exit code 2 with a short usage text.
class CUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Positional arguments and --name value options, in the order given.
struct CliArgs {
    std::vector<std::string> positional;
    // Every value of each option given, in order; a flag's value is empty.
    std::map<std::string, std::vector<std::string>> options;
    // How FILE is read: --sep, --decimal, --no-header, --skip-missing.
    DelimitedOptions load;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    const std::string& Get(const std::string& name) const { return options.at(name).front(); }
    std::vector<std::string> All(const std::string& name) const
    {
        return Has(name) ? options.at(name) : std::vector<std::string>{};
    }
};

// Every option takes a value, except the `flags`, which take none; an option
// outside `known` and the loading options, one without its value or one
// given twice (unless it is `repeatable`) is a usage error.
CliArgs ParseArgs(const std::vector<std::string>& args, const std::set<std::string>& known,
                  const std::set<std::string>& repeatable = {}, const std::set<std::string>& flags = {});

// Runs `body` with a document, the stderr services and an in-memory Results
// window without the window's size limit. Whatever happens, standard output
// then receives what the format asks for: the Results text, or the JSON
// document with the messages shown and the error that ended the command;
// CSV tables only when the command succeeded. Returns the exit code: 0, 1
// when `body` returns false or a message ended the command (the abort
// exception), 2 for a usage error (message and the synopsis on standard
// error, nothing on standard output).
int RunCliCommand(const char* name, const char* synopsis,
                  const std::function<bool(CKeloDoc& doc, CCliOutput& output)>& body);
// The same for a command that writes text only.
int RunCliCommand(const char* name, const char* synopsis, const std::function<bool(CKeloDoc& doc)>& body);

// A failure without a message of the string table: `text` goes to standard
// error as a line, and when the command ends with it the JSON document's
// "error" gives it, with number null.
void ShowCliFailure(const std::string& text);

// Shows what a command of the session told: its messages, then its failure
// (one the desktop keeps silent about as a line of its own). True when it
// gave its figures.
template <typename Figures>
bool ShowCliOutcome(const Outcome<Figures>& outcome)
{
    ShowMessages(outcome.messages);
    if (outcome.failure) {
        if (outcome.failure->silent) {
            if (!outcome.failure->text.empty()) ShowCliFailure(outcome.failure->text);
        } else {
            ShowFailure(*outcome.failure);
        }
    }
    return outcome.ok();
}

// Loads `path` as Open Data does, with the loading options; false after the
// reader's message.
bool LoadDataFile(CKeloDoc& doc, const std::string& path, const DelimitedOptions& options);

// The loading options every command that reads a file takes, for --help.
extern const char* const kLoadingOptionsHelp;

ReportDocument ReportsOf(CKeloDoc& doc);

// The column named exactly `name`; a usage error when no column or more than
// one column has that name.
int FindColumn(const CDataSet& data, const std::string& name, const std::string& option);

// The one FILE of a drawing command's line; a usage error for none or more.
const std::string& OnlyFile(const CliArgs& parsed);

// A confidence level typed into the confidence field of a dialog (`table`,
// control `id`), checked keystroke by keystroke and on confirmation as the
// dialog checks it. False after the dialog's message (out of range, too many
// characters); a character the field would refuse silently is a usage error.
bool CheckConfidenceLevel(CDataTable& table, uint16_t id, const std::string& text, double& level);

// The report list of --reports ("equation,anova,..."), as report flags.
std::array<uint8_t, kReportFlagCount> ParseReportList(const std::string& list, bool offerCorrelation);

// The first failed write on standard output, by its errno value (0 when
// none was noted): told by main when it closes the stream.
void NoteStdoutError(int error);
int StdoutError();

// A whole-string decimal number as the data files have them (no hex, no
// inf or nan; subnormals kept); a usage error naming `what` otherwise.
double ParseNumber(const std::string& text, const std::string& what);

// NAME=VALUE[,NAME=VALUE...] of `option`, in the order given; a usage error
// for an item without its value, a name given twice or an empty list.
std::vector<std::pair<std::string, double>> ParseNamedValues(const std::string& list,
                                                             const std::string& option);
// Typed values must lie within +-1e20, as the Point Estimate dialog checks
// them; false after its message.
bool CheckValueLimits(const std::vector<std::pair<std::string, double>>& values);
