/*
 * Carries a subcommand from its argument strings to its exit code and holds the checks of typed
 * values that commands share. ParseArgs sorts the arguments into options and files and fills the
 * loading options, which LoadDataFile later passes to the session that opens the file.
 * RunCliCommand sets up services, message log, Results window and document around a command's
 * body, then lets CCliOutput write the result. A bad command line travels as CUsageError, while a
 * failure already told to the user travels as false or CUserAbort. Two pieces of state outlast a
 * single call: the pointer to the running command's log and the first error noted on standard
 * output.
 */
#include "cli/CliSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <sstream>

#include "data/DataTable.h"
#include "data/DelimitedDataFile.h"
#include "data/TypedField.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/MessageLog.h"
#include "platform/Services.h"
#include "platform/StderrServices.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "report/ResultsWindow.h"
#include "session/Session.h"

namespace {

// The log of the command that runs, for ShowCliFailure.
CMessageLog*& CommandLog()
{
    // Points at a local of RunCliCommand while a command runs there and is null otherwise, so
    // users must test it first.
    static CMessageLog* log = nullptr;
    return log;
}

// ParseArgs accepts these for every command, whatever its own `known` set holds. A new name also
// needs its reading in ReadLoadingOptions and its lines in kLoadingOptionsHelp.
const std::set<std::string> kLoadingOptions = {"sep", "decimal", "no-header", "skip-missing",
                                               "keep-first-column", "encoding", "skip-lines", "thousands",
                                               "sheet"};
// Must stay a subset of kLoadingOptions: ParseArgs checks that a name is known before it asks
// whether it is a flag.
const std::set<std::string> kLoadingFlags = {"no-header", "skip-missing", "keep-first-column"};

// The loading options of a parsed command line.
DelimitedOptions ReadLoadingOptions(const CliArgs& parsed)
{
    // An option that was not given leaves the default of DelimitedOptions in place.
    DelimitedOptions o;
    if (parsed.Has("sep")) {
        const std::string& sep = parsed.Get("sep");
        if (sep == "comma") o.separator = CsvSeparator::Comma;
        else if (sep == "semicolon") o.separator = CsvSeparator::Semicolon;
        else if (sep == "tab") o.separator = CsvSeparator::Tab;
        else if (sep == "blank") o.separator = CsvSeparator::Blank;
        else throw CUsageError("--sep takes comma, semicolon, tab or blank");
    }
    if (parsed.Has("decimal")) {
        const std::string& decimal = parsed.Get("decimal");
        if (decimal == "point") o.decimal = CsvDecimal::Point;
        else if (decimal == "comma") o.decimal = CsvDecimal::Comma;
        else throw CUsageError("--decimal takes point or comma");
    }
    o.noHeader = parsed.Has("no-header");
    o.skipMissing = parsed.Has("skip-missing");
    o.keepFirstColumn = parsed.Has("keep-first-column");
    if (parsed.Has("encoding")) {
        const std::string& encoding = parsed.Get("encoding");
        if (encoding == "auto") o.encoding = TextEncoding::Auto;
        else if (encoding == "utf-8") o.encoding = TextEncoding::Utf8;
        else if (encoding == "utf-16le") o.encoding = TextEncoding::Utf16Le;
        else if (encoding == "utf-16be") o.encoding = TextEncoding::Utf16Be;
        else if (encoding == "windows-1252") o.encoding = TextEncoding::Windows1252;
        else throw CUsageError("--encoding takes auto, utf-8, utf-16le, utf-16be or windows-1252");
    }
    if (parsed.Has("skip-lines")) {
        const std::string& text = parsed.Get("skip-lines");
        char* end = nullptr;
        // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE
        // would refuse a good number.
        errno = 0;
        const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
        // Each test catches what strtoull lets through: an empty text converts to 0 with nothing
        // left over, a leading minus is accepted and wrapped round to an unsigned value, and '12x'
        // stops at the x and still gives 12.
        if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE || n > 1000000)
            throw CUsageError("--skip-lines takes a number of lines, 0 to 1000000");
        o.skipLines = size_t(n);
    }
    if (parsed.Has("thousands")) {
        const std::string& t = parsed.Get("thousands");
        if (t == "," || t == "comma") o.thousands = ',';
        else if (t == "." || t == "point") o.thousands = '.';
        else if (t == " " || t == "space") o.thousands = ' ';
        else if (t == "'" || t == "apostrophe") o.thousands = '\'';
        else throw CUsageError("--thousands takes , . ' or space");
    }
    if (parsed.Has("sheet")) {
        o.sheet = parsed.Get("sheet");
        // An empty name cannot be passed on, because LoadDataFile takes an empty sheet to mean
        // that none was asked for.
        if (o.sheet.empty()) throw CUsageError("--sheet takes the name or the number of a sheet");
    }
    return o;
}

} // namespace

