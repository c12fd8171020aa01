// The math-error hook: square root, logarithm, exponential and power report
// their errors to one handler, which shows a message (no icon) and makes the
// result DBL_MAX; the computation goes on and the caller compares with it.
// Underflow is not an error: a result too small to represent is 0.
#pragma once

#include <cfloat>

// The value an elementary function returns after reporting an error.
constexpr double kMathErrorValue = DBL_MAX;

double MathSqrt(double x);
double MathLog(double x);
double MathExp(double x);
double MathPow(double x, double y);
