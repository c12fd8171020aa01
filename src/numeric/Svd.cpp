#include "numeric/Svd.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

using Real = long double;

// Every scalar and every intermediate below is extended precision; only the
// values stored back into a, w, e and v are rounded to double.
Real L(double value) { return static_cast<Real>(value); }

struct Rotation {
    Real co, si;
};

// Working space on the stack for the usual small sizes, on the heap beyond,
// so a small solve makes no allocation of its own.
template <class T, size_t kLocal = 16>
class CScratch {
public:
    explicit CScratch(size_t size)
        : m_heap(size > kLocal ? std::make_unique<T[]>(size) : nullptr),
          m_data(m_heap ? m_heap.get() : m_local)
    {
    }
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T* data() { return m_data; }

private:
    T m_local[kLocal];
    std::unique_ptr<T[]> m_heap;
    T* m_data;
};

// The working state of one decomposition. The matrix stays row-major. Where
// the algorithm works down a column (a dot product, an update, a plane
// rotation), the loops here take the rows in cache-sized blocks and keep a
// few columns' sums in flight at once: memory is read in order, and every
// element still sees the same operations in the same order.
struct SvdWork {
    int m, n;
    double* a;   // m x n
    double* w;   // n
    double* v;   // n x n
    CScratch<double> e;
    CScratch<Real> sums;
    CScratch<Real> factors;
    CScratch<Rotation> rotationsV;
    CScratch<Rotation> rotationsA;
    CScratch<int> columns;
    Real anorm = 0;

    SvdWork(Matrix& matrix, Matrix& wOut, Matrix& vOut)
        : m(matrix.Rows()), n(matrix.Cols()), a(matrix.Data()), w(wOut.Data()),
          v(vOut.Data()), e(n), sums(n), factors(n), rotationsV(n), rotationsA(n), columns(n)
    {
        std::fill_n(e.data(), n, 0.0);
    }
    double* Row(int r) { return a + size_t(r) * n; }
    double& A(int r, int c) { return a[size_t(r) * n + c]; }
    double& V(int r, int c) { return v[size_t(r) * n + c]; }
};

// Rows are taken in blocks small enough to stay in the first-level cache
// while every column of the block is worked on.
constexpr int kRowBlock = 64;

// sums[j] = sum over rows k = first ... m - 1 of a(k, i) a(k, j), for every
// j = l ... n - 1, each sum taken in row order. Three columns go at a time so
// that three independent sums are in flight.
void DotWithColumn(SvdWork& s, int i, int first, int l)
{
    const int m = s.m, n = s.n;
    Real* sums = s.sums.data();
    for (int j = l; j < n; ++j) sums[j] = 0;
    for (int k0 = first; k0 < m; k0 += kRowBlock) {
        const int k1 = std::min(m, k0 + kRowBlock);
        int j = l;
        for (; j + 2 < n; j += 3) {
            Real s0 = sums[j], s1 = sums[j + 1], s2 = sums[j + 2];
            for (int k = k0; k < k1; ++k) {
                const double* row = s.Row(k);
                const Real aki = row[i];
                s0 += aki * row[j];
                s1 += aki * row[j + 1];
                s2 += aki * row[j + 2];
            }
            sums[j] = s0, sums[j + 1] = s1, sums[j + 2] = s2;
        }
        if (j + 1 < n) {
            Real s0 = sums[j], s1 = sums[j + 1];
            for (int k = k0; k < k1; ++k) {
                const double* row = s.Row(k);
                const Real aki = row[i];
                s0 += aki * row[j];
                s1 += aki * row[j + 1];
            }
            sums[j] = s0, sums[j + 1] = s1;
        } else if (j < n) {
            Real s0 = sums[j];
            for (int k = k0; k < k1; ++k) {
                const double* row = s.Row(k);
                s0 += L(row[i]) * row[j];
            }
            sums[j] = s0;
        }
    }
}

