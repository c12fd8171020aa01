#include "nonlinear/NonlinearFit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit_nlinear.h>

#include "nonlinear/EffectiveVariance.h"
#include "nonlinear/ModelEvaluator.h"
#include "numeric/Probability.h"
#include "platform/Strings.h"

namespace {

constexpr double kEps = DBL_EPSILON;
constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
// Gauss-Newton steps after a trust-region run, and Newton steps after them.
constexpr unsigned kPolishSteps = 20;
constexpr unsigned kNewtonSteps = 10;
// The largest relative offset (see Conclude) of a point accepted as a
// minimum.
constexpr double kRelativeOffset = 1e-5;
// A parameter whose effect on the fitted values, over its own size, is
// below this many rounding units of the fitted values has no effect.
constexpr double kNoEffect = 16 * DBL_EPSILON;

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

// In double, where only its finiteness is asked.
double SumOfSquaresOf(const double* r, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += r[i] * r[i];
    return sum;
}

long double SumOfSquares(const double* r, size_t n)
{
    long double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += (long double)r[i] * r[i];
    return sum;
}

// The fit in the solver's variables x (see CParameterMap): residuals
// r = f(x; b(x)) - y, their Jacobian in x and their second derivative
// along a direction of x. One place where the problem is set up, so that
// whatever changes the residuals (weights) changes them for every phase.
class CFitProblem {
public:
    // A weighted fit gives `roots`, sqrt(w) of each row, and the response
    // as sqrt(w) y: its residuals and Jacobian are sqrt(w) times the
    // model's.
    CFitProblem(CModelEvaluator& evaluator, const Matrix& data, size_t rows,
                const std::vector<double>& response, CParameterMap map,
                const std::vector<double>* roots = nullptr)
        : m_evaluator(evaluator), m_rows{data.Data(), size_t(data.Cols()), rows}, m_response(response),
          m_roots(roots && !roots->empty() ? roots : nullptr), m_map(std::move(map)), m_b(m_map.Parameters()),
          m_direction(m_map.Parameters(), 0.0), m_second(m_map.Parameters(), 0.0), m_slope(m_map.Variables()),
          m_curvature(m_map.Variables())
    {
    }

    size_t N() const { return m_rows.count; }
    size_t P() const { return m_map.Variables(); }
    const CParameterMap& Map() const { return m_map; }
    const std::vector<double>& Response() const { return m_response; }
    const ModelRows& Rows() const { return m_rows; }
    CModelEvaluator& Evaluator() { return m_evaluator; }
    // What the solver is given for a point where the model cannot be
    // evaluated: a residual far above any the data give (see Reject).
    double RejectedResidual() const { return m_rejected; }
    void SetRejectedResidual(double value) { m_rejected = value; }

    std::vector<double> Parameters(const double* x) const
    {
        std::vector<double> b(m_map.Parameters());
        m_map.ToParameters(x, b.data());
        return b;
    }

    // r at x, and its sum of squares in extended precision. The model is
    // evaluated along the sum of the variables' directions, so that a point
    // where a derivative is infinite (sqrt at 0) is refused like one without
    // a value: the solver must not settle where the Jacobian does not exist.
    ModelFailure Residuals(const double* x, double* r, long double& rss)
    {
        const ModelFailure failure = Residuals(x, r);
        if (!failure)
            rss = SumOfSquares(r, N());
        return failure;
    }
    // The same without the sum, for the solver's trial points.
    ModelFailure Residuals(const double* x, double* r)
    {
        SetPoint(x);
        const std::vector<unsigned>& active = m_map.Active();
        for (size_t k = 0; k < active.size(); ++k)
            m_direction[active[k]] = m_slope[k];
        const ModelFailure failure = m_evaluator.Along(m_rows, m_b.data(), m_direction.data(), r);
        if (failure)
            return failure;
        if (m_roots)
            for (size_t i = 0; i < N(); ++i)
                r[i] = (*m_roots)[i] * r[i] - m_response[i];
        else
            for (size_t i = 0; i < N(); ++i)
                r[i] -= m_response[i];
        return {};
    }

    // J at x, N() x P() row-major.
    ModelFailure Jacobian(const double* x, double* J)
    {
        SetPoint(x);
        const ModelFailure failure =
            m_evaluator.Jacobian(m_rows, m_b.data(), m_map.Active(), m_slope.data(), nullptr, J);
        if (m_roots && !failure) ScaleRows(J, P());
        return failure;
    }

    // The second directional derivative of r along v: the parameters move
    // along b(x + t v) = b + b' v t + b'' v^2 t^2 / 2 + ...
    void Curvature(const double* x, const double* v, double* fvv)
    {
        SetPoint(x);
        const std::vector<unsigned>& active = m_map.Active();
        for (size_t k = 0; k < active.size(); ++k) {
            m_direction[active[k]] = m_slope[k] * v[k];
            m_second[active[k]] = 0.5 * m_curvature[k] * v[k] * v[k];
        }
        m_evaluator.Curvature(m_rows, m_b.data(), m_direction.data(), m_second.data(), fvv);
        if (m_roots) ScaleRows(fvv, 1);
    }

private:
    void ScaleRows(double* values, size_t columns) const
    {
        for (size_t i = 0; i < N(); ++i)
            for (size_t k = 0; k < columns; ++k)
                values[i * columns + k] *= (*m_roots)[i];
    }

    void SetPoint(const double* x)
    {
        m_map.ToParameters(x, m_b.data());
        m_map.Slopes(x, m_slope.data(), m_curvature.data());
    }

