/*
 * Turns the option text of a nonlinear fit into typed requests and runs the fit on a document. The
 * list and count parsers work before a model exists, so they can check only syntax, duplicates and
 * range. CalculateNonlinear parses the model first and then matches starts, bounds and fixed names
 * to its parameters by position. Wrong input throws CUsageError, while an outcome that
 * ShowCliOutcome turns down ends the run with false.
 */
#include "cli/NonlinearSupport.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "cli/CliSupport.h"
#include "doc/KeloDoc.h"
#include "platform/ProgressPace.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "report/NonlinearReport.h"
#include "session/Session.h"

namespace {

// The parameter `name` of the model, or a usage error naming `option`.
size_t ParameterIndex(const NonlinearModel& model, const std::string& name, const std::string& option)
{
    const auto found = std::find(model.parameters.begin(), model.parameters.end(), name);
    if (found == model.parameters.end())
        throw CUsageError(option + ": '" + name + "' is not a parameter of the model");
    return size_t(found - model.parameters.begin());
}

// The start values in the model's parameter order.
std::vector<double> StartValues(const NonlinearModel& model,
                                const std::vector<std::pair<std::string, double>>& values)
{
    // Unknown names are looked for before missing ones. With parameters a and b and the starts
    // a=1, c=2, the error names the stray 'c' and not the missing b.
    for (const auto& v : values)
        ParameterIndex(model, v.first, "--start");
    std::vector<double> start;
    for (const std::string& name : model.parameters) {
        auto found = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        if (found == values.end())
            throw CUsageError(FormatString(LoadString(IDS_NLS_NO_START).c_str(), name.c_str()));
        start.push_back(found->second);
    }
    return start;
}

// Limits the options don't ask for stay empty vectors. Those that are filled have one entry per
// parameter, in the model's order, so entry j belongs to the same parameter as start value j.
ParameterLimits LimitsOf(const NonlinearModel& model, const NonlinearCliRequest& request)
{
    ParameterLimits limits;
    const size_t p = model.parameters.size();
    if (!request.bounds.empty()) {
        // Both sides begin open, so a parameter that --bounds doesn't name stays unbounded. For a,
        // b, c with b=0:5, lower becomes -inf, 0, -inf and upper becomes inf, 5, inf.
        limits.lower.assign(p, -HUGE_VAL);
        limits.upper.assign(p, HUGE_VAL);
        for (const auto& [name, bound] : request.bounds) {
            const size_t j = ParameterIndex(model, name, "--bounds");
            limits.lower[j] = bound.first;
            limits.upper[j] = bound.second;
        }
    }
    if (!request.fixed.empty()) {
        limits.fixed.assign(p, false);
        for (const std::string& name : request.fixed)
            limits.fixed[ParameterIndex(model, name, "--fix")] = true;
    }
    return limits;
}

// The infinite spellings are matched exactly, lower case only, before the text goes to
// ParseNumber.
double ParseBound(const std::string& text, const std::string& what)
{
    if (text == "-inf")
        return -HUGE_VAL;
    if (text == "inf" || text == "+inf")
        return HUGE_VAL;
    return ParseNumber(text, what);
}

} // namespace

std::vector<std::pair<std::string, std::pair<double, double>>> ParseBounds(const std::string& list)
{
    std::vector<std::pair<std::string, std::pair<double, double>>> bounds;
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t eq = item.find('=');
        // The search for ':' begins at '=', so a colon inside the name isn't taken for the
        // separator. For "b=0:5", eq is 1 and colon is 3, which makes lo "0" and hi "5".
        const size_t colon = item.find(':', eq == std::string::npos ? 0 : eq);
        if (eq == std::string::npos || eq == 0 || colon == std::string::npos)
            throw CUsageError("--bounds: '" + item + "' is not NAME=LO:HI");
        const std::string name = item.substr(0, eq);
        for (const auto& b : bounds)
            if (b.first == name) throw CUsageError("--bounds: '" + name + "' given twice");
        const double lo = ParseBound(item.substr(eq + 1, colon - eq - 1), "--bounds " + name);
        const double hi = ParseBound(item.substr(colon + 1), "--bounds " + name);
        bounds.push_back({name, {lo, hi}});
    }
    // Reached without items only when the list is an empty string, since getline then yields
    // nothing.
    if (bounds.empty()) throw CUsageError("--bounds: no bounds");
    return bounds;
}

std::vector<std::string> ParseNames(const std::string& list, const std::string& option)
{
    std::vector<std::string> names;
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        // "a,,b" is refused here, but a trailing comma as in "a," passes, because getline yields
        // no item after the last comma.
        if (item.empty()) throw CUsageError(option + ": an empty name");
        if (std::find(names.begin(), names.end(), item) != names.end())
            throw CUsageError(option + ": '" + item + "' given twice");
        names.push_back(item);
    }
    if (names.empty()) throw CUsageError(option + ": no names");
    return names;
}

unsigned ParseIterations(const std::string& text)
{
    // At most nine digits keeps the value below 2^32, so stoul can't throw and the cast to a
    // 32-bit unsigned loses nothing. Text that isn't a number becomes 0 and shares the error of
    // "0".
    const bool digits = !text.empty() && text.size() <= 9 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const unsigned long value = digits ? std::stoul(text) : 0;
    if (value < 1)
        throw CUsageError("--max-iterations: '" + text + "' is not a count from 1 to 999999999");
    return unsigned(value);
}

bool CalculateNonlinear(CKeloDoc& doc, const std::string& text,
                        const std::vector<std::pair<std::string, double>>& starts,
                        const NonlinearCliRequest& request)
{
    CSession session(doc);
    // Comes before the parse, so it takes effect even if the model text is then refused.
    session.DropHeldFit();
    const auto parsed = session.ParseNonlinear(ValidUtf8(text));
    if (!ShowCliOutcome(parsed)) return false;
    NonlinearState fit;
    fit.modelText = text;
    fit.model = parsed.figures;
    fit.start = StartValues(fit.model, starts);
    NonlinearFitOptions options;
    options.weights = request.weights;
    options.sigmaXColumn = request.sigmaXColumn;
    // Needs fit.model, as StartValues does, so both must follow a successful parse.
    options.solver.limits = LimitsOf(fit.model, request);
    options.solver.maxIterations = request.maxIterations;
    // A fit that runs over a second says how far it has come, once a second.
    CProgressPace pace(CProgressPace::Clock::now());
    // The callback holds a reference to the local pace, so options must not be used after this
    // function returns.
    options.solver.progress = [&pace](const NonlinearProgress& progress) {
        const CProgressPace::Clock::time_point now = CProgressPace::Clock::now();
        if (pace.Due(now)) Services().StatusNote(NonlinearProgressText(progress, pace.SecondsAt(now)));
    };
    return ShowCliOutcome(session.FitNonlinear(std::move(fit), options));
}
