// Everything a figure decides before it draws: what of each series can be
// shown (a log axis leaves out values at or below 0), each axis's range,
// ticks and labels, the colours and markers, the legend's entries and
// corner, the notes for the user. The drawing and the --describe document
// both read this plan, so what is described is what is drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figure/FigureInput.h"
#include "figure/FigureOptions.h"
#include "figure/FigureTicks.h"

// Marker shapes, in the order the series take them.
enum class FigureMarker { Disc, Square, Triangle, Diamond, TriangleDown, Cross, Plus, Star };
const char* FigureMarkerName(FigureMarker marker);

// The Okabe-Ito palette, safe for colour-blind readers: 0xRRGGBB, in the
// order the series take them.
extern const uint32_t kFigurePalette[8];

struct PlannedSeries {
    std::string name;
    // The points shown, ascending in x (equal x in data order), with the
    // lengths of their error bars below and above (empty without bars).
    std::vector<double> x, y;
    std::vector<double> xMinus, xPlus, yMinus, yPlus;
    size_t leftOutX = 0;       // at or below 0 on a log X axis
    size_t leftOutY = 0;
    size_t outsideLimits = 0;  // shown points beyond the axis limits
    uint32_t colour = 0;
    FigureMarker marker = FigureMarker::Disc;
    double markerPt = 3.5;     // across
};

struct PlannedCurve {
    size_t series = 0;
    std::vector<double> x, y;  // NaN y: a break
    bool bands = false;
    bool prediction = false;   // a prediction band to draw (a weighted fit may have none)
    double level = 95;
    std::vector<double> confidenceLow, confidenceHigh, predictionLow, predictionHigh;
    bool pole = false;         // broken inside the range: the axis ignores it
};

struct PlannedAxis {
    bool log = false;
    AxisTicks ticks;
    std::string title;         // UTF-8
};

struct FigurePlan {
    FigureOptions options;
    PlannedAxis x, y;
    std::optional<PlannedAxis> residualY;
    std::vector<PlannedSeries> series;
    std::optional<PlannedCurve> curve;
    std::optional<FigureResidualData> residuals;  // the points shown
    LegendPlace legend = LegendPlace::None;        // resolved: never Auto
    std::vector<std::string> legendEntries;
    std::string title;
    std::vector<std::string> annotation;
    LegendPlace annotationCorner = LegendPlace::BottomRight;
    std::vector<std::string> notes;                // UTF-8, one line each
    std::string error;                             // the figure cannot be drawn
};

FigurePlan PlanFigure(const FigureOptions& options, const FigureInput& input);

// The legend entries of the bands at `level` percent.
std::string ConfidenceBandEntry(double level);
std::string PredictionBandEntry(double level);
