/*
 * Checks the user's weight and sigma columns and turns them into one weight per row. The column
 * itself is checked first, then its rows in order, and the first bad one ends the check. Refusals
 * come back as an InputFailure with a number and a finished text; nothing is displayed here, so
 * the caller must test Failed() before using a result. Accepted weights go through WeightVector to
 * become the matrix a fit takes, while CheckWeightedRows and CheckPointWeight cover the number of
 * usable rows and the weight of a new observation.
 */
#include "stats/Weights.h"

#include <algorithm>
#include <cmath>

#include "platform/Strings.h"

namespace {

// The loaded message is itself the format string, so each row message must take an unsigned row
// number first and the column name second.
InputFailure RowFailure(int id, size_t row, const std::string& column)
{
    return {id, FormatString(LoadString(id).c_str(), unsigned(row + 1), column.c_str())};
}

// Returns a reference, so the empty name is static and outlives the call. CheckColumn asks for the
// name of a column that may not exist, which is why the index is tested.
const std::string& ColumnName(const std::vector<std::string>& names, int column)
{
    static const std::string kNone;
    return column >= 0 && size_t(column) < names.size() ? names[size_t(column)] : kNone;
}

// The column must exist and must not be a variable of the equation.
InputFailure CheckColumn(const Matrix& data, const std::vector<std::string>& names, int column,
                         const std::vector<int>& modelColumns)
{
    // Must pass before the callers read the column, since they index the data with it unchecked.
    if (column < 0 || column >= int(data.Cols()))
        return {IDS_WEIGHTS_NO_COLUMN,
                FormatString(LoadString(IDS_WEIGHTS_NO_COLUMN).c_str(), ColumnName(names, column).c_str())};
    if (std::find(modelColumns.begin(), modelColumns.end(), column) != modelColumns.end())
        return {IDS_WEIGHTS_COLUMN_IN_MODEL,
                FormatString(LoadString(IDS_WEIGHTS_COLUMN_IN_MODEL).c_str(), ColumnName(names, column).c_str())};
    return {};
}

} // namespace

RowWeights ResolveWeights(const Matrix& data, const std::vector<std::string>& names, size_t rows,
                          const Weighting& weighting, const std::vector<int>& modelColumns)
{
    RowWeights result;
    if (!weighting.IsWeighted()) return result;
    result.failure = CheckColumn(data, names, weighting.column, modelColumns);
    if (result.failure.Failed()) return result;
    // The result may be shorter than asked for: 10 rows requested of a matrix with 8 give 8
    // weights.
    rows = std::min(rows, size_t(data.Rows()));
    const std::string& name = ColumnName(names, weighting.column);
    result.w.resize(rows);
    for (size_t i = 0; i < rows; ++i) {
        const double value = data(i, size_t(weighting.column));
        double w = value;
        if (weighting.kind == WeightKind::Sigma) {
            if (!std::isfinite(value)) result.failure = RowFailure(IDS_WEIGHTS_SIGMA_NOT_FINITE, i, name);
            else if (!(value > 0)) result.failure = RowFailure(IDS_WEIGHTS_SIGMA_NOT_POSITIVE, i, name);
            else {
                // A sigma below about 1e-154 or above 1e154 has no weight a
                // double can hold: refused rather than fitted as infinite or 0.
                w = 1 / (value * value);
                // Squaring is what leaves the range: a sigma of 1e-160 gives an infinite weight,
                // and one of 1e160 squares to infinity and gives 0.
                if (!std::isfinite(w) || !(w > 0))
                    result.failure = RowFailure(IDS_WEIGHTS_SIGMA_OUT_OF_RANGE, i, name);
            }
        } else {
            if (!std::isfinite(value)) result.failure = RowFailure(IDS_WEIGHTS_NOT_FINITE, i, name);
            else if (value < 0) result.failure = RowFailure(IDS_WEIGHTS_NEGATIVE, i, name);
        }
        if (result.failure.Failed()) {
            // Weights stored for the rows before the bad one are dropped, so a refused column
            // never yields a partly filled vector.
            result.w.clear();
            result.rowsLeftOut = 0;
            return result;
        }
        result.w[i] = w;
        // Only a column of weights used as given can count here, because a sigma whose weight is 0
        // has been refused above.
        if (w == 0) ++result.rowsLeftOut;
    }
    return result;
}

InputFailure CheckSigmaX(const Matrix& data, const std::vector<std::string>& names, size_t rows,
                         int column, const std::vector<int>& modelColumns)
{
    InputFailure failure = CheckColumn(data, names, column, modelColumns);
    if (failure.Failed()) return failure;
    rows = std::min(rows, size_t(data.Rows()));
    const std::string& name = ColumnName(names, column);
    for (size_t i = 0; i < rows; ++i) {
        const double value = data(i, size_t(column));
        if (!std::isfinite(value)) return RowFailure(IDS_WEIGHTS_SIGMA_X_NOT_FINITE, i, name);
        if (value < 0) return RowFailure(IDS_WEIGHTS_SIGMA_X_NEGATIVE, i, name);
    }
    return {};
}

InputFailure CheckWeightedRows(size_t rowsWeighted, size_t coefficients)
{
    // The count must leave out rows of weight 0. With 3 coefficients, 3 weighted rows are refused
    // and 4 pass.
    if (rowsWeighted > coefficients) return {};
    return {IDS_WEIGHTS_TOO_FEW_ROWS, FormatString(LoadString(IDS_WEIGHTS_TOO_FEW_ROWS).c_str(),
                                                   unsigned(rowsWeighted), unsigned(coefficients))};
}

InputFailure CheckPointWeight(const PointWeight& point)
{
    if (!point.IsGiven()) return {};
    const double w = point.Weight();
    // Value and weight are both tested because a finite, positive sigma can still have an infinite
    // or zero weight. Unlike a data row, a new point may not have weight 0.
    if (std::isfinite(point.value) && point.value > 0 && std::isfinite(w) && w > 0) return {};
    const int id = point.kind == WeightKind::Sigma ? IDS_WEIGHTS_POINT_SIGMA : IDS_WEIGHTS_POINT_WEIGHT;
    return {id, LoadString(id)};
}

Matrix WeightVector(const std::vector<double>& w)
{
    Matrix m(int64_t(w.size()), 1);
    // Entry i stays the weight of data row i, zeros included, which keeps the matrix in line with
    // X and Y.
    for (size_t i = 0; i < w.size(); ++i) m(i, 0) = w[i];
    return m;
}
