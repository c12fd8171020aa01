// What one graph of a page shows: the data, the markers and lines, the
// axes' increments, the titles and the rectangle it is drawn in.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DeviceContext.h"

class Matrix;

// Page units, y growing upward: top > bottom.
struct PageRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    bool operator==(const PageRect&) const = default;
};

struct GraphDesc {
    int64_t nPoints = 0;             // 0 marks an empty slot
    const Matrix* pXData = nullptr;
    int16_t nXCol = 0;               // also the X variable index of a scatter graph
    const Matrix* pYData = nullptr;
    int16_t nYCol = 0;               // also the Y variable index of a scatter graph
    int16_t nMarker = 0;             // 0 none, 1 filled square, 2 circle, 3 diagonal cross
    int16_t nPointSize = 0;          // 0 Small, 1 Large
    int16_t nLineStyle = 0;          // 0 none, 1 solid, 2 dotted, 3 dashed
    int16_t nXIncrements = 5;
    int16_t nYIncrements = 4;
    Colour crLine = 0;
    std::string strTitle;
    std::string strXTitle;
    std::string strYTitle;
    PageRect rcGraph;
    int16_t bGrid = 0;
    int16_t bBars = 0;               // bars, and the zero-base rule on the Y axis
    int16_t nXFixedIncrements = 0;   // > 0: the X axis is the next three fields
    int32_t nXFixedMin = 0;          // label units, as the axis ends
    int32_t nXFixedMax = 0;
    int16_t nXFixedExponent = 0;
    int16_t bTrendLine = 0;
    int16_t bFittedCurve = 0;
    // With the fitted curve: its confidence (dashed) and prediction (dotted)
    // bands at this level, in percent.
    int16_t bBands = 0;
    double dBandLevel = 95.0;
    // A weighted fit's prediction band is for new points of this sigma of Y,
    // one along the whole curve; 0: none given, no prediction band.
    double dBandSigma = 0;
    // When set, the Y axis also covers column 0 of these values (every row):
    // a curve drawn over the graph that must stay inside its axis.
    const Matrix* pYAxisAlso = nullptr;
};

// Values of nLineStyle.
constexpr int16_t kLineNone = 0;
constexpr int16_t kLineSolid = 1;
constexpr int16_t kLineDotted = 2;
constexpr int16_t kLineDashed = 3;

constexpr Colour kColourBlack = MakeRgb(0, 0, 0);
constexpr Colour kColourRed = MakeRgb(255, 0, 0);
constexpr Colour kColourBlue = MakeRgb(0, 0, 255);
constexpr Colour kColourCyan = MakeRgb(0, 255, 255);

// `base` as a solid line of `colour` without markers through the first
// `points` rows of `curve` (X in column 0, Y in column 1): a curve drawn over
// a graph on the graph's own axes.
inline GraphDesc LineOverlay(const GraphDesc& base, const Matrix& curve, int64_t points, Colour colour)
{
    GraphDesc overlay = base;
    overlay.nPoints = points;
    overlay.pXData = &curve;
    overlay.pYData = &curve;
    overlay.nXCol = 0;
    overlay.nYCol = 1;
    overlay.nMarker = 0;
    overlay.nLineStyle = 1;
    overlay.crLine = colour;
    return overlay;
}
