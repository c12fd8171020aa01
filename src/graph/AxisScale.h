// Axis scaling: a nice step, an axis minimum and maximum that are whole
// multiples of it and cover the values, both ends expressed as integers in
// units of a power of ten.
#pragma once

#include <cstdint>

class Matrix;

// The ends are held in 32 bits: an axis such as 45000 ... 46000 keeps
// exponent 0 and labels of five digits.
struct AxisScale {
    int32_t nMin = 0;        // axis minimum in units of 10^nExponent
    int32_t nMax = 0;        // axis maximum in the same units
    int16_t nExponent = 0;   // power of ten of the label units
    int16_t nMinorDivs = 0;  // minor divisions inside each major interval
};

// 10^k by repeated multiplication (by 0.1 for negative k), the one conversion
// between label units and real values used by every graph.
double PowerOfTen(int k);

// Lays out an axis over rows 0 .. count - 1 of `column` with `increments`
// major intervals. Returns 0 when the axis was chosen, 1 when the values cannot
// be scaled (out is then all zeros). With zeroBaseRule set, values that are
// all equal are laid out from 0.
int ScaleAxis(const Matrix& data, int64_t column, int64_t count, int increments,
              bool zeroBaseRule, AxisScale& out);
