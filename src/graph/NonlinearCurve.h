// The fitted curve of a nonlinear fit with one column on the right side of
// its model, drawn like a simple form's through the Fitted Curve box.
#pragma once

#include "graph/GraphDesc.h"
#include "graph/GraphDoc.h"
#include "numeric/Matrix.h"

// The graph plots the fit's own column against its response.
bool HasNonlinearCurve(const GraphDoc& doc, const GraphDesc& desc);

// 101 x 2 (x, y) over the range of the graph's X, on the response's own
// scale; a point where the model or its inverse transform has no value is
// not finite, and the line breaks there.
Matrix NonlinearCurve(const GraphDoc& doc, const GraphDesc& desc);
