// The weights of a fit: a data column of standard deviations of Y (the
// weight is w = 1/sigma^2) or of weights used as given, checked row by row
// before anything is fitted; and the rule that scales the covariance of
// the estimates. A weight of 0 leaves its row out of the fit: it keeps its
// place in X and Y (so listings and graphs still line up with the data)
// but counts in no sum and in no degree of freedom.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "numeric/Matrix.h"

enum class WeightKind {
    None,
    Sigma,    // the column holds sigma of Y: w = 1/sigma^2
    Weight,   // the column holds w itself
};

// What the user chose: the column and how to read it.
struct Weighting {
    WeightKind kind = WeightKind::None;
    int column = -1;          // data-set column of the sigmas or weights
    // Sigma is known in absolute units: the covariance is (X'WX)^-1 with no
    // rescaling by s^2, and intervals use the normal quantile. Otherwise the
    // covariance is s^2 (X'WX)^-1 with s^2 = sum w r^2 / (n - p) and t.
    bool absolute = false;

    bool IsWeighted() const { return kind != WeightKind::None; }
    bool operator==(const Weighting&) const = default;
};

// The uncertainty of a new observation, which a weighted fit's prediction
// interval needs: its sigma of Y, or its weight.
struct PointWeight {
    WeightKind kind = WeightKind::None;
    double value = 0;

    bool IsGiven() const { return kind != WeightKind::None; }
    // w = 1/sigma^2 or the weight itself.
    double Weight() const { return kind == WeightKind::Sigma ? 1 / (value * value) : value; }
};

// A refusal of the user's input: its message number and formatted text.
// id 0 when nothing was refused.
struct InputFailure {
    int id = 0;
    std::string text;

    bool Failed() const { return id != 0; }
};

// The weight of every row of the data, from a Weighting.
struct RowWeights {
    std::vector<double> w;        // one per row; empty when unweighted
    size_t rowsLeftOut = 0;       // rows of weight 0
    InputFailure failure;         // why the column was refused
};

// The weights of the first `rows` rows of `data` by `weighting`. Refused, with
// a message naming the row (from 1) and the column: a sigma not above 0,
// a negative weight, a sigma or weight that is not a finite number, a
// sigma whose 1/sigma^2 is 0 or not finite in a double; and a column that
// is one of `modelColumns` (the response and the regressors).
RowWeights ResolveWeights(const Matrix& data, const std::vector<std::string>& names, size_t rows,
                          const Weighting& weighting, const std::vector<int>& modelColumns);

// A column of sigmas of x for errors in x: 0 allowed (x exact), a negative
// or non-finite sigma refused naming its row and column.
InputFailure CheckSigmaX(const Matrix& data, const std::vector<std::string>& names, size_t rows,
                         int column, const std::vector<int>& modelColumns);

// Refused unless more than `coefficients` rows have a weight above 0: a
// fit needs one degree of freedom left for its standard errors.
InputFailure CheckWeightedRows(size_t rowsWeighted, size_t coefficients);

// Refused unless the new point's sigma or weight is above 0 and finite, and
// its weight a finite number above 0.
InputFailure CheckPointWeight(const PointWeight& point);

// The weights of the rows as an n x 1 Matrix, for the analysis slice.
Matrix WeightVector(const std::vector<double>& w);
