// The summary of one column of the data set.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/Matrix.h"

struct DescriptiveStatistics {
    const Matrix* data = nullptr;  // the data set's values; not owned
    int16_t column = 0;
    int64_t n = 0;
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
    double median = 0;
    double variance = 0;    // divisor n - 1
    double stdDev = 0;      // sqrt(variance)
    double stdDevN = 0;     // divisor n
    double stdErrMean = 0;  // stdDev / sqrt(n)
    double sum = 0;
    double p25 = 0;
    double p75 = 0;
    double p10 = 0;
    double p90 = 0;
    double ci90Low = 0;
    double ci90High = 0;
    double ci95Low = 0;
    double ci95High = 0;
    double ci99Low = 0;
    double ci99High = 0;
};

// Order statistics, moments and t intervals of the mean at 90, 95 and 99
// percent for one column (at least 2 rows).
DescriptiveStatistics ComputeDescriptiveStatistics(const Matrix& data, int16_t column);

// Percentile P (in percent) of n sorted values x(1) ... x(n):
// a = (n + 1) P / 100, interpolated between x(k) and x(k + 1), k = trunc(a).
double Percentile(const Matrix& sorted, double percent);

// Pearson's correlation r of two series of equal length (the observations
// and the fitted values of a fit), sums in extended precision about the
// means. False where there are fewer than two values or either series does
// not vary: r is not defined there.
bool Correlation(const std::vector<double>& a, const std::vector<double>& b, double& r);
