// A simple form's own equation measured on the scale of Y: the constants of
// its linearized fit put into the form's equation, and R^2 and s of that
// equation against Y itself. The searches compare forms on the scale of their
// linearized fits, which differs from form to form; these figures put every
// form on one scale beside them.
#pragma once

#include <vector>

#include "nonlinear/FormRefinement.h"

class CDataSet;

struct FormScaleFit {
    bool ok = false;
    double rSquare = 0;     // 1 - SSE / SST about the mean of Y
    double stdError = 0;    // sqrt(SSE / (n - p)), p the form's constants
};

// Form `form` of column `y` on column `x` with the linear coefficients of
// `linear` (which must be ok), over every row of `data`. Not ok where the
// equation has no value at some x, where Y is constant, or where the rows
// leave no degree of freedom.
// With `weights` (one per row, empty for none) the sums are weighted, about
// the weighted mean of Y, over the rows of weight above 0.
FormScaleFit FitFormOnYScale(const CDataSet& data, int x, int y, int form, const LinearizedForm& linear,
                             const std::vector<double>& weights = {});
