#include "numeric/Probability.h"

#include <cfloat>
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

// Every sum below is carried in long double (64-bit significand): the
// exponent of a tail probability can reach several hundred, and its last
// double digit needs three more decimal places than double has.
using Real = long double;

constexpr Real kHalfLn2Pi = 0.918938533204672741780329736405617639861L;
constexpr Real kPi = 3.141592653589793238462643383279502884197L;
constexpr Real kTolerance = 4 * LDBL_EPSILON;
constexpr int kMaxFractionTerms = 1000000;

// lgamma_r writes no global sign, so fits on other threads can call it.
Real LnGammaOf(Real x)
{
    int sign = 0;
    return lgammal_r(x, &sign);
}

// Stirling's correction: ln Gamma(z) - [(z - 1/2) ln z - z + ln sqrt(2 pi)].
// Below 10 from ln Gamma itself, whose size there costs nothing; above, from
// the asymptotic series, so that its small value keeps its digits however
// large z is.
Real StirlingCorrection(Real z)
{
    if (z < 10) return LnGammaOf(z) - ((z - 0.5L) * logl(z) - z + kHalfLn2Pi);
    // B_2k / (2k (2k - 1)), k = 1 ... 8.
    static const Real kSeries[] = {
        1.0L / 12,      -1.0L / 360,  1.0L / 1260, -1.0L / 1680,
        1.0L / 1188, -691.0L / 360360, 1.0L / 156, -3617.0L / 122400,
    };
    const Real r = 1 / z, r2 = r * r;
    Real sum = 0;
    for (int k = 7; k >= 0; --k) sum = sum * r2 + kSeries[k];
    return sum * r;
}

// z - ln(1 + z) for |z| <= 1/2, without the cancellation of its two terms:
// with u = z / (2 + z), ln(1 + z) = 2 (u + u^3/3 + u^5/5 + ...), and
// z - 2u = z^2 / (2 + z).
Real Rlog1(Real z)
{
    const Real u = z / (2 + z), u2 = u * u;
    Real term = u * u2, sum = 0;
    for (int k = 3; k < 200; k += 2) {
        const Real next = term / k;
        sum += next;
        if (fabsl(next) <= LDBL_EPSILON * fabsl(sum)) break;
        term *= u2;
    }
    return z * z / (2 + z) - 2 * sum;
}

// ln [x^a y^b / B(a, b)], x + y = 1, both given so that neither is taken as
// 1 minus the other. For small a + b straight from ln Gamma; for large ones
// from Stirling's form around the mode x0 = a / (a + b),
//   a ln(x/x0) + b ln(y/y0) + ln sqrt(ab / (2 pi (a + b))) - D(a) - D(b) + D(a + b),
// where D is Stirling's correction and the first two terms, which cancel to
// first order, are taken as -a rlog1(zx) - b rlog1(zy) near the mode.
Real LnBetaFront(Real a, Real b, Real x, Real y)
{
    auto lnOf = [](Real v, Real complement) { return v > 0.5L ? log1pl(-complement) : logl(v); };
    if (a + b <= 40)
        return a * lnOf(x, y) + b * lnOf(y, x) - (LnGammaOf(a) + LnGammaOf(b) - LnGammaOf(a + b));

    const Real x0 = a / (a + b), y0 = b / (a + b);
    // The distance from the mode from whichever of x and y is the smaller.
    const Real delta = x <= y ? x - x0 : y0 - y;
    const Real zx = delta / x0, zy = -delta / y0;
    Real around;
    if (fabsl(zx) <= 0.5L && fabsl(zy) <= 0.5L) {
        around = -a * Rlog1(zx) - b * Rlog1(zy);
    } else {
        // Far from the mode the two terms no longer cancel; a ratio far from
        // 1 is taken whole, since 1 + z would lose it.
        auto lnRatio = [](Real v, Real v0, Real z) { return fabsl(z) <= 0.5L ? log1pl(z) : logl(v / v0); };
        around = a * lnRatio(x, x0, zx) + b * lnRatio(y, y0, zy);
    }
    return around + 0.5L * logl(a * b / (2 * kPi * (a + b))) - StirlingCorrection(a) -
           StirlingCorrection(b) + StirlingCorrection(a + b);
}

// The continued fraction of I_x(a, b) by the modified Lentz method, in the
// arithmetic T, from x (or, where x > 1/2, from 1 - y): v and u are the
// ratios of successive denominators and numerators, nudged off zero so no
// division blows up.
template <typename T>
T Fraction(T a, T b, T x, T tolerance)
{
    const T kFpMin = 1e-300L;
    auto absolute = [](T v) { return v < 0 ? -v : v; };
    auto nudged = [&](T v) { return absolute(v) < kFpMin ? kFpMin : v; };
    const T qab = a + b, qap = a + 1, qam = a - 1;
    T u = 1;
    T v = 1 / nudged(1 - (qab / qap) * x);
    T h = v;
    for (int m = 1; m <= kMaxFractionTerms; ++m) {
        const int m2 = 2 * m;
        T aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        v = 1 / nudged(1 + aa * v);
        u = nudged(1 + aa / u);
        h *= v * u;

        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        v = 1 / nudged(1 + aa * v);
        u = nudged(1 + aa / u);
        const T del = v * u;
        h *= del;
        if (absolute(del - 1) < tolerance) return h;
    }
    ProbabilityError(kNoConvergence);
}

