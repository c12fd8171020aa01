#include "stats/DescriptiveStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/Probability.h"
#include "stats/MathHook.h"

namespace {

constexpr double kPercent = 0.01;

// Percentile P of n values, each value x(i) of the sorted order from at(i).
template <typename At>
double PercentileAt(int64_t n, double percent, At at)
{
    const long double a = (long double)(n + 1) * percent * kPercent;
    const long k = long(a);
    if (k <= 0) return at(0);
    if (k >= n) return at(n - 1);
    const double lower = at(k - 1);
    const double upper = at(k);
    const double step = upper - lower;
    // Two values of opposite sign near the ends of the range are further
    // apart than any double: the step is taken in extended precision, and the
    // point between them is again a double.
    if (!std::isfinite(step)) return double(lower + ((long double)upper - lower) * (a - k));
    return double(lower + step * (a - k));
}

constexpr double kPercentiles[] = {50, 25, 75, 10, 90};

// Puts each of the sorted `ranks` (positions from `base`, all within
// [first, last)) in its place of the sorted order: the middle one first,
// then those below it among the values below, those above among the values
// above, so that each value is looked at about log2(ranks) times.
void SelectRanks(std::vector<double>::iterator base, std::vector<double>::iterator first,
                 std::vector<double>::iterator last, const int64_t* lo, const int64_t* hi)
{
    if (lo == hi) return;
    const int64_t* mid = lo + (hi - lo) / 2;
    const auto nth = base + *mid;
    std::nth_element(first, nth, last);
    SelectRanks(base, first, nth, lo, mid);
    SelectRanks(base, nth + 1, last, mid + 1, hi);
}

// The values of the sorted order that the percentiles read, found by
// selection rather than by sorting: a million values take a few passes.
// NaNs (which no order ranks) stand after every number, as a sort leaves
// them.
void OrderStatistics(const Matrix& data, DescriptiveStatistics& ds)
{
    const int64_t n = ds.n;
    if (n < 1) return;
    std::vector<double> values(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) values[size_t(i)] = data(i, ds.column);
    const auto numbers = std::partition(values.begin(), values.end(), [](double v) { return !std::isnan(v); });
    const int64_t m = numbers - values.begin();

    std::vector<int64_t> ranks = {0, n - 1};
    for (double percent : kPercentiles)
        PercentileAt(n, percent, [&](int64_t i) {
            ranks.push_back(i);
            return 0.0;
        });
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    ranks.erase(std::lower_bound(ranks.begin(), ranks.end(), m), ranks.end());
    SelectRanks(values.begin(), values.begin(), numbers, ranks.data(), ranks.data() + ranks.size());
    const auto at = [&](int64_t i) { return values[size_t(i)]; };
    ds.minimum = at(0);
    ds.maximum = at(n - 1);
    ds.median = PercentileAt(n, 50, at);
    ds.p25 = PercentileAt(n, 25, at);
    ds.p75 = PercentileAt(n, 75, at);
    ds.p10 = PercentileAt(n, 10, at);
    ds.p90 = PercentileAt(n, 90, at);
}

// Values near the ends of the double range make Q and S² overflow although
// the spread itself may be representable: the deviations are then summed
// about the mean in extended precision, whose range holds every square of a
// double, and only the results are rounded to doubles (an infinite variance
// is one that no double holds).
void WideMoments(const Matrix& data, long double s, DescriptiveStatistics& ds)
{
    const long double mean = s / ds.n;
    long double ss = 0;
    for (int64_t i = 0; i < ds.n; ++i) {
        const long double d = data(i, ds.column) - mean;
        ss += d * d;
    }
    const long double variance = ss / (ds.n - 1);
    ds.variance = double(variance);
    ds.stdDev = double(std::sqrt(variance));
    ds.stdDevN = double(std::sqrt(ss / ds.n));
    ds.stdErrMean = double(std::sqrt(variance) / std::sqrt((long double)ds.n));
}

void Moments(const Matrix& data, DescriptiveStatistics& ds)
{
    long double s = 0, q = 0;
    for (int64_t i = 0; i < ds.n; ++i) {
        long double v = data(i, ds.column);
        s += v;
        q += v * v;
    }
    const double sum = double(s);
    const double squares = double(q);
    ds.sum = sum;
    // A sum beyond the double range still has a mean within it.
    ds.mean = std::isfinite(sum) ? sum / ds.n : double(s / ds.n);
    double ss = squares - sum * sum / ds.n;
    if (!std::isfinite(ss)) {
        WideMoments(data, s, ds);
        return;
    }
    // Rounding can leave the sum of squared deviations of nearly equal values
    // a hair below zero; its true value is then 0.
    if (ss < 0) ss = 0;
    ds.variance = ss / (ds.n - 1);
    ds.stdDev = MathSqrt(ds.variance);
    ds.stdDevN = MathSqrt(ss / ds.n);
    ds.stdErrMean = ds.stdDev / MathSqrt(ds.n);
}

void Interval(const DescriptiveStatistics& ds, double level, double& low, double& high)
{
    const double t = TQuantile((100 - level) * kPercent, ds.n - 1);
    const double half = ds.stdErrMean * t;
    low = ds.mean - half;
    high = ds.mean + half;
    // A half-width past the double range may still give bounds within it.
    if (!std::isfinite(half) && std::isfinite(ds.stdErrMean)) {
        const long double wide = (long double)ds.stdErrMean * t;
        low = double(ds.mean - wide);
        high = double(ds.mean + wide);
    }
}

} // namespace

double Percentile(const Matrix& sorted, double percent)
{
    return PercentileAt(sorted.Rows(), percent, [&](int64_t i) { return sorted(i, 0); });
}

DescriptiveStatistics ComputeDescriptiveStatistics(const Matrix& data, int16_t column)
{
    DescriptiveStatistics ds;
    // Only the address is kept, so the result's data pointer is good no longer than the matrix.
    ds.data = &data;
    ds.column = column;
    ds.n = data.Rows();
    OrderStatistics(data, ds);
    Moments(data, ds);
    Interval(ds, 90, ds.ci90Low, ds.ci90High);
    Interval(ds, 95, ds.ci95Low, ds.ci95High);
    Interval(ds, 99, ds.ci99Low, ds.ci99High);
    return ds;
}

bool Correlation(const std::vector<double>& a, const std::vector<double>& b, double& r)
{
    const size_t n = a.size();
    if (n < 2 || b.size() != n) return false;
    long double meanA = 0, meanB = 0;
    for (size_t i = 0; i < n; ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= n;
    meanB /= n;
    long double saa = 0, sbb = 0, sab = 0;
    for (size_t i = 0; i < n; ++i) {
        const long double da = a[i] - meanA, db = b[i] - meanB;
        saa += da * da;
        sbb += db * db;
        sab += da * db;
    }
    if (!(saa > 0 && sbb > 0) || !std::isfinite(double(saa)) || !std::isfinite(double(sbb))) return false;
    r = double(sab / sqrtl(saa * sbb));
    return std::isfinite(r);
}
