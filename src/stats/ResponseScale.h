// The one response scale: the scale a fit works on, Y itself or a
// transform g(Y) of it (log, sqrt, reciprocal), and how a value, an
// interval and a band on that scale map back to Y's own scale. The linear
// engine (a transformed Y of the equation model), the nonlinear fit (the
// left side of its model), the reports and the bands all go by this one.
//
//   scale       g(y)      g'(y)        back to Y
//   Plain       y         1            y
//   Log         ln y      1/y          e^v
//   Sqrt        sqrt y    1/(2 sqrt y) v^2 for v >= 0; below 0 no y has the
//                                      root: y = 0, the nearest, flagged
//   Reciprocal  1/y       -1/y^2       1/v; an interval that holds 0 is two
//                                      half-lines, (-inf, 1/low] and
//                                      [1/high, inf)
#pragma once

#include <cstdint>
#include <string>

enum class ResponseScale { Plain, Log, Sqrt, Reciprocal };

// The scale of an equation model's Y transform code (1 sqrt, 2 log,
// 3 reciprocal; anything else is Y itself).
ResponseScale ScaleOfTransform(int16_t code);

// The name of a column that holds values on the scale, for `y` the name of
// Y: "log(rate)", "sqrt(Y)", "1/Y", or `y` itself.
std::string ScaleLabel(ResponseScale scale, const std::string& y);

// g(y). False, with the message number that says why, where y is outside
// the scale (the log of 0 or of a negative number, the root of a negative
// one, the reciprocal of 0).
bool ToScale(ResponseScale scale, double y, double& value, int& errorId);

// g'(y): how a small change of y moves the value on the scale, for taking a
// standard deviation of y to the scale (sigma_g = |g'(y)| sigma_y). Not
// finite where y is outside the scale or at its edge (sqrt at 0).
double ScaleDerivative(ResponseScale scale, double y);

// A value of the scale back on Y's scale.
struct ScaledValue {
    double y = 0;
    // Below 0 on the sqrt scale: no y has that root; y is 0, the nearest.
    bool belowZero = false;
    // False where Y's scale has no value: 1/0, or an exponential beyond the
    // doubles.
    bool defined = true;
};

// The exponential the inverse of the log scale takes: the linear engine
// passes its math-error hook (MathExp), which reports an overflow itself.
using ExpFunction = double (*)(double);

ScaledValue FromScale(ResponseScale scale, double value, ExpFunction exp = nullptr);

// An interval [low, high] of the scale back on Y's scale, smaller bound
// first.
struct ScaledInterval {
    // False where a bound has no value on Y's scale (an exponential beyond
    // the doubles).
    bool defined = true;
    // Two half-lines (-inf, lower] and [upper, inf): the reciprocal of an
    // interval that holds 0. Otherwise [lower, upper], where either may be
    // infinite (a bound of exactly 0 on the reciprocal scale).
    bool split = false;
    double lower = 0;
    double upper = 0;
    // Bounded on both sides: a band is drawn only where this holds.
    bool Bounded() const;
};

ScaledInterval IntervalFromScale(ResponseScale scale, double low, double high, ExpFunction exp = nullptr);

// An interval as the text reports print it, each bound in `format` ("%-.6g"
// for the lower, "%.6g" for the upper): "[a, b]", "[a, inf)", "(-inf, b]",
// or "(-inf, a] and [b, inf)" for two half-lines.
std::string FormatScaledInterval(const ScaledInterval& interval, const char* lowerFormat = "%-.6g",
                                 const char* upperFormat = "%.6g");