// a(k, j) += factors[j] a(k, i) for rows k = first ... m - 1 and columns
// j = l ... n - 1, then a(k, i) *= last.
void UpdateFromColumn(SvdWork& s, int i, int first, int l, Real last)
{
    const int m = s.m, n = s.n;
    const Real* factors = s.factors.data();
    for (int k0 = first; k0 < m; k0 += kRowBlock) {
        const int k1 = std::min(m, k0 + kRowBlock);
        int j = l;
        for (; j + 1 < n; j += 2) {
            const Real f0 = factors[j], f1 = factors[j + 1];
            for (int k = k0; k < k1; ++k) {
                double* row = s.Row(k);
                const Real aki = row[i];
                row[j] = double(row[j] + f0 * aki);
                row[j + 1] = double(row[j + 1] + f1 * aki);
            }
        }
        for (; j < n; ++j) {
            const Real f0 = factors[j];
            for (int k = k0; k < k1; ++k) {
                double* row = s.Row(k);
                row[j] = double(row[j] + f0 * L(row[i]));
            }
        }
        for (int k = k0; k < k1; ++k) {
            double* row = s.Row(k);
            row[i] = double(L(row[i]) * last);
        }
    }
}

// The column step of reduction i: the reflection that clears column i below
// the diagonal, applied to the later columns. `knownScale`, when given, is
// the column's scale as the previous row step found it. Returns the scale;
// g is set.
Real ReduceColumn(SvdWork& s, int i, Real& g, const Real* knownScale)
{
    const int m = s.m, n = s.n, l = i + 1;
    Real scale = 0, sum = 0;
    g = 0;
    if (knownScale) {
        scale = *knownScale;
    } else {
        for (int k = i; k < m; ++k) scale += std::fabs(L(s.A(k, i)));
    }
    if (scale == 0) return scale;
    for (int k = i; k < m; ++k) {
        s.A(k, i) = double(L(s.A(k, i)) / scale);
        sum += L(s.A(k, i)) * s.A(k, i);
    }
    const Real f = s.A(i, i);
    g = -SignOf(std::sqrt(sum), f);
    const Real h = f * g - sum;
    s.A(i, i) = double(f - g);
    // Each later column's update reads only that column and column i, so
    // every dot product can be taken before any update.
    DotWithColumn(s, i, i, l);
    for (int j = l; j < n; ++j) s.factors[j] = s.sums[j] / h;
    UpdateFromColumn(s, i, i, l, scale);
    return scale;
}

// The row step of reduction i: the reflection that clears row i right of the
// superdiagonal, applied to the later rows. Returns the scale; g is set.
// When it updates the rows it also takes the scale of the next column step,
// the sum of |a(j, i + 1)| over j = i + 1 ... m - 1 in that order, into
// `nextScale` and returns true in `haveNext`.
Real ReduceRow(SvdWork& s, int i, Real& g, Real& nextScale, bool& haveNext)
{
    const int m = s.m, n = s.n, l = i + 1;
    double* rowI = s.Row(i);
    Real scale = 0, sum = 0;
    g = 0;
    for (int k = l; k < n; ++k) scale += std::fabs(L(rowI[k]));
    if (scale == 0) return scale;
    for (int k = l; k < n; ++k) {
        rowI[k] = double(L(rowI[k]) / scale);
        sum += L(rowI[k]) * rowI[k];
    }
    const Real f = rowI[l];
    g = -SignOf(std::sqrt(sum), f);
    const Real h = f * g - sum;
    rowI[l] = double(f - g);
    for (int k = l; k < n; ++k) s.e[k] = double(rowI[k] / h);
    const double* e = s.e.data();
    // Rows two at a time, so that two dot products are in flight.
    Real next = 0;
    int j = l;
    for (; j + 1 < m; j += 2) {
        double* row0 = s.Row(j);
        double* row1 = s.Row(j + 1);
        Real dot0 = 0, dot1 = 0;
        for (int k = l; k < n; ++k) {
            const Real aik = rowI[k];
            dot0 += aik * row0[k];
            dot1 += aik * row1[k];
        }
        for (int k = l; k < n; ++k) {
            row0[k] = double(row0[k] + dot0 * e[k]);
            row1[k] = double(row1[k] + dot1 * e[k]);
        }
        next += std::fabs(L(row0[l]));
        next += std::fabs(L(row1[l]));
    }
    for (; j < m; ++j) {
        double* row = s.Row(j);
        Real dot = 0;
        for (int k = l; k < n; ++k) dot += L(row[k]) * rowI[k];
        for (int k = l; k < n; ++k) row[k] = double(row[k] + dot * e[k]);
        next += std::fabs(L(row[l]));
    }
    nextScale = next;
    haveNext = true;
    for (int k = l; k < n; ++k) rowI[k] = double(rowI[k] * scale);
    return scale;
}

