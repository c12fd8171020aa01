/*
 * Puts the constants of a linearized fit into the form's own equation and measures them against Y
 * itself, without refitting. The parsed model is evaluated row by row, summing squared residuals
 * and squared deviations from the mean. Every early return leaves ok false.
 */
#include "nonlinear/FormScaleFit.h"

#include <cmath>
#include <vector>

#include "data/DataSet.h"
#include "nonlinear/ModelEvaluator.h"
#include "nonlinear/ModelParser.h"

FormScaleFit FitFormOnYScale(const CDataSet& data, int x, int y, int form, const LinearizedForm& linear,
                             const std::vector<double>& weights)
{
    FormScaleFit result;
    NonlinearModel model;
    ModelError error;
    if (!linear.ok || !ParseNonlinearModel(SimpleFormModel(form, data.m_names, x, y), data.m_names, model, error))
        return result;
    const std::vector<double> constants = StartFromLinear(form, linear.coefficients);
    const unsigned rows = data.m_nRows;
    // Weights whose length differs from the row count are ignored, and each row then weighs 1.
    const bool weighted = weights.size() == rows;
    const auto weightOf = [&](unsigned i) { return weighted ? weights[i] : 1.0; };
    unsigned n = 0;
    for (unsigned i = 0; i < rows; ++i) n += weightOf(i) > 0;
    const unsigned p = unsigned(constants.size());
    // Keeps the unsigned n - p below from being zero or wrapping round: two constants need three
    // rows.
    if (n <= p) return result;

    long double sum = 0, sw = 0;
    for (unsigned i = 0; i < rows; ++i) {
        sum += weightOf(i) * data.Value(i, y);
        sw += weightOf(i);
    }
    const double mean = weighted ? double(sum / sw) : double(sum / n);
    CModelEvaluator evaluator(model);
    long double sse = 0, sst = 0;
    for (unsigned i = 0; i < rows; ++i) {
        // Skipped before evaluation, so a row of weight 0 cannot fail the fit where the equation
        // has no value.
        if (!(weightOf(i) > 0)) continue;
        const double* row = data.theDataMatrix.Data() + size_t(i) * data.theDataMatrix.Cols();
        int errorId = 0;
        const double predicted = double(evaluator.Value(row, constants.data(), errorId));
        if (errorId || !std::isfinite(predicted)) return result;
        const double yi = data.Value(i, y);
        if (weighted) {
            sse += weights[i] * (long double)(yi - predicted) * (yi - predicted);
            sst += weights[i] * (long double)(yi - mean) * (yi - mean);
        } else {
            sse += (long double)(yi - predicted) * (yi - predicted);
            sst += (long double)(yi - mean) * (yi - mean);
        }
    }
    if (sst == 0) return result;
    result.ok = true;
    // Can be negative, since nothing here minimizes SSE: 12 against an SST of 10 gives -0.2.
    result.rSquare = double(1 - sse / sst);
    result.stdError = std::sqrt(double(sse / (n - p)));
    return result;
}
