/*
 * Turns parsed options into a request for at most one fit, then runs that fit in the document.
 * ReadFitRequest judges what the options alone can tell and throws on a wrong combination.
 * RunFitRequest needs the data loaded: it resolves the columns and takes the nonlinear, model,
 * refined or simple path. It relies on the exclusions checked before, so a request filled in some
 * other way must keep them. Empty strings and a form of -1 stand for options that were not given.
 */
#include "cli/GraphFit.h"

#include <cstdio>
#include <cstdlib>

#include "cli/CliSupport.h"
#include "cli/FitSupport.h"
#include "cli/NonlinearSupport.h"
#include "doc/KeloDoc.h"
#include "session/Session.h"
#include "platform/TextEncoding.h"

// The header declares both arrays with their sizes, so adding a name means changing the number in
// both places.
const char* const kFitOptionNames[10] = {"x",     "y",     "form",    "refine", "model",
                                         "nonlinear", "start", "sigma", "weights", "sigma-x"};
const char* const kFitFlagNames[2] = {"refine", "absolute-sigma"};

namespace {

// A data column by its name, or by its number from 1.
int FindDataColumn(const CKeloDoc& doc, const std::string& name)
{
    const CDataSet& data = doc.m_data;
    // Names are tried before numbers: a column named '2' is found by its name, wherever it stands.
    // The loop stops at the shorter of the column count and the list of names.
    for (int64_t i = 0; i < data.m_nCols && i < std::ssize(data.m_names); ++i)
        if (data.m_names[i] == name) return i;
    char* end = nullptr;
    const long number = std::strtol(name.c_str(), &end, 10);
    // The whole text must be a number, so '3a' is no column. Typed numbers start at 1 and indices
    // at 0: '3' gives 2.
    if (!name.empty() && *end == '\0' && number >= 1 && number <= data.m_nCols) return int(number - 1);
    return -1;
}

// The fit is drawn, not reported: two points still give a line.
LinearFitOptions DrawnFit()
{
    LinearFitOptions options;
    options.curveOnly = true;
    return options;
}
// Copied by RunFitRequest, which adds the weights to its copy; the constant itself holds none.
const LinearFitOptions kDrawnFit = DrawnFit();

int Usage(const char* synopsis, const std::string& problem)
{
    std::fprintf(stderr, "tarvo-cli: %s\nusage: tarvo-cli %s\n", problem.c_str(), synopsis);
    return kExitUsage;
}

} // namespace

FitRequest ReadFitRequest(const CliArgs& parsed)
{
    FitRequest r;
    if (parsed.Has("x")) r.x = ValidUtf8(parsed.Get("x"));
    if (parsed.Has("y")) r.y = ValidUtf8(parsed.Get("y"));
    if (parsed.Has("form")) {
        char* end = nullptr;
        const std::string& text = parsed.Get("form");
        const long n = std::strtol(text.c_str(), &end, 10);
        // A number too large for long comes back from strtol as the limit of the type, so the
        // range test refuses it as well.
        if (text.empty() || *end != '\0' || n < 0 || n >= kSimpleForms) throw CUsageError("--form takes 0 to 11");
        r.form = int(n);
    }
    if (parsed.Has("model")) {
        r.model = ValidUtf8(parsed.Get("model"));
        // An empty model would read as no model in the tests below, so a blank one is refused
        // here.
        if (r.model.find_first_not_of(" \t") == std::string::npos) throw CUsageError("--model needs an equation");
    }
    if (parsed.Has("nonlinear")) {
        r.nonlinear = ValidUtf8(parsed.Get("nonlinear"));
        if (!parsed.Has("start")) throw CUsageError("--nonlinear needs --start");
        // Parsed only after --start is known to be there; a --start without --nonlinear is an
        // error too.
        r.starts = ParseNamedValues(parsed.Get("start"), "--start");
    } else if (parsed.Has("start")) {
        throw CUsageError("--start goes with --nonlinear");
    }
    r.refine = parsed.Has("refine");
    if (parsed.Has("sigma")) r.sigma = parsed.Get("sigma");
    if (parsed.Has("weights")) r.weights = parsed.Get("weights");
    if (parsed.Has("sigma-x")) r.sigmaX = parsed.Get("sigma-x");
    r.absolute = parsed.Has("absolute-sigma");
    if (!r.sigma.empty() && !r.weights.empty()) throw CUsageError("--sigma and --weights cannot be given together");
    if (r.absolute && r.sigma.empty() && r.weights.empty())
        throw CUsageError("--absolute-sigma needs --sigma or --weights");
    if (!r.sigmaX.empty() && r.sigma.empty()) throw CUsageError("--sigma-x needs --sigma, the sigma of Y");
    // The linear fits take no sigma of x: RunFitRequest passes that column only to the nonlinear
    // and refined paths.
    if (!r.sigmaX.empty() && r.nonlinear.empty() && !r.refine)
        throw CUsageError("--sigma-x goes with --nonlinear and --refine, the fits on the scale of Y");
    if ((!r.sigma.empty() || !r.weights.empty()) && !(r.form >= 0 || !r.model.empty() || !r.nonlinear.empty()))
        throw CUsageError("--sigma and --weights weigh a fit: --form, --model or --nonlinear");
    // One of the three is enough to mean a simple form, and the next line then asks for all of
    // them. With no fit options at all the checks pass and the request comes back with Any()
    // false.
    const bool simple = !r.x.empty() || !r.y.empty() || r.form >= 0;
    if (simple && (r.x.empty() || r.y.empty() || r.form < 0)) throw CUsageError("a fit needs --x, --y and --form");
    if (simple && !r.model.empty()) throw CUsageError("--model and --form exclude each other");
    if (!r.nonlinear.empty() && (simple || !r.model.empty()))
        throw CUsageError("--nonlinear excludes --form and --model");
    // Also refuses --refine with --model or --nonlinear, since form is still -1 there.
    if (r.refine && r.form < 0) throw CUsageError("--refine refines the form of --form N");
    return r;
}

