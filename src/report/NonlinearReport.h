// The reports of a nonlinear fit: NONLINEAR REGRESSION (the fitted
// equation, the summary figures and the parameter table) as house text and
// as JSON from one figures record, and the residual, interval and point
// estimate listings in the formats of the linear fit's.
#pragma once

#include <string>
#include <vector>

#include "nonlinear/NonlinearEstimate.h"
#include "nonlinear/NonlinearFit.h"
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
    double stdError = 0;
    double t = 0;
    double p = 0;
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
    double correlation = 0;         // sqrt |R^2|
    double adjRSquare = 0;
    double s = 0;
    double rss = 0;
    double aicc = 0;
    bool aiccDefined = false;
    std::vector<NonlinearParameterFigures> parameters;
    std::vector<double> covariance; // p x p, row-major
    WeightsFigures weights;         // none for an unweighted fit
};

// What held where the solver stopped, in words: "converged: relative step
// below 1e-15"; empty for a fit that did not converge.
std::string NonlinearStopText(const NonlinearSummary& summary);

// `names` (the data set's) name the columns of a weighted fit's weights.
NonlinearRegressionFigures MakeNonlinearRegressionFigures(const NonlinearModel& model,
                                                          const NonlinearFit& fit,
                                                          const std::vector<std::string>& names = {});

// The house text of the report, CR LF line ends.
void WriteNonlinearRegressionReport(std::string& out, const NonlinearRegressionFigures& figures);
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
    bool influence = false;
};
std::string FormatNonlinearReports(const NonlinearModel& model, const NonlinearFit& fit,
                                   const CDataSet& data, const NonlinearReportChoice& choice,
                                   double level);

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
std::string FormatNonlinearPointEstimate(const NonlinearModel& model, const CDataSet& data,
                                         const std::vector<double>& values, double level,
                                         const NonlinearPointEstimate& estimate, const NonlinearFit* fit = nullptr);
