#include "nonlinear/NonlinearFit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit_nlinear.h>

#include "nonlinear/ModelEvaluator.h"
#include "numeric/Probability.h"
#include "platform/Strings.h"

namespace {

constexpr double kEps = DBL_EPSILON;
// A residual the model cannot produce: large enough that the solver rejects
// the trial step, small enough that its norms stay finite.
constexpr double kRejectedResidual = 1e100;
// Gauss-Newton steps after the trust-region runs.
constexpr unsigned kPolishSteps = 20;
// The largest step, relative to a parameter's size and standard error, that
// a solution may still have before it.
constexpr double kRemainingStepTolerance = 1e-6;

// GSL's default handler aborts the program; its errors come back as codes.
void QuietGsl()
{
    static const bool done = [] {
        gsl_set_error_handler_off();
        return true;
    }();
    (void)done;
}

struct GslVector {
    explicit GslVector(size_t n) : v(gsl_vector_alloc(n)) {}
    ~GslVector() { gsl_vector_free(v); }
    GslVector(const GslVector&) = delete;
    GslVector& operator=(const GslVector&) = delete;
    gsl_vector* v;
};

struct GslMatrix {
    GslMatrix(size_t n, size_t p) : m(gsl_matrix_alloc(n, p)) {}
    ~GslMatrix() { gsl_matrix_free(m); }
    GslMatrix(const GslMatrix&) = delete;
    GslMatrix& operator=(const GslMatrix&) = delete;
    gsl_matrix* m;
};

// The fit works in parameters divided by their start values (u = b / scale),
// so that every parameter the solver sees is of order one.
class CFitProblem {
public:
    CFitProblem(const NonlinearModel& model, const Matrix& data, int64_t rows,
                std::vector<double> response, std::vector<double> scale)
        : m_evaluator(model), m_data(data), m_rows(rows), m_response(std::move(response)),
          m_scale(std::move(scale)), m_b(m_scale.size()), m_direction(m_scale.size(), 0.0)
    {
    }

    size_t N() const { return m_rows; }
    size_t P() const { return m_scale.size(); }
    const double* Row(size_t i) const { return m_data.Data() + i * m_data.Cols(); }
    double Scale(size_t j) const { return m_scale[j]; }
    double Response(size_t i) const { return m_response[i]; }

    // r_i = f(x_i; b) - y_i at scaled u, the sum of squares in extended
    // precision. Returns 0, or the message of the first value the model
    // cannot take, with its observation. The model is evaluated along the
    // sum of the parameter directions, so that a point where a derivative
    // is infinite (sqrt at 0) is refused like one without a value: the
    // solver must not settle where the Jacobian does not exist.
    int Residuals(const double* u, double* r, long double& rss, unsigned& badRow)
    {
        SetParameters(u);
        rss = 0;
        for (size_t i = 0; i < N(); ++i) {
            int errorId = 0;
            const long double f = m_evaluator.Evaluate(Row(i), m_b.data(), m_scale.data(), errorId).v;
            if (errorId) {
                badRow = unsigned(i);
                return errorId;
            }
            const long double e = f - m_response[i];
            r[i] = double(e);
            rss += e * e;
        }
        return 0;
    }

    // Row i of the Jacobian of r in u: column j is d f / d b_j times scale_j.
    int JacobianRow(size_t i, double* row)
    {
        for (size_t j = 0; j < P(); ++j) {
            m_direction[j] = m_scale[j];
            int errorId = 0;
            const Jet jet = m_evaluator.Evaluate(Row(i), m_b.data(), m_direction.data(), errorId);
            m_direction[j] = 0;
            if (errorId)
                return errorId;
            row[j] = double(jet.d);
        }
        return 0;
    }

    int Jacobian(const double* u, gsl_matrix* J)
    {
        SetParameters(u);
        for (size_t i = 0; i < N(); ++i)
            if (int errorId = JacobianRow(i, gsl_matrix_ptr(J, i, 0)))
                return errorId;
        return 0;
    }

