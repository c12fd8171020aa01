// Singular value decomposition and the least-squares solution built on it.
#pragma once

#include "numeric/Matrix.h"

constexpr int kSvdMaxIterations = 30;
constexpr double kSingularRatio = 1e-16;

// A (m x n, m >= n) is replaced by U; w (n x 1) and v (n x n) must be zeroed
// by the caller. Returns 0 on success, 1 on failure.
int SvdDecompose(Matrix& a, Matrix& w, Matrix& v);
// g = V diag(1/w^2) V' over the non-zero w.
void SvdCovariance(const Matrix& v, const Matrix& w, Matrix& g);
long double Hypotenuse(long double a, long double b);
long double SignOf(long double a, long double b);
// Least-squares b (p x 1) and g = (X'X)^-1 (p x p) for y ~ X b, in the sense
// of the pseudo-inverse: the triangular factor of X is taken first, then
// SvdDecompose of that p x p factor. Shows its own messages; false when the
// decomposition fails (fewer rows than columns, no convergence, a value of X
// that is not finite).
bool SvdLeastSquares(const Matrix& x, const Matrix& y, Matrix& b, Matrix& g);
