#include "stats/DescriptiveStatistics.h"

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
    ds.mean = sum / ds.n;
    // Rounding can leave the sum of squared deviations of nearly equal values
    // a hair below zero; its true value is then 0.
    double ss = squares - sum * sum / ds.n;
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
    return double(lower + (upper - lower) * (a - k));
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
