// Exact derivatives of a parsed model: the expression is evaluated on
// truncated Taylor series u(t) = v + d t + dd t^2 along a direction in
// parameter space, so one pass gives the value, the directional derivative
// and half the second directional derivative, all in extended precision.
// A unit direction gives a Jacobian column; the fit's direction gives the
// second derivative its geodesic acceleration needs.
#pragma once

#include <vector>

#include "nonlinear/ModelParser.h"

struct Jet {
    long double v = 0;
    long double d = 0;
    long double dd = 0;
};

class CModelEvaluator {
public:
    explicit CModelEvaluator(const NonlinearModel& model);

    // The model at one observation: `row` holds the data set's values of
    // that observation (indexed by column), `parameters` the parameter
    // values, `direction` the direction (nullptr for none). On a value the
    // model cannot take, `errorId` is set to the message naming the function
    // (log of a negative number, division by zero, ...) and the value is NaN.
    Jet Evaluate(const double* row, const double* parameters, const double* direction,
                 int& errorId);
    // The value alone.
    long double Value(const double* row, const double* parameters, int& errorId)
    {
        return Evaluate(row, parameters, nullptr, errorId).v;
    }

private:
    const NonlinearModel& m_model;
    std::vector<Jet> m_stack;
};