// Householder reduction to bidiagonal form: w the diagonal, e the
// superdiagonal (e[0] = 0).
void HouseholderReduce(SvdWork& s)
{
    Real g = 0, scale = 0, nextScale = 0;
    bool haveNext = false;
    for (int i = 0; i < s.n; ++i) {
        s.e[i] = double(scale * g);
        scale = ReduceColumn(s, i, g, haveNext ? &nextScale : nullptr);
        s.w[i] = double(scale * g);
        scale = g = 0;
        haveNext = false;
        if (i != s.n - 1) scale = ReduceRow(s, i, g, nextScale, haveNext);
        s.anorm = std::max(s.anorm, std::fabs(L(s.w[i])) + std::fabs(L(s.e[i])));
    }
}

// Accumulation of the right-hand transformations into v.
void AccumulateRight(SvdWork& s)
{
    const int n = s.n;
    Real g = 0;
    int l = n;
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            const double* rowI = s.Row(i);
            if (g != 0) {
                for (int j = l; j < n; ++j) s.V(j, i) = double((L(rowI[j]) / rowI[l]) / g);
                for (int j = l; j < n; ++j) {
                    Real sum = 0;
                    for (int k = l; k < n; ++k) sum += L(rowI[k]) * s.V(k, j);
                    for (int k = l; k < n; ++k) s.V(k, j) = double(s.V(k, j) + sum * s.V(k, i));
                }
            }
            for (int j = l; j < n; ++j) s.V(i, j) = s.V(j, i) = 0;
        }
        s.V(i, i) = 1;
        g = s.e[i];
        l = i;
    }
}

// Accumulation of the left-hand transformations: a becomes U.
void AccumulateLeft(SvdWork& s)
{
    const int m = s.m, n = s.n;
    for (int i = std::min(m, n) - 1; i >= 0; --i) {
        const int l = i + 1;
        Real g = s.w[i];
        for (int j = l; j < n; ++j) s.A(i, j) = 0;
        if (g != 0) {
            g = 1 / g;
            // As in the column step: every dot product first, then the
            // updates.
            DotWithColumn(s, i, l, l);
            const Real aii = s.A(i, i);
            for (int j = l; j < n; ++j) s.factors[j] = (s.sums[j] / aii) * g;
            UpdateFromColumn(s, i, i, l, g);
        } else {
            for (int j = i; j < m; ++j) s.A(j, i) = 0;
        }
        s.A(i, i) = double(s.A(i, i) + L(1));
    }
}

// GCC's straight-line vectorizer would pair the two stores of a rotation in
// a vector register, by way of the stack, and stall on store forwarding.
#if defined(__GNUC__) && !defined(__clang__)
#define TARVO_SCALAR_STORES [[gnu::optimize("no-tree-slp-vectorize")]]
#else
#define TARVO_SCALAR_STORES
#endif

// Rotations of the column pairs (j, j + 1), j = first ... first + count - 1,
// one after another on every row of a rows x n matrix.
TARVO_SCALAR_STORES void RotateAdjacent(double* matrix, int rows, int n, int first,
                                        const Rotation* rotation, int count)
{
    for (int r0 = 0; r0 < rows; r0 += kRowBlock) {
        const int r1 = std::min(rows, r0 + kRowBlock);
        for (int t = 0; t < count; ++t) {
            const Real co = rotation[t].co, si = rotation[t].si;
            const int j = first + t;
            double* row = matrix + size_t(r0) * n + j;
            for (int r = r0; r < r1; ++r, row += n) {
                const double yd = row[0], zd = row[1];
                row[0] = double(yd * co + zd * si);
                row[1] = double(zd * co - yd * si);
            }
        }
    }
}

// Rotations of the column pairs (nm, columns[t]) in turn on every row of a.
TARVO_SCALAR_STORES void RotateAgainst(SvdWork& s, int nm, int count)
{
    for (int r0 = 0; r0 < s.m; r0 += kRowBlock) {
        const int r1 = std::min(s.m, r0 + kRowBlock);
        for (int t = 0; t < count; ++t) {
            const Real co = s.rotationsA[t].co, si = s.rotationsA[t].si;
            const int i = s.columns[t];
            for (int r = r0; r < r1; ++r) {
                double* row = s.Row(r);
                const Real y = row[nm];
                const Real z = row[i];
                row[nm] = double(y * co + z * si);
                row[i] = double(z * co - y * si);
            }
        }
    }
}

