#include "cli/NonlinearSupport.h"

#include <algorithm>

#include "cli/CliSupport.h"
#include "doc/KeloDoc.h"
#include "platform/Strings.h"
#include "session/Session.h"

namespace {

// The start values in the model's parameter order.
std::vector<double> StartValues(const NonlinearModel& model,
                                const std::vector<std::pair<std::string, double>>& values)
{
    for (const auto& v : values)
        if (std::find(model.parameters.begin(), model.parameters.end(), v.first) == model.parameters.end())
            throw CUsageError("--start: '" + v.first + "' is not a parameter of the model");
    std::vector<double> start;
    for (const std::string& name : model.parameters) {
        auto found = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        if (found == values.end())
            throw CUsageError(FormatString(LoadString(IDS_NLS_NO_START).c_str(), name.c_str()));
        start.push_back(found->second);
    }
    return start;
}

} // namespace

bool CalculateNonlinear(CKeloDoc& doc, const std::string& text,
                        const std::vector<std::pair<std::string, double>>& starts, const NonlinearFitOptions& options)
{
    CSession session(doc);
    session.DropHeldFit();
    const auto parsed = session.ParseNonlinear(text);
    if (!ShowCliOutcome(parsed)) return false;
    NonlinearState request;
    request.modelText = text;
    request.model = parsed.figures;
    request.start = StartValues(request.model, starts);
    return ShowCliOutcome(session.FitNonlinear(std::move(request), options));
}