    CModelEvaluator& m_evaluator;
    ModelRows m_rows;
    const std::vector<double>& m_response;
    const std::vector<double>* m_roots;
    CParameterMap m_map;
    std::vector<double> m_b, m_direction, m_second, m_slope, m_curvature;
    double m_rejected = 1e100;
};

int GslResiduals(const gsl_vector* x, void* params, gsl_vector* f)
{
    auto& problem = *static_cast<CFitProblem*>(params);
    if (problem.Residuals(x->data, f->data) || !std::isfinite(SumOfSquaresOf(f->data, f->size)))
        gsl_vector_set_all(f, problem.RejectedResidual());
    return GSL_SUCCESS;
}

int GslJacobian(const gsl_vector* x, void* params, gsl_matrix* J)
{
    auto& problem = *static_cast<CFitProblem*>(params);
    if (problem.Jacobian(x->data, J->data))
        gsl_matrix_set_zero(J);
    return GSL_SUCCESS;
}

int GslCurvature(const gsl_vector* x, const gsl_vector* v, void* params, gsl_vector* fvv)
{
    static_cast<CFitProblem*>(params)->Curvature(x->data, v->data, fvv->data);
    return GSL_SUCCESS;
}

// max_k |J_k'r| / (|J_k| |r|): the cosine between the residuals and the
// column of J closest to them, 0 when r is 0 (an exact fit). A test, so
// double sums do.
double GradientCosine(const double* J, const double* r, size_t n, size_t p)
{
    double rr = 0;
    for (size_t i = 0; i < n; ++i)
        rr += r[i] * r[i];
    if (rr == 0)
        return 0;
    std::vector<double> g(p, 0.0), jj(p, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < p; ++k) {
            g[k] += J[i * p + k] * r[i];
            jj[k] += J[i * p + k] * J[i * p + k];
        }
    double largest = 0;
    for (size_t k = 0; k < p; ++k)
        if (jj[k] > 0)
            largest = std::max(largest, std::fabs(g[k]) / std::sqrt(jj[k] * rr));
    return largest;
}

// One trust-region run.
struct SolverRun {
    std::vector<double> x;
    long double rss = kInfinity;
    unsigned iterations = 0;
    ConvergenceTest test = ConvergenceTest::None;
    bool capReached = false;
    bool cancelled = false;
    bool accelerated = false;
    bool levenbergScaling = false;
};

SolverRun RunTrustRegion(CFitProblem& problem, bool accelerated, bool levenbergScaling,
                         const NonlinearOptions& options, unsigned& iterationsSoFar)
{
    const std::vector<double>& x0 = problem.Map().Start();
    SolverRun run;
    run.x = x0;
    run.accelerated = accelerated;
    run.levenbergScaling = levenbergScaling;
    gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
    parameters.trs = accelerated ? gsl_multifit_nlinear_trs_lmaccel : gsl_multifit_nlinear_trs_lm;
    parameters.scale = levenbergScaling ? gsl_multifit_nlinear_scale_levenberg : gsl_multifit_nlinear_scale_more;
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
    fdf.fvv = GslCurvature;
    fdf.n = n;
    fdf.p = p;
    fdf.params = &problem;
    gsl_vector_const_view start = gsl_vector_const_view_array(x0.data(), p);
    if (gsl_multifit_nlinear_init(&start.vector, &fdf, w.get()) != GSL_SUCCESS)
        return run;

    // GSL's own test is not used: its gradient test compares with
    // max(RSS / 2, 1), an absolute floor that stops a fit of small values
    // at its start. Both tests here are relative.
    const double tol = options.tolerance;
    std::vector<double> previous = x0;
    run.capReached = true;
    for (unsigned iteration = 0; iteration < options.maxIterations; ++iteration) {
        if (options.cancel && options.cancel->load()) {
            run.cancelled = true;
            run.capReached = false;
            break;
        }
        const int status = gsl_multifit_nlinear_iterate(w.get());
        if (status != GSL_SUCCESS) {
            // GSL_ENOPROG: no trial step within the trust region lowered the
            // sum of squares.
            run.test = ConvergenceTest::NoReduction;
            run.capReached = false;
            break;
        }
        ++iterationsSoFar;
        const gsl_vector* x = gsl_multifit_nlinear_position(w.get());
        const gsl_vector* r = gsl_multifit_nlinear_residual(w.get());
        if (options.progress)
            options.progress({iterationsSoFar, double(SumOfSquares(r->data, n))});
        bool small = true;
        for (size_t k = 0; k < p; ++k)
            small = small && std::fabs(x->data[k] - previous[k]) <= tol * (std::fabs(x->data[k]) + tol);
        std::copy(x->data, x->data + p, previous.begin());
        if (small) {
            run.test = ConvergenceTest::RelativeStep;
            run.capReached = false;
            break;
        }
        if (GradientCosine(gsl_multifit_nlinear_jac(w.get())->data, r->data, n, p) <= tol) {
            run.test = ConvergenceTest::RelativeGradient;
            run.capReached = false;
            break;
        }
    }
    run.iterations = unsigned(gsl_multifit_nlinear_niter(w.get()));
    const gsl_vector* x = gsl_multifit_nlinear_position(w.get());
    run.x.assign(x->data, x->data + p);
    std::vector<double> r(n);
    if (problem.Residuals(run.x.data(), r.data(), run.rss))
        run.rss = kInfinity;
    return run;
}

// How much the sum of squares can move by rounding alone: each residual
// carries an error of a few rounding units (the model is evaluated in
// double precision, a few steps per value) of the larger of observation
// and model.
constexpr double kEvaluationRounding = 4;
long double RssRounding(const std::vector<double>& response, const std::vector<double>& r)
{
    long double bound = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const long double y = std::fabs(response[i]);
        const long double f = std::fabs(r[i] + response[i]);
        bound += 2 * std::fabs((long double)r[i]) * kEvaluationRounding * kEps * std::max(y, f);
    }
    return bound;
}

// The Gauss-Newton phase after a trust-region run.
struct Polished {
    std::vector<double> x;
    long double rss = kInfinity;
    unsigned steps = 0;                     // steps kept
    ConvergenceTest test = ConvergenceTest::None;
};

// The trial point x + delta: false when it is not finite or leaves `lower`,
// `upper`; `small` whether no variable moves by more than tol (|x| + tol),
// `length` the largest move relative to its variable.
bool TrialPoint(const CFitProblem& problem, const std::vector<double>& x, const double* delta,
                const std::vector<double>& lower, const std::vector<double>& upper, double tol,
                std::vector<double>& trial, bool& small, double& length)
{
    small = true;
    length = 0;
    for (size_t k = 0; k < x.size(); ++k) {
        trial[k] = x[k] + delta[k];
        if (!std::isfinite(trial[k]))
            return false;
        small = small && std::fabs(delta[k]) <= tol * (std::fabs(x[k]) + tol);
        length = std::max(length, std::fabs(delta[k]) / (std::fabs(x[k]) + tol));
    }
    const std::vector<double> b = problem.Parameters(trial.data());
    for (size_t j = 0; j < b.size() && j < lower.size(); ++j)
        if (b[j] < lower[j] || b[j] > upper[j])
            return false;
    return true;
}