    // The second directional derivative of r along v (in u).
    void SecondDerivative(const double* u, const double* v, double* fvv)
    {
        SetParameters(u);
        for (size_t j = 0; j < P(); ++j)
            m_direction[j] = v[j] * m_scale[j];
        for (size_t i = 0; i < N(); ++i) {
            int errorId = 0;
            const Jet jet = m_evaluator.Evaluate(Row(i), m_b.data(), m_direction.data(), errorId);
            fvv[i] = errorId ? 0.0 : double(2 * jet.dd);
        }
        std::fill(m_direction.begin(), m_direction.end(), 0.0);
    }

    void SetParameters(const double* u)
    {
        for (size_t j = 0; j < P(); ++j)
            m_b[j] = u[j] * m_scale[j];
    }

private:
    CModelEvaluator m_evaluator;
    const Matrix& m_data;
    int64_t m_rows;
    std::vector<double> m_response;
    std::vector<double> m_scale;
    std::vector<double> m_b;
    std::vector<double> m_direction;
};

int GslResiduals(const gsl_vector* x, void* params, gsl_vector* f)
{
    auto& problem = *static_cast<CFitProblem*>(params);
    long double rss = 0;
    unsigned badRow = 0;
    if (problem.Residuals(x->data, f->data, rss, badRow) || !std::isfinite(double(rss)))
        gsl_vector_set_all(f, kRejectedResidual);
    return GSL_SUCCESS;
}

int GslJacobian(const gsl_vector* x, void* params, gsl_matrix* J)
{
    auto& problem = *static_cast<CFitProblem*>(params);
    if (problem.Jacobian(x->data, J))
        gsl_matrix_set_zero(J);
    return GSL_SUCCESS;
}

int GslSecondDerivative(const gsl_vector* x, const gsl_vector* v, void* params, gsl_vector* fvv)
{
    static_cast<CFitProblem*>(params)->SecondDerivative(x->data, v->data, fvv->data);
    return GSL_SUCCESS;
}

struct SolverRun {
    std::vector<double> u;
    long double rss = std::numeric_limits<long double>::infinity();
    unsigned iterations = 0;
    int stopReason = 0;
    bool capReached = false;
    bool cancelled = false;
    // The last Gauss-Newton step of the polish, in u: what would still
    // change the parameters; empty when none was computed.
    std::vector<double> remainingStep;
};

SolverRun RunSolver(CFitProblem& problem, const gsl_multifit_nlinear_trs* trs,
                    const gsl_multifit_nlinear_scale* scaling, const std::vector<double>& u0, const NonlinearOptions& options)
{
    SolverRun run;
    run.u = u0;
    gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
    parameters.trs = trs;
    parameters.scale = scaling;
    parameters.solver = gsl_multifit_nlinear_solver_qr;
    const size_t n = problem.N();
    const size_t p = problem.P();
    std::unique_ptr<gsl_multifit_nlinear_workspace, decltype(&gsl_multifit_nlinear_free)> w(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, n, p),
        gsl_multifit_nlinear_free);
    if (!w)
        return run;
    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = GslResiduals;
    fdf.df = GslJacobian;
    fdf.fvv = GslSecondDerivative;
    fdf.n = n;
    fdf.p = p;
    fdf.params = &problem;
    gsl_vector_const_view x0 = gsl_vector_const_view_array(u0.data(), p);
    if (gsl_multifit_nlinear_init(&x0.vector, &fdf, w.get()) != GSL_SUCCESS)
        return run;

    run.capReached = true;
    for (unsigned iteration = 0; iteration < options.maxIterations; ++iteration) {
        if (options.cancel && options.cancel->load()) {
            run.cancelled = true;
            run.capReached = false;
            break;
        }
        const int status = gsl_multifit_nlinear_iterate(w.get());
        if (status == GSL_ENOPROG) {
            run.stopReason = IDS_NLS_STOP_NO_REDUCTION;
            run.capReached = false;
            break;
        }
        run.iterations = unsigned(gsl_multifit_nlinear_niter(w.get()));
        if (status != GSL_SUCCESS) {
            run.stopReason = IDS_NLS_STOP_NO_REDUCTION;
            run.capReached = false;
            break;
        }
        int info = 0;
        if (gsl_multifit_nlinear_test(options.tolerance, options.tolerance, options.tolerance,
                                      &info, w.get()) == GSL_SUCCESS) {
            run.stopReason = info == 1 ? IDS_NLS_STOP_STEP : IDS_NLS_STOP_GRADIENT;
            run.capReached = false;
            break;
        }
    }
    run.iterations = unsigned(gsl_multifit_nlinear_niter(w.get()));
    const gsl_vector* x = gsl_multifit_nlinear_position(w.get());
    run.u.assign(x->data, x->data + p);
    std::vector<double> r(n);
    unsigned badRow = 0;
    if (problem.Residuals(run.u.data(), r.data(), run.rss, badRow))
        run.rss = std::numeric_limits<long double>::infinity();
    return run;
}