// Implicit-shift QR diagonalization of the bidiagonal form. The rotation
// angles depend only on w and e, so each sweep's angles are found first and
// the rotations of a and v applied after, row by row.
bool Diagonalize(SvdWork& s)
{
    const int n = s.n;
    const Real anorm = s.anorm;
    double* e = s.e.data();
    for (int k = n - 1; k >= 0; --k) {
        for (int its = 1; its <= kSvdMaxIterations; ++its) {
            bool cancel = true;
            int l = k, nm = 0;
            // e[0] is always 0, so the test ends at l = 0 at the latest; the
            // explicit stop keeps a NaN anorm from running below row 0.
            for (; l >= 0; --l) {
                nm = l - 1;
                if (l == 0 || std::fabs(L(e[l])) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(L(s.w[nm])) + anorm == anorm) break;
            }
            if (cancel) {
                Real co = 0, si = 1;
                int count = 0;
                for (int i = l; i <= k; ++i) {
                    const Real f = si * e[i];
                    e[i] = double(co * e[i]);
                    if (std::fabs(f) + anorm == anorm) break;
                    const Real g = s.w[i];
                    Real h = Hypotenuse(f, g);
                    s.w[i] = double(h);
                    h = 1 / h;
                    co = g * h;
                    si = -f * h;
                    s.columns[count] = i;
                    s.rotationsA[count++] = {co, si};
                }
                RotateAgainst(s, nm, count);
            }
            Real z = s.w[k];
            if (l == k) {
                if (z < 0) {
                    s.w[k] = double(-z);
                    for (int j = 0; j < n; ++j) s.V(j, k) = double(-L(s.V(j, k)));
                }
                break;
            }
            if (its == kSvdMaxIterations) return false;

            // Shift from the bottom 2 x 2 minor.
            Real x = s.w[l];
            nm = k - 1;
            Real y = s.w[nm];
            Real g = e[nm];
            Real h = e[k];
            Real f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
            g = Hypotenuse(f, 1);
            f = ((x - z) * (x + z) + h * ((y / (f + SignOf(g, f))) - h)) / x;

            // QR sweep.
            Real co = 1, si = 1;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = e[i];
                y = s.w[i];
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
                s.rotationsV[j - l] = {co, si};
                z = Hypotenuse(f, h);
                s.w[j] = double(z);
                if (z != 0) {
                    z = 1 / z;
                    co = f * z;
                    si = h * z;
                }
                f = co * g + si * y;
                x = co * y - si * g;
                s.rotationsA[j - l] = {co, si};
            }
            RotateAdjacent(s.v, n, n, l, s.rotationsV.data(), nm - l + 1);
            RotateAdjacent(s.a, s.m, n, l, s.rotationsA.data(), nm - l + 1);
            e[l] = 0;
            e[k] = double(f);
            s.w[k] = double(x);
        }
    }
    return true;
}

} // namespace

long double Hypotenuse(long double a, long double b)
{
    const Real absA = std::fabs(a);
    const Real absB = std::fabs(b);
    if (absA > absB) {
        const Real ratio = absB / absA;
        return absA * std::sqrt(1 + ratio * ratio);
    }
    if (absB == 0) return 0;
    const Real ratio = absA / absB;
    return absB * std::sqrt(1 + ratio * ratio);
}

long double SignOf(long double a, long double b)
{
    return b >= 0 ? std::fabs(a) : -std::fabs(a);
}

int SvdDecompose(Matrix& a, Matrix& w, Matrix& v)
{
    const int64_t n = a.Cols();
    if (w.Rows() != n || w.Cols() != 1 || v.Rows() != n || v.Cols() != n)
        AbortWithMessage(IDS_MATRIX_SIZE);
    if (a.Rows() < n) return 1;
    SvdWork work(a, w, v);
    HouseholderReduce(work);
    AccumulateRight(work);
    AccumulateLeft(work);
    return Diagonalize(work) ? 0 : 1;
}