// Gauss-Newton steps with the exact Jacobian and a column-pivoted QR. The
// trust-region solver stops where it cannot lower the sum of squares by
// more than its rounding; these steps take the last digits, which the sum
// of squares no longer resolves. So a step is kept when it lowers the sum,
// or when it leaves it within its rounding while the steps shrink (Gauss-
// Newton converging); a step that would raise it, or a step no shorter
// than half the one before (Gauss-Newton drifting off along a flat valley,
// as it does where the residuals are large), ends the phase at the point
// before it. A step that leaves `lower`, `upper` is not taken.
Polished Polish(CFitProblem& problem, std::vector<double> x, const std::vector<double>& lower,
                const std::vector<double>& upper, double tol)
{
    const size_t n = problem.N();
    const size_t p = problem.P();
    Polished out;
    out.x = std::move(x);
    std::vector<double> rv(n), trial(p), rTrial(n);
    if (problem.Residuals(out.x.data(), rv.data(), out.rss))
        return out;
    if (p == 0)
        return out;
    GslMatrix J(n, p);
    GslVector tau(std::min(n, p)), r(n), delta(p), residual(n), norm(p);
    std::unique_ptr<gsl_permutation, decltype(&gsl_permutation_free)> perm(
        gsl_permutation_alloc(p), gsl_permutation_free);
    double previousLength = HUGE_VAL;
    for (unsigned step = 0; step < kPolishSteps; ++step) {
        if (problem.Jacobian(out.x.data(), J.m->data))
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
        double length = 0;
        if (!TrialPoint(problem, out.x, delta.v->data, lower, upper, tol, trial, small, length))
            break;
        long double rssTrial = 0;
        const bool evaluated = !problem.Residuals(trial.data(), rTrial.data(), rssTrial) &&
                               std::isfinite(double(rssTrial));
        const bool shrinking = length < previousLength;
        const bool kept = evaluated && (rssTrial < out.rss ||
                                        (shrinking && rssTrial <= out.rss + RssRounding(problem.Response(), rv)));
        if (kept) {
            out.x = trial;
            rv = rTrial;
            out.rss = rssTrial;
            ++out.steps;
            previousLength = length;
        }
        if (small && kept) {
            out.test = ConvergenceTest::RelativeStep;
            break;
        }
        if (!kept) {
            // What follows the point kept is the step just refused.
            out.test = small ? ConvergenceTest::RelativeStep : ConvergenceTest::NoReduction;
            break;
        }
    }
    return out;
}

ModelError Message(int id, const std::string& text) { return {id, text}; }

std::string EvaluationMessage(int id, int what, size_t row, const std::string& lhs = {})
{
    if (id == IDS_NLS_RESPONSE_NOT_FINITE)
        return FormatString(LoadString(id).c_str(), lhs.c_str(), LoadString(what).c_str(), unsigned(row + 1));
    return FormatString(LoadString(id).c_str(), LoadString(what).c_str(), unsigned(row + 1));
}

std::string NameList(const std::vector<std::string>& names, const std::vector<bool>& chosen)
{
    std::string list;
    for (size_t j = 0; j < names.size(); ++j) {
        if (!chosen[j])
            continue;
        if (!list.empty())
            list += ", ";
        list += names[j];
    }
    return list;
}

// The parameters among `candidates` whose column of the model's gradient G
// (n x p, in the parameters), times the parameter's size, is below the
// rounding of the fitted values f and the response y: parameters with no
// effect on the fit. Unit-scaled columns hide them, so this is judged
// before any scaling.
std::vector<bool> WithoutEffect(const std::vector<double>& G, size_t n, size_t p,
                                const std::vector<double>& size, const std::vector<double>& f,
                                const std::vector<double>& y, const std::vector<bool>& candidates)
{
    const double reference = double(std::sqrt(std::max(SumOfSquares(f.data(), n), SumOfSquares(y.data(), n))));
    std::vector<bool> none(p, false);
    for (size_t j = 0; j < p; ++j) {
        if (!candidates[j])
            continue;
        long double sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += (long double)G[i * p + j] * G[i * p + j];
        const double effect = double(std::sqrt(sum)) * size[j];
        none[j] = !(effect > kNoEffect * reference);
    }
    return none;
}

// The residuals' parts in and orthogonal to the tangent plane of the fit
// (the span of the Jacobian's q columns, n x q row-major), each as a root
// mean square per degree of freedom: sqrt(|Q1'r|^2 / q), sqrt(|Q2'r|^2 / (n - q)).
struct ResidualParts {
    double inPlane = 0;
    double orthogonal = 0;
};

