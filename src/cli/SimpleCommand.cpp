// tarvo-cli simple: a simple regression of Y on X with one of the twelve
// forms, or the best form of the search, and the reports Record writes.
#include "cli/CliSupport.h"
#include "cli/FitSupport.h"
#include "data/DataTable.h"
#include "doc/KeloDoc.h"
#include "report/ResultsWindow.h"
#include "stats/SimpleForms.h"

namespace {

const char* const kSynopsis =
    "simple FILE --x COL --y COL (--form N | --best r2 | --best se) [--reports LIST] [--level L]";

int ParseForm(const std::string& text)
{
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(text) >= kSimpleForms)
        throw CUsageError("--form: '" + text + "' is not a form number (0 to 11)");
    return std::stoi(text);
}

int RunSimple(const std::vector<std::string>& args)
{
    return RunCliCommand("simple", kSynopsis, [&](CKeloDoc& doc) {
        const CliArgs parsed = ParseArgs(args, {"x", "y", "form", "best", "reports", "level"});
        if (parsed.positional.size() != 1) throw CUsageError("expects one FILE");
        if (!parsed.Has("x") || !parsed.Has("y")) throw CUsageError("--x and --y name the columns");
        if (parsed.Has("form") == parsed.Has("best")) throw CUsageError("give either --form N or --best r2|se");
        int form = -1;
        bool byRSquare = true;
        if (parsed.Has("form")) {
            form = ParseForm(parsed.Get("form"));
        } else if (parsed.Get("best") == "se") {
            byRSquare = false;
        } else if (parsed.Get("best") != "r2") {
            throw CUsageError("--best: 'r2' or 'se', not '" + parsed.Get("best") + "'");
        }
        const auto flags = ParseReportList(parsed.Has("reports") ? parsed.Get("reports") : "equation,anova", false);
        double level = 95;
        if (parsed.Has("level") &&
            !CheckConfidenceLevel(ReportSelectTable(), kIdReportSelectConfidence, parsed.Get("level"), level))
            return false;

        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        const int x = FindColumn(doc.m_data, parsed.Get("x"), "--x");
        const int y = FindColumn(doc.m_data, parsed.Get("y"), "--y");
        const bool fitted = form >= 0 ? CalculateSimple(doc, x, y, form) : CalculateBest(doc, x, y, byRSquare);
        if (!fitted) return false;

        doc.m_report.m_reportFlags = flags;
        ReportDocument reports = ReportsOf(doc);
        RecordReports(GetResultsView(), level, reports);
        return true;
    });
}

const CCommandRegistration kRegistration({
    "simple",
    kSynopsis,
    "Loads FILE as Open Data does and fits Y on X (columns named as in the file)\n"
    "with one simple equation form, as Calculate of the Simple Linear Regression\n"
    "dialog does, then writes the reports Record would append to the Results\n"
    "window.\n"
    "\n"
    "  --form N        the form, 0 to 11 in table order:\n"
    "                  0 y = a + bx           6 y = x / (ax - b)\n"
    "                  1 y = ae^(bx)          7 y = a + b/x\n"
    "                  2 y = ae^(b/x)         8 y = a / (b + x)\n"
    "                  3 y = ax^b             9 y = ax / (b + x)\n"
    "                  4 y = ab^(1/x)        10 y = ax^(b)e^(cx)\n"
    "                  5 y = a + b(log(x))   11 y = 1 / (a + be^(-x))\n"
    "  --best r2|se    search every form (Best R^2 or Best Std Err), then fit\n"
    "                  the chosen one. Standard error receives a table of the forms:\n"
    "                  R^2 and standard error of each linearized fit (what the\n"
    "                  search compares), the same two figures on the original\n"
    "                  scale of Y from the form's own equation, or why the form\n"
    "                  failed, and the form chosen.\n"
    "  --reports LIST  comma list of equation, anova, residuals, intervals\n"
    "                  (default equation,anova)\n"
    "  --level L       confidence level of the intervals in percent, 50 to 99.99\n"
    "                  with at most two decimals (default 95)",
    RunSimple,
});

} // namespace