const char* const kLoadingOptionsHelp =
    "Reading FILE: a text file is read as Open Data reads it, a file in the\n"
    "blank-separated format first; any other is read as a delimited file\n"
    "(separator, decimal mark and names row detected). These choices read it\n"
    "otherwise:\n"
    "  --sep comma|semicolon|tab|blank   the separator of the values\n"
    "  --decimal point|comma             the decimal mark\n"
    "  --no-header                       the first row holds values; the\n"
    "                                    columns are named C1, C2, ...\n"
    "  --skip-missing                    rows with a missing value (empty, NA,\n"
    "                                    NaN, N/A, #N/A, NULL, -, ?) are left\n"
    "                                    out, and counted in the INPUT DATA\n"
    "                                    report\n"
    "  --keep-first-column               an unnamed first column of row\n"
    "                                    numbers (R's row names, pandas'\n"
    "                                    index) stays a column, named C1\n"
    "  --encoding auto|utf-8|utf-16le|utf-16be|windows-1252\n"
    "                                    how the text is written (auto: a\n"
    "                                    byte-order mark, else UTF-8 if it\n"
    "                                    is valid, else Windows-1252)\n"
    "  --skip-lines N                    N lines above the names (a title)\n"
    "                                    are left out\n"
    "  --thousands , . ' or space        the character between groups of\n"
    "                                    three digits, as in 1,234.5\n"
    "A workbook (.xlsx, .ods) is known by its content; the first sheet holding\n"
    "a table is read, its first row the names, unless\n"
    "  --sheet NAME|N                    names the sheet, by its name or by its\n"
    "                                    number from 1";

CliArgs ParseArgs(const std::vector<std::string>& args, const std::set<std::string>& known,
                  const std::set<std::string>& repeatable, const std::set<std::string>& flags)
{
    CliArgs parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A bare '--', a single '-' and anything with one dash, such as '-5', fall through to the
        // positional arguments.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            const std::string name = arg.substr(2);
            const bool loading = kLoadingOptions.count(name) != 0;
            if (!known.count(name) && !loading) throw CUsageError("unknown option '" + arg + "'");
            // This is what lets CliArgs::Get take the first value without losing another; the
            // values of a repeatable option are read with All.
            if (parsed.Has(name) && !repeatable.count(name))
                throw CUsageError("option '" + arg + "' given twice");
            if (flags.count(name) || kLoadingFlags.count(name)) {
                // The empty string makes the entry exist, which is all that Has looks at.
                parsed.options[name].emplace_back();
                continue;
            }
            // A value forgotten before the next option would take that
            // option for its value and leave the option's own value over
            // as a stray FILE.
            const auto isOption = [&](const std::string& next) {
                // Just the names this command accepts count as options here, so a value that
                // merely begins with two dashes, say a column named '--x', can still be given.
                return next.size() > 2 && next.compare(0, 2, "--") == 0 &&
                       (known.count(next.substr(2)) || kLoadingOptions.count(next.substr(2)));
            };
            if (i + 1 >= args.size() || isOption(args[i + 1]))
                throw CUsageError("option '" + arg + "' needs a value");
            // The increment steps over the value, so the loop does not see it again as a
            // positional argument.
            parsed.options[name].push_back(args[++i]);
        } else {
            parsed.positional.push_back(arg);
        }
    }
    // Done after the loop, so an unknown or repeated option is reported before a bad value of a
    // loading option.
    parsed.load = ReadLoadingOptions(parsed);
    return parsed;
}

int RunCliCommand(const char* name, const char* synopsis,
                  const std::function<bool(CKeloDoc& doc, CCliOutput& output)>& body)
{
    // The order of these locals matters, as they are destroyed in reverse: the scoped services go
    // before the log they install, the log pointer is cleared before the log dies, and the
    // document goes while window and services still exist. This holds on the early return and when
    // an exception passes through as well.
    CStderrServices services;
    CMessageLog log(services);
    CScopedServices scopedServices(log);
    CommandLog() = &log;
    struct LogRelease {
        ~LogRelease() { CommandLog() = nullptr; }
    } release;
    // The size limit belongs to the Results window: the CLI takes every
    // report whole.
    CMemoryResultsWindow window(0);
    CScopedResultsViewFinder finder(window);
    CKeloDoc doc;
    CCliOutput output(name);
    int code = kExitOk;
    try {
        if (!body(doc, output)) code = kExitFailed;
    } catch (const CUsageError& error) {
        std::fprintf(stderr, "tarvo-cli %s: %s\nusage: tarvo-cli %s\n", name, error.what(), synopsis);
        // Leaves without Finish, so standard output gets nothing, not even a JSON document.
        return kExitUsage;
    } catch (const CUserAbort&) {
        // Unlike a usage error, an abort still goes on to Finish, where the JSON document takes
        // the last logged message as its error.
        code = kExitFailed;
    }
    return output.Finish(code, window.Text(), log.m_messages);
}

