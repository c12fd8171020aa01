// The nonlinear fit a document holds: the model as typed, its parse, the
// start values and the fit, for the reports, the point estimate and the
// fitted curve of the graphs.
#pragma once

#include <string>
#include <vector>

#include "nonlinear/NonlinearFit.h"

struct NonlinearState {
    std::string modelText;
    NonlinearModel model;
    std::vector<double> start;
    NonlinearFit fit;

    bool HasFit() const { return fit.ok; }
    // A fit with one column on the right side can be drawn as a curve of it.
    bool HasCurveOf(unsigned column) const
    {
        return fit.ok && model.columns.size() == 1 && model.columns[0] == column;
    }
    void Reset() { *this = NonlinearState(); }
};