void SvdCovariance(const Matrix& v, const Matrix& w, Matrix& g)
{
    const int64_t p = w.Rows();
    if (w.Cols() != 1 || v.Rows() != p || v.Cols() != p || g.Rows() != p || g.Cols() != p)
        AbortWithMessage(IDS_MATRIX_SIZE);
    CScratch<Real> t(p);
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

// For each column, the power of two that brings its Euclidean norm into
// [0.5, 1); 1 for a column that is all zero or not finite. Scaling by it is
// exact, so the decomposition sees the same numbers, only balanced.
void ColumnScales(const Matrix& x, double* scales)
{
    const int n = x.Rows(), p = x.Cols();
    CScratch<Real> sums(p);
    std::fill_n(sums.data(), p, 0);
    for (int i0 = 0; i0 < n; i0 += kRowBlock) {
        const int i1 = std::min(n, i0 + kRowBlock);
        int j = 0;
        for (; j + 2 < p; j += 3) {
            Real s0 = sums[j], s1 = sums[j + 1], s2 = sums[j + 2];
            for (int i = i0; i < i1; ++i) {
                const double* row = x.Data() + size_t(i) * p;
                s0 += L(row[j]) * row[j];
                s1 += L(row[j + 1]) * row[j + 1];
                s2 += L(row[j + 2]) * row[j + 2];
            }
            sums[j] = s0, sums[j + 1] = s1, sums[j + 2] = s2;
        }
        for (; j < p; ++j) {
            Real s0 = sums[j];
            for (int i = i0; i < i1; ++i) s0 += L(x(i, j)) * x(i, j);
            sums[j] = s0;
        }
    }
    for (int j = 0; j < p; ++j) {
        scales[j] = 1;
        const Real norm = std::sqrt(sums[j]);
        if (!(norm > 0) || !std::isfinite(norm)) continue;
        int exponent = 0;
        std::frexp(norm, &exponent);
        scales[j] = std::ldexp(1.0, -exponent);
    }
}

} // namespace

