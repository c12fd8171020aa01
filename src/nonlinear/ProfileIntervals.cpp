#include "nonlinear/ProfileIntervals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "nonlinear/ModelEvaluator.h"
#include "numeric/Probability.h"
#include "platform/Strings.h"

namespace {

// The search for a side's root steps out from the estimate by t SE, then
// doubles; this many doublings without reaching t leave the side open.
constexpr int kDoublings = 40;
// Refits between a fit and a failure before the edge is taken as found.
constexpr int kEdgeHalvings = 30;
constexpr int kRootIterations = 200;

struct ProfilePoint {
    bool ok = false;
    double tau = 0;
    std::vector<double> estimates;  // of the refit, for the next start
    ModelError error;
};

// The sum of squares at b when no parameter is left to refit; false (with
// the message) where the model cannot be evaluated.
bool RssAt(const NonlinearModel& model, const Matrix& data, size_t rows, const std::vector<double>& b,
           double& rss, ModelError& error)
{
    CModelEvaluator evaluator(model);
    std::vector<double> f(rows);
    const ModelFailure failure = evaluator.Values({data.Data(), size_t(data.Cols()), rows}, b.data(), f.data());
    if (failure) {
        error = {failure.id, LoadString(failure.id)};
        return false;
    }
    long double sum = 0;
    for (size_t i = 0; i < rows; ++i) {
        double y = 0;
        int id = 0;
        if (!ToScale(model.scale, data.Data()[i * data.Cols() + model.responseColumn], y, id)) {
            error = {id, LoadString(id)};
            return false;
        }
        sum += ((long double)f[i] - y) * (f[i] - y);
    }
    rss = double(sum);
    return std::isfinite(rss);
}

class CProfile {
public:
    CProfile(const NonlinearModel& model, const Matrix& data, size_t rows, const NonlinearFit& fit,
             const NonlinearOptions& options, unsigned parameter)
        : m_model(model), m_data(data), m_rows(rows), m_fit(fit), m_options(options), m_k(parameter)
    {
        m_options.limits.lower = fit.lower;
        m_options.limits.upper = fit.upper;
        m_options.limits.fixed.assign(fit.p, false);
        for (unsigned j = 0; j < fit.p; ++j)
            m_options.limits.fixed[j] = fit.roles[j] != ParameterRole::Estimated;
        m_options.limits.fixed[m_k] = true;
        m_options.progress = nullptr;
        m_refit = std::find(m_options.limits.fixed.begin(), m_options.limits.fixed.end(), false) !=
                  m_options.limits.fixed.end();
    }

    // tau at theta, refitting the other parameters from `start`.
    ProfilePoint At(double theta, const std::vector<double>& start) const
    {
        ProfilePoint point;
        std::vector<double> b = start;
        b[m_k] = theta;
        double rss = 0;
        if (m_refit) {
            const NonlinearFit refit = FitNonlinearModel(m_model, m_data, m_rows, b, m_options);
            point.error = refit.error;
            if (!refit.ok)
                return point;
            point.estimates = refit.estimates;
            rss = refit.rss;
        } else {
            if (!RssAt(m_model, m_data, m_rows, b, rss, point.error))
                return point;
            point.estimates = b;
        }
        point.ok = true;
        const double excess = std::max(rss - m_fit.rss, 0.0);
        // Sigma in absolute units has no s^2 to scale by.
        const double scale = m_fit.absoluteSigma ? 1.0 : m_fit.mse;
        point.tau = (theta < m_fit.estimates[m_k] ? -1 : 1) * std::sqrt(excess / scale);
        return point;
    }

    ProfileBound Side(int side, double t) const;

private:
    bool Cancelled() const { return m_options.cancel && m_options.cancel->load(); }
    ProfileBound Open(int id, double value, const std::string& detail = {}) const
    {
        ProfileBound bound;
        bound.reasonId = id;
        const std::string& name = m_fit.names[m_k];
        bound.reason = detail.empty() ? FormatString(LoadString(id).c_str(), name.c_str(), value)
                                      : FormatString(LoadString(id).c_str(), name.c_str(), value, detail.c_str());
        return bound;
    }
    ProfileBound Solve(double inner, double outer, int side, double t, std::vector<double> start) const;

