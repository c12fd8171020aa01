#include "report/NonlinearReport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/DataSet.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "nonlinear/NonlinearInfluence.h"
#include "report/AnalysisReports.h"
#include "report/JsonFormat.h"
#include "report/PointEstimateReport.h"
#include "report/RegressionEquationReport.h"
#include "report/ReportNames.h"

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

NonlinearRegressionFigures MakeNonlinearRegressionFigures(const NonlinearModel& model,
                                                          const NonlinearFit& fit,
                                                          const std::vector<std::string>& names)
{
    NonlinearRegressionFigures f;
    f.model = model.text;
    f.fittedEquation = SubstituteEstimates(model, fit.estimates);
    f.response = model.lhsText;
    f.n = fit.Observations();
    f.weights = NonlinearWeightsFigures(fit, names);
    f.p = fit.p;
    f.df = fit.df;
    f.iterations = fit.iterations;
    f.converged = fit.converged;
    f.stopReason = NonlinearStopText(fit.summary);
    f.rSquare = fit.rSquare;
    f.correlation = std::sqrt(std::fabs(fit.rSquare));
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
    WriteFitSummary(out, f.rSquare, f.correlation, f.adjRSquare, f.s);
    if (f.aiccDefined)
        out += FormatString("Residual SS  = %14.8g   AICc               = %14.8g\r\n", f.rss, f.aicc);
    else
        out += FormatString("Residual SS  = %14.8g   AICc               = %14s\r\n", f.rss, "n/a");
    WriteWeightsSection(out, f.weights);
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
    SetJsonNumber(j, "adj_r2", f.adjRSquare);
    SetJsonNumber(j, "aicc", f.aicc, f.aiccDefined ? nullptr : "not defined when n <= p + 2");
    j["iterations"] = f.iterations;
    j["converged"] = f.converged;
    j["stop_reason"] = Latin1ToUtf8(f.stopReason);
    SetJsonMatrix(j, "covariance", f.covariance, f.p);
    AddWeightsJson(j, f.weights);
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
    f.dependent = ResponseName(model, data);
    f.alternate = std::any_of(fit.leverage.begin(), fit.leverage.end(), [](double h) { return h >= 1; });
    f.stdError = fit.s;
    f.weights = NonlinearWeightsFigures(fit, data.m_names);
    f.rows.reserve(fit.n);
    for (unsigned i = 0; i < fit.n; ++i) {
        // A weighted fit's leverage is w g'(J'WJ)^-1 g: the fitted value's
        // own standard deviation is sqrt(g'Cg).
        const double sd = fit.IsWeighted() ? NonlinearIntervalOf(fit, i, 95).stdDev
                                           : fit.s * std::sqrt(std::fabs(fit.leverage[i]));
        f.rows.push_back({int(i + 1), fit.response[i], fit.predicted[i], sd, fit.residuals[i], fit.stdResiduals[i],
                          fit.Weight(i), std::sqrt(fit.Weight(i)) * fit.residuals[i]});
    }
    return f;
}

IntervalFigures MakeNonlinearIntervalFigures(double level, const NonlinearModel& model, const NonlinearFit& fit,
                                             const CDataSet& data)
{
    IntervalFigures f;
    f.dependent = ResponseName(model, data);
    f.level = level;
    f.weights = NonlinearWeightsFigures(fit, data.m_names);
    f.rows.reserve(fit.n);
    for (unsigned i = 0; i < fit.n; ++i) {
        const NonlinearInterval interval = NonlinearIntervalOf(fit, i, level);
        IntervalRow row{int(i + 1), fit.response[i], interval.predicted, interval.confidenceLower,
                        interval.confidenceUpper, interval.predictionLower, interval.predictionUpper};
        row.hasPrediction = interval.hasPrediction;
        if (!row.hasPrediction) row.piLow = row.piHigh = NAN;
        f.rows.push_back(row);
    }
    return f;
}

std::string FormatNonlinearReports(const NonlinearModel& model, const NonlinearFit& fit,
                                   const CDataSet& data, const NonlinearReportChoice& choice,
                                   double level)
{
    std::string text;
    if (choice.equation)
        WriteNonlinearRegressionReport(text, MakeNonlinearRegressionFigures(model, fit, data.m_names));
    if (choice.residuals)
        WriteNonlinearResidualReport(text, model, fit, data);
    if (choice.intervals)
        WriteNonlinearIntervalReport(text, level, model, fit, data);
    if (choice.influence)
        WriteInfluenceReport(text, MakeNonlinearInfluenceFigures(model, fit, data));
    return text;
}

void WriteNonlinearResidualReport(std::string& out, const NonlinearModel& model,
                                  const NonlinearFit& fit, const CDataSet& data)
{
    const ResidualFigures f = MakeNonlinearResidualFigures(model, fit, data);
    if (f.alternate) ShowMessage(IDS_ALTERNATE_STD_RESIDUALS, MsgIcon::Information);
    if (f.weights.IsWeighted()) {
        WriteWeightedResidualReport(out, f);
        return;
    }
    WriteResidualHeading(out, f.dependent);
    for (const ResidualRow& row : f.rows)
        WriteResidualRow(out, unsigned(row.obs - 1), row.y, row.predicted, row.sdPredicted, row.residual,
                         row.stdResidual);
}

void WriteNonlinearIntervalReport(std::string& out, double level, const NonlinearModel& model,
                                  const NonlinearFit& fit, const CDataSet& data)
{
    WriteIntervalReport(out, MakeNonlinearIntervalFigures(level, model, fit, data));
}

InfluenceReportFigures MakeNonlinearInfluenceFigures(const NonlinearModel& model, const NonlinearFit& fit,
                                                     const CDataSet& data)
{
    InfluenceReportFigures f;
    f.dependent = ResponseName(model, data);
    f.fromJacobian = true;
    f.weights = NonlinearWeightsFigures(fit, data.m_names);
    f.influence = NonlinearInfluence(fit);
    for (unsigned j = 0; j < fit.p; ++j)
        if (!fit.Held(j)) f.terms.push_back(fit.names[j]);
    return f;
}

CsvTable NonlinearPointEstimateCsv(const NonlinearModel& model, const CDataSet& data,
                                   const std::vector<double>& values, const NonlinearPointEstimate& estimate)
{
    return PointEstimateTable(NonlinearPointEstimateFigures(model, data, values, 95, estimate));
}

PointEstimateFigures NonlinearPointEstimateFigures(const NonlinearModel& model, const CDataSet& data,
                                                   const std::vector<double>& values, double level,
                                                   const NonlinearPointEstimate& estimate, const NonlinearFit* fit)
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
    f.predictionNeedsWeight = estimate.predictionNeedsWeight;
    if (fit) f.weights = NonlinearWeightsFigures(*fit, data.m_names);
    return f;
}

std::string FormatNonlinearPointEstimate(const NonlinearModel& model, const CDataSet& data,
                                         const std::vector<double>& values, double level,
                                         const NonlinearPointEstimate& estimate, const NonlinearFit* fit)
{
    return FormatPointEstimateText(NonlinearPointEstimateFigures(model, data, values, level, estimate, fit));
}
