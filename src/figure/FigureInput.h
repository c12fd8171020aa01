// What a figure draws, as plain numbers: the series, the fitted curve with
// its bands, the residuals and the annotation's lines. The figure computes
// none of them; FigureSource fills them from the fit held.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct FigureSeriesData {
    std::string name;                   // the Y column, UTF-8: the legend entry
    std::string xName;                  // the X column, UTF-8
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> xError;         // sigma of x per point, or empty
    std::vector<double> yError;
};

struct FigureCurveData {
    size_t series = 0;                  // the series the fit belongs to
    std::vector<double> x;              // ascending
    std::vector<double> y;              // NaN: a break (a pole, or no value)
    bool bands = false;
    double level = 95;                  // percent
    // At x; NaN where a bound is not defined.
    std::vector<double> confidenceLow, confidenceHigh;
    std::vector<double> predictionLow, predictionHigh;
};

struct FigureResidualData {
    std::vector<double> x;
    std::vector<double> residual;       // y - fitted, on the scale of Y
};

struct FigureInput {
    std::vector<FigureSeriesData> series;
    std::optional<FigureCurveData> curve;
    std::optional<FigureResidualData> residuals;
    std::vector<std::string> annotation;  // UTF-8 lines
    std::vector<std::string> notes;       // for the user: what was not drawn, and why
};