int RunCliCommand(const char* name, const char* synopsis, const std::function<bool(CKeloDoc& doc)>& body)
{
    // The output object is dropped and so never configured: it keeps its text format. Capturing
    // `body` by reference is enough because the inner call ends before this one returns.
    return RunCliCommand(name, synopsis, [&body](CKeloDoc& doc, CCliOutput&) { return body(doc); });
}

void ShowCliFailure(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    // Number 0 becomes null in the JSON document and keeps the text out of its "messages" list; it
    // shows up as "error" if it is the last one logged. Outside RunCliCommand, as in the convert
    // command, there is no log and just the line on standard error remains.
    if (CommandLog()) CommandLog()->m_messages.push_back({0, text});
}

bool LoadDataFile(CKeloDoc& doc, const std::string& path, const DelimitedOptions& options)
{
    OpenOptions open;
    open.delimited = options;
    // Messages are shown on success too, so a file that opens with a remark still loads.
    if (!ShowCliOutcome(CSession(doc).Open(path, open))) return false;
    // A sheet asked of a file that has none is a mistake to say, not to pass over.
    if (!options.sheet.empty() && !doc.m_data.m_sheet) {
        ShowText(IDS_SHEET_NOT_A_WORKBOOK, FormatString(LoadString(IDS_SHEET_NOT_A_WORKBOOK).c_str(), path.c_str()));
        // The document is not emptied here: it holds the file that was opened, and the caller has
        // to stop on false.
        return false;
    }
    return true;
}

ReportDocument ReportsOf(CKeloDoc& doc)
{
    return ReportDocument{doc, doc.m_data, doc.m_report, doc.m_analysis};
}

const std::string& OnlyFile(const CliArgs& parsed)
{
    if (parsed.positional.size() > 1) throw CUsageError("more than one FILE");
    if (parsed.positional.empty()) throw CUsageError("FILE is missing");
    // The reference points into `parsed`, which must outlive its use.
    return parsed.positional[0];
}

int FindColumn(const CDataSet& data, const std::string& typed, const std::string& option)
{
    // Names are UTF-8; a name typed in another encoding is read as
    // Windows-1252, as a data file would be.
    const std::string name = ValidUtf8(typed);
    // -1 stands for not found yet. The scan goes on after a match to catch a second one: with
    // columns x, y, x, asking for y gives index 1, while asking for x is a usage error. Duplicate
    // names that nobody asks for do no harm.
    int found = -1;
    for (size_t j = 0; j < data.m_names.size() && int64_t(j) < data.m_nCols; ++j) {
        if (data.m_names[j] != name) continue;
        if (found >= 0) throw CUsageError(option + ": column name '" + name + "' is not unique in the file");
        found = int(j);
    }
    if (found < 0) throw CUsageError(option + ": no column named '" + name + "'");
    return found;
}

bool CheckConfidenceLevel(CDataTable& table, uint16_t id, const std::string& text, double& level)
{
    CTypedField field(id);
    SetCurrentDataTable(&field, table);
    RecordInitialLengths(&field, table);
    // A log of its own, so that the test at the end sees the messages of this check and not those
    // the command showed earlier.
    CMessageLog shown(Services());
    CScopedServices scope(shown);
    std::string typed;
    bool accepted = true;
    // Each character as a keystroke: the field refuses what it would refuse
    // while typing, with its message where it has one.
    for (char c : text) {
        // The field is given each growing prefix: for 95.5 that is 9, 95, 95. and 95.5. An empty
        // text skips the loop and is judged by the confirmation step alone.
        typed += c;
        field.SetText(typed);
        CNumberField number(id);
        // A failed check does not end the typing by itself; the field must also have refused the
        // text. A prefix may be unacceptable as a final value and still lead to a good one.
        if (!CheckAsTyped(number) && field.m_bRefused) {
            accepted = false;
            break;
        }
    }
    if (accepted) {
        CDataExchange dx(field, true);
        // `level` is handed over here and nowhere else, so a refused keystroke leaves the caller's
        // value as it was.
        accepted = DDX_Number(dx, id, level);
    }
    // Undoes SetCurrentDataTable and has to come before the returns and the throw below, since
    // `field` is a local.
    ReleaseCurrentDataTable(&field);
    if (accepted) return true;
    // Either the user has already read a message, and false is enough, or nothing was shown and
    // the exception supplies the words.
    if (shown.m_messages.empty())
        throw CUsageError("--level: '" + text + "' is not a confidence level the dialog accepts "
                          "(50 to 99.99, at most two decimals)");
    return false;
}

