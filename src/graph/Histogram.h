// Histograms and ogives of one data column: classes of equal width counted
// into bars of frequency or relative frequency, or cumulated into an ogive,
// with an optional normal curve scaled to the bars.
#pragma once

#include <cstdint>

#include "graph/GraphDoc.h"
#include "numeric/Matrix.h"
#include "stats/DescriptiveStatistics.h"

class CDeviceContext;

// Fills M ((k + 1) x 2: lower class boundaries and counts) and rewrites slot
// 0 of the page to draw it. Returns the class width in label units, or 0 when
// there is nothing to draw (a failure to lay the classes out is shown).
int BuildHistogram(GraphDoc doc, Matrix& M);

// 100 points (x, height) of the normal curve from `from` one step short of
// `to`, scaled to the bars: per class of `width` the expected count
// (bFrequency) or the expected percentage.
Matrix NormalCurve(double width, double from, double to, bool bFrequency,
                   const DescriptiveStatistics& stats);

// Builds and draws the histogram page into slot 0's rectangle.
void DrawHistogramPage(CDeviceContext& dc, GraphDoc doc);
