// tarvo-cli simple: a simple regression of Y on X with one of the twelve
// forms, or the best form of the search, and the reports Record writes.
#include <cstdio>

#include "cli/CliSupport.h"
#include "cli/FitSupport.h"
#include "cli/WeightOptions.h"
#include "platform/Strings.h"
#include "data/DataTable.h"
#include "doc/KeloDoc.h"
#include "report/FormComparisonReport.h"
#include "report/NonlinearReport.h"
#include "report/ResultsWindow.h"
#include "session/Session.h"

namespace {

const char* const kSynopsis =
    "simple FILE --x COL --y COL (--form N [--refine] | --best r2 | --best se | --compare)\n"
    "              [--sigma COL [--sigma-x COL] | --weights COL] [--absolute-sigma]\n"
    "              [--reports LIST] [--level L] [--format text|json|csv [--out-dir DIR]]";

// Compare Forms of the Simple Linear Regression dialog: every form refined
// and ranked, recorded as the FORM COMPARISON report (or its JSON on
// standard output, or its table). The document's own fit is left as it was.
bool CompareAllForms(CKeloDoc& doc, CCliOutput& output, int x, int y, const NonlinearFitOptions& options)
{
    // Takes only the data table and the columns, not the document, unlike the refinement, which
    // opens a session on it.
    const auto compared = CSession::CompareForms(doc.m_data, x, y, options);
    if (!ShowCliOutcome(compared)) return false;
    const auto& comparison = compared.figures;
    // The JSON goes straight to standard output. This relies on RunSimple having called
    // LeaveToCommand for the same pair of --compare and json, so keep the two conditions in step.
    if (output.Format() == OutputFormat::Json) {
        std::fputs(FormComparisonJson(comparison).c_str(), stdout);
        return true;
    }
    // Returns before ReportsOf, so only the text format records the report.
    if (output.Format() == OutputFormat::Csv) {
        output.AddTable(FormComparisonCsv(comparison));
        return true;
    }
    ReportDocument reports = ReportsOf(doc);
    RecordFormComparison(comparison, reports);
    return true;
}

// --refine: the form's equation fitted by nonlinear least squares on the
// scale of Y, its NONLINEAR REGRESSION report after the linearized fit's
// reports (in the JSON, its nonlinear fit under "nonlinear" beside them,
// with "start" saying where the refinement started). A linearized fit that
// failed has shown its message; the refinement then starts from the search.
bool RefineForm(CKeloDoc& doc, CCliOutput& output, int x, int y, int form, const NonlinearFitOptions& options)
{
    // A refusal here makes the whole command return false, even if the linearized fit's reports
    // were already written.
    const auto refinement = CSession(doc).RefineForm(x, y, form, options);
    if (!ShowCliOutcome(refinement)) return false;
    const auto& refined = refinement.figures;
    if (output.Format() == OutputFormat::Json) {
        JsonValue nonlinear =
            NonlinearRegressionJson(MakeNonlinearRegressionFigures(refined.model, refined.fit, 95, nullptr, doc.m_data.m_names));
        // Has to be set before the next line moves the value away.
        nonlinear["start"] = refined.searchedStart ? "search" : "linearized";
        // Adds one key to the shared document, so whatever the linearized fit wrote there stays.
        // If that fit failed, WriteFitReports was skipped and this key comes without its reports.
        output.Document()["nonlinear"] = std::move(nonlinear);
        return true;
    }
    ReportDocument reports = ReportsOf(doc);
    RecordRefinedForm(refined, reports);
    return true;
}

// The weights of the fits on the scale of Y (--refine, --compare): the rows'
// weights of Y, or with --sigma-x errors in x by effective variance.
NonlinearFitOptions RefinementWeights(CKeloDoc& doc, const CliArgs& parsed)
{
    // Call this only after the file is loaded, because column names are looked up in doc.m_data.
    // Without --sigma-x, sigmaXColumn keeps its default.
    NonlinearFitOptions options;
    options.weights = WeightSpecOf(parsed, doc.m_data);
    if (parsed.Has("sigma-x")) {
        // --weights doesn't satisfy this check: the errors in x are combined with a sigma of Y, so
        // --sigma itself must be given.
        if (!parsed.Has("sigma")) throw CUsageError("--sigma-x needs --sigma, the sigma of Y");
        options.sigmaXColumn = FindColumn(doc.m_data, parsed.Get("sigma-x"), "--sigma-x");
    }
    return options;
}

// Returns a form number from 0 to kSimpleForms - 1, so callers can use a negative value to mean
// that no form was given.
int ParseForm(const std::string& text)
{
    // The order of the tests matters: length and digits are checked first, so stoi sees one or two
    // digits and can't throw. "-1" fails on the sign, "12" fails on the range, and "07" is
    // accepted as 7.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(text) >= kSimpleForms)
        throw CUsageError("--form: '" + text + "' is not a form number (0 to 11)");
    return std::stoi(text);
}

// Checks whatever it can from the arguments alone before loading the file, then resolves columns
// and weights, which need the data. --compare finishes in its own branch; the other choices run a
// linearized fit, write its reports and, with --refine, go on to RefineForm.
int RunSimple(const std::vector<std::string>& args)
{
    return RunCliCommand("simple", kSynopsis, [&](CKeloDoc& doc, CCliOutput& output) {
        std::set<std::string> known = {"x", "y", "form", "best", "compare", "refine", "reports", "level",
                                       "format", "out-dir", "sigma-x"};
        known.insert(kWeightOptions.begin(), kWeightOptions.end());
        // The weight flags go into both sets: known lists the accepted names, and flagOptions
        // marks those that, like compare and refine, are tested only for presence.
        known.insert(kWeightFlags.begin(), kWeightFlags.end());
        std::set<std::string> flagOptions = {"compare", "refine"};
        flagOptions.insert(kWeightFlags.begin(), kWeightFlags.end());
        const CliArgs parsed = ParseArgs(args, known, {}, flagOptions);
        output.Configure(parsed);
        if (parsed.positional.size() != 1) throw CUsageError("expects one FILE");
        output.SetFile(parsed.positional[0]);
        if (!parsed.Has("x") || !parsed.Has("y")) throw CUsageError("--x and --y name the columns");
        // Each option given counts as 1. "--form 3 --best r2" makes 2 and none of them makes 0, so
        // both are refused. Later code relies on exactly one being present.
        const int choices = int(parsed.Has("form")) + int(parsed.Has("best")) + int(parsed.Has("compare"));
        if (choices != 1) throw CUsageError("give one of --form N, --best r2|se and --compare");
        // The comparison writes JSON of its own; the refinement has no table.
        if (parsed.Has("refine") && output.Format() == OutputFormat::Csv)
            throw CUsageError("--format csv is not written for --refine");
        if (parsed.Has("compare") && output.Format() == OutputFormat::Json) output.LeaveToCommand();
        if (parsed.Has("compare")) {
            // The comparison ranks every form and takes neither a report list nor a level, so
            // these are refused before the file is read.
            if (parsed.Has("reports") || parsed.Has("level"))
                throw CUsageError("--compare writes the FORM COMPARISON report alone");
            if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
            const int x = FindColumn(doc.m_data, parsed.Get("x"), "--x");
            const int y = FindColumn(doc.m_data, parsed.Get("y"), "--y");
            return CompareAllForms(doc, output, x, y, RefinementWeights(doc, parsed));
        }
        const bool refine = parsed.Has("refine");
        // --compare has returned by now, so the case caught here is --refine with --best.
        if (refine && !parsed.Has("form")) throw CUsageError("--refine refines the form of --form N");
        // -1 stands for "search for the form" and is tested by its sign where the fit is chosen.
        // byRSquare matters only in that case.
        int form = -1;
        bool byRSquare = true;
        if (parsed.Has("form")) {
            form = ParseForm(parsed.Get("form"));
        } else if (parsed.Get("best") == "se") {
            // Without --form, --best must be present, since exactly one choice was given and
            // --compare has returned. Anything but se or r2 ends in the usage error below.
            byRSquare = false;
        } else if (parsed.Get("best") != "r2") {
            throw CUsageError("--best: 'r2' or 'se', not '" + parsed.Get("best") + "'");
        }
        // Read before the file is loaded, so a bad list or too many tables is reported without
        // waiting for the data.
        const auto flags = ParseReportList(parsed.Has("reports") ? parsed.Get("reports") : "equation,anova", false);
        output.CheckTableCount(CountTables(flags));
        double level = 95;
        // level stays 95 unless the option is given. A refused level returns false here instead of
        // throwing a usage error.
        if (parsed.Has("level") &&
            !CheckConfidenceLevel(ReportSelectTable(), kIdReportSelectConfidence, parsed.Get("level"), level))
            return false;

        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        const int x = FindColumn(doc.m_data, parsed.Get("x"), "--x");
        const int y = FindColumn(doc.m_data, parsed.Get("y"), "--y");
        LinearFitOptions options;
        // Two sets of options are built from the same weight arguments: this one for the
        // linearized fit, and refined for the fit on the scale of Y, which alone can carry the
        // sigma of X.
        options.weights = WeightSpecOf(parsed, doc.m_data);
        // Without this check --sigma-x would be accepted and have no effect, because the
        // linearized options have no place for it here.
        if (parsed.Has("sigma-x") && !refine)
            throw CUsageError("--sigma-x goes with --refine and --compare, the fits on the scale of Y");
        const NonlinearFitOptions refined = RefinementWeights(doc, parsed);
        const bool fitted =
            form >= 0 ? CalculateSimple(doc, x, y, form, options) : CalculateBest(doc, x, y, byRSquare, options);
        // Refused X and Y (32803) are not refused twice by the refinement.
        if (!fitted && (!refine || x == y)) return false;
        // Comes before RefineForm so that the linearized reports precede the nonlinear one.
        if (fitted) WriteFitReports(doc, output, flags, level);
        // With --refine the result is that of the refinement alone: a failed linearized fit
        // followed by a successful refinement still returns true.
        return refine ? RefineForm(doc, output, x, y, form, refined) : true;
    });
}

// The help, with the forms in two columns from the forms table.
std::string SimpleHelp()
{
    // Each row pairs form f with form f + kSimpleForms / 2, so with twelve forms row 0 shows 0 and
    // 6, and row 5 shows 5 and 11. The count must be even or the last form would be left out. The
    // widths 20 and 2 keep the right column aligned for one- and two-digit numbers.
    std::string forms;
    for (int f = 0; f < kSimpleForms / 2; ++f)
        forms += FormatString("                  %d %-20s%2d %s\n", f, kSimpleFormTable[f].name, f + kSimpleForms / 2,
                              kSimpleFormTable[f + kSimpleForms / 2].name);
    return std::string(
    "Loads FILE as Open Data does and fits Y on X (columns named as in the file)\n"
    "with one simple equation form, as Calculate of the Simple Linear Regression\n"
    "dialog does, then writes the reports Record would append to the Results\n"
    "window.\n"
    "\n"
    "  --form N        the form, 0 to 11 in table order:\n") +
           forms +
           std::string(
    "  --best r2|se    search every form (Best R^2 or Best Std Err), then fit\n"
    "                  the chosen one. Standard error receives a table of the forms:\n"
    "                  R^2 and standard error of each linearized fit (what the\n"
    "                  search compares), the same two figures on the original\n"
    "                  scale of Y from the form's own equation, or why the form\n"
    "                  failed, and the form chosen.\n"
    "  --refine        after the reports of form N, fit its equation in its own\n"
    "                  constants a, b, c by nonlinear least squares on the scale\n"
    "                  of Y, started from the linearized fit's constants (or,\n"
    "                  where that fit fails, from a search over the constants),\n"
    "                  and write its NONLINEAR REGRESSION report\n"
    "  --compare       fit every form by nonlinear least squares on the scale of\n"
    "                  Y, started from its linearized fit (or, where that fails,\n"
    "                  from a search over the constants), and write the FORM\n"
    "                  COMPARISON report: the forms ranked by AICc with their\n"
    "                  Akaike weights and linearized R^2, then the forms that\n"
    "                  could not be fitted, one line each. As the dialog's\n"
    "                  Compare Forms button records it.\n"
    TARVO_WEIGHTS_HELP "\n"
    "                  Each form is weighted on its own linearized scale: sigma\n"
    "                  goes through the form's transform g of Y, |g'(y)| sigma\n"
    "                  (sigma / y for the forms in ln y); --refine and --compare\n"
    "                  weigh Y itself, their AICc from the weighted residual sum\n"
    "                  of squares.\n"
    "  --sigma-x COL   with --refine or --compare and --sigma: column COL holds\n"
    "                  the sigma of X: errors in x by effective variance,\n"
    "                  w = 1/(sigma_y^2 + (f'(x) sigma_x)^2), refitted until the\n"
    "                  estimates settle (1e-12, at most 100 rounds)\n"
    "  --reports LIST  comma list of equation, anova, residuals, intervals,\n"
    "                  influence (default equation,anova)\n"
    "  --level L       confidence level of the intervals in percent, 50 to 99.99\n"
    "                  with at most two decimals (default 95)\n"
    TARVO_FORMAT_HELP "\n"
    "                  With --compare, json is the comparison and csv its table\n"
    "                  (form_comparison: a row per form, the failed with their\n"
    "                  reason); with --refine, json holds the linearized fit's\n"
    "                  reports and the refined fit (as 'nonlinear --format json')\n"
    "                  under \"nonlinear\"; --refine writes no csv.");
}

// Must stay above kRegistration: objects in one source file are initialized in order of
// definition, and the registration takes c_str() of this string. As a constant at namespace scope
// it also keeps that pointer valid while the program runs.
const std::string kHelp = SimpleHelp();

const CCommandRegistration kRegistration({
    "simple",
    kSynopsis,
    kHelp.c_str(),
    RunSimple,
});

} // namespace