    const NonlinearModel& m_model;
    const Matrix& m_data;
    size_t m_rows;
    const NonlinearFit& m_fit;
    NonlinearOptions m_options;
    unsigned m_k;
    bool m_refit = true;        // some other parameter is left to fit
};

// The root of tau = side t on one side: step out until |tau| passes t, then
// solve between the last two points.
ProfileBound CProfile::Side(int side, double t) const
{
    const double estimate = m_fit.estimates[m_k];
    const double se = m_fit.stdErrors[m_k];
    const double bound = side < 0 ? m_fit.lower[m_k] : m_fit.upper[m_k];
    double inner = estimate;
    std::vector<double> start = m_fit.estimates;
    double step = t * se;
    for (int k = 0; k <= kDoublings; ++k, step *= 2) {
        if (Cancelled())
            return Open(IDS_NLS_PROFILE_CANCELLED, inner);
        double theta = estimate + side * step;
        const bool atBound = side < 0 ? theta <= bound : theta >= bound;
        if (atBound)
            theta = bound;
        const ProfilePoint point = At(theta, start);
        if (!point.ok) {
            // Where refits stop: halve towards the last one that held.
            double good = inner, bad = theta;
            std::vector<double> goodStart = start;
            std::string why = point.error.text;
            for (int h = 0; h < kEdgeHalvings && std::fabs(bad - good) > kProfileTolerance * std::fabs(bad); ++h) {
                const double middle = 0.5 * (good + bad);
                const ProfilePoint trial = At(middle, goodStart);
                if (!trial.ok) {
                    bad = middle;
                    why = trial.error.text;
                    continue;
                }
                if (std::fabs(trial.tau) >= t)
                    return Solve(good, middle, side, t, goodStart);
                good = middle;
                goodStart = trial.estimates;
            }
            return Open(IDS_NLS_PROFILE_NO_FIT, good, why);
        }
        if (std::fabs(point.tau) >= t)
            return Solve(inner, theta, side, t, start);
        if (atBound)
            return Open(IDS_NLS_PROFILE_AT_BOUND, bound);
        inner = theta;
        start = point.estimates;
    }
    return Open(IDS_NLS_PROFILE_LEVELS_OFF, inner);
}

// The root between `inner` (|tau| < t) and `outer` (|tau| >= t) by the
// Illinois variant of regula falsi, bisecting where an iterate would leave
// the bracket: every iterate is a full refit, warm-started from the last.
ProfileBound CProfile::Solve(double inner, double outer, int side, double t, std::vector<double> start) const
{
    const double target = side * t;
    ProfileBound failed;
    auto f = [&](double theta, bool& ok) {
        const ProfilePoint point = At(theta, start);
        ok = point.ok;
        if (!ok) {
            failed = Open(IDS_NLS_PROFILE_NO_FIT, theta, point.error.text);
            return 0.0;
        }
        start = point.estimates;
        return point.tau - target;
    };
    bool ok = true;
    double a = inner, b = outer;
    double fa = f(a, ok);
    if (!ok)
        return failed;
    double fb = f(b, ok);
    if (!ok)
        return failed;
    int last = 0;   // which end moved last: -1 a, +1 b
    for (int k = 0; k < kRootIterations && fb != 0; ++k) {
        if (std::fabs(b - a) <= kProfileTolerance * std::max(std::fabs(a), std::fabs(b)))
            break;
        if (Cancelled())
            return Open(IDS_NLS_PROFILE_CANCELLED, a);
        double c = (a * fb - b * fa) / (fb - fa);
        if (!(c > std::min(a, b) && c < std::max(a, b)))
            c = 0.5 * (a + b);
        const double fc = f(c, ok);
        if (!ok)
            return failed;
        if (fc == 0) {
            b = c;
            fb = 0;
        } else if ((fc < 0) == (fb < 0)) {
            b = c;
            fb = fc;
            if (last == 1)
                fa *= 0.5;
            last = 1;
        } else {
            a = c;
            fa = fc;
            if (last == -1)
                fb *= 0.5;
            last = -1;
        }
    }
    ProfileBound bound;
    bound.closed = true;
    bound.value = std::fabs(fb) <= std::fabs(fa) ? b : a;
    return bound;
}

}  // namespace

std::vector<ProfileInterval> ProfileIntervals(const NonlinearModel& model, const Matrix& data, size_t rows,
                                              const NonlinearFit& fit, double level,
                                              const NonlinearOptions& options)
{
    std::vector<ProfileInterval> intervals(fit.p);
    if (!fit.ok)
        return intervals;
    const double alpha = (100 - level) * 0.01;
    const double t = fit.absoluteSigma ? NormalTwoSidedQuantile(alpha) : TQuantile(alpha, double(fit.df));
    for (unsigned k = 0; k < fit.p; ++k) {
        if (fit.roles[k] != ParameterRole::Estimated)
            continue;
        const CProfile profile(model, data, rows, fit, options, k);
        intervals[k].computed = true;
        intervals[k].lower = profile.Side(-1, t);
        intervals[k].upper = profile.Side(1, t);
    }
    return intervals;
}