// How much the sum of squares can move by rounding alone: each residual
// carries an error of about eps times the larger of observation and model.
long double RssRounding(CFitProblem& problem, const std::vector<double>& r)
{
    long double bound = 0;
    for (size_t i = 0; i < problem.N(); ++i) {
        const long double y = std::fabs(problem.Response(i));
        const long double f = std::fabs(r[i] + problem.Response(i));
        bound += 2 * std::fabs((long double)r[i]) * kEps * std::max(y, f);
    }
    return bound;
}

// Gauss-Newton steps with the exact Jacobian and a column-pivoted QR. The
// trust-region solver stops where it cannot strictly lower the sum of
// squares; these steps take the last digits, and a step is kept unless the
// sum rises by more than its rounding error. Returns the steps kept.
unsigned Polish(CFitProblem& problem, SolverRun& run)
{
    const size_t n = problem.N();
    const size_t p = problem.P();
    GslMatrix J(n, p);
    GslVector tau(std::min(n, p)), r(n), delta(p), residual(n), norm(p);
    std::unique_ptr<gsl_permutation, decltype(&gsl_permutation_free)> perm(
        gsl_permutation_alloc(p), gsl_permutation_free);
    std::vector<double> rv(n), trial(p), rTrial(n);
    unsigned kept = 0;
    unsigned badRow = 0;
    long double rss = 0;
    if (problem.Residuals(run.u.data(), rv.data(), rss, badRow))
        return 0;
    for (unsigned step = 0; step < kPolishSteps; ++step) {
        if (problem.Jacobian(run.u.data(), J.m))
            break;
        int signum = 0;
        if (gsl_linalg_QRPT_decomp(J.m, tau.v, perm.get(), &signum, norm.v) != GSL_SUCCESS)
            break;
        const size_t rank = gsl_linalg_QRPT_rank(J.m, -1.0);
        if (rank == 0)
            break;
        for (size_t i = 0; i < n; ++i)
            gsl_vector_set(r.v, i, -rv[i]);
        if (gsl_linalg_QRPT_lssolve2(J.m, tau.v, perm.get(), r.v, rank, delta.v, residual.v) !=
            GSL_SUCCESS)
            break;
        bool small = true;
        run.remainingStep.assign(delta.v->data, delta.v->data + p);
        for (size_t j = 0; j < p; ++j) {
            const double d = gsl_vector_get(delta.v, j);
            trial[j] = run.u[j] + d;
            if (!std::isfinite(trial[j]))
                return kept;
            if (std::fabs(d) > 4 * kEps * std::fabs(run.u[j]))
                small = false;
        }
        long double rssTrial = 0;
        if (problem.Residuals(trial.data(), rTrial.data(), rssTrial, badRow) ||
            !std::isfinite(double(rssTrial)))
            break;
        if (rssTrial > rss + RssRounding(problem, rv))
            break;
        run.u = trial;
        rv = rTrial;
        rss = rssTrial;
        ++kept;
        if (small) {
            run.remainingStep.assign(p, 0.0);
            break;
        }
    }
    run.rss = rss;
    return kept;
}

ModelError Message(int id, const std::string& text) { return {id, text}; }

std::string EvaluationMessage(int id, int what, unsigned row, const std::string& lhs = {})
{
    if (id == IDS_NLS_RESPONSE_NOT_FINITE)
        return FormatString(LoadString(id).c_str(), lhs.c_str(), LoadString(what).c_str(), row + 1);
    return FormatString(LoadString(id).c_str(), LoadString(what).c_str(), row + 1);
}

