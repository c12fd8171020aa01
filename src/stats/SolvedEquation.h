// The fitted equation solved for the dependent variable. A term Y·X or Y/X
// holds y itself, so the fitted equation reads
//     y = c0 + Σ cj tj(x) + Σ ck y gk(x)      (gk = x for Y·X, 1/x for Y/X)
// and its value at x is y = N / D with N = c0 + Σ cj tj(x) over the terms
// without y and D = 1 - Σ ck gk(x) over the Y-terms. Without Y-terms D = 1
// and y = x·b. The point estimate and the fitted curve both go by this rule.
#pragma once

#include <cstdint>

#include "numeric/Matrix.h"
#include "stats/EquationModel.h"

// True when some term of the model holds y (Y·X or Y/X).
bool HasYTerms(const EquationModel& model);

struct SolvedY {
    double value = 0;        // N / D on the scale of the fit; not finite at a pole
    double denominator = 1;  // D; exactly 1 without Y-terms
};

// y at row `row` of `design`, a design built (BuildDesign) with y = 1 in the
// dependent variable's column, so that each Y-term holds its gk(x). With
// `gradient`, also the 1 x p gradient of y in the coefficients, for the delta
// method: dy/dcj = tj / D, dy/dck = y gk / D.
SolvedY SolveForY(const EquationModel& model, const Matrix& coefficients, const Matrix& design,
                  int64_t row, Matrix* gradient = nullptr);
