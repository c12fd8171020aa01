// tarvo-cli estimate: a fit, then the POINT ESTIMATE report for one set of
// values of its independent variables.
#include "cli/CliSupport.h"
#include "cli/FitSupport.h"
#include "cli/WeightOptions.h"
#include "data/DataTable.h"
#include "doc/KeloDoc.h"
#include "report/CsvReport.h"
#include "report/JsonReport.h"
#include "report/PointEstimateReport.h"
#include "session/Session.h"

namespace {

const char* const kSynopsis =
    "estimate FILE (--x COL --y COL --form N | --model MODEL) --at NAME=VALUE[,NAME=VALUE...] [--level L]\n"
    "              [--sigma COL | --weights COL] [--absolute-sigma] [--sigma-at S | --weight-at W]";

// The checks run in two stages: what the arguments alone decide comes before LoadDataFile, what
// needs the columns comes after it. Wrong usage is thrown as CUsageError out of the lambda, while
// a refused value or a failed fit returns false.
int RunEstimate(const std::vector<std::string>& args)
{
    return RunCliCommand("estimate", kSynopsis, [&](CKeloDoc& doc, CCliOutput& output) {
        std::set<std::string> known = {"x", "y", "form", "model", "at", "level", "format", "out-dir",
                                       "sigma-at", "weight-at"};
        // The weight options are shared with the other fitting commands, so a name added to these
        // lists is accepted here too.
        known.insert(kWeightOptions.begin(), kWeightOptions.end());
        known.insert(kWeightFlags.begin(), kWeightFlags.end());
        const CliArgs parsed = ParseArgs(args, known, {}, kWeightFlags);
        output.Configure(parsed);
        if (parsed.positional.size() != 1) throw CUsageError("expects one FILE");
        output.SetFile(parsed.positional[0]);
        // Any one of the three options marks the fit as a simple form; whether all three are there
        // is tested separately below.
        const bool simple = parsed.Has("x") || parsed.Has("y") || parsed.Has("form");
        // Equal means neither kind of fit was given, or both. With --x and --model both sides are
        // true and the command is refused; with --x alone they differ, and the next test reports
        // what is missing.
        if (simple == parsed.Has("model"))
            throw CUsageError("give either --x COL --y COL --form N or --model MODEL");
        if (simple && !(parsed.Has("x") && parsed.Has("y") && parsed.Has("form")))
            throw CUsageError("a simple form needs --x, --y and --form");
        if (!parsed.Has("at")) throw CUsageError("--at gives the values of the independent variables");
        int form = -1;
        if (simple) {
            const std::string& text = parsed.Get("form");
            // The length and digit tests come before std::stoi, which would throw on text without
            // a number or out of range. So '07' is form 7, while '12', '-1' and '1.5' are refused.
            if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(text) > 11)
                throw CUsageError("--form: '" + text + "' is not a form number (0 to 11)");
            form = std::stoi(text);
        }
        const auto values = ParseNamedValues(parsed.Get("at"), "--at");
        const PointWeight point = PointWeightOf(parsed);
        // Stays 95 unless --level is given. The level is checked before the file is read, so a
        // refused one costs no loading or fit.
        double level = 95;
        if (parsed.Has("level") &&
            !CheckConfidenceLevel(PointEstimateTable(), kIdPointEstConfidence, parsed.Get("level"), level))
            return false;

        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        LinearFitOptions options;
        options.weights = WeightSpecOf(parsed, doc.m_data);
        // Has to wait for the weight specification, which is made from the loaded columns.
        if (point.IsGiven() && !options.weights.IsWeighted())
            throw CUsageError("--sigma-at and --weight-at go with --sigma or --weights");
        // Both branches leave their fit in the document, so the steps after this do not depend on
        // which one ran.
        bool fitted;
        if (simple) {
            const int x = FindColumn(doc.m_data, parsed.Get("x"), "--x");
            const int y = FindColumn(doc.m_data, parsed.Get("y"), "--y");
            fitted = CalculateSimple(doc, x, y, form, options);
        } else {
            fitted = CalculateModel(doc, parsed.Get("model"), options);
        }
        if (!fitted) return false;

        if (!CheckValueLimits(values)) return false;
        // This session is a new one; it finds the fit through the document, where CalculateSimple
        // or CalculateModel left it. The estimate must therefore come after `fitted` has been
        // tested.
        const auto estimate = CSession(doc).EstimateAt(values, level, point);
        if (!ShowCliOutcome(estimate)) return false;
        const auto& state = estimate.figures;
        // One set of figures serves the three formats, so they cannot differ in their numbers.
        switch (output.Format()) {
        case OutputFormat::Text: {
            ReportDocument reports = ReportsOf(doc);
            WritePointEstimateReport(state, reports);
            break;
        }
        case OutputFormat::Json:
            // The header describes the stored fit, and the estimate is added to the same document
            // under a key of its own.
            AddFitHeader(doc, output, level);
            output.Document()["point_estimate"] = PointEstimateJson(state, doc.m_data);
            break;
        case OutputFormat::Csv:
            output.AddTable(PointEstimateCsv(state, doc.m_data));
            break;
        }
        return true;
    });
}

// Constructed during static initialization, so the command is registered before main runs and
// nothing has to call this file.
const CCommandRegistration kRegistration({
    "estimate",
    kSynopsis,
    "Loads FILE as Open Data does, fits a simple form (--x, --y, --form as for\n"
    "'simple') or a model (--model as for 'fit'), and writes the POINT ESTIMATE\n"
    "report: the predicted value with its confidence and prediction intervals\n"
    "on the original scale of Y.\n"
    "\n"
    "  --at NAME=VALUE,...  one value for each independent variable of the fit,\n"
    "                       named as in the file, in any order; naming any other\n"
    "                       set of variables gives message 32800; the values\n"
    "                       are decimal numbers, as in data files\n"
    "  --level L            confidence level in percent, 50 to 99.99 with at most\n"
    "                       two decimals (default 95)\n"
    TARVO_WEIGHTS_HELP "\n"
    TARVO_POINT_WEIGHT_HELP "\n"
    TARVO_FORMAT_HELP,
    RunEstimate,
});

} // namespace