// Covariance and leverage from an SVD of the Jacobian with its columns scaled
// to unit length, so that the rank test does not depend on the units of the
// parameters. Fails, naming the parameters involved, when J is rank-deficient.
bool Covariance(const NonlinearModel& model, NonlinearFit& fit, ModelError& error)
{
    const size_t n = fit.n;
    const size_t p = fit.p;
    GslMatrix A(n, p), V(p, p);
    GslVector sigma(p), work(p);
    std::vector<double> d(p, 0.0);
    for (size_t j = 0; j < p; ++j) {
        long double sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += (long double)fit.gradients[i * p + j] * fit.gradients[i * p + j];
        d[j] = double(std::sqrt(sum));
        if (!(d[j] > 0) || !std::isfinite(d[j]))
            d[j] = 1;
        for (size_t i = 0; i < n; ++i)
            gsl_matrix_set(A.m, i, j, fit.gradients[i * p + j] / d[j]);
    }
    if (gsl_linalg_SV_decomp_jacobi(A.m, V.m, sigma.v) != GSL_SUCCESS)
        return false;
    const double sigmaMax = gsl_vector_get(sigma.v, 0);
    const double tolerance = double(std::max(n, p)) * kEps * sigmaMax;
    std::vector<double> weight(p, 0.0);
    bool deficient = !(sigmaMax > 0);
    for (size_t k = 0; k < p; ++k) {
        if (gsl_vector_get(sigma.v, k) > tolerance && std::isfinite(gsl_vector_get(sigma.v, k)))
            continue;
        deficient = true;
        for (size_t j = 0; j < p; ++j)
            weight[j] += gsl_matrix_get(V.m, j, k) * gsl_matrix_get(V.m, j, k);
    }
    if (deficient) {
        std::string names;
        for (size_t j = 0; j < p; ++j) {
            if (weight[j] < 0.01 && sigmaMax > 0)
                continue;
            if (!names.empty())
                names += ", ";
            names += model.parameters[j];
        }
        error = Message(IDS_NLS_SINGULAR, FormatString(LoadString(IDS_NLS_SINGULAR).c_str(),
                                                       names.c_str()));
        return false;
    }
    // (J'J)^-1 = D^-1 V S^-2 V' D^-1; C = s^2 times that.
    fit.covariance.assign(p * p, 0.0);
    for (size_t a = 0; a < p; ++a)
        for (size_t b = 0; b < p; ++b) {
            long double sum = 0;
            for (size_t k = 0; k < p; ++k) {
                const long double sk = gsl_vector_get(sigma.v, k);
                sum += (long double)gsl_matrix_get(V.m, a, k) * gsl_matrix_get(V.m, b, k) / (sk * sk);
            }
            fit.covariance[a * p + b] = double(fit.mse * sum / ((long double)d[a] * d[b]));
        }
    // h_i is the squared length of row i of U.
    fit.leverage.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        long double h = 0;
        for (size_t k = 0; k < p; ++k)
            h += (long double)gsl_matrix_get(A.m, i, k) * gsl_matrix_get(A.m, i, k);
        fit.leverage[i] = double(h);
    }
    return true;
}

void Statistics(NonlinearFit& fit)
{
    const unsigned n = fit.n;
    const unsigned p = fit.p;
    const double df = double(n - p);
    fit.stdErrors.resize(p);
    fit.tRatios.resize(p);
    fit.probabilities.resize(p);
    for (unsigned j = 0; j < p; ++j) {
        fit.stdErrors[j] = std::sqrt(std::fabs(fit.covariance[j * p + j]));
        fit.tRatios[j] = fit.estimates[j] / fit.stdErrors[j];
        fit.probabilities[j] = std::isnan(fit.tRatios[j]) ? 1.0 : TProbability(fit.tRatios[j], df);
    }
    fit.rSquare = 1 - fit.rss / fit.sst;
    fit.adjRSquare = 1 - (1 - fit.rSquare) * double(n - 1) / df;
    const double k = p + 1;
    fit.aiccDefined = n > p + 2;
    fit.aicc = fit.aiccDefined
                   ? n * std::log(fit.rss / n) + 2 * k + 2 * k * (k + 1) / (n - k - 1)
                   : 0;
    // As for a linear fit: a leverage of 1 leaves no residual variance to
    // scale by, and then every standardized residual is e / s.
    const bool alternate = std::any_of(fit.leverage.begin(), fit.leverage.end(),
                                       [](double h) { return h >= 1; });
    fit.stdResiduals.resize(n);
    for (unsigned i = 0; i < n; ++i)
        fit.stdResiduals[i] = alternate ? fit.residuals[i] / fit.s
                                        : fit.residuals[i] / (fit.s * std::sqrt(1 - fit.leverage[i]));
}

