// Curves for drawing. A curve is sampled into (x, y) points with breaks:
// where the function is undefined, and where it changes sign through a pole
// between two samples, the line is broken and each branch is followed to the
// edge of the plot. The renderer then clips every segment, marker and bar to
// the plot itself, before anything reaches a device, so that every device
// (screen, PNG, SVG, PDF, printer) draws the same picture.
//
// Any curve drawn over a graph goes this way: sample it with SampleCurve
// into a matrix and draw the matrix as a line overlay (LineOverlay and
// CGraphRenderer::DrawGraph); rows whose y is NaN are the breaks.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "numeric/Matrix.h"

// A rectangle in page units, y growing upward, edges included.
struct ClipBox {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    bool Contains(double x, double y) const
    {
        return x >= left && x <= right && y >= bottom && y <= top;
    }
};

// Cuts the segment to the part inside the box; false when no part is inside.
// An end inside the box is left exactly as it was; on true both ends lie in
// the box, however far off the ends given were, so they can be rounded to
// device units.
bool ClipSegment(const ClipBox& box, double& x0, double& y0, double& x1, double& y1);

// The curve's value at x, or nothing where it is not defined.
using CurveFunction = std::function<std::optional<double>(double x)>;

// The values the Y axis shows; a branch is followed until it leaves them.
struct ValueRange {
    double low = 0;
    double high = 0;
};

// The curve at each of `xs` (ascending) as rows (x, y), with a row (x, NaN)
// for every break. Without `yRange` the branches end at their last samples.
// At most kMaxCurveRows rows.
Matrix SampleCurve(const CurveFunction& f, const std::vector<double>& xs,
                   const std::optional<ValueRange>& yRange);

constexpr int kMaxCurveRows = 32767;
