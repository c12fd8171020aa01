// tarvo-cli fit: a multiple regression built as in the Build Equation form,
// and the reports Record writes.
#include "cli/CliSupport.h"
#include "cli/FitSupport.h"
#include "cli/WeightOptions.h"
#include "data/DataTable.h"
#include "doc/KeloDoc.h"
#include "report/ResultsWindow.h"

namespace {

const char* const kSynopsis =
    "fit FILE --model MODEL [--sigma COL | --weights COL] [--absolute-sigma] [--reports LIST] [--level L]";

// The equation and the data are used only once the report list and the level have been accepted. A
// malformed model is thrown by CalculateModel and passes out of the lambda like the other usage
// errors; a fit that fails returns false, and no report is written.
int RunFit(const std::vector<std::string>& args)
{
    return RunCliCommand("fit", kSynopsis, [&](CKeloDoc& doc, CCliOutput& output) {
        std::set<std::string> known = {"model", "reports", "level", "format", "out-dir"};
        known.insert(kWeightOptions.begin(), kWeightOptions.end());
        known.insert(kWeightFlags.begin(), kWeightFlags.end());
        const CliArgs parsed = ParseArgs(args, known, {}, kWeightFlags);
        output.Configure(parsed);
        if (parsed.positional.size() != 1) throw CUsageError("expects one FILE");
        output.SetFile(parsed.positional[0]);
        if (!parsed.Has("model")) throw CUsageError("--model gives the equation");
        // The default is parsed like a typed list, so both go through the same code.
        const auto flags =
            ParseReportList(parsed.Has("reports") ? parsed.Get("reports") : "equation,anova,correlation", true);
        // The number of tables follows from the flags alone, so it is checked before any data are
        // read. The default list counts as three.
        output.CheckTableCount(CountTables(flags));
        // Used for the reports as it stands when --level is missing; a refused level ends the
        // command before the file is loaded.
        double level = 95;
        if (parsed.Has("level") &&
            !CheckConfidenceLevel(ReportSelectTable(), kIdReportSelectConfidence, parsed.Get("level"), level))
            return false;

        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        LinearFitOptions options;
        // Needs the loaded table, because --sigma and --weights name columns of it.
        options.weights = WeightSpecOf(parsed, doc.m_data);
        if (!CalculateModel(doc, parsed.Get("model"), options)) return false;
        // Takes the fit from the document, where CalculateModel has just put it; only the flags
        // and the level are handed over.
        WriteFitReports(doc, output, flags, level);
        return true;
    });
}

// A static object: its constructor registers the command before main runs. The help repeats the
// defaults of RunFit (the three reports and level 95), so a change there has to be made here as
// well.
const CCommandRegistration kRegistration({
    "fit",
    kSynopsis,
    "Loads FILE as Open Data does, fits the equation MODEL as Calculate of the\n"
    "Build Equation form does, and writes the reports Record would append to the\n"
    "Results window.\n"
    "\n"
    "  --model MODEL   'LHS ~ TERM + TERM + ...', terms in slot order (x1 to x9);\n"
    "                  the intercept x0 is always present.\n"
    "                  LHS:  Y  sqrt(Y)  log(Y)  1/Y          (Y a column)\n"
    "                  TERM: X  sqrt(X)  log(X)  1/X  1/X^2  e^-X  X^2 ... X^6\n"
    "                        Y*X  Y/X  (with Y the dependent variable)\n"
    "                        A*B  (cross product of two plain terms A and B)\n"
    "                  e.g. 'log(Yield) ~ Temp + Temp^2 + Press + Temp*Press'\n"
    TARVO_WEIGHTS_HELP "\n"
    "  --reports LIST  comma list of equation, anova, correlation, residuals,\n"
    "                  intervals, influence (default equation,anova,correlation)\n"
    "  --level L       confidence level of the intervals in percent, 50 to 99.99\n"
    "                  with at most two decimals (default 95)\n"
    TARVO_FORMAT_HELP "\n"
    "\n"
    "Duplicate terms (message 32794) and a model without terms (32793) are\n"
    "refused as the form refuses them.",
    RunFit,
});

} // namespace