long double QuadraticForm(const NonlinearFit& fit, const double* g)
{
    long double sum = 0;
    for (unsigned a = 0; a < fit.p; ++a)
        for (unsigned b = 0; b < fit.p; ++b)
            sum += (long double)g[a] * fit.covariance[a * fit.p + b] * g[b];
    return sum;
}

NonlinearInterval IntervalFrom(const NonlinearFit& fit, double predicted, long double variance,
                               double level)
{
    NonlinearInterval interval;
    interval.predicted = predicted;
    interval.stdDev = double(std::sqrt(std::fabs(variance)));
    const double t = TQuantile((100 - level) * 0.01, double(fit.n - fit.p));
    const double c = t * interval.stdDev;
    const double q = t * double(std::sqrt(std::fabs(variance + (long double)fit.mse)));
    interval.confidenceLower = predicted - c;
    interval.confidenceUpper = predicted + c;
    interval.predictionLower = predicted - q;
    interval.predictionUpper = predicted + q;
    return interval;
}

}  // namespace

bool TransformResponse(ResponseScale scale, double y, double& value, int& errorId)
{
    errorId = 0;
    switch (scale) {
    case ResponseScale::Plain:
        value = y;
        return true;
    case ResponseScale::Log:
        if (y <= 0) {
            errorId = y < 0 ? IDS_NLS_LOG_NEGATIVE : IDS_NLS_LOG_ZERO;
            return false;
        }
        value = std::log(y);
        return true;
    case ResponseScale::Sqrt:
        if (y < 0) {
            errorId = IDS_NLS_SQRT_NEGATIVE;
            return false;
        }
        value = std::sqrt(y);
        return true;
    case ResponseScale::Reciprocal:
        if (y == 0) {
            errorId = IDS_NLS_DIVIDE_BY_ZERO;
            return false;
        }
        value = 1 / y;
        return true;
    }
    return false;
}

bool BackTransformResponse(ResponseScale scale, double value, double& y)
{
    switch (scale) {
    case ResponseScale::Plain: y = value; break;
    case ResponseScale::Log: y = std::exp(value); break;
    case ResponseScale::Sqrt: y = value * value; break;
    case ResponseScale::Reciprocal:
        if (value == 0)
            return false;
        y = 1 / value;
        break;
    }
    return std::isfinite(y);
}