// Covariance and leverage from an SVD (by way of a QR) of the gradient's
// columns of the estimated parameters, scaled to unit length so that the
// rank test does not depend on the units of the parameters; the held
// parameters' rows and columns are 0; and the parts of `residuals` in and
// orthogonal to those columns' span. Fails, naming the parameters
// involved, when the columns are dependent.
bool Covariance(NonlinearFit& fit, const std::vector<bool>& estimated, const std::vector<double>& gradients,
                const std::vector<double>& residuals, ResidualParts& parts)
{
    const size_t n = fit.n;
    const size_t p = fit.p;
    std::vector<unsigned> columns;
    for (unsigned j = 0; j < p; ++j)
        if (estimated[j])
            columns.push_back(j);
    const size_t q = columns.size();
    fit.covariance.assign(p * p, 0.0);
    fit.leverage.assign(n, 0.0);
    if (q == 0)
        return true;
    // A = QR first, then the SVD of the small R: the same singular values
    // and right vectors as A's at a fraction of the work on many rows.
    GslMatrix A(n, q), R(q, q), V(q, q);
    GslVector sigma(q), tau(q);
    std::vector<double> d(q, 0.0);
    for (size_t k = 0; k < q; ++k) {
        const unsigned j = columns[k];
        long double sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += (long double)gradients[i * p + j] * gradients[i * p + j];
        d[k] = double(std::sqrt(sum));
        if (!(d[k] > 0) || !std::isfinite(d[k]))
            d[k] = 1;
        for (size_t i = 0; i < n; ++i)
            gsl_matrix_set(A.m, i, k, gradients[i * p + j] / d[k]);
    }
    if (gsl_linalg_QR_decomp(A.m, tau.v) != GSL_SUCCESS)
        return false;
    // The same Q splits the residuals (the columns' scaling leaves their
    // span as it is).
    if (n > q) {
        GslVector v(n);
        std::copy(residuals.begin(), residuals.end(), v.v->data);
        if (gsl_linalg_QR_QTvec(A.m, tau.v, v.v) != GSL_SUCCESS)
            return false;
        parts.inPlane = double(std::sqrt(SumOfSquares(v.v->data, q) / q));
        parts.orthogonal = double(std::sqrt(SumOfSquares(v.v->data + q, n - q) / (n - q)));
    }
    for (size_t a = 0; a < q; ++a)
        for (size_t b = 0; b < q; ++b)
            gsl_matrix_set(R.m, a, b, b >= a ? gsl_matrix_get(A.m, a, b) : 0.0);
    if (gsl_linalg_SV_decomp_jacobi(R.m, V.m, sigma.v) != GSL_SUCCESS)
        return false;
    const double sigmaMax = gsl_vector_get(sigma.v, 0);
    const double tolerance = double(std::max(n, q)) * kEps * sigmaMax;
    std::vector<double> weight(q, 0.0);
    bool deficient = !(sigmaMax > 0);
    for (size_t m = 0; m < q; ++m) {
        if (gsl_vector_get(sigma.v, m) > tolerance && std::isfinite(gsl_vector_get(sigma.v, m)))
            continue;
        deficient = true;
        for (size_t k = 0; k < q; ++k)
            weight[k] += gsl_matrix_get(V.m, k, m) * gsl_matrix_get(V.m, k, m);
    }
    if (deficient) {
        std::vector<bool> involved(p, false);
        for (size_t k = 0; k < q; ++k)
            involved[columns[k]] = weight[k] >= 0.01 || !(sigmaMax > 0);
        fit.error = Message(IDS_NLS_SINGULAR, FormatString(LoadString(IDS_NLS_SINGULAR).c_str(),
                                                           NameList(fit.names, involved).c_str()));
        return false;
    }
    // (J'J)^-1 = D^-1 V S^-2 V' D^-1; C = s^2 times that (the weighted J's,
    // and C that itself when sigma is absolute).
    const long double scale = fit.absoluteSigma ? 1.0L : (long double)fit.mse;
    for (size_t a = 0; a < q; ++a)
        for (size_t b = 0; b < q; ++b) {
            long double sum = 0;
            for (size_t m = 0; m < q; ++m) {
                const long double sm = gsl_vector_get(sigma.v, m);
                sum += (long double)gsl_matrix_get(V.m, a, m) * gsl_matrix_get(V.m, b, m) / (sm * sm);
            }
            fit.covariance[columns[a] * p + columns[b]] = double(scale * sum / ((long double)d[a] * d[b]));
        }
    // h_i is the squared length of row i of U = A V S^-1.
    std::vector<double> B(q * q);
    for (size_t k = 0; k < q; ++k)
        for (size_t m = 0; m < q; ++m)
            B[k * q + m] = gsl_matrix_get(V.m, k, m) / (gsl_vector_get(sigma.v, m) * d[k]);
    std::vector<double> u(q);
    for (size_t i = 0; i < n; ++i) {
        std::fill(u.begin(), u.end(), 0.0);
        for (size_t k = 0; k < q; ++k) {
            const double a = gradients[i * p + columns[k]];
            for (size_t m = 0; m < q; ++m)
                u[m] += a * B[k * q + m];
        }
        double h = 0;
        for (size_t m = 0; m < q; ++m)
            h += u[m] * u[m];
        fit.leverage[i] = h;
    }
    return true;
}

void Statistics(NonlinearFit& fit)
{
    const unsigned n = fit.n;
    const unsigned p = fit.p;
    const double df = double(fit.df);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    fit.stdErrors.assign(p, nan);
    fit.tRatios.assign(p, nan);
    fit.probabilities.assign(p, nan);
    for (unsigned j = 0; j < p; ++j) {
        if (fit.Held(j))
            continue;
        fit.stdErrors[j] = std::sqrt(std::fabs(fit.covariance[j * p + j]));
        fit.tRatios[j] = fit.estimates[j] / fit.stdErrors[j];
        fit.probabilities[j] = std::isnan(fit.tRatios[j])  ? 1.0
                               : fit.absoluteSigma ? NormalTwoSidedProbability(fit.tRatios[j])
                                                   : TProbability(fit.tRatios[j], df);
    }
    // A weighted fit's figures are those of its weighted sums over the rows
    // of weight above 0: AICc from the weighted residual sum of squares.
    const unsigned observed = fit.Observations();
    fit.rSquare = 1 - fit.rss / fit.sst;
    fit.adjRSquare = 1 - (1 - fit.rSquare) * double(observed - 1) / df;
    const double k = fit.FreeParameters() + 1;
    fit.aiccDefined = observed > k + 1;
    fit.aicc = fit.aiccDefined
                   ? observed * std::log(fit.rss / observed) + 2 * k + 2 * k * (k + 1) / (observed - k - 1)
                   : 0;
    if (fit.IsWeighted()) fit.chiSquareP = ChiSquareProbability(fit.rss, df);
    // As for a linear fit: a leverage of 1 leaves no residual variance to
    // scale by, and then every standardized residual is e / s.
    const bool alternate = std::any_of(fit.leverage.begin(), fit.leverage.end(),
                                       [](double h) { return h >= 1; });
    fit.stdResiduals.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        const double e = fit.IsWeighted() ? std::sqrt(fit.weights[i]) * fit.residuals[i] : fit.residuals[i];
        fit.stdResiduals[i] = alternate ? e / fit.s : e / (fit.s * std::sqrt(1 - fit.leverage[i]));
    }
}

long double QuadraticForm(const NonlinearFit& fit, const double* g)
{
    long double sum = 0;
    for (unsigned a = 0; a < fit.p; ++a)
        for (unsigned b = 0; b < fit.p; ++b)
            sum += (long double)g[a] * fit.covariance[a * fit.p + b] * g[b];
    return sum;
}

