// The nonlinear least-squares fit of a parsed model to a data set, on the
// scale of its left side: GSL's trust-region solver with exact derivatives,
// a Gauss-Newton polish, and the statistics of the fit at the solution.
// The fit shows nothing: a failure comes back in the result as a message
// number and text for the caller to show.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "nonlinear/ModelParser.h"
#include "nonlinear/ParameterMap.h"
#include "numeric/Matrix.h"
#include "stats/Weights.h"

// How far a fit has come, told after every iteration of the solver.
struct NonlinearProgress {
    unsigned iterations = 0;            // of every run so far
    double rss = 0;                     // at the current point of the run
};

struct NonlinearOptions {
    unsigned maxIterations = 1000;      // per solver run
    double tolerance = 1e-15;           // relative step and gradient
    const std::atomic<bool>* cancel = nullptr;  // set from another thread to stop the fit
    ParameterLimits limits;             // bounds and fixed parameters
    // Called on the fitting thread after every iteration (may be empty).
    std::function<void(const NonlinearProgress&)> progress;
    // The weight of each row (finite, not negative: ResolveWeights); a
    // weight of 0 leaves its row out of every sum and degree of freedom.
    // Empty: every row once. The fit minimizes sum w r^2, every phase on
    // the same weighted residuals and Jacobian.
    std::vector<double> weights;
    // Sigma in absolute units: the covariance is (J'WJ)^-1, not rescaled by
    // s^2, and the probabilities and intervals are normal.
    bool absoluteSigma = false;
    // Where the weights came from, for the reports (the fit keeps it).
    Weighting weightSpec;
    // Errors in x by effective variance (EffectiveVariance.h): sigma of Y
    // and sigma of x of every row, x the data column `xColumn`; the fit then
    // weighs the rows itself, and `weights` is not read. `sigmaXColumn`
    // names the column of sigma of x for the reports.
    std::vector<double> sigmaY, sigmaX;
    int xColumn = -1;
    int sigmaXColumn = -1;
};

// How the solver ended, as a solver library reports it; report/ puts it in
// words.
enum class NonlinearStatus : uint8_t {
    NotRun,             // the fit failed before the solver started
    Converged,          // `test` says which test held
    IterationLimit,     // every run reached maxIterations
    Cancelled,
    Refused,            // the solver ended, but not at a solution (see the error)
};

// The convergence test that held at the point kept.
enum class ConvergenceTest : uint8_t {
    None,
    RelativeStep,       // the last step changed no variable x_k by more than tol (|x_k| + tol)
    RelativeGradient,   // max_k |J_k'r| / (|J_k| |r|) <= tol: r is orthogonal to every column
    NoReduction,        // no step, trust-region or Gauss-Newton, lowers the sum of squares
};

struct NonlinearSummary {
    NonlinearStatus status = NonlinearStatus::NotRun;
    ConvergenceTest test = ConvergenceTest::None;
    double tolerance = 0;
    double initialRss = 0;              // at the start values
    double finalRss = 0;                // at the point kept
    double gradientNorm = 0;            // max_k |J_k'r| / (|J_k| |r|) at the point kept
    unsigned trustRegionIterations = 0; // of the run kept
    unsigned polishSteps = 0;           // Gauss-Newton steps kept after it
    unsigned newtonSteps = 0;           // Newton steps kept after those
    unsigned runs = 0;                  // trust-region runs made
    unsigned keptRun = 0;               // which of them was kept, from 1
    bool accelerated = false;           // the kept run used geodesic acceleration
    bool levenbergScaling = false;      // ... Levenberg's scaling rather than More's
};

// What became of each parameter.
enum class ParameterRole : uint8_t {
    Estimated,
    Fixed,              // held at its start value
    AtLower,            // ended on its lower bound, then held there
    AtUpper,
};

struct NonlinearFit {
    bool ok = false;
    ModelError error;                   // why the fit failed, when !ok
    NonlinearSummary summary;

