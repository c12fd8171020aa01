// The solver transcribed step by step in the plain row-major form, kept as
// the reference the tuned solver must match bit for bit. Messages are left
// out; only the numbers are compared.
#include "SvdReference.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace svdref {

namespace {

using Real = long double;

Real L(double value) { return static_cast<Real>(value); }

} // namespace

int SvdDecompose(Matrix& a, Matrix& w, Matrix& v)
{
    const int m = a.Rows();
    const int n = a.Cols();
    if (m < n) return 1;
    std::vector<double> e(n, 0.0);

    // Householder reduction to bidiagonal form.
    Real g = 0, scale = 0, anorm = 0, s = 0, f = 0, h = 0;
    int l = 0;
    for (int i = 0; i < n; ++i) {
        l = i + 1;
        e[i] = double(scale * g);
        g = s = scale = 0;
        if (i < m) {
            for (int k = i; k < m; ++k) scale += std::fabs(L(a(k, i)));
            if (scale != 0) {
                for (int k = i; k < m; ++k) {
                    a(k, i) = double(L(a(k, i)) / scale);
                    s += L(a(k, i)) * a(k, i);
                }
                f = a(i, i);
                g = -SignOf(std::sqrt(s), f);
                h = f * g - s;
                a(i, i) = double(f - g);
                for (int j = l; j < n; ++j) {
                    s = 0;
                    for (int k = i; k < m; ++k) s += L(a(k, i)) * a(k, j);
                    f = s / h;
                    for (int k = i; k < m; ++k) a(k, j) = double(a(k, j) + f * a(k, i));
                }
                for (int k = i; k < m; ++k) a(k, i) = double(a(k, i) * scale);
            }
        }
        w(i, 0) = double(scale * g);
        g = s = scale = 0;
        if (i < m && i != n - 1) {
            for (int k = l; k < n; ++k) scale += std::fabs(L(a(i, k)));
            if (scale != 0) {
                for (int k = l; k < n; ++k) {
                    a(i, k) = double(L(a(i, k)) / scale);
                    s += L(a(i, k)) * a(i, k);
                }
                f = a(i, l);
                g = -SignOf(std::sqrt(s), f);
                h = f * g - s;
                a(i, l) = double(f - g);
                for (int k = l; k < n; ++k) e[k] = double(a(i, k) / h);
                for (int j = l; j < m; ++j) {
                    s = 0;
                    for (int k = l; k < n; ++k) s += L(a(j, k)) * a(i, k);
                    for (int k = l; k < n; ++k) a(j, k) = double(a(j, k) + s * e[k]);
                }
                for (int k = l; k < n; ++k) a(i, k) = double(a(i, k) * scale);
            }
        }
        anorm = std::max(anorm, std::fabs(L(w(i, 0))) + std::fabs(L(e[i])));
    }

    // Accumulation of the right-hand transformations.
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0) {
                for (int j = l; j < n; ++j) v(j, i) = double((L(a(i, j)) / a(i, l)) / g);
                for (int j = l; j < n; ++j) {
                    s = 0;
                    for (int k = l; k < n; ++k) s += L(a(i, k)) * v(k, j);
                    for (int k = l; k < n; ++k) v(k, j) = double(v(k, j) + s * v(k, i));
                }
            }
            for (int j = l; j < n; ++j) v(i, j) = v(j, i) = 0;
        }
        v(i, i) = 1;
        g = e[i];
        l = i;
    }

    // Accumulation of the left-hand transformations.
    for (int i = std::min(m, n) - 1; i >= 0; --i) {
        l = i + 1;
        g = w(i, 0);
        for (int j = l; j < n; ++j) a(i, j) = 0;
        if (g != 0) {
            g = 1 / g;
            for (int j = l; j < n; ++j) {
                s = 0;
                for (int k = l; k < m; ++k) s += L(a(k, i)) * a(k, j);
                f = (s / a(i, i)) * g;
                for (int k = i; k < m; ++k) a(k, j) = double(a(k, j) + f * a(k, i));
            }
            for (int j = i; j < m; ++j) a(j, i) = double(a(j, i) * g);
        } else {
            for (int j = i; j < m; ++j) a(j, i) = 0;
        }
        a(i, i) = double(a(i, i) + L(1));
    }

    // Diagonalization of the bidiagonal form by implicit-shift QR sweeps.
    for (int k = n - 1; k >= 0; --k) {
        for (int its = 1; its <= kSvdMaxIterations; ++its) {
            bool cancel = true;
            int nm = 0;
            // e[0] is always 0, so the test ends at l = 0 at the latest; the
            // explicit stop keeps a NaN anorm from running below row 0.
            for (l = k; l >= 0; --l) {
                nm = l - 1;
                if (l == 0 || std::fabs(L(e[l])) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(L(w(nm, 0))) + anorm == anorm) break;
            }
            if (cancel) {
                Real co = 0, si = 1;
                for (int i = l; i <= k; ++i) {
                    f = si * e[i];
                    e[i] = double(co * e[i]);
                    if (std::fabs(f) + anorm == anorm) break;
                    g = w(i, 0);
                    h = Hypotenuse(f, g);
                    w(i, 0) = double(h);
                    h = 1 / h;
                    co = g * h;
                    si = -f * h;
                    for (int j = 0; j < m; ++j) {
                        const Real y = a(j, nm);
                        const Real z = a(j, i);
                        a(j, nm) = double(y * co + z * si);
                        a(j, i) = double(z * co - y * si);
                    }
                }
            }
            Real z = w(k, 0);
            if (l == k) {
                if (z < 0) {
                    w(k, 0) = double(-z);
                    for (int j = 0; j < n; ++j) v(j, k) = double(-L(v(j, k)));
                }
                break;
            }
            if (its == kSvdMaxIterations) return 1;

            // Shift from the bottom 2 x 2 minor.
            Real x = w(l, 0);
            nm = k - 1;
            Real y = w(nm, 0);
            g = e[nm];
            h = e[k];
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
            g = Hypotenuse(f, 1);
            f = ((x - z) * (x + z) + h * ((y / (f + SignOf(g, f))) - h)) / x;

            // QR sweep.
            Real co = 1, si = 1;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = e[i];
                y = w(i, 0);
                h = si * g;
                g = co * g;
                z = Hypotenuse(f, h);
                e[j] = double(z);
                co = f / z;
                si = h / z;
                f = x * co + g * si;
                g = g * co - x * si;
                h = y * si;
                y = y * co;
                for (int r = 0; r < n; ++r) {
                    x = v(r, j);
                    z = v(r, i);
                    v(r, j) = double(x * co + z * si);
                    v(r, i) = double(z * co - x * si);
                }
                z = Hypotenuse(f, h);
                w(j, 0) = double(z);
                if (z != 0) {
                    z = 1 / z;
                    co = f * z;
                    si = h * z;
                }
                f = co * g + si * y;
                x = co * y - si * g;
                for (int r = 0; r < m; ++r) {
                    y = a(r, j);
                    z = a(r, i);
                    a(r, j) = double(y * co + z * si);
                    a(r, i) = double(z * co - y * si);
                }
            }
            e[l] = 0;
            e[k] = double(f);
            w(k, 0) = double(x);
        }
    }
    return 0;
}

