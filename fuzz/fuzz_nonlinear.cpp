// Feeds bytes to the model language and the nonlinear fit: the first line
// is the model, over the columns y, x and `z w`; the bytes after it become
// the data, three to a row. A model that parses is fitted from start values
// of 1 and, when it fits, its reports are written. The fit must end (its
// iteration cap holds), and what it reports must be finite. The data's
// first byte chooses limits for the first parameter: fixed, or bounds
// around its start (which hold it within them), and whether its profile
// intervals are computed (each end closed within its bounds, or open with
// a reason), and whether the rows are weighted by the third column's size
// (zeros leaving rows out), sigma absolute or not, with the influence
// diagnostics from the Jacobian.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "data/DataSet.h"
#include "nonlinear/NonlinearFit.h"
#include "nonlinear/NonlinearInfluence.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "nonlinear/ProfileIntervals.h"
#include "report/NonlinearReport.h"

namespace {

const std::vector<std::string> kNames = {"y", "x", "z w"};
// Models as long as the input may be are parsed; only the shorter ones are
// fitted, since longer ones make each run slower, not different.
constexpr size_t kMaxModelLength = 65536;
constexpr size_t kMaxFittedSteps = 400;
constexpr size_t kMaxRows = 40;

CDataSet MakeData(const uint8_t* bytes, size_t size)
{
    CDataSet d;
    d.m_names = kNames;
    d.m_nCols = 3;
    size_t rows = std::min(size / 3, kMaxRows);
    static const uint8_t kDefault[] = {10, 1, 3, 14, 2, 200, 19, 3, 0, 21, 4, 7, 30, 6, 9, 33, 9, 250};
    if (rows < 2) {
        bytes = kDefault;
        rows = sizeof kDefault / 3;
    }
    d.m_nRows = int64_t(rows);
    d.theDataMatrix.Resize(d.m_nRows, 3);
    // Small values with zeros and negatives, so that domains can fail.
    for (int64_t i = 0; i < d.m_nRows; ++i)
        for (int64_t j = 0; j < 3; ++j)
            d.theDataMatrix(i, j) = static_cast<int8_t>(bytes[i * 3 + j]) / 8.0;
    return d;
}

void CheckProfile(const NonlinearModel& model, const NonlinearFit& fit, const CDataSet& data,
                  const NonlinearOptions& options)
{
    const std::vector<ProfileInterval> intervals =
        ProfileIntervals(model, data.theDataMatrix, data.m_nRows, fit, 95, options);
    Check(intervals.size() == fit.p);
    for (unsigned j = 0; j < fit.p; ++j) {
        Check(intervals[j].computed == (fit.roles[j] == ParameterRole::Estimated));
        if (!intervals[j].computed)
            continue;
        for (const ProfileBound* bound : {&intervals[j].lower, &intervals[j].upper}) {
            if (!bound->closed) {
                Check(bound->reasonId != 0 && !bound->reason.empty());
                continue;
            }
            Check(std::isfinite(bound->value) && bound->value >= fit.lower[j] && bound->value <= fit.upper[j]);
        }
        if (intervals[j].lower.closed)
            Check(intervals[j].lower.value <= fit.estimates[j]);
        if (intervals[j].upper.closed)
            Check(intervals[j].upper.value >= fit.estimates[j]);
    }
    std::string text;
    WriteNonlinearRegressionReport(text, MakeNonlinearRegressionFigures(model, fit, 95, &intervals));
    Check(!text.empty());
}

void CheckFit(const NonlinearModel& model, const NonlinearFit& fit, const CDataSet& data)
{
    Check(fit.n == data.m_nRows && fit.p == model.parameters.size() && fit.df > 0 &&
          fit.FreeParameters() <= fit.p);
    Check(std::isfinite(fit.rss) && fit.rss >= 0 && std::isfinite(fit.s));
    Check(fit.summary.status == NonlinearStatus::Converged && fit.summary.finalRss == fit.rss);
    for (unsigned j = 0; j < fit.p; ++j) {
        Check(std::isfinite(fit.estimates[j]));
        Check(fit.estimates[j] >= fit.lower[j] && fit.estimates[j] <= fit.upper[j]);
        // An estimated parameter has a finite standard error, a held one none.
        Check(fit.Held(j) ? std::isnan(fit.stdErrors[j]) : fit.stdErrors[j] >= 0 && std::isfinite(fit.stdErrors[j]));
    }
    for (unsigned i = 0; i < fit.n; ++i) {
        Check(std::isfinite(fit.predicted[i]) && std::isfinite(fit.residuals[i]));
        Check(fit.leverage[i] >= 0 && fit.leverage[i] <= 1 + 1e-9);
    }
    std::string text = FormatNonlinearReports(model, fit, data, {true, true, true, true}, 95);
    Check(!text.empty());
    text = FormatNonlinearRegressionJson(MakeNonlinearRegressionFigures(model, fit));
    Check(!text.empty());
    // The tables hold a row per observation, as the listings do.
    Check(ResidualsCsv(MakeNonlinearResidualFigures(model, fit, data)).rows.size() == fit.n);
    Check(IntervalsCsv(MakeNonlinearIntervalFigures(95, model, fit, data)).rows.size() == fit.n);
    Check(NonlinearCoefficientsCsv(MakeNonlinearRegressionFigures(model, fit)).rows.size() == fit.estimates.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    size_t line = 0;
    while (line < size && bytes[line] != '\n')
        ++line;
    if (line > kMaxModelLength)
        return 0;
    const std::string text(reinterpret_cast<const char*>(bytes), line);
    const size_t rest = line < size ? line + 1 : size;
    const CDataSet data = MakeData(bytes + rest, size - rest);

    NonlinearModel model;
    ModelError error;
    if (!ParseNonlinearModel(text, data.m_names, model, error)) {
        Check(error.id != 0 && !error.text.empty() && model.program.empty());
        return 0;
    }
    Check(!model.parameters.empty() && model.parameters.size() <= kMaxModelParameters);
    Check(model.responseColumn < data.m_nCols);
    Check(SubstituteEstimates(model, std::vector<double>(model.parameters.size(), 1.0)).size() > 0);
    if (model.program.size() > kMaxFittedSteps)
        return 0;

    NonlinearOptions options;
    options.maxIterations = 100;
    const uint8_t choice = rest < size ? bytes[rest] : 0;
    const size_t p = model.parameters.size();
    if (choice & 1)
        options.limits.fixed.assign(p, false), options.limits.fixed[0] = true;
    if (choice & 32) {
        for (int64_t i = 0; i < data.m_nRows; ++i) options.weights.push_back(std::fabs(data.theDataMatrix(i, 2)));
        options.absoluteSigma = (choice & 64) != 0;
    }
    if (choice & 2) {
        options.limits.lower.assign(p, -HUGE_VAL);
        options.limits.upper.assign(p, HUGE_VAL);
        options.limits.lower[0] = (choice & 4) ? 1.0 : -3.0;
        options.limits.upper[0] = (choice & 8) ? HUGE_VAL : 2.5;
    }
    try {
        const NonlinearFit fit =
            FitNonlinearModel(model, data.theDataMatrix, data.m_nRows, std::vector<double>(p, 1.0), options);
        // A fit shows nothing itself: failures come back in the result.
        Check(quiet.m_messages.empty());
        if (!fit.ok) {
            Check(fit.error.id != 0 && !fit.error.text.empty());
            return 0;
        }
        CheckFit(model, fit, data);
        if (fit.IsWeighted()) {
            unsigned zeros = 0;
            for (double w : options.weights) zeros += w == 0;
            Check(fit.rowsLeftOut == zeros);
            // A row per observation, none when every parameter is held.
            bool estimated = false;
            for (unsigned j = 0; j < fit.p; ++j) estimated = estimated || !fit.Held(j);
            const InfluenceFigures influence = NonlinearInfluence(fit);
            Check(influence.rows.size() == (estimated ? fit.Observations() : 0));
        }
        // Profiles refit at every point: only small ones, briefly.
        if ((choice & 16) && p <= 2 && fit.n <= 12) {
            NonlinearOptions brief = options;
            brief.maxIterations = 20;
            CheckProfile(model, fit, data, brief);
        }
    } catch (const CUserAbort&) {
        Check(!quiet.m_messages.empty());
    }
    return 0;
}