    unsigned n = 0;
    unsigned p = 0;                     // parameters of the model
    unsigned df = 0;                    // observations - parameters not fixed
    std::vector<std::string> names;     // parameters, in model order
    std::vector<ParameterRole> roles;
    std::vector<double> lower, upper;   // the bounds asked for (-inf, inf when none)
    std::vector<double> estimates;
    std::vector<double> stdErrors;      // NaN for a held parameter
    std::vector<double> tRatios;
    std::vector<double> probabilities;  // two-sided, df degrees of freedom
    std::vector<double> covariance;     // p x p, row-major: s^2 (J'J)^-1; 0 in held rows

    double rss = 0;
    double mse = 0;                     // rss / df
    double s = 0;
    double sst = 0;                     // about the mean of the left side
    double rSquare = 0;
    double adjRSquare = 0;
    double aicc = 0;
    bool aiccDefined = false;           // n > k + 1, k = estimated parameters + 1
    unsigned iterations = 0;            // of every phase of the run kept
    bool converged = false;

    // A weighted fit: the weight of every row (empty when unweighted), how
    // many are 0, the covariance rule, and P(chi-square(df) >= rss).
    std::vector<double> weights;
    unsigned rowsLeftOut = 0;
    bool absoluteSigma = false;
    double chiSquareP = 0;
    Weighting weightSpec;              // where the weights came from
    // Errors in x by effective variance: the columns of x and of its sigma,
    // the refits after the first, and whether the estimates settled.
    int xColumn = -1;
    int sigmaXColumn = -1;
    unsigned effectiveRounds = 0;
    bool effectiveSettled = false;

    // Per observation, on the scale of the left side.
    std::vector<double> response;
    std::vector<double> predicted;
    std::vector<double> residuals;
    std::vector<double> leverage;       // of the weighted design: w g'(J'WJ)^-1 g
    std::vector<double> stdResiduals;   // sqrt(w) e / (s sqrt(1 - h))
    std::vector<double> gradients;      // n x p, row-major: the model's gradient in the parameters

    bool Held(unsigned j) const { return roles[j] != ParameterRole::Estimated; }
    bool IsWeighted() const { return !weights.empty(); }
    // The weight of row i: 1 when unweighted.
    double Weight(size_t i) const { return weights.empty() ? 1.0 : weights[i]; }
    // The observations the fit counts: the rows of weight above 0.
    unsigned Observations() const { return n - rowsLeftOut; }
    // Parameters the data chose: not fixed, on a bound or not.
    unsigned FreeParameters() const { return Observations() - df; }
};

// Fits `model` to the first `rows` rows of `data` (observations by data-set
// columns) from `start` (one value per model parameter).
NonlinearFit FitNonlinearModel(const NonlinearModel& model, const Matrix& data, size_t rows,
                               const std::vector<double>& start,
                               const NonlinearOptions& options = {});

// The same from the model's text, parsed against the column `names`; a
// model that does not parse comes back as the failure. `parsed` (when
// given) receives the model, for the reports and intervals.
NonlinearFit FitNonlinearText(const std::string& text, const std::vector<std::string>& names,
                              const Matrix& data, size_t rows, const std::vector<double>& start,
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
    // A weighted fit predicts a new observation only with its weight.
    bool hasPrediction = true;
};

// The fit's prediction with its confidence and prediction intervals at
// `level` percent: yhat -/+ t sqrt(g'Cg) and yhat -/+ t sqrt(g'Cg + s^2),
// t on the fit's degrees of freedom. A weighted fit gives no prediction
// interval here (hasPrediction false): see the overload with the weight.
// `row` holds the point's values indexed by data-set column. Returns false
// with `error` when the model cannot be evaluated there.
bool NonlinearIntervalAt(const NonlinearModel& model, const NonlinearFit& fit, const double* row,
                         double level, NonlinearInterval& interval, ModelError& error);
// The same for a weighted fit, the new point of weight `weight` (1/sigma^2
// on the scale of the left side): yhat -/+ q sqrt(g'Cg + c/w), c = s^2 (or 1
// when sigma is absolute, q then normal). Without it (weight 0) there is no
// prediction interval.
bool NonlinearIntervalAt(const NonlinearModel& model, const NonlinearFit& fit, const double* row,
                         double level, double weight, NonlinearInterval& interval, ModelError& error);
// The same at observation `i` of the fit, from the gradients kept in it (a
// weighted fit's prediction interval with the row's own weight).
NonlinearInterval NonlinearIntervalOf(const NonlinearFit& fit, unsigned i, double level);