int RunFitRequest(CKeloDoc& doc, const FitRequest& r, const char* synopsis)
{
    // The weights' columns, by name or number as --x and --y.
    Weighting weights;
    // Stays -1 when no sigma of x is given.
    int sigmaX = -1;
    if (!r.sigma.empty() || !r.weights.empty()) {
        // At most one of the two names is set, as ReadFitRequest has made sure, so the one that is
        // filled also decides the kind of weight.
        const std::string& name = r.sigma.empty() ? r.weights : r.sigma;
        weights = {r.sigma.empty() ? WeightKind::Weight : WeightKind::Sigma, FindDataColumn(doc, name), r.absolute};
        if (weights.column < 0) {
            std::fprintf(stderr, "tarvo-cli: no column '%s'\n", name.c_str());
            return kExitUsage;
        }
    }
    // The lookup takes place inside the condition and only for a given name, so a missing option
    // is not mistaken for a missing column.
    if (!r.sigmaX.empty() && (sigmaX = FindDataColumn(doc, r.sigmaX)) < 0) {
        std::fprintf(stderr, "tarvo-cli: no column '%s'\n", r.sigmaX.c_str());
        return kExitUsage;
    }
    LinearFitOptions linear = kDrawnFit;
    linear.weights = weights;
    NonlinearFitOptions scale;
    scale.weights = weights;
    scale.sigmaXColumn = sigmaX;
    if (!r.nonlinear.empty()) {
        try {
            // Bounds, fixed parameters and the iteration limit keep their defaults; the drawing
            // commands have no options for them.
            NonlinearCliRequest request;
            request.weights = weights;
            request.sigmaXColumn = sigmaX;
            return CalculateNonlinear(doc, r.nonlinear, r.starts, request) ? kExitOk : kExitFailed;
        } catch (const CUsageError& e) {
            // What CUsageError reports is turned into a printed message and an exit code, so the
            // caller has only the return value to handle.
            return Usage(synopsis, e.what());
        }
    }
    if (!r.model.empty()) {
        try {
            return CalculateModel(doc, r.model, linear) ? kExitOk : kExitFailed;
        } catch (const CUsageError& e) {
            return Usage(synopsis, e.what());
        }
    }
    // Reached when neither a nonlinear nor a linear model is set. A request without any fit would
    // end up here too, so callers test Any() first.
    const int x = FindDataColumn(doc, r.x);
    const int y = FindDataColumn(doc, r.y);
    if (x < 0 || y < 0) {
        // When both columns are missing, the one for x is named.
        std::fprintf(stderr, "tarvo-cli: no column '%s'\n", (x < 0 ? r.x : r.y).c_str());
        return kExitUsage;
    }
    // --refine: form `form` refined by nonlinear least squares on the scale
    // of Y and held as the nonlinear fit in place of any other (the
    // linearized fit only gives its start).
    if (r.refine) return ShowCliOutcome(CSession(doc).FitRefinedForm(x, y, r.form, scale)) ? kExitOk : kExitFailed;
    return CalculateSimple(doc, x, y, r.form, linear) ? kExitOk : kExitFailed;
}