// `weight` is that of the new observation: 1 for an unweighted fit, 0 for
// none known (no prediction interval).
NonlinearInterval IntervalFrom(const NonlinearFit& fit, double predicted, long double variance,
                               double level, double weight = 1)
{
    NonlinearInterval interval;
    interval.predicted = predicted;
    interval.stdDev = double(std::sqrt(std::fabs(variance)));
    const double alpha = (100 - level) * 0.01;
    const double t = fit.absoluteSigma ? NormalTwoSidedQuantile(alpha) : TQuantile(alpha, double(fit.df));
    const double c = t * interval.stdDev;
    interval.hasPrediction = weight > 0;
    const long double scale = fit.absoluteSigma ? 1.0L : (long double)fit.mse;
    const double q = weight == 1 ? t * double(std::sqrt(std::fabs(variance + scale)))
                                 : t * double(std::sqrt(std::fabs(variance + scale / weight)));
    interval.confidenceLower = predicted - c;
    interval.confidenceUpper = predicted + c;
    interval.predictionLower = predicted - q;
    interval.predictionUpper = predicted + q;
    return interval;
}

ResidualParts SplitResiduals(const std::vector<double>& J, const std::vector<double>& r, size_t n, size_t q)
{
    ResidualParts parts;
    if (q == 0 || n <= q)
        return parts;
    GslMatrix A(n, q);
    std::copy(J.begin(), J.begin() + std::ptrdiff_t(n * q), A.m->data);
    GslVector tau(q), v(n);
    std::copy(r.begin(), r.end(), v.v->data);
    if (gsl_linalg_QR_decomp(A.m, tau.v) != GSL_SUCCESS || gsl_linalg_QR_QTvec(A.m, tau.v, v.v) != GSL_SUCCESS) {
        parts.inPlane = HUGE_VAL;
        return parts;
    }
    parts.inPlane = double(std::sqrt(SumOfSquares(v.v->data, q) / q));
    parts.orthogonal = double(std::sqrt(SumOfSquares(v.v->data + q, n - q) / (n - q)));
    return parts;
}

// Newton steps with the exact Hessian of the sum of squares, J'J + sum r_i
// Hess r_i (its second part from second directional derivatives), where
// Gauss-Newton stopped without converging: where the residuals are large
// and a valley flat, Gauss-Newton drifts off while Newton converges. A step
// is kept when it lowers the sum of squares, or leaves it within its
// rounding while the residuals' part in the tangent plane shrinks (below
// the sum's resolution the gradient still tells). Adds to `out`.
unsigned NewtonPhase(CFitProblem& problem, Polished& out, const std::vector<double>& lower,
                     const std::vector<double>& upper, double tol)
{
    const size_t n = problem.N();
    const size_t p = problem.P();
    if (p == 0 || !std::isfinite(double(out.rss)))
        return 0;
    std::vector<double> r(n), J(n * p), fvv(n), v(p), trial(p), rTrial(n), JTrial(n * p), diagonal(p);
    long double rss = 0;
    if (problem.Residuals(out.x.data(), r.data(), rss) || problem.Jacobian(out.x.data(), J.data()))
        return 0;
    double inPlane = SplitResiduals(J, r, n, p).inPlane;
    GslMatrix H(p, p);
    GslVector g(p), delta(p);
    unsigned steps = 0;
    for (unsigned step = 0; step < kNewtonSteps; ++step) {
        // sum r_i v'(Hess r_i)v for v = e_j and e_j + e_k gives every entry.
        auto curvature = [&](size_t j, size_t k) {
            std::fill(v.begin(), v.end(), 0.0);
            v[j] = 1;
            if (k != j)
                v[k] = 1;
            problem.Curvature(out.x.data(), v.data(), fvv.data());
            long double sum = 0;
            for (size_t i = 0; i < n; ++i)
                sum += (long double)r[i] * fvv[i];
            return double(sum);
        };
        for (size_t j = 0; j < p; ++j)
            diagonal[j] = curvature(j, j);
        for (size_t j = 0; j < p; ++j)
            for (size_t k = 0; k <= j; ++k) {
                long double jj = 0;
                for (size_t i = 0; i < n; ++i)
                    jj += (long double)J[i * p + j] * J[i * p + k];
                const double second = k == j ? diagonal[j] : 0.5 * (curvature(j, k) - diagonal[j] - diagonal[k]);
                gsl_matrix_set(H.m, j, k, double(jj) + second);
                gsl_matrix_set(H.m, k, j, double(jj) + second);
            }
        for (size_t j = 0; j < p; ++j) {
            long double sum = 0;
            for (size_t i = 0; i < n; ++i)
                sum += (long double)J[i * p + j] * r[i];
            gsl_vector_set(g.v, j, -double(sum));
        }
        // Only where the Hessian is positive definite is this a minimum.
        if (gsl_linalg_cholesky_decomp1(H.m) != GSL_SUCCESS ||
            gsl_linalg_cholesky_solve(H.m, g.v, delta.v) != GSL_SUCCESS)
            break;
        bool small = true;
        double length = 0;
        long double rssTrial = 0;
        if (!TrialPoint(problem, out.x, delta.v->data, lower, upper, tol, trial, small, length) ||
            problem.Residuals(trial.data(), rTrial.data(), rssTrial) || !std::isfinite(double(rssTrial)) ||
            problem.Jacobian(trial.data(), JTrial.data()))
            break;
        const double inPlaneTrial = SplitResiduals(JTrial, rTrial, n, p).inPlane;
        const bool kept = rssTrial < rss ||
                          (rssTrial <= rss + RssRounding(problem.Response(), r) && inPlaneTrial < inPlane);
        if (!kept)
            break;
        out.x = trial;
        out.rss = rss = rssTrial;
        r.swap(rTrial);
        J.swap(JTrial);
        inPlane = inPlaneTrial;
        ++steps;
        if (small) {
            out.test = ConvergenceTest::RelativeStep;
            break;
        }
    }
    return steps;
}

// The model's value and gradient in every parameter at b.
ModelFailure Gradients(CModelEvaluator& evaluator, const ModelRows& rows, size_t p,
                       const std::vector<double>& b, std::vector<double>& f, std::vector<double>& G)
{
    std::vector<unsigned> all(p);
    for (unsigned j = 0; j < p; ++j)
        all[j] = j;
    f.assign(rows.count, 0.0);
    G.assign(rows.count * p, 0.0);
    return evaluator.Jacobian(rows, b.data(), all, nullptr, f.data(), G.data());
}

