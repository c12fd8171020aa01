#include "report/NonlinearReport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/DataSet.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "report/AnalysisReports.h"
#include "report/JsonFormat.h"
#include "report/PointEstimateReport.h"
#include "report/RegressionEquationReport.h"
#include "report/ReportNames.h"
#include "stats/DescriptiveStatistics.h"

namespace {

const std::string& ResponseName(const NonlinearModel& model, const CDataSet& data)
{
    return VariableName(data, int(model.responseColumn));
}

}  // namespace

std::string NonlinearStopText(const NonlinearSummary& summary)
{
    if (summary.status != NonlinearStatus::Converged)
        return std::string();
    switch (summary.test) {
    case ConvergenceTest::RelativeStep:
        return FormatString(LoadString(IDS_NLS_CONVERGED_STEP).c_str(), summary.tolerance);
    case ConvergenceTest::RelativeGradient:
        return FormatString(LoadString(IDS_NLS_CONVERGED_GRADIENT).c_str(), summary.tolerance);
    default:
        return LoadString(IDS_NLS_CONVERGED_NO_REDUCTION);
    }
}

namespace {

const char* const kNoCorrelation =
    "not defined: R^2 is below 0 (the fit is worse than the mean), or the fitted values do not vary";

} // namespace

NonlinearRegressionFigures MakeNonlinearRegressionFigures(const NonlinearModel& model,
                                                          const NonlinearFit& fit)
{
    NonlinearRegressionFigures f;
    f.model = model.text;
    f.fittedEquation = SubstituteEstimates(model, fit.estimates);
    f.response = model.lhsText;
    f.n = fit.n;
    f.p = fit.p;
    f.df = fit.df;
    f.iterations = fit.iterations;
    f.converged = fit.converged;
    f.stopReason = NonlinearStopText(fit.summary);
    f.rSquare = fit.rSquare;
    f.correlationDefined = fit.rSquare >= 0 && Correlation(fit.response, fit.predicted, f.correlation);
    if (!f.correlationDefined) f.correlation = NAN;
    f.adjRSquare = fit.adjRSquare;
    f.s = fit.s;
    f.rss = fit.rss;
    f.aicc = fit.aicc;
    f.aiccDefined = fit.aiccDefined;
    for (unsigned j = 0; j < fit.p; ++j)
        f.parameters.push_back({fit.names[j], fit.estimates[j], fit.stdErrors[j], fit.tRatios[j],
                                fit.probabilities[j]});
    f.covariance = fit.covariance;
    return f;
}

void WriteNonlinearRegressionReport(std::string& out, const NonlinearRegressionFigures& f)
{
    out += "\r\n\r\nNONLINEAR REGRESSION\r\n\r\n";
    out += "The fitted equation is:\r\n\r\n";
    out += f.fittedEquation;
    out += "\r\n";
    out += FormatString("\r\nLeast squares on the scale of %s: %u observations, %u parameters, "
                        "%u iterations (%s)\r\n",
                        f.response.c_str(), f.n, f.p, f.iterations, f.stopReason.c_str());
    WriteFitSummary(out, f.rSquare, f.correlation, f.adjRSquare, f.s, f.correlationDefined);
    if (f.aiccDefined)
        out += FormatString("Residual SS  = %14.8g   AICc               = %14.8g\r\n", f.rss, f.aicc);
    else
        out += FormatString("Residual SS  = %14.8g   AICc               = %14s\r\n", f.rss, "n/a");
    out += "\r\n\r\nPARAMETER ESTIMATES\r\n";
    out += "                                          Standard    T-Ratio\r\n";
    out += "Parameter             Coefficient           Error     (Est/SE)  Prob > |T|\r\n\r\n";
    for (const NonlinearParameterFigures& parameter : f.parameters)
        WriteCoefficientRow(out, parameter.name, parameter.estimate, parameter.stdError, parameter.t,
                            parameter.p);
}

JsonValue NonlinearRegressionJson(const NonlinearRegressionFigures& f)
{
    JsonValue j;
    j["model"] = Latin1ToUtf8(f.model);
    j["response"] = Latin1ToUtf8(f.response);
    j["n"] = f.n;
    j["df"] = f.df;
    JsonValue parameters = JsonValue::array();
    for (const NonlinearParameterFigures& parameter : f.parameters) {
        JsonValue entry;
        entry["name"] = Latin1ToUtf8(parameter.name);
        SetJsonNumber(entry, "estimate", parameter.estimate);
        SetJsonNumber(entry, "std_error", parameter.stdError);
        SetJsonNumber(entry, "t", parameter.t);
        SetJsonNumber(entry, "p", parameter.p);
        parameters.push_back(entry);
    }
    j["parameters"] = parameters;
    SetJsonNumber(j, "rss", f.rss);
    SetJsonNumber(j, "s", f.s);
    SetJsonNumber(j, "r2", f.rSquare);
    SetJsonNumber(j, "r", f.correlation, f.correlationDefined ? nullptr : kNoCorrelation);
    SetJsonNumber(j, "adj_r2", f.adjRSquare);
    SetJsonNumber(j, "aicc", f.aicc, f.aiccDefined ? nullptr : "not defined when n <= p + 2");
    j["iterations"] = f.iterations;
    j["converged"] = f.converged;
    j["stop_reason"] = Latin1ToUtf8(f.stopReason);
    SetJsonMatrix(j, "covariance", f.covariance, f.p);
    return j;
}

