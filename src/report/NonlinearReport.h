// The reports of a nonlinear fit: NONLINEAR REGRESSION (the fitted
// equation, the summary figures and the parameter table) as house text and
// as JSON from one figures record, and the residual, interval and point
// estimate listings in the formats of the linear fit's.
#pragma once

#include <string>
#include <vector>

#include "nonlinear/NonlinearEstimate.h"
#include "nonlinear/NonlinearFit.h"
#include "nonlinear/ProfileIntervals.h"
#include "report/AnalysisReports.h"
#include "report/CsvReport.h"
#include "report/InfluenceReport.h"
#include "report/JsonFormat.h"
#include "report/PointEstimateReport.h"
#include "report/WeightsReport.h"

class CDataSet;

struct NonlinearParameterFigures {
    std::string name;
    double estimate = 0;
    double stdError = 0;            // NaN for a held parameter
    double t = 0;
    double p = 0;
    ParameterRole role = ParameterRole::Estimated;
    double lower = 0;               // estimate -/+ t SE at the level (Wald)
    double upper = 0;
    ProfileInterval profile;        // computed when profile intervals were asked for
};

// What the NONLINEAR REGRESSION report shows, at full precision.
struct NonlinearRegressionFigures {
    std::string model;              // as written
    std::string fittedEquation;     // the model with the estimates in place
    std::string response;           // the left side: the scale of the fit
    unsigned n = 0;
    unsigned p = 0;
    unsigned df = 0;
    unsigned iterations = 0;
    bool converged = false;
    std::string stopReason;
    double rSquare = 0;
    // R = corr(y, yhat) on the scale of the fit; not defined where R^2 is
    // below 0 (the fit is worse than the mean) or the fitted values do not
    // vary.
    double correlation = 0;
    bool correlationDefined = false;
    double adjRSquare = 0;
    double s = 0;
    double rss = 0;
    double aicc = 0;
    bool aiccDefined = false;
    double level = 95;              // of the intervals, percent
    bool profiled = false;          // the parameters carry profile intervals
    std::vector<NonlinearParameterFigures> parameters;
    std::vector<double> covariance; // p x p, row-major
    std::vector<double> correlations; // p x p, row-major; NaN in a held parameter's row and column
    NonlinearSummary summary;
    WeightsFigures weights;         // none for an unweighted fit
};

// What held where the solver stopped, in words: "converged: relative step
// below 1e-15"; empty for a fit that did not converge.
std::string NonlinearStopText(const NonlinearSummary& summary);

// The line a long fit shows on its way: "Fitting: 12 iterations, residual
// SS 3.5, 2 s".
std::string NonlinearProgressText(const NonlinearProgress& progress, double seconds);

// The figures of `fit`, its Wald intervals at `level` percent and, when
// given, its profile intervals (one per parameter); `names` (the data
// set's) name the columns of a weighted fit's weights.
NonlinearRegressionFigures MakeNonlinearRegressionFigures(const NonlinearModel& model, const NonlinearFit& fit,
                                                          double level = 95,
                                                          const std::vector<ProfileInterval>* profile = nullptr,
                                                          const std::vector<std::string>& names = {});
// What a held parameter shows in place of its standard error: "fixed" or
// "at its bound"; empty for an estimated one.
std::string ParameterRoleText(ParameterRole role);

// The house text of the report, CR LF line ends; with profile intervals,
// their table after the parameters'.
void WriteNonlinearRegressionReport(std::string& out, const NonlinearRegressionFigures& figures);
// CORRELATION OF ESTIMATES: the lower triangle of the estimated parameters'
// correlations, six columns to a block.
void WriteNonlinearCorrelationReport(std::string& out, const NonlinearRegressionFigures& figures);
// The report as one JSON object (UTF-8, numbers that read back to the same
// double; a value that is not finite is null with a sibling "KEY_reason").
JsonValue NonlinearRegressionJson(const NonlinearRegressionFigures& figures);
std::string FormatNonlinearRegressionJson(const NonlinearRegressionFigures& figures);
// The parameters in the columns of the linear fits' coefficients table.
CsvTable NonlinearCoefficientsCsv(const NonlinearRegressionFigures& figures);

// The reports Record writes for a nonlinear fit, in this order.
struct NonlinearReportChoice {
    bool equation = true;
    bool residuals = false;
    bool intervals = false;
    bool correlation = false;
    bool influence = false;
};
std::string FormatNonlinearReports(const NonlinearModel& model, const NonlinearFit& fit,
                                   const CDataSet& data, const NonlinearReportChoice& choice,
                                   double level, const std::vector<ProfileInterval>* profile = nullptr);

// The listings of every observation, on the scale of the left side, in the
// figures of the linear fits' listings (their JSON and CSV too). The
// residual listing shows message 34 when some leverage is 1 or more.
ResidualFigures MakeNonlinearResidualFigures(const NonlinearModel& model, const NonlinearFit& fit,
                                             const CDataSet& data);
IntervalFigures MakeNonlinearIntervalFigures(double level, const NonlinearModel& model, const NonlinearFit& fit,
                                             const CDataSet& data);
void WriteNonlinearResidualReport(std::string& out, const NonlinearModel& model,
                                  const NonlinearFit& fit, const CDataSet& data);
void WriteNonlinearIntervalReport(std::string& out, double level, const NonlinearModel& model,
                                  const NonlinearFit& fit, const CDataSet& data);

// The INFLUENCE DIAGNOSTICS of a nonlinear fit, from its Jacobian at the
// solution, a row of DFBETAS per parameter estimated.
InfluenceReportFigures MakeNonlinearInfluenceFigures(const NonlinearModel& model, const NonlinearFit& fit,
                                                     const CDataSet& data);

// One row as the linear fits' point_estimate table: each column's value, the
// prediction and its intervals.
CsvTable NonlinearPointEstimateCsv(const NonlinearModel& model, const CDataSet& data,
                                   const std::vector<double>& values, const NonlinearPointEstimate& estimate);
// The figures of the POINT ESTIMATE report for it; `fit`, when given, for
// the weights of a weighted fit.
PointEstimateFigures NonlinearPointEstimateFigures(const NonlinearModel& model, const CDataSet& data,
                                                   const std::vector<double>& values, double level,
                                                   const NonlinearPointEstimate& estimate,
                                                   const NonlinearFit* fit = nullptr);
// The POINT ESTIMATE report, with the standard error of the prediction on
// the scale of the fit after its intervals; `fit`, when given, for the
// weights of a weighted fit.
std::string FormatNonlinearPointEstimate(const NonlinearModel& model, const CDataSet& data,
                                         const std::vector<double>& values, double level,
                                         const NonlinearPointEstimate& estimate, const NonlinearFit* fit = nullptr);
// The same as JSON: the linear fits' point_estimate object with se_fit (and
// the scale it is on).
JsonValue NonlinearPointEstimateJson(const NonlinearModel& model, const CDataSet& data,
                                     const std::vector<double>& values, double level,
                                     const NonlinearPointEstimate& estimate);