double ScaleOf(double value) { return value != 0 && std::isfinite(value) ? std::fabs(value) : 1.0; }

// What every candidate solution shares: the problem and the figures that
// do not depend on the solution.
struct FitContext {
    const NonlinearModel& model;
    const Matrix& data;
    const std::vector<double>& response;
    // A weighted fit: sqrt(w) of each row and the response times it; empty.
    const std::vector<double>& roots;
    const std::vector<double>& weightedResponse;
    const std::vector<double>& start;
    const CParameterMap& map;
    CModelEvaluator& evaluator;
    const NonlinearOptions& options;
    double rejected = 0;
    NonlinearFit base;
};

// The fit at the end of a trust-region run: the parameters on a bound held
// there, the others polished by Gauss-Newton steps in their own units, and
// the point kept judged: every parameter has an effect, none can be told
// apart from another, every standard error is finite, and the residuals
// are orthogonal to the fit's tangent plane. A candidate that fails one of
// these carries its message.
NonlinearFit Conclude(FitContext& c, const SolverRun& run)
{
    NonlinearFit fit = c.base;
    const size_t n = fit.n, p = fit.p;
    const ModelRows rows{c.data.Data(), size_t(c.data.Cols()), n};
    std::vector<double> b(p);
    c.map.ToParameters(run.x.data(), b.data());
    std::vector<bool> held(p, false);
    std::vector<double> scale(p);
    for (unsigned j = 0; j < p; ++j) {
        held[j] = c.map.Kind(j) == ParameterKind::Fixed;
        scale[j] = c.map.Kind(j) == ParameterKind::Free ? c.map.Scale(j) : ScaleOf(b[j]);
    }
    const std::vector<unsigned>& active = c.map.Active();
    for (size_t k = 0; k < active.size(); ++k) {
        bool upper = false;
        const unsigned j = active[k];
        if (!c.map.AtBound(k, run.x[k], upper))
            continue;
        held[j] = true;
        fit.roles[j] = upper ? ParameterRole::AtUpper : ParameterRole::AtLower;
        b[j] = upper ? c.map.Upper(j) : c.map.Lower(j);
    }

    const bool weighted = !c.roots.empty();
    CFitProblem problem(c.evaluator, c.data, n, weighted ? c.weightedResponse : c.response,
                        CParameterMap::Unbounded(b, scale, held), &c.roots);
    problem.SetRejectedResidual(c.rejected);
    Polished polished = Polish(problem, problem.Map().Start(), fit.lower, fit.upper, c.options.tolerance);
    const unsigned newtonSteps = polished.test == ConvergenceTest::RelativeStep
                                     ? 0
                                     : NewtonPhase(problem, polished, fit.lower, fit.upper, c.options.tolerance);
    fit.estimates = problem.Parameters(polished.x.data());

    // The figures at the point kept.
    std::vector<double> f;
    if (const ModelFailure failure = Gradients(c.evaluator, rows, p, fit.estimates, f, fit.gradients)) {
        fit.error = Message(IDS_NLS_SOLUTION_NOT_FINITE,
                            EvaluationMessage(IDS_NLS_SOLUTION_NOT_FINITE, failure.id, failure.row));
        return fit;
    }
    // The residuals as the fit weighs them (sqrt(w) times the raw ones), and
    // the fitted values and gradients alike.
    std::vector<double> r(n), fw = f, Gw;
    for (size_t i = 0; i < n; ++i)
        r[i] = f[i] - c.response[i];
    if (weighted) {
        Gw = fit.gradients;
        for (size_t i = 0; i < n; ++i) {
            r[i] *= c.roots[i];
            fw[i] *= c.roots[i];
            for (size_t j = 0; j < p; ++j) Gw[i * p + j] *= c.roots[i];
        }
    }
    const std::vector<double>& G_fit = weighted ? Gw : fit.gradients;
    const long double rss = SumOfSquares(r.data(), n);
    fit.rss = double(rss);
    fit.mse = double(rss / fit.df);
    fit.s = std::sqrt(fit.mse);
    fit.predicted = f;
    fit.residuals.resize(n);
    for (size_t i = 0; i < n; ++i)
        fit.residuals[i] = c.response[i] - f[i] + 0.0;     // a zero residual prints as 0, not -0

    std::vector<bool> estimated(p);
    std::vector<double> size(p);
    for (unsigned j = 0; j < p; ++j) {
        estimated[j] = !held[j];
        size[j] = std::max(std::fabs(fit.estimates[j]), std::fabs(c.start[j]));
        if (!(size[j] > 0))
            size[j] = scale[j];
    }
    const std::vector<bool> none = WithoutEffect(fit.gradients, n, p, size, f, c.response, estimated);
    if (std::find(none.begin(), none.end(), true) != none.end()) {
        fit.error = Message(IDS_NLS_NO_EFFECT, FormatString(LoadString(IDS_NLS_NO_EFFECT).c_str(),
                                                            NameList(fit.names, none).c_str()));
        return fit;
    }
    ResidualParts parts;
    if (!Covariance(fit, estimated, G_fit, r, parts)) {
        if (fit.error.id == 0)
            fit.error = Message(IDS_NLS_SINGULAR, FormatString(LoadString(IDS_NLS_SINGULAR).c_str(),
                                                               "of the model"));
        return fit;
    }
    std::vector<bool> infinite(p, false);
    for (unsigned j = 0; j < p; ++j)
        infinite[j] = estimated[j] && !std::isfinite(std::sqrt(std::fabs(fit.covariance[j * p + j])));
    if (std::find(infinite.begin(), infinite.end(), true) != infinite.end()) {
        fit.error = Message(IDS_NLS_SINGULAR, FormatString(LoadString(IDS_NLS_SINGULAR).c_str(),
                                                           NameList(fit.names, infinite).c_str()));
        return fit;
    }
    std::vector<double> G;
    std::vector<unsigned> columns;
    for (unsigned j = 0; j < p; ++j)
        if (estimated[j])
            columns.push_back(j);
    G.reserve(n * columns.size());
    for (size_t i = 0; i < n; ++i)
        for (unsigned j : columns)
            G.push_back(G_fit[i * p + j]);
    // At a minimum the residuals are orthogonal to the tangent plane. A
    // stop short of one (the solver held at the edge of where the model can
    // be evaluated, or stalled) leaves them a part in it: more than the
    // relative offset of Bates and Watts allows (the part in the plane per
    // parameter over the residual standard error, the convergence test of
    // R's nls), and more than the rounding of the fitted values, which is
    // all there is where the fit is exact to the data's digits.
    const double rounding = kEvaluationRounding * kEps * double(std::sqrt(SumOfSquares(fw.data(), n) / n));
    if (!(parts.inPlane <= std::max(kRelativeOffset * parts.orthogonal, rounding))) {
        fit.error = Message(IDS_NLS_NO_MINIMUM, LoadString(IDS_NLS_NO_MINIMUM));
        return fit;
    }
    Statistics(fit);

    NonlinearSummary& summary = fit.summary;
    summary.status = NonlinearStatus::Converged;
    if (polished.test == ConvergenceTest::RelativeStep)
        summary.test = ConvergenceTest::RelativeStep;
    else if (polished.steps + newtonSteps == 0 && run.test != ConvergenceTest::None)
        summary.test = run.test;
    else
        summary.test = ConvergenceTest::NoReduction;
    summary.finalRss = fit.rss;
    summary.gradientNorm = GradientCosine(G.data(), r.data(), n, columns.size());
    summary.trustRegionIterations = run.iterations;
    summary.polishSteps = polished.steps;
    summary.newtonSteps = newtonSteps;
    summary.accelerated = run.accelerated;
    summary.levenbergScaling = run.levenbergScaling;
    fit.iterations = run.iterations + polished.steps + newtonSteps;
    fit.converged = true;
    fit.ok = true;
    return fit;
}