NonlinearFit FitNonlinearModel(const NonlinearModel& model, const Matrix& data, int64_t rows,
                               const std::vector<double>& start, const NonlinearOptions& options)
{
    QuietGsl();
    NonlinearFit fit;
    fit.n = rows;
    fit.p = unsigned(model.parameters.size());
    fit.names = model.parameters;
    const unsigned n = fit.n;
    const unsigned p = fit.p;
    // A model parsed against other names than this data's would read past
    // its rows.
    const bool columnsFit = std::all_of(model.columns.begin(), model.columns.end(),
                                        [&](unsigned c) { return c < data.Cols(); });
    if (p == 0 || rows > data.Rows() || model.program.empty() ||
        model.responseColumn >= data.Cols() || !columnsFit) {
        fit.error = Message(IDS_NLS_NO_PARAMETER, LoadString(IDS_NLS_NO_PARAMETER));
        return fit;
    }
    if (start.size() < p) {
        fit.error = Message(IDS_NLS_NO_START, FormatString(LoadString(IDS_NLS_NO_START).c_str(),
                                                           model.parameters[start.size()].c_str()));
        return fit;
    }
    if (p + 1 > n) {
        fit.error = Message(IDS_NLS_TOO_FEW_OBSERVATIONS,
                            FormatString(LoadString(IDS_NLS_TOO_FEW_OBSERVATIONS).c_str(), p, n,
                                         n > 0 ? n - 1 : 0));
        return fit;
    }

    // The left side, on its scale.
    std::vector<double> response(n);
    long double mean = 0;
    for (unsigned i = 0; i < n; ++i) {
        int errorId = 0;
        if (!TransformResponse(model.scale, data(i, model.responseColumn),
                               response[i], errorId)) {
            fit.error = Message(IDS_NLS_RESPONSE_NOT_FINITE,
                                EvaluationMessage(IDS_NLS_RESPONSE_NOT_FINITE, errorId, i,
                                                  model.lhsText));
            return fit;
        }
        mean += response[i];
    }
    mean /= n;
    long double sst = 0;
    for (unsigned i = 0; i < n; ++i)
        sst += (response[i] - mean) * (response[i] - mean);
    fit.sst = double(sst);

    std::vector<double> scale(p), u0(p);
    for (unsigned j = 0; j < p; ++j) {
        scale[j] = start[j] != 0 && std::isfinite(start[j]) ? std::fabs(start[j]) : 1.0;
        u0[j] = start[j] / scale[j];
    }
    CFitProblem problem(model, data, rows, response, scale);

    // The start must be a point where the model and its derivatives exist.
    {
        std::vector<double> r(n), row(p);
        long double rss = 0;
        unsigned badRow = 0;
        int errorId = problem.Residuals(u0.data(), r.data(), rss, badRow);
        for (unsigned i = 0; !errorId && i < n; ++i)
            if ((errorId = problem.JacobianRow(i, row.data())))
                badRow = i;
        if (errorId) {
            fit.error = Message(IDS_NLS_START_NOT_FINITE,
                                EvaluationMessage(IDS_NLS_START_NOT_FINITE, errorId, badRow));
            return fit;
        }
    }

    // Geodesic acceleration helps on curved valleys and hurts elsewhere, so
    // each scaling is run with and without it, each run polished, and the
    // lower sum of squares kept. A second scaling is tried when both runs of
    // the first stall at the iteration cap or cannot be evaluated.
    SolverRun best;
    for (const gsl_multifit_nlinear_scale* scaling :
         {gsl_multifit_nlinear_scale_more, gsl_multifit_nlinear_scale_levenberg}) {
        if (!best.u.empty() && !best.capReached && std::isfinite(double(best.rss)))
            break;
        for (const gsl_multifit_nlinear_trs* trs :
             {gsl_multifit_nlinear_trs_lmaccel, gsl_multifit_nlinear_trs_lm}) {
            SolverRun run = RunSolver(problem, trs, scaling, u0, options);
            if (run.cancelled) {
                fit.error = Message(IDS_NLS_CANCELLED, LoadString(IDS_NLS_CANCELLED));
                return fit;
            }
            if (std::isfinite(double(run.rss)))
                run.iterations += Polish(problem, run);
            if (best.u.empty() || (best.capReached && !run.capReached) ||
                (run.capReached == best.capReached && run.rss < best.rss))
                best = run;
        }
    }
    if (best.capReached || !std::isfinite(double(best.rss))) {
        fit.error = Message(IDS_NLS_NOT_CONVERGED,
                            FormatString(LoadString(IDS_NLS_NOT_CONVERGED).c_str(),
                                         options.maxIterations));
        return fit;
    }
    fit.converged = true;
    fit.iterations = best.iterations;
    fit.stopReason = best.stopReason;

    // The figures at the solution, in the units of the parameters.
    fit.estimates.resize(p);
    for (unsigned j = 0; j < p; ++j)
        fit.estimates[j] = best.u[j] * scale[j];
    std::vector<double> r(n);
    long double rss = 0;
    unsigned badRow = 0;
    problem.Residuals(best.u.data(), r.data(), rss, badRow);
    fit.rss = double(rss);
    fit.mse = double(rss / (n - p));
    fit.s = std::sqrt(fit.mse);
    fit.response = response;
    fit.predicted.resize(n);
    fit.residuals.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        fit.residuals[i] = -r[i] + 0.0;     // a zero residual prints as 0, not -0
        fit.predicted[i] = response[i] + r[i];
    }
    fit.gradients.assign(size_t(n) * p, 0.0);
    problem.SetParameters(best.u.data());
    for (unsigned i = 0; i < n; ++i) {
        if (const int errorId = problem.JacobianRow(i, &fit.gradients[size_t(i) * p])) {
            fit.error = Message(IDS_NLS_SOLUTION_NOT_FINITE,
                                EvaluationMessage(IDS_NLS_SOLUTION_NOT_FINITE, errorId, i));
            return fit;
        }
        for (unsigned j = 0; j < p; ++j)
            fit.gradients[size_t(i) * p + j] /= scale[j];
    }
    if (!Covariance(model, fit, fit.error)) {
        if (fit.error.id == 0)
            fit.error = Message(IDS_NLS_SINGULAR, FormatString(LoadString(IDS_NLS_SINGULAR).c_str(),
                                                               "of the model"));
        return fit;
    }
    // A stop short of a minimum (the solver held at the edge of where the
    // model can be evaluated, or stalled) leaves a Gauss-Newton step that
    // still moves some parameter by more than a millionth of its size and
    // standard error: that is no solution to report.
    for (unsigned j = 0; j < p && !best.remainingStep.empty(); ++j) {
        const double step = std::fabs(best.remainingStep[j] * scale[j]);
        const double size = std::fabs(fit.estimates[j]) + std::sqrt(std::fabs(fit.covariance[j * p + j]));
        if (!(step <= kRemainingStepTolerance * size)) {
            fit.error = Message(IDS_NLS_NO_MINIMUM, LoadString(IDS_NLS_NO_MINIMUM));
            return fit;
        }
    }
    Statistics(fit);
    fit.ok = true;
    return fit;
}