void SvdCovariance(const Matrix& v, const Matrix& w, Matrix& g)
{
    const int p = w.Rows();
    std::vector<Real> t(p);
    for (int k = 0; k < p; ++k) t[k] = w(k, 0) != 0 ? 1 / (L(w(k, 0)) * w(k, 0)) : 0;
    for (int i = 0; i < p; ++i) {
        for (int j = 0; j <= i; ++j) {
            Real sum = 0;
            for (int k = 0; k < p; ++k) sum += L(v(i, k)) * v(j, k) * t[k];
            g(i, j) = g(j, i) = double(sum);
        }
    }
}

namespace {

// The power of two that brings a column's Euclidean norm into [0.5, 1); 1
// for a column that is all zero or not finite. Scaling by it is exact, so
// the decomposition sees the same numbers, only balanced.
double ColumnScale(const Matrix& x, int column)
{
    Real sum = 0;
    for (int i = 0; i < x.Rows(); ++i) sum += L(x(i, column)) * x(i, column);
    const Real norm = std::sqrt(sum);
    if (!(norm > 0) || !std::isfinite(norm)) return 1;
    int exponent = 0;
    std::frexp(norm, &exponent);
    return std::ldexp(1.0, -exponent);
}

// One solve with the columns scaled by d; false when the decomposition
// fails, with b and g left alone.
bool SolveScaled(const Matrix& x, const Matrix& y, const std::vector<double>& d, Matrix& b,
                 Matrix& g, bool& adjusted)
{
    const int64_t p = x.Cols();
    Matrix w(p, 1), v(p, p), a(x);
    w.Fill(0);
    v.Fill(0);
    for (int j = 0; j < p; ++j)
        for (int i = 0; i < x.Rows(); ++i) a(i, j) *= d[j];

    if (svdref::SvdDecompose(a, w, v) != 0) return false;

    // Drop the singular values that are noise next to the largest.
    const double thresh = kSingularRatio * ColumnMinMax(w, 0).second;
    adjusted = false;
    for (int k = 0; k < p; ++k)
        if (!(w(k, 0) >= thresh)) w(k, 0) = 0, adjusted = true;

    Matrix wPlus(p, p);
    wPlus.Fill(0);
    for (int k = 0; k < p; ++k)
        if (std::fabs(w(k, 0)) > 0) wPlus(k, k) = 1 / w(k, 0);
    const Matrix solver = Multiply(Multiply(v, wPlus), Transpose(a));

    // c solves the equilibrated problem; b = D c.
    b = Multiply(solver, y);
    for (int j = 0; j < p; ++j) b(j, 0) *= d[j];

    // One step of refinement on the residual, summed in extended precision,
    // recovers the digits the first solve left behind.
    Matrix r(x.Rows(), 1);
    for (int i = 0; i < x.Rows(); ++i) {
        Real sum = y(i, 0);
        for (int j = 0; j < p; ++j) sum -= L(x(i, j)) * b(j, 0);
        r(i, 0) = double(sum);
    }
    const Matrix delta = Multiply(solver, r);
    for (int j = 0; j < p; ++j) b(j, 0) += d[j] * delta(j, 0);

    g.Resize(p, p);
    svdref::SvdCovariance(v, w, g);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) g(i, j) *= d[i] * d[j];
    return true;
}

