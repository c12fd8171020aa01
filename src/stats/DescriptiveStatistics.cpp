#include "stats/DescriptiveStatistics.h"

#include <cmath>

#include "numeric/Probability.h"
#include "stats/MathHook.h"

namespace {

constexpr double kPercent = 0.01;

void OrderStatistics(const Matrix& data, DescriptiveStatistics& ds)
{
    Matrix sorted(ds.n, 1);
    CopyColumn(data, ds.column, 0, sorted);
    SortVector(sorted, false);
    ds.minimum = sorted(0, 0);
    ds.maximum = sorted(ds.n - 1, 0);
    ds.median = Percentile(sorted, 50);
    ds.p25 = Percentile(sorted, 25);
    ds.p75 = Percentile(sorted, 75);
    ds.p10 = Percentile(sorted, 10);
    ds.p90 = Percentile(sorted, 90);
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
    const int64_t n = sorted.Rows();
    const long double a = (long double)(n + 1) * percent * kPercent;
    const long k = long(a);
    if (k <= 0) return sorted(0, 0);
    if (k >= n) return sorted(n - 1, 0);
    const double lower = sorted(k - 1, 0);
    const double upper = sorted(k, 0);
    const double step = upper - lower;
    // Two values of opposite sign near the ends of the range are further
    // apart than any double: the step is taken in extended precision, and the
    // point between them is again a double.
    if (!std::isfinite(step)) return double(lower + ((long double)upper - lower) * (a - k));
    return double(lower + step * (a - k));
}

DescriptiveStatistics ComputeDescriptiveStatistics(const Matrix& data, int16_t column)
{
    DescriptiveStatistics ds;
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