NonlinearFit FitNonlinearText(const std::string& text, const std::vector<std::string>& names,
                              const Matrix& data, int64_t rows, const std::vector<double>& start,
                              const NonlinearOptions& options, NonlinearModel* parsed)
{
    NonlinearModel model;
    ModelError error;
    if (!ParseNonlinearModel(text, names, model, error)) {
        NonlinearFit fit;
        fit.error = error;
        return fit;
    }
    NonlinearFit fit = FitNonlinearModel(model, data, rows, start, options);
    if (parsed)
        *parsed = std::move(model);
    return fit;
}

NonlinearFit FitNonlinearColumns(const std::string& text, const std::string& xName,
                                 const std::vector<double>& x, const std::string& yName,
                                 const std::vector<double>& y, const std::vector<double>& start,
                                 const NonlinearOptions& options, NonlinearModel* parsed)
{
    const size_t rows = std::min(x.size(), y.size());
    if (rows > Matrix::kMaxElements / 2) {
        NonlinearFit fit;
        fit.error = Message(IDS_TOO_LARGE_FOR_MATRIX, LoadString(IDS_TOO_LARGE_FOR_MATRIX));
        return fit;
    }
    Matrix data(rows, 2);
    for (size_t i = 0; i < rows; ++i) {
        data(i, 0) = x[i];
        data(i, 1) = y[i];
    }
    return FitNonlinearText(text, {xName, yName}, data, rows, start, options, parsed);
}

bool NonlinearIntervalAt(const NonlinearModel& model, const NonlinearFit& fit, const double* row,
                         double level, NonlinearInterval& interval, ModelError& error)
{
    CModelEvaluator evaluator(model);
    std::vector<double> g(fit.p), direction(fit.p, 0.0);
    long double value = 0;
    for (unsigned j = 0; j < fit.p; ++j) {
        direction[j] = 1;
        int errorId = 0;
        const Jet jet = evaluator.Evaluate(row, fit.estimates.data(), direction.data(), errorId);
        direction[j] = 0;
        if (errorId) {
            error = Message(errorId, LoadString(errorId));
            return false;
        }
        value = jet.v;
        g[j] = double(jet.d);
    }
    interval = IntervalFrom(fit, double(value), QuadraticForm(fit, g.data()), level);
    return true;
}

NonlinearInterval NonlinearIntervalOf(const NonlinearFit& fit, unsigned i, double level)
{
    return IntervalFrom(fit, fit.predicted[i], QuadraticForm(fit, &fit.gradients[size_t(i) * fit.p]),
                        level);
}