namespace {

enum class SolveOutcome { Solved, NotDecomposed, ResponseRows, ResponseCols };

// The triangular factor of [X D | y], block by block: each block of rows
// is taken into the (p + 1) x (p + 1) upper triangle r by the Householder
// reflections that clear its columns against r's diagonal. Every element,
// sum and update is held in extended precision, so R carries the digits a
// factor rounded to double would lose. At the end the first p columns of r
// hold R of X D = Q R and the last column Q' y. False when X holds a value
// that is not finite (no reflection can be taken over it).
//
// While reflection k updates the columns after it, the same pass over each
// column takes what reflection k + 1 needs of it (the norm of column k + 1,
// then each later column's product with it), summed in the very order a
// pass of its own would take, so the factor is the same to the last bit
// for one pass over the block's elements fewer.
bool TriangularFactor(const Matrix& x, const Matrix& y, const double* d, Real* r)
{
    const int64_t n = x.Rows();
    const int p = int(x.Cols()), q = p + 1;
    std::fill_n(r, size_t(q) * q, Real(0));
    constexpr int kBlock = 32;
    // The block is kept column by column, so that every sum and update runs
    // down contiguous elements with two sums in flight.
    CScratch<Real, kBlock * 11> block(size_t(kBlock) * q);
    // Reflection k's products with the later columns, when the pass of
    // reflection k - 1 took them.
    CScratch<Real, 11> products(static_cast<size_t>(q));
    for (int64_t i0 = 0; i0 < n; i0 += kBlock) {
        const int rows = int(std::min<int64_t>(kBlock, n - i0));
        for (int i = 0; i < rows; ++i) {
            const double* xRow = x.Data() + size_t(i0 + i) * p;
            for (int j = 0; j < p; ++j) block[size_t(j) * kBlock + i] = L(xRow[j]) * d[j];
            block[size_t(p) * kBlock + i] = y(i0 + i, 0);
        }
        bool normTaken = false, productsTaken = false;
        Real takenNorm2 = 0;
        for (int k = 0; k < q; ++k) {
            Real* rk = r + size_t(k) * q;
            const Real* vk = block.data() + size_t(k) * kBlock;
            Real norm2 = takenNorm2;
            if (!normTaken) {
                Real n0 = rk[k] * rk[k], n1 = 0;
                int i = 0;
                for (; i + 1 < rows; i += 2) {
                    n0 += vk[i] * vk[i];
                    n1 += vk[i + 1] * vk[i + 1];
                }
                if (i < rows) n0 += vk[i] * vk[i];
                norm2 = n0 + n1;
            }
            const bool haveProducts = productsTaken;
            normTaken = productsTaken = false;
            // A value of y that is not finite reaches only Q' y.
            if (k < p && !std::isfinite(norm2)) return false;
            if (!(norm2 > 0)) continue;
            // H = I - beta v v' with v = (r_kk - alpha, the block's column k)
            // takes r_kk to alpha and the column to zero.
            const Real norm = std::sqrt(norm2), rkk = rk[k];
            const Real alpha = rkk >= 0 ? -norm : norm;
            const Real lead = rkk - alpha;
            const Real beta = 1 / (norm * (norm + std::fabs(rkk)));
            // The next reflection's row of r and column of the block, and
            // its lead once its norm is known.
            Real* const rn = rk + q;
            const Real* const vn = vk + kBlock;
            bool nextLead = false;
            Real leadN = 0;
            for (int j = k + 1; j < q; ++j) {
                Real* cj = block.data() + size_t(j) * kBlock;
                Real f;
                if (haveProducts) {
                    f = products[j] * beta;
                } else {
                    Real s0 = lead * rk[j], s1 = 0;
                    int t = 0;
                    for (; t + 1 < rows; t += 2) {
                        s0 += vk[t] * cj[t];
                        s1 += vk[t + 1] * cj[t + 1];
                    }
                    if (t < rows) s0 += vk[t] * cj[t];
                    f = (s0 + s1) * beta;
                }
                rk[j] -= f * lead;
                int t = 0;
                if (j == k + 1) {
                    // Column k + 1, updated, is the next reflection's own.
                    Real n0 = rn[j] * rn[j], n1 = 0;
                    for (; t + 1 < rows; t += 2) {
                        cj[t] -= f * vk[t];
                        cj[t + 1] -= f * vk[t + 1];
                        n0 += cj[t] * cj[t];
                        n1 += cj[t + 1] * cj[t + 1];
                    }
                    if (t < rows) {
                        cj[t] -= f * vk[t];
                        n0 += cj[t] * cj[t];
                    }
                    takenNorm2 = n0 + n1;
                    normTaken = true;
                    if (takenNorm2 > 0 && std::isfinite(takenNorm2)) {
                        const Real normN = std::sqrt(takenNorm2), rnn = rn[j];
                        leadN = rnn - (rnn >= 0 ? -normN : normN);
                        nextLead = productsTaken = true;
                    }
                } else if (nextLead) {
                    Real s0 = leadN * rn[j], s1 = 0;
                    for (; t + 1 < rows; t += 2) {
                        cj[t] -= f * vk[t];
                        cj[t + 1] -= f * vk[t + 1];
                        s0 += vn[t] * cj[t];
                        s1 += vn[t + 1] * cj[t + 1];
                    }
                    if (t < rows) {
                        cj[t] -= f * vk[t];
                        s0 += vn[t] * cj[t];
                    }
                    products[j] = s0 + s1;
                } else {
                    for (; t < rows; ++t) cj[t] -= f * vk[t];
                }
            }
            rk[k] = alpha;
        }
    }
    return true;
}

// One solve of the problem with its columns scaled by d; shows no message.
// X D = Q R is factored first (TriangularFactor), then the small R = U W V'
// is decomposed, so that X D = (Q U) W V' is the decomposition of the
// design without U of n rows ever being formed: c = V W+ U' (Q' y). On
// success b and g hold the coefficients and (X'X)^-1 of the unscaled
// problem; `adjusted` tells whether singular values were dropped.
SolveOutcome SolveScaled(const Matrix& x, const Matrix& y, const double* d, Matrix& b,
                         Matrix& g, bool& adjusted)
{
    const int64_t n = x.Rows(), p = x.Cols();
    const int q = int(p) + 1;
    adjusted = false;
    if (n < p) return SolveOutcome::NotDecomposed;
    if (y.Rows() != n) return SolveOutcome::ResponseRows;
    if (y.Cols() != 1) return SolveOutcome::ResponseCols;
    CScratch<Real, 121> r(size_t(q) * q);
    if (!TriangularFactor(x, y, d, r.data())) return SolveOutcome::NotDecomposed;

    Matrix u(p, p), w(p, 1), v(p, p);
    u.Fill(0);
    w.Fill(0);
    v.Fill(0);
    for (int i = 0; i < p; ++i)
        for (int j = i; j < p; ++j) u(i, j) = double(r[size_t(i) * q + j]);
    if (SvdDecompose(u, w, v) != 0) return SolveOutcome::NotDecomposed;

    // Drop the singular values that are noise next to the largest.
    const double thresh = kSingularRatio * ColumnMinMax(w, 0).second;
    for (int k = 0; k < p; ++k) {
        if (!(w(k, 0) >= thresh)) {
            w(k, 0) = 0;
            adjusted = true;
        }
    }

    // c = V z, with z = W+ U' (Q' y) or, for a refinement, z = W+^2 V' a.
    CScratch<Real> z(p);
    auto timesV = [&](int i) {
        Real sum = 0;
        for (int k = 0; k < p; ++k) sum += L(v(i, k)) * z[k];
        return sum;
    };
    for (int k = 0; k < p; ++k) {
        Real sum = 0;
        for (int j = 0; j < p; ++j) sum += L(u(j, k)) * r[size_t(j) * q + p];
        z[k] = w(k, 0) != 0 ? sum / w(k, 0) : 0;
    }
    b.Resize(p, 1);
    for (int i = 0; i < p; ++i) b(i, 0) = double(timesV(i)) * d[i];

    // One step of refinement on the residual e = y - X b, summed in extended
    // precision: the correction solves R'R c = (X D)' e through the same
    // decomposition, c = V W+^2 V' (X D)' e (the corrected semi-normal
    // equations), which needs no Q and a single pass over the rows.
    CScratch<Real> a(p);
    std::fill_n(a.data(), p, Real(0));
    for (int64_t j = 0; j < n; ++j) {
        const double* xRow = x.Data() + size_t(j) * p;
        Real e = y(j, 0);
        for (int k = 0; k < p; ++k) e -= L(xRow[k]) * b(k, 0);
        for (int k = 0; k < p; ++k) a[k] += L(xRow[k]) * d[k] * e;
    }
    for (int k = 0; k < p; ++k) {
        Real sum = 0;
        for (int i = 0; i < p; ++i) sum += L(v(i, k)) * a[i];
        z[k] = w(k, 0) != 0 ? sum / (L(w(k, 0)) * w(k, 0)) : 0;
    }
    for (int i = 0; i < p; ++i) b(i, 0) += d[i] * double(timesV(i));

    g.Resize(p, p);
    SvdCovariance(v, w, g);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) g(i, j) *= d[i] * d[j];
    return SolveOutcome::Solved;
}

