/*
 * Turns a model text and named start values into a fit held by the document. CalculateNonlinear
 * parses the text against the column names first, because only the parsed model tells which names
 * are parameters; StartValues then puts the starts in parameter order for the fit. The work is
 * done in a local state, which moves into the document only when the fit has succeeded.
 */
#include "cli/NonlinearSupport.h"

#include <algorithm>

#include "cli/CliSupport.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "stats/Regression.h"

namespace {

// The start values in the model's parameter order.
std::vector<double> StartValues(const NonlinearModel& model,
                                const std::vector<std::pair<std::string, double>>& values)
{
    // Unknown names are looked for first, so b11 typed for b1 is reported as typed and not as a
    // missing start for b1.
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
                        const std::vector<std::pair<std::string, double>>& starts)
{
    // Cleared before parsing, so a failure in any later step, a usage error from StartValues
    // included, leaves no earlier nonlinear fit that could be taken for the new one.
    doc.m_nonlinear.Reset();
    ResetRegression(doc.m_analysis);
    const CDataSet& data = doc.m_data;
    NonlinearState state;
    state.modelText = text;
    ModelError error;
    if (!ParseNonlinearModel(text, data.m_names, state.model, error)) {
        ShowText(error.id, error.text);
        return false;
    }
    state.start = StartValues(state.model, starts);
    state.fit = FitNonlinearModel(state.model, data.theDataMatrix, data.m_nRows, state.start);
    if (!state.fit.ok) {
        ShowText(state.fit.error.id, state.fit.error.text);
        return false;
    }
    doc.m_nonlinear = std::move(state);
    return true;
}