std::string FormatNonlinearRegressionJson(const NonlinearRegressionFigures& f)
{
    return NonlinearRegressionJson(f).dump(2) + "\n";
}

CsvTable NonlinearCoefficientsCsv(const NonlinearRegressionFigures& f)
{
    CsvTable table{"coefficients", {"term", "estimate", "std_error", "t", "p"}, {}};
    for (const NonlinearParameterFigures& parameter : f.parameters)
        table.rows.push_back({CsvText(parameter.name), CsvNumber(parameter.estimate),
                              CsvNumber(parameter.stdError), CsvNumber(parameter.t), CsvNumber(parameter.p)});
    return table;
}

ResidualFigures MakeNonlinearResidualFigures(const NonlinearModel& model, const NonlinearFit& fit,
                                             const CDataSet& data)
{
    ResidualFigures f;
    // Headed with the scale the columns hold: log(rate), not rate.
    f.dependent = ScaleLabel(model.scale, ResponseName(model, data));
    f.scale = model.scale;
    f.alternate = std::any_of(fit.leverage.begin(), fit.leverage.end(), [](double h) { return h >= 1; });
    f.stdError = fit.s;
    f.rows.reserve(fit.n);
    for (unsigned i = 0; i < fit.n; ++i)
        f.rows.push_back({int(i + 1), fit.response[i], fit.predicted[i],
                          fit.s * std::sqrt(std::fabs(fit.leverage[i])), fit.residuals[i], fit.stdResiduals[i]});
    return f;
}

IntervalFigures MakeNonlinearIntervalFigures(double level, const NonlinearModel& model, const NonlinearFit& fit,
                                             const CDataSet& data)
{
    IntervalFigures f;
    f.dependent = ScaleLabel(model.scale, ResponseName(model, data));
    f.scale = model.scale;
    f.level = level;
    f.rows.reserve(fit.n);
    for (unsigned i = 0; i < fit.n; ++i) {
        const NonlinearInterval interval = NonlinearIntervalOf(fit, i, level);
        f.rows.push_back({int(i + 1), fit.response[i], interval.predicted, interval.confidenceLower,
                          interval.confidenceUpper, interval.predictionLower, interval.predictionUpper});
    }
    return f;
}

std::string FormatNonlinearReports(const NonlinearModel& model, const NonlinearFit& fit,
                                   const CDataSet& data, const NonlinearReportChoice& choice,
                                   double level)
{
    std::string text;
    if (choice.equation)
        WriteNonlinearRegressionReport(text, MakeNonlinearRegressionFigures(model, fit));
    if (choice.residuals)
        WriteNonlinearResidualReport(text, model, fit, data);
    if (choice.intervals)
        WriteNonlinearIntervalReport(text, level, model, fit, data);
    return text;
}

void WriteNonlinearResidualReport(std::string& out, const NonlinearModel& model,
                                  const NonlinearFit& fit, const CDataSet& data)
{
    const ResidualFigures f = MakeNonlinearResidualFigures(model, fit, data);
    WriteResidualHeading(out, f.dependent);
    if (f.alternate) ShowMessage(IDS_ALTERNATE_STD_RESIDUALS, MsgIcon::Information);
    for (const ResidualRow& row : f.rows)
        WriteResidualRow(out, unsigned(row.obs - 1), row.y, row.predicted, row.sdPredicted, row.residual,
                         row.stdResidual);
}

void WriteNonlinearIntervalReport(std::string& out, double level, const NonlinearModel& model,
                                  const NonlinearFit& fit, const CDataSet& data)
{
    const IntervalFigures f = MakeNonlinearIntervalFigures(level, model, fit, data);
    WriteIntervalHeading(out, level, f.dependent);
    for (const IntervalRow& row : f.rows)
        WriteIntervalRows(out, unsigned(row.obs - 1), row.y, row.predicted, row.ciLow, row.ciHigh, row.piLow,
                          row.piHigh);
}

CsvTable NonlinearPointEstimateCsv(const NonlinearModel& model, const CDataSet& data,
                                   const std::vector<double>& values, const NonlinearPointEstimate& estimate)
{
    return PointEstimateTable(NonlinearPointEstimateFigures(model, data, values, 95, estimate));
}

PointEstimateFigures NonlinearPointEstimateFigures(const NonlinearModel& model, const CDataSet& data,
                                                   const std::vector<double>& values, double level,
                                                   const NonlinearPointEstimate& estimate)
{
    PointEstimateFigures f;
    f.level = level;
    f.scale = model.scale;
    for (size_t k = 0; k < values.size() && k < model.columns.size(); ++k)
        f.values.emplace_back(VariableName(data, int(model.columns[k])), values[k]);
    f.dependent = ResponseName(model, data);
    f.predicted = estimate.predicted;
    f.predictedBelowZero = estimate.predictedBelowZero;
    f.predictedOnScale = estimate.predictedOnScale;
    f.confidence = estimate.confidence;
    f.prediction = estimate.prediction;
    return f;
}

std::string FormatNonlinearPointEstimate(const NonlinearModel& model, const CDataSet& data,
                                         const std::vector<double>& values, double level,
                                         const NonlinearPointEstimate& estimate)
{
    return FormatPointEstimateText(NonlinearPointEstimateFigures(model, data, values, level, estimate));
}