bool AllFinite(const Matrix& m)
{
    for (int i = 0; i < m.Rows(); ++i)
        for (int j = 0; j < m.Cols(); ++j)
            if (!std::isfinite(m(i, j))) return false;
    return true;
}

} // namespace

bool SvdLeastSquares(const Matrix& x, const Matrix& y, Matrix& b, Matrix& g)
{
    const int64_t p = x.Cols();

    // Equilibrate the columns: when they differ greatly in scale the
    // decomposition of the raw matrix loses digits the reports print.
    std::vector<double> d(p);
    for (int j = 0; j < p; ++j) d[j] = ColumnScale(x, j);
    Matrix bSolved, gSolved;
    bool adjusted = false;
    bool solved = SolveScaled(x, y, d, bSolved, gSolved, adjusted);

    // Where the balancing breaks the problem (a decomposition that fails,
    // results beyond the range of a double) or singular values are dropped,
    // the problem as it stands.
    const bool balanced = std::any_of(d.begin(), d.end(), [](double s) { return s != 1; });
    if (balanced && !(solved && !adjusted && AllFinite(bSolved) && AllFinite(gSolved))) {
        std::fill(d.begin(), d.end(), 1.0);
        solved = SolveScaled(x, y, d, bSolved, gSolved, adjusted);
    }
    if (!solved) return false;
    b = bSolved;
    g = gSolved;
    return true;
}

} // namespace svdref
