#include "graph/AxisScale.h"

#include <cmath>
#include <limits>

#include "numeric/Matrix.h"

namespace {

struct NiceMantissa {
    double mantissa;
    int16_t minorDivs;
};

// No 7 and no 10: after 8 the search moves on to the next decade.
constexpr NiceMantissa kMantissas[] = {
    {1.0, 5}, {2.0, 4}, {3.0, 6}, {4.0, 4}, {5.0, 5}, {6.0, 6}, {8.0, 4},
};
constexpr int kMantissaCount = 7;

// Each decade the search climbs multiplies the step by ten; a step ten
// thousand times the raw one covers any range, so more passes mean the
// arithmetic has broken down (steps that underflow or overflow).
constexpr int kMaxSearchPasses = 6 * kMantissaCount;

bool FitsInt(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1e9;
}

// The label of an axis end: cut toward zero after a nudge away from it, so
// that 19.999999 reads as 20. Labels are 32-bit; a value outside that range
// cannot be labelled.
bool LabelUnits(double v, int32_t& label)
{
    double nudged = v >= 0 ? v + 0.1 : v - 0.1;
    if (!std::isfinite(nudged) || nudged >= 2147483648.0 || nudged <= -2147483649.0) return false;
    label = int32_t(std::trunc(nudged));
    return true;
}

} // namespace

double PowerOfTen(int k)
{
    double result = 1.0;
    if (k > 0) {
        for (int i = 0; i < k; ++i) result *= 10.0;
    } else {
        for (int i = 0; i < -k; ++i) result *= 0.1;
    }
    return result;
}

int ScaleAxis(const Matrix& data, int64_t column, int64_t count, int increments,
              bool zeroBaseRule, AxisScale& out)
{
    out = AxisScale{};
    if (count < 1 || increments < 1) return 1;

    double lo = data(0, column);
    double hi = lo;
    for (int64_t i = 1; i < count; ++i) {
        double v = data(i, column);
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    for (int64_t i = 0; i < count; ++i) {
        if (!std::isfinite(data(i, column))) return 1;
    }
    if (!(lo < hi) || increments < 2) {
        if (!zeroBaseRule) return 1;
        lo = 0;
        if (!(0 < hi)) return 1;
    }

    // Raw step, held to a thousandth of the larger-magnitude end at least.
    double q = (hi - lo) / increments;
    if (!std::isfinite(q)) q = hi / increments - lo / increments;
    double m = std::fabs(lo) >= std::fabs(hi) ? lo : hi;
    int e = int(std::trunc(std::floor(std::log10(std::fabs(m)))));
    if (PowerOfTen(e - 3) > q) q = PowerOfTen(e - 3);
    if (!(q > 0) || !std::isfinite(q)) return 1;

    // Decade: q into [1, 10).
    int p = int(std::trunc(std::floor(std::log10(q))));
    q = q / PowerOfTen(p);
    if (!(q > 0) || !std::isfinite(q)) return 1;

    // Smallest nice step not below the raw step whose increments reach hi
    // from the multiple at or below lo.
    double top = lo;
    double a = 0;
    double g = 0;
    int k0 = 0;
    int i = -1;
    int passes = 0;
    while (top < hi) {
        if (++passes > kMaxSearchPasses) return 1;
        if (++i == kMantissaCount) {
            ++p;
            q *= 0.1;
            i = 0;
        }
        if (kMantissas[i].mantissa < q) continue;
        a = PowerOfTen(p) * kMantissas[i].mantissa;
        double start = std::floor(lo / a);
        if (!(a > 0) || !FitsInt(start)) return 1;
        k0 = int(start);
        g = a * k0;
        top = g + increments * a;
        if (!std::isfinite(top)) return 1;
    }
    if (i < 0) return 1;
    double end = std::ceil(hi / a);
    if (!FitsInt(end)) return 1;
    int k1 = int(end);
    int16_t minorDivs = kMantissas[i].minorDivs;

    // Centre the data in the window; an odd spare interval goes where there is
    // less room, or below when the axis would otherwise start at one step.
    int sp = increments + k0 - k1;
    int shift = sp / 2;
    if (sp % 2 != 0) {
        if (k0 == 1) {
            ++shift;
        } else if (k1 * a - lo + g > hi) {
            ++shift;
        }
    }
    // Non-negative data stay off the negative side, non-positive data off
    // the positive side.
    if (k0 >= 0 && k0 - shift < 0) shift = k0;
    if (k1 < 1 && increments + k0 - shift > 0) shift = k0 + increments;
    g = g - shift * a;
    top = top - shift * a;

    // Steps of 10 to 800 keep exponent 0; beyond that the labels keep three
    // digits and the exponent carries the rest.
    int x = p;
    if (a > 9.99) x = p - 1;
    if (a > 99.9) x = x - 1;

    AxisScale scale;
    scale.nExponent = int16_t(x);
    scale.nMinorDivs = minorDivs;
    if (!LabelUnits(g / PowerOfTen(x), scale.nMin) ||
        !LabelUnits(top / PowerOfTen(x), scale.nMax)) {
        return 1;
    }
    out = scale;
    return 0;
}
