#include "cli/GraphFit.h"

#include <cstdio>
#include <cstdlib>

#include "cli/CliSupport.h"
#include "cli/FitSupport.h"
#include "cli/NonlinearSupport.h"
#include "doc/KeloDoc.h"
#include "session/Session.h"
#include "platform/TextEncoding.h"

const char* const kFitOptionNames[7] = {"x", "y", "form", "refine", "model", "nonlinear", "start"};

namespace {

// A data column by its name, or by its number from 1.
int FindDataColumn(const CKeloDoc& doc, const std::string& name)
{
    const CDataSet& data = doc.m_data;
    for (int64_t i = 0; i < data.m_nCols && i < std::ssize(data.m_names); ++i)
        if (data.m_names[i] == name) return i;
    char* end = nullptr;
    const long number = std::strtol(name.c_str(), &end, 10);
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
        if (text.empty() || *end != '\0' || n < 0 || n >= kSimpleForms) throw CUsageError("--form takes 0 to 11");
        r.form = int(n);
    }
    if (parsed.Has("model")) {
        r.model = ValidUtf8(parsed.Get("model"));
        if (r.model.find_first_not_of(" \t") == std::string::npos) throw CUsageError("--model needs an equation");
    }
    if (parsed.Has("nonlinear")) {
        r.nonlinear = ValidUtf8(parsed.Get("nonlinear"));
        if (!parsed.Has("start")) throw CUsageError("--nonlinear needs --start");
        r.starts = ParseNamedValues(parsed.Get("start"), "--start");
    } else if (parsed.Has("start")) {
        throw CUsageError("--start goes with --nonlinear");
    }
    r.refine = parsed.Has("refine");
    const bool simple = !r.x.empty() || !r.y.empty() || r.form >= 0;
    if (simple && (r.x.empty() || r.y.empty() || r.form < 0)) throw CUsageError("a fit needs --x, --y and --form");
    if (simple && !r.model.empty()) throw CUsageError("--model and --form exclude each other");
    if (!r.nonlinear.empty() && (simple || !r.model.empty()))
        throw CUsageError("--nonlinear excludes --form and --model");
    if (r.refine && r.form < 0) throw CUsageError("--refine refines the form of --form N");
    return r;
}

int RunFitRequest(CKeloDoc& doc, const FitRequest& r, const char* synopsis)
{
    if (!r.nonlinear.empty()) {
        try {
            return CalculateNonlinear(doc, r.nonlinear, r.starts) ? kExitOk : kExitFailed;
        } catch (const CUsageError& e) {
            return Usage(synopsis, e.what());
        }
    }
    if (!r.model.empty()) {
        try {
            return CalculateModel(doc, r.model, kDrawnFit) ? kExitOk : kExitFailed;
        } catch (const CUsageError& e) {
            return Usage(synopsis, e.what());
        }
    }
    const int x = FindDataColumn(doc, r.x);
    const int y = FindDataColumn(doc, r.y);
    if (x < 0 || y < 0) {
        std::fprintf(stderr, "tarvo-cli: no column '%s'\n", (x < 0 ? r.x : r.y).c_str());
        return kExitUsage;
    }
    // --refine: form `form` refined by nonlinear least squares on the scale
    // of Y and held as the nonlinear fit in place of any other (the
    // linearized fit only gives its start).
    if (r.refine) return ShowCliOutcome(CSession(doc).FitRefinedForm(x, y, r.form)) ? kExitOk : kExitFailed;
    return CalculateSimple(doc, x, y, r.form, kDrawnFit) ? kExitOk : kExitFailed;
}