NonlinearFit Failure(NonlinearFit fit, int id, const std::string& text)
{
    fit.error = Message(id, text);
    return fit;
}

}  // namespace

NonlinearFit FitNonlinearModel(const NonlinearModel& model, const Matrix& data, size_t rows,
                               const std::vector<double>& start, const NonlinearOptions& options)
{
    if (!options.sigmaX.empty()) {
        EffectiveVarianceFit ev =
            FitEffectiveVariance(model, data, rows, start, options, options.sigmaY, options.sigmaX,
                                 unsigned(std::max(options.xColumn, 0)));
        ev.fit.xColumn = options.xColumn;
        ev.fit.sigmaXColumn = options.sigmaXColumn;
        ev.fit.effectiveRounds = ev.rounds;
        ev.fit.effectiveSettled = ev.settled;
        return ev.fit;
    }
    QuietGsl();
    NonlinearFit fit;
    fit.n = unsigned(rows);
    fit.p = unsigned(model.parameters.size());
    fit.names = model.parameters;
    const size_t n = fit.n;
    const size_t p = fit.p;
    // A model parsed against other names than this data's would read past
    // its rows.
    const bool columnsFit = std::all_of(model.columns.begin(), model.columns.end(),
                                        [&](unsigned c) { return c < data.Cols(); });
    if (p == 0 || rows > size_t(data.Rows()) || model.program.empty() ||
        model.responseColumn >= data.Cols() || !columnsFit)
        return Failure(fit, IDS_NLS_NO_PARAMETER, LoadString(IDS_NLS_NO_PARAMETER));
    if (start.size() < p)
        return Failure(fit, IDS_NLS_NO_START, FormatString(LoadString(IDS_NLS_NO_START).c_str(),
                                                           model.parameters[start.size()].c_str()));
    CParameterMap map;
    if (!CParameterMap::Make(model.parameters, start, options.limits, map, fit.error))
        return fit;
    const unsigned free = unsigned(map.Variables());
    if (free == 0)
        return Failure(fit, IDS_NLS_ALL_FIXED, LoadString(IDS_NLS_ALL_FIXED));
    // A weighted fit counts the rows of weight above 0.
    const std::vector<double>& weights = options.weights;
    if (!weights.empty() && weights.size() != n)
        return Failure(fit, IDS_MATRIX_SIZE, LoadString(IDS_MATRIX_SIZE));
    std::vector<double> roots;
    for (double w : weights) {
        roots.push_back(std::sqrt(w));
        if (!(w > 0)) ++fit.rowsLeftOut;
    }
    fit.weights = weights;
    fit.absoluteSigma = !weights.empty() && options.absoluteSigma;
    if (!weights.empty()) fit.weightSpec = options.weightSpec;
    const unsigned observed = fit.Observations();
    if (free + 1 > observed)
        return Failure(fit, IDS_NLS_TOO_FEW_OBSERVATIONS,
                       FormatString(LoadString(IDS_NLS_TOO_FEW_OBSERVATIONS).c_str(), free, observed,
                                    observed > 0 ? observed - 1 : 0u));
    fit.df = observed - free;
    fit.roles.assign(p, ParameterRole::Estimated);
    fit.lower.resize(p);
    fit.upper.resize(p);
    for (unsigned j = 0; j < p; ++j) {
        if (map.Kind(j) == ParameterKind::Fixed)
            fit.roles[j] = ParameterRole::Fixed;
        fit.lower[j] = map.Lower(j);
        fit.upper[j] = map.Upper(j);
    }

    // The left side, on its scale.
    std::vector<double> response(n);
    long double mean = 0;
    const size_t stride = data.Cols();
    for (size_t i = 0; i < n; ++i) {
        int errorId = 0;
        if (!ToScale(model.scale, data.Data()[i * stride + model.responseColumn], response[i], errorId))
            return Failure(fit, IDS_NLS_RESPONSE_NOT_FINITE,
                           EvaluationMessage(IDS_NLS_RESPONSE_NOT_FINITE, errorId, i, model.lhsText));
        mean += response[i];
    }
    mean /= n;
    long double sst = 0;
    std::vector<double> weightedResponse;
    if (weights.empty()) {
        for (size_t i = 0; i < n; ++i)
            sst += (response[i] - mean) * (response[i] - mean);
    } else {
        // About the weighted mean, as R's summary.lm takes a weighted fit's.
        long double sw = 0, swy = 0;
        for (size_t i = 0; i < n; ++i) {
            sw += weights[i];
            swy += weights[i] * (long double)response[i];
        }
        const long double weightedMean = swy / sw;
        for (size_t i = 0; i < n; ++i) {
            sst += weights[i] * (response[i] - weightedMean) * (response[i] - weightedMean);
            weightedResponse.push_back(roots[i] * response[i]);
        }
    }
    fit.sst = double(sst);
    fit.response = response;

    CModelEvaluator evaluator(model);
    CFitProblem problem(evaluator, data, n, weights.empty() ? response : weightedResponse, map, &roots);
    const ModelRows modelRows = problem.Rows();

    // The start must be a point where the model and its derivatives exist,
    // and where every parameter not fixed has an effect on the model.
    // The gradient in every parameter tells both (its pass fails where a
    // value or a derivative does).
    std::vector<double> b0 = problem.Parameters(map.Start().data()), f0, G0;
    if (const ModelFailure failure = Gradients(evaluator, modelRows, p, b0, f0, G0))
        return Failure(fit, IDS_NLS_START_NOT_FINITE,
                       EvaluationMessage(IDS_NLS_START_NOT_FINITE, failure.id, failure.row));
    // The start's residuals as the fit weighs them.
    std::vector<double> r0(n);
    for (size_t i = 0; i < n; ++i)
        r0[i] = weights.empty() ? f0[i] - response[i] : roots[i] * f0[i] - weightedResponse[i];
    const long double rss0 = SumOfSquares(r0.data(), n);
    {
        std::vector<bool> candidates(p);
        std::vector<double> sizes(p);
        for (unsigned j = 0; j < p; ++j) {
            candidates[j] = map.Kind(j) != ParameterKind::Fixed;
            sizes[j] = ScaleOf(b0[j]);
        }
        const std::vector<bool> none = WithoutEffect(G0, n, p, sizes, f0, response, candidates);
        if (std::find(none.begin(), none.end(), true) != none.end())
            return Failure(fit, IDS_NLS_NO_EFFECT_AT_START,
                           FormatString(LoadString(IDS_NLS_NO_EFFECT_AT_START).c_str(),
                                        NameList(fit.names, none).c_str()));
    }
    fit.summary.initialRss = double(rss0);
    fit.summary.tolerance = options.tolerance;
    // A trial point the model cannot take is given a residual far above any
    // of the start's or the data's, so the solver rejects the step, and yet
    // small enough that the norms stay finite: relative, so that a fit does
    // not depend on the units of the data.
    const double rms = double(std::sqrt(
        std::max(rss0, SumOfSquares(weights.empty() ? response.data() : weightedResponse.data(), n)) / n));
    const double rejected = std::min(1e30 * std::max(rms, DBL_MIN), 1e153 / std::sqrt(double(n)));
    problem.SetRejectedResidual(rejected);

    // Plain Levenberg-Marquardt first, as it is the cheaper per iteration; a
    // run that does not end at an accepted solution is followed by one with
    // geodesic acceleration (which helps on curved valleys), then both again
    // with Levenberg's scaling. The first accepted solution is kept, else the
    // failure of the lowest run that ended within its iterations.
    FitContext context{model, data, response, roots, weightedResponse, start, map, evaluator, options, rejected, fit};
    NonlinearFit fallback;
    long double fallbackRss = kInfinity;
    bool anyEnded = false;
    unsigned runs = 0, iterationsSoFar = 0;
    for (const bool levenberg : {false, true})
        for (const bool accelerated : {false, true}) {
            const SolverRun run = RunTrustRegion(problem, accelerated, levenberg, options, iterationsSoFar);
            ++runs;
            if (run.cancelled) {
                fit.summary.status = NonlinearStatus::Cancelled;
                fit.summary.runs = runs;
                return Failure(fit, IDS_NLS_CANCELLED, LoadString(IDS_NLS_CANCELLED));
            }
            if (run.capReached || !std::isfinite(double(run.rss)))
                continue;
            NonlinearFit candidate = Conclude(context, run);
            candidate.summary.runs = runs;
            candidate.summary.keptRun = runs;
            if (candidate.ok)
                return candidate;
            if (!anyEnded || run.rss < fallbackRss) {
                fallback = std::move(candidate);
                fallbackRss = run.rss;
                anyEnded = true;
            }
        }
    if (anyEnded) {
        fallback.summary.status = NonlinearStatus::Refused;
        fallback.summary.runs = runs;
        return fallback;
    }
    fit.summary.status = NonlinearStatus::IterationLimit;
    fit.summary.runs = runs;
    return Failure(fit, IDS_NLS_NOT_CONVERGED,
                   options.maxIterations == 1
                       ? LoadString(IDS_NLS_NOT_CONVERGED_ONE)
                       : FormatString(LoadString(IDS_NLS_NOT_CONVERGED).c_str(), options.maxIterations));
}