// The fraction for x with y = 1 - x, from whichever of the two is the
// smaller. For large a the fraction near x = 1 depends on digits of x beyond
// those long double keeps (d ln I / d ln x reaches 10^5 at 10^6 degrees of
// freedom): from a = 1000 on, where a table of 600 pairs against values to 40
// digits first showed the difference at a = 20000, it runs in quadruple
// precision from x = 1 - y, which is exact there.
Real ContinuedFraction(Real a, Real b, Real x, Real y)
{
    constexpr Real kLongDoubleEnough = 1000;
    if (std::isnan(a) || std::isnan(b) || std::isnan(x) || std::isnan(y)) ProbabilityError(kNoConvergence);
    if (x <= y) return Fraction<Real>(a, b, x, kTolerance);
    if (a < kLongDoubleEnough) return Fraction<Real>(a, b, 1 - y, kTolerance);
    using Quad = __float128;
    return Real(Fraction<Quad>(a, b, 1 - Quad(y), kTolerance));
}

// I_x(a, b) with y = 1 - x, and, in `front`, x^a y^b / B(a, b). The fraction
// converges fast only on its own side of the mean; the other side is taken
// through I_x(a, b) = 1 - I_y(b, a).
Real Beta(Real a, Real b, Real x, Real y, Real* front = nullptr)
{
    if (front) *front = 0;
    if (x <= 0) return 0;
    if (y <= 0) return 1;
    const Real f = expl(LnBetaFront(a, b, x, y));
    if (front) *front = f;
    if (x < (a + 1) / (a + b + 2)) return f * ContinuedFraction(a, b, x, y) / a;
    return 1 - f * ContinuedFraction(b, a, y, x) / b;
}

// The two-tailed probability of t and t |dP/dt| / 2 (the density times t).
Real TwoTailed(Real t, Real nu, Real* front = nullptr)
{
    const Real tt = t * t;
    if (std::isinf(tt)) {
        if (front) *front = 0;
        return 0;
    }
    return Beta(nu / 2, 0.5L, nu / (nu + tt), tt / (nu + tt), front);
}

} // namespace

double LnGamma(double x)
{
    return double(LnGammaOf(x));
}

double BetaContinuedFraction(double a, double b, double x)
{
    return double(ContinuedFraction(a, b, x, 1 - Real(x)));
}

double IncompleteBeta(double a, double b, double x)
{
    if (std::isnan(x)) ProbabilityError(kNoConvergence);
    if (x < 0 || x > 1) ProbabilityError(kBetaOutOfRange);
    return double(Beta(a, b, x, 1 - Real(x)));
}

double TProbability(double t, double nu)
{
    if (nu <= 0) ProbabilityError(kBadTDegrees);
    if (std::isnan(t)) ProbabilityError(kNoConvergence);
    return double(TwoTailed(t, nu));
}

double FProbability(double f, double nu1, double nu2)
{
    if (nu1 <= 0 || nu2 <= 0 || f < 0) ProbabilityError(kBadFArguments);
    if (std::isnan(f)) ProbabilityError(kNoConvergence);
    if (f == 0) return 1;
    if (std::isinf(f)) return 0;
    // The upper tail: the analysis of variance asks how likely a ratio at
    // least this large is, whichever side of 1 it falls.
    const Real m = Real(nu1) * f, sum = nu2 + m;
    return double(Beta(Real(nu2) / 2, Real(nu1) / 2, nu2 / sum, m / sum));
}

double TQuantile(double alpha, double nu)
{
    if (nu <= 0) ProbabilityError(kBadQuantileDegrees);
    if (!(alpha >= 0 && alpha <= 1)) ProbabilityError(kBadAlpha);
    if (alpha == 1) return 0;
    if (alpha == 0) return HUGE_VAL;

    // Newton's method on ln P against ln t, whose slope -2 t f(t) / P is
    // at hand with P: the tails of few and of many degrees of freedom are
    // both nearly straight there. A bracket [lo, hi] of ln t, narrowed at
    // every step, catches a step that overshoots.
    const Real lnAlpha = logl(alpha);
    Real lo = -HUGE_VALL, hi = HUGE_VALL;
    // The start: Cornish and Fisher's expansion about the normal quantile,
    // close for many degrees of freedom and short for few, where the
    // straight tail takes Newton's steps quickly out.
    const double z = NormalQuantile(1 - alpha / 2), z2 = z * z;
    const double start = z * (1 + (z2 + 1) / (4 * nu) + (5 * z2 * z2 + 16 * z2 + 3) / (96 * nu * nu));
    Real u = start > 0 && std::isfinite(start) ? logl(start) : logl(2);
    for (int iteration = 0; iteration < 200; ++iteration) {
        Real front = 0;
        const Real p = TwoTailed(expl(u), nu, &front);
        if (p == alpha) break;
        (p > alpha ? lo : hi) = u;
        Real next = front > 0 && p > 0 ? u + (logl(p) - lnAlpha) * p / (2 * front) : NAN;
        // A step at the last digits is the answer, whichever side of the
        // bracket its rounding falls.
        if (fabsl(next - u) <= 4 * LDBL_EPSILON * fmaxl(1, fabsl(u))) {
            u = next;
            break;
        }
        if (!(next > lo && next < hi)) {
            if (std::isinf(hi)) next = u + 2;
            else if (std::isinf(lo)) next = u - 2;
            else next = (lo + hi) / 2;
        }
        if (hi - lo <= 4 * LDBL_EPSILON * fmaxl(1, fabsl(u))) break;
        u = next;
    }
    return double(expl(u));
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

double NormalTwoSidedProbability(double z)
{
    if (std::isnan(z)) return z;
    QuietGsl();
    return 2 * gsl_cdf_ugaussian_Q(std::fabs(z));
}

double NormalTwoSidedQuantile(double alpha)
{
    if (!(alpha > 0) || alpha > 1) return std::numeric_limits<double>::quiet_NaN();
    QuietGsl();
    return gsl_cdf_ugaussian_Qinv(alpha / 2);
}