std::array<uint8_t, kReportFlagCount> ParseReportList(const std::string& list, bool offerCorrelation)
{
    std::array<uint8_t, kReportFlagCount> flags{};
    std::stringstream items(list);
    std::string item;
    bool any = false;
    // getline yields no item after a trailing comma, so 'anova,' is accepted, but
    // 'anova,,residuals' contains an empty item and is refused as unknown. Naming a report twice
    // just sets its flag again.
    while (std::getline(items, item, ',')) {
        if (item == "equation") flags[kReportEquation] = 1;
        else if (item == "anova") flags[kReportAnova] = 1;
        else if (item == "residuals") flags[kReportResiduals] = 1;
        else if (item == "intervals") flags[kReportIntervals] = 1;
        else if (item == "influence") flags[kReportInfluence] = 1;
        else if (item == "correlation" && offerCorrelation) flags[kReportCorrelation] = 1;
        else if (item == "correlation")
            throw CUsageError("--reports: the correlation matrix is not offered for simple forms");
        else
            throw CUsageError("--reports: unknown report '" + item + "'");
        any = true;
    }
    // Reached with nothing named when the list is empty, since an unknown item has thrown already.
    if (!any) throw CUsageError("--reports: no report named");
    return flags;
}

namespace {
int g_nStdoutError = 0;
} // namespace

void NoteStdoutError(int error)
{
    // Later errors are dropped, so the one told at the end is the first that was noted.
    if (g_nStdoutError == 0) g_nStdoutError = error;
}

int StdoutError()
{
    return g_nStdoutError;
}

double ParseNumber(const std::string& text, const std::string& what)
{
    // The number rule of the data files, so that a value typed here reads as
    // it would from a file: decimal only, subnormals kept, overflow refused.
    double value = 0;
    if (!ParseDelimitedNumber(text, false, value)) throw CUsageError(what + ": '" + text + "' is not a number");
    // A text that parses but gives no finite value has its own message, so the user is not told
    // that a number is not one.
    if (!std::isfinite(value)) throw CUsageError(what + ": '" + text + "' is out of range");
    return value;
}

std::vector<std::pair<std::string, double>> ParseNamedValues(const std::string& list,
                                                             const std::string& option)
{
    std::vector<std::pair<std::string, double>> values;
    std::stringstream items(list);
    std::string item;
    // The comma always ends an item, so values need a decimal point: 'x=1,5' is read as x=1
    // followed by the item '5', which is refused for lacking a name.
    while (std::getline(items, item, ',')) {
        // The first equals sign splits the item, so a name containing one cannot be given;
        // position 0 means the name is empty.
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0)
            throw CUsageError(option + ": '" + item + "' is not NAME=VALUE");
        // Converted in the same way as in FindColumn, so the name compares equal to the column's,
        // and before the search for duplicates, so that both sides of it are in one encoding.
        const std::string name = ValidUtf8(item.substr(0, eq));
        for (const auto& v : values)
            if (v.first == name) throw CUsageError(option + ": '" + name + "' given twice");
        values.emplace_back(name, ParseNumber(item.substr(eq + 1), option + " " + name));
    }
    if (values.empty()) throw CUsageError(option + ": no values");
    return values;
}

bool CheckValueLimits(const std::vector<std::pair<std::string, double>>& values)
{
    // The limits themselves are allowed, and checking stops at the first value outside them, so
    // one message is shown at most. NaN would pass both comparisons; values from ParseNamedValues
    // cannot be NaN, because ParseNumber refuses what is not finite.
    const DataLimitRow& limits = DataLimits[kLimitsValues];
    for (const auto& v : values) {
        if (v.second < limits.dMin) {
            ShowText(IDS_MINIMUM_VALUE_IS, LoadString(IDS_MINIMUM_VALUE_IS) + FormatString(limits.format, limits.dMin),
                     MsgIcon::None);
            return false;
        }
        if (v.second > limits.dMax) {
            ShowText(IDS_MAXIMUM_VALUE_IS, LoadString(IDS_MAXIMUM_VALUE_IS) + FormatString(limits.format, limits.dMax),
                     MsgIcon::None);
            return false;
        }
    }
    return true;
}