NonlinearFit FitNonlinearText(const std::string& text, const std::vector<std::string>& names,
                              const Matrix& data, size_t rows, const std::vector<double>& start,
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
    Matrix data(int64_t(rows), 2);
    for (size_t i = 0; i < rows; ++i) {
        data(int64_t(i), 0) = x[i];
        data(int64_t(i), 1) = y[i];
    }
    return FitNonlinearText(text, {xName, yName}, data, rows, start, options, parsed);
}

bool NonlinearIntervalAt(const NonlinearModel& model, const NonlinearFit& fit, const double* row,
                         double level, NonlinearInterval& interval, ModelError& error)
{
    // A weighted fit's new observation has no weight known here: no
    // prediction interval (nothing is assumed).
    return NonlinearIntervalAt(model, fit, row, level, fit.IsWeighted() ? 0.0 : 1.0, interval, error);
}

bool NonlinearIntervalAt(const NonlinearModel& model, const NonlinearFit& fit, const double* row,
                         double level, double weight, NonlinearInterval& interval, ModelError& error)
{
    CModelEvaluator evaluator(model);
    const ModelRows one{row, 0, 1};
    std::vector<double> f, g;
    if (const ModelFailure failure = Gradients(evaluator, one, fit.p, fit.estimates, f, g)) {
        error = Message(failure.id, LoadString(failure.id));
        return false;
    }
    interval = IntervalFrom(fit, f[0], QuadraticForm(fit, g.data()), level, fit.IsWeighted() ? weight : 1.0);
    return true;
}

NonlinearInterval NonlinearIntervalOf(const NonlinearFit& fit, unsigned i, double level)
{
    return IntervalFrom(fit, fit.predicted[i], QuadraticForm(fit, &fit.gradients[size_t(i) * fit.p]),
                        level, fit.Weight(i));
}
