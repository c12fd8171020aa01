// The nonlinear least-squares fit of a parsed model to a data set, on the
// scale of its left side: GSL's trust-region solver with exact derivatives,
// a Gauss-Newton polish, and the statistics of the fit at the solution.
// The fit shows nothing: a failure comes back in the result as a message
// number and text for the caller to show.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "nonlinear/ModelParser.h"
#include "numeric/Matrix.h"

struct NonlinearOptions {
    unsigned maxIterations = 1000;      // per solver run
    double tolerance = 1e-15;           // relative step, gradient and reduction
    const std::atomic<bool>* cancel = nullptr;  // set from another thread to stop the fit
};

struct NonlinearFit {
    bool ok = false;
    ModelError error;                   // why the fit failed, when !ok

    unsigned n = 0;
    unsigned p = 0;
    std::vector<std::string> names;     // parameters, in model order
    std::vector<double> estimates;
    std::vector<double> stdErrors;
    std::vector<double> tRatios;
    std::vector<double> probabilities;  // two-sided, n - p degrees of freedom
    std::vector<double> covariance;     // p x p, row-major: s^2 (J'J)^-1

    double rss = 0;
    double mse = 0;                     // rss / (n - p)
    double s = 0;
    double sst = 0;                     // about the mean of the left side
    double rSquare = 0;
    double adjRSquare = 0;
    double aicc = 0;
    bool aiccDefined = false;           // n > p + 2
    unsigned iterations = 0;
    bool converged = false;
    int stopReason = 0;                 // string-table number

    // Per observation, on the scale of the left side.
    std::vector<double> response;
    std::vector<double> predicted;
    std::vector<double> residuals;
    std::vector<double> leverage;
    std::vector<double> stdResiduals;
    std::vector<double> gradients;      // n x p, row-major: the model's gradient in the parameters
};

// Fits `model` to the first `rows` rows of `data` (observations by data-set
// columns) from `start` (one value per model parameter).
NonlinearFit FitNonlinearModel(const NonlinearModel& model, const Matrix& data, int64_t rows,
                               const std::vector<double>& start,
                               const NonlinearOptions& options = {});

// The same from the model's text, parsed against the column `names`; a
// model that does not parse comes back as the failure. `parsed` (when
// given) receives the model, for the reports and intervals.
NonlinearFit FitNonlinearText(const std::string& text, const std::vector<std::string>& names,
                              const Matrix& data, int64_t rows, const std::vector<double>& start,
                              const NonlinearOptions& options = {}, NonlinearModel* parsed = nullptr);
// The same for two columns of equal length, named in the model `xName` and
// `yName`.
NonlinearFit FitNonlinearColumns(const std::string& text, const std::string& xName,
                                 const std::vector<double>& x, const std::string& yName,
                                 const std::vector<double>& y, const std::vector<double>& start,
                                 const NonlinearOptions& options = {}, NonlinearModel* parsed = nullptr);

// The prediction of a fit at one point, on the scale of the left side.
struct NonlinearInterval {
    double predicted = 0;
    double stdDev = 0;                  // sqrt(g'Cg)
    double confidenceLower = 0;
    double confidenceUpper = 0;
    double predictionLower = 0;
    double predictionUpper = 0;
};

// The fit's prediction with its confidence and prediction intervals at
// `level` percent: yhat -/+ t sqrt(g'Cg) and yhat -/+ t sqrt(g'Cg + s^2).
// `row` holds the point's values indexed by data-set column. Returns false
// with `error` when the model cannot be evaluated there.
bool NonlinearIntervalAt(const NonlinearModel& model, const NonlinearFit& fit, const double* row,
                         double level, NonlinearInterval& interval, ModelError& error);
// The same at observation `i` of the fit, from the gradients kept in it.
NonlinearInterval NonlinearIntervalOf(const NonlinearFit& fit, unsigned i, double level);

// The left side's value for a response y, or false with the message number.
bool TransformResponse(ResponseScale scale, double y, double& value, int& errorId);
// The inverse of the left side's transform: back to the scale of the data.
bool BackTransformResponse(ResponseScale scale, double value, double& y);
