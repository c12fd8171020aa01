#include "numeric/Probability.h"

#include <cmath>
#include <limits>

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>

#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

// Error codes, one per failing check.
enum ProbabilityErrorCode {
    kBadFArguments = 1,
    kNoConvergence = 2,
    kBetaOutOfRange = 3,
    kBadTDegrees = 4,
    kBadQuantileDegrees = 5,
    kBadAlpha = 6,
};

[[noreturn]] void ProbabilityError(int code)
{
    AbortWithText(IDS_PROBABILITY_STOPPED,
                  FormatString(LoadString(IDS_PROBABILITY_STOPPED).c_str(), code));
}

} // namespace

double LnGamma(double x)
{
    static const double kCoefficients[6] = {
        76.18009172947146,     -86.50532032941678,    24.01409824083091,
        -1.231739572450155,    0.001208650973866179,  -5.395239384953e-6,
    };
    double tmp = x + 5.5;
    tmp = tmp - (x + 0.5) * std::log(tmp);
    double ser = 1.000000000190015;
    double y = x;
    for (double c : kCoefficients) {
        y = y + 1;
        ser = ser + c / y;
    }
    // sqrt(2 pi), stored rather than computed.
    return std::log((2.5066282746310005 / x) * ser) - tmp;
}

double BetaContinuedFraction(double a, double b, double x)
{
    constexpr int kMaxIterations = 100;
    constexpr double kEps = 3e-7;
    constexpr double kFpMin = 1e-30;

    const double qab = a + b;
    const double qap = a + 1;
    const double qam = a - 1;
    double u = 1;
    double v = 1 - (qab / qap) * x;
    if (std::fabs(v) < kFpMin) v = kFpMin;
    v = 1 / v;
    double h = v;
    // Modified Lentz: v and u are the ratios of successive denominators and
    // numerators; tiny values are nudged off zero so no division blows up.
    for (int m = 1; m <= kMaxIterations; ++m) {
        const int m2 = 2 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        v = 1 + aa * v;
        if (std::fabs(v) < kFpMin) v = kFpMin;
        u = 1 + aa / u;
        if (std::fabs(u) < kFpMin) u = kFpMin;
        v = 1 / v;
        h = h * v * u;

        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        v = 1 + aa * v;
        if (std::fabs(v) < kFpMin) v = kFpMin;
        u = 1 + aa / u;
        if (std::fabs(u) < kFpMin) u = kFpMin;
        v = 1 / v;
        const double del = v * u;
        h = h * del;
        if (std::fabs(del - 1) < kEps) return h;
    }
    ProbabilityError(kNoConvergence);
}

double IncompleteBeta(double a, double b, double x)
{
    if (x < 0 || x > 1) ProbabilityError(kBetaOutOfRange);
    double bt = 0;
    if (x != 0 && x != 1)
        bt = std::exp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) + a * std::log(x) +
                      b * std::log(1 - x));
    // The fraction converges fast only on its own side of the mean; the
    // other side is taken through the symmetry I_x(a, b) = 1 - I_(1-x)(b, a).
    if (x < (a + 1) / (a + b + 2)) return bt * BetaContinuedFraction(a, b, x) / a;
    return 1 - bt * BetaContinuedFraction(b, a, 1 - x) / b;
}

double TProbability(double t, double nu)
{
    if (nu <= 0) ProbabilityError(kBadTDegrees);
    return IncompleteBeta(nu / 2, 0.5, nu / (nu + t * t));
}

double FProbability(double f, double nu1, double nu2)
{
    if (nu1 <= 0 || nu2 <= 0 || f < 0) ProbabilityError(kBadFArguments);
    if (f == 0) return 1;
    // The upper tail: the analysis of variance asks how likely a ratio at
    // least this large is, whichever side of 1 it falls.
    return IncompleteBeta(nu2 / 2, nu1 / 2, nu2 / (nu2 + nu1 * f));
}

double TQuantile(double alpha, double nu)
{
    if (nu <= 0) ProbabilityError(kBadQuantileDegrees);
    if (alpha < 0 || alpha > 1) ProbabilityError(kBadAlpha);

    // Coarse search in unit steps; it ends one past the first integer whose
    // probability is not above alpha, so the quantile lies in [t - 2, t - 1].
    double t = 0;
    double prob = 1;
    while (prob > alpha) {
        prob = TProbability(t, nu);
        t = t + 1;
    }

    // Step halving keeps lo at or below the quantile.
    double lo = t - 2;
    double step = 1;
    for (int iteration = 0; iteration < 40; ++iteration) {
        step = step / 2;
        const double trial = lo + step;
        const double d = alpha - TProbability(trial, nu);
        if (d <= 0) lo = trial;
        if (std::fabs(step) < 1e-6 || d == 0) break;
    }
    return lo;
}

double NormalQuantile(double p)
{
    if (p < 1e-6) return -5;
    if (p > 0.999999) return 5;
    if (p == 0.5) return 0;
    // Abramowitz and Stegun 26.2.23.
    const double q = p <= 0.5 ? p : 1 - p;
    const double t = std::sqrt(-std::log(q * q));
    const double z = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                             (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
    return p <= 0.5 ? -z : z;
}

namespace {

// GSL's default handler aborts the process; the arguments are checked here
// instead, so its reports are not needed.
void QuietGsl()
{
    static const bool quiet = [] {
        gsl_set_error_handler_off();
        return true;
    }();
    (void)quiet;
}

} // namespace

double ChiSquareProbability(double x, double nu)
{
    if (std::isnan(x) || !(nu > 0) || std::isinf(nu)) return std::numeric_limits<double>::quiet_NaN();
    if (x <= 0) return 1;
    if (std::isinf(x)) return 0;
    QuietGsl();
    return gsl_cdf_chisq_Q(x, nu);
}

double FUpperProbability(double f, double nu1, double nu2)
{
    if (std::isnan(f) || !(nu1 > 0) || !(nu2 > 0)) return std::numeric_limits<double>::quiet_NaN();
    if (f <= 0) return 1;
    if (std::isinf(f)) return 0;
    QuietGsl();
    return gsl_cdf_fdist_Q(f, nu1, nu2);
}

double NormalTwoSidedQuantile(double alpha)
{
    if (!(alpha > 0) || alpha > 1) return std::numeric_limits<double>::quiet_NaN();
    QuietGsl();
    return gsl_cdf_ugaussian_Qinv(alpha / 2);
}
