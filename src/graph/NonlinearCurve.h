// The fitted curve of a nonlinear fit with one column on the right side of
// its model, drawn like a simple form's through the Fitted Curve box.
#pragma once

#include <optional>
#include <vector>

#include "graph/CurvePath.h"
#include "graph/GraphDesc.h"
#include "graph/GraphDoc.h"
#include "numeric/Matrix.h"

// The graph plots the fit's own column against its response.
bool HasNonlinearCurve(const GraphDoc& doc, const GraphDesc& desc);

// The curve over 101 samples of the graph's X range, on the response's own
// scale, as SampleCurve gives it: broken where the model or its inverse
// transform has no value, each branch followed to the edge of `yRange`.
Matrix NonlinearCurve(const GraphDoc& doc, const GraphDesc& desc,
                      const std::optional<ValueRange>& yRange);

// The same curve at `xs` (ascending).
Matrix NonlinearCurveAt(const GraphDoc& doc, const GraphDesc& desc, const std::vector<double>& xs,
                        const std::optional<ValueRange>& yRange);