bool AllFinite(const Matrix& m)
{
    for (uint32_t k = 0; k < m.Size(); ++k)
        if (!std::isfinite(m.Data()[k])) return false;
    return true;
}

} // namespace

bool SvdLeastSquares(const Matrix& x, const Matrix& y, Matrix& b, Matrix& g)
{
    const int64_t p = x.Cols();

    // Equilibrate the columns: when they differ greatly in scale the
    // decomposition of the raw matrix loses digits the reports print.
    CScratch<double> d(p);
    ColumnScales(x, d.data());
    Matrix bSolved, gSolved;
    bool adjusted = false;
    SolveOutcome outcome = SolveScaled(x, y, d.data(), bSolved, gSolved, adjusted);

    // The balancing only buys digits. Where it breaks the problem instead (a
    // column so small that its scale overflows, coefficients or variances
    // beyond the range of a double), or where singular values must be
    // dropped, the problem is solved as it stands: the shortest solution of
    // a rank-deficient problem depends on the scale of its columns, and the
    // reports print the one of the columns as given.
    const bool unbalance = outcome == SolveOutcome::NotDecomposed ||
                           (outcome == SolveOutcome::Solved &&
                            (adjusted || !(AllFinite(bSolved) && AllFinite(gSolved))));
    if (unbalance && std::any_of(d.data(), d.data() + p, [](double s) { return s != 1; })) {
        std::fill_n(d.data(), p, 1.0);
        outcome = SolveScaled(x, y, d.data(), bSolved, gSolved, adjusted);
    }

    if (outcome == SolveOutcome::NotDecomposed) {
        ShowMessage(IDS_SVD_FAILED, MsgIcon::Stop);
        return false;
    }
    if (adjusted) ShowMessage(IDS_ILL_CONDITIONED, MsgIcon::Information);
    if (outcome == SolveOutcome::ResponseRows) AbortWithMessage(IDS_MATRIX_MULTIPLY);
    if (outcome == SolveOutcome::ResponseCols) AbortWithMessage(IDS_MATRIX_SIZE);
    b = std::move(bSolved);
    g = std::move(gSolved);
    return true;
}
