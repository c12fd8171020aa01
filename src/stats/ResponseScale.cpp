/*
 * Takes response values to a log, root or reciprocal scale and brings estimates and intervals
 * back. ToScale and ScaleDerivative go forward; FromScale and IntervalFromScale go back, the
 * latter passing each end through FromScale except on the reciprocal scale, which it maps itself.
 * Values without an image are reported through return values and flags, and nothing is kept
 * between calls.
 */
#include "stats/ResponseScale.h"

#include <cmath>
#include <utility>

#include "platform/Strings.h"

ResponseScale ScaleOfTransform(int16_t code)
{
    switch (code) {
    case 1: return ResponseScale::Sqrt;
    case 2: return ResponseScale::Log;
    case 3: return ResponseScale::Reciprocal;
    // Codes other than 1 to 3 leave the response untransformed.
    default: return ResponseScale::Plain;
    }
}

std::string ScaleLabel(ResponseScale scale, const std::string& y)
{
    switch (scale) {
    case ResponseScale::Log: return "log(" + y + ")";
    case ResponseScale::Sqrt: return "sqrt(" + y + ")";
    case ResponseScale::Reciprocal: return "1/" + y;
    case ResponseScale::Plain: break;
    }
    return y;
}

bool ToScale(ResponseScale scale, double y, double& value, int& errorId)
{
    // On false, errorId holds the reason and value is left untouched. Zero is accepted by the root
    // but not by the log or the reciprocal.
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

double ScaleDerivative(ResponseScale scale, double y)
{
    switch (scale) {
    case ResponseScale::Plain: return 1;
    case ResponseScale::Log: return y > 0 ? 1 / y : NAN;
    case ResponseScale::Sqrt: return y > 0 ? 0.5 / std::sqrt(y) : y == 0 ? HUGE_VAL : NAN;
    // The sign is kept, so y = 2 gives -0.25; scaling a sigma takes the magnitude.
    case ResponseScale::Reciprocal: return y != 0 ? -1 / (y * y) : NAN;
    }
    return NAN;
}

ScaledValue FromScale(ResponseScale scale, double value, ExpFunction exp)
{
    ScaledValue s;
    switch (scale) {
    case ResponseScale::Plain: s.y = value; break;
    // Without a function passed in, the standard exponential is used.
    case ResponseScale::Log: s.y = exp ? exp(value) : std::exp(value); break;
    case ResponseScale::Sqrt:
        // A root is never negative: below 0 stands for y = 0, not for the
        // square of its size.
        s.belowZero = value < 0;
        s.y = value > 0 ? value * value : 0;
        break;
    case ResponseScale::Reciprocal: s.y = value != 0 ? 1 / value : HUGE_VAL; break;
    }
    // DBL_MAX is what the math-error hook returns after its message.
    s.defined = std::isfinite(s.y) && s.y != 1.7976931348623157e308;
    return s;
}

bool ScaledInterval::Bounded() const
{
    // A split interval has finite ends yet is unbounded, so it has to be excluded by name.
    return defined && !split && std::isfinite(lower) && std::isfinite(upper);
}

ScaledInterval IntervalFromScale(ResponseScale scale, double low, double high, ExpFunction exp)
{
    if (low > high) std::swap(low, high);
    ScaledInterval interval;
    if (scale == ResponseScale::Reciprocal) {
        // 1/v falls on each side of 0: an interval on one side maps to
        // [1/high, 1/low]; one that holds 0 leaves Y unbounded on both sides.
        if (std::isnan(low) || std::isnan(high) || (low == 0 && high == 0)) {
            interval.defined = false;
        } else if (low < 0 && high > 0) {
            // From -0.5 to 0.25 gives lower -2 and upper 4, meaning Y <= -2 or Y >= 4.
            interval.split = true;
            interval.lower = 1 / low;
            interval.upper = 1 / high;
        } else {
            // An end at 0 becomes the infinite end: 0 to 0.5 gives [2, inf), and -0.5 to 0 gives
            // (-inf, -2].
            interval.lower = high == 0 ? -HUGE_VAL : 1 / high;
            interval.upper = low == 0 ? HUGE_VAL : 1 / low;
        }
        return interval;
    }
    // The lower bound first, and no further once it has no value: a hooked
    // exponential tells each overflow it meets.
    const ScaledValue a = FromScale(scale, low, exp);
    interval.lower = a.y;
    interval.defined = a.defined;
    if (!a.defined) return interval;
    const ScaledValue b = FromScale(scale, high, exp);
    interval.upper = b.y;
    interval.defined = b.defined;
    return interval;
}

std::string FormatScaledInterval(const ScaledInterval& interval, const char* lowerFormat, const char* upperFormat)
{
    // Tested first, because the finite ends of a split interval would otherwise print as a bounded
    // one.
    if (interval.split)
        return "(-inf, " + FormatString(lowerFormat, interval.lower) + "] and [" +
               FormatString(upperFormat, interval.upper) + ", inf)";
    // Infinite ends bypass the number format: lower 2 and upper infinity print as "[2, inf)" with
    // "%g".
    const std::string open = std::isinf(interval.lower) ? "(-inf" : "[" + FormatString(lowerFormat, interval.lower);
    const std::string close = std::isinf(interval.upper) ? "inf)" : FormatString(upperFormat, interval.upper) + "]";
    return open + ", " + close;
}
