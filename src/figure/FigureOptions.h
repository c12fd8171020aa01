// What the user chooses for a publication figure: the series to plot, the
// fit's curve and bands, error bars, the axes, texts, legend, size and
// fonts. The same choices come from tarvo-cli's options and from the Figure
// window; each is read from its text here, so both accept and refuse alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One --plot: Y against X, by column name or number from 1.
struct FigurePlot {
    std::string x;
    std::string y;
    bool fit = false;     // the fitted curve of the fit held
    bool bands = false;   // and its confidence and prediction bands
};

// Auto: the emptiest corner of the plot, or none for a single entry.
enum class LegendPlace { Auto, TopLeft, TopRight, BottomLeft, BottomRight, Outside, None };

// An axis end: a number, or automatic when absent.
struct AxisLimits {
    std::optional<double> low;
    std::optional<double> high;
};

struct FigureOptions {
    std::vector<FigurePlot> plots;
    std::string yErrorColumn;   // sigma of Y, one per row; empty: none
    std::string xErrorColumn;
    // Where no column is named: error bars from the columns that weighted
    // the fit held (its sigma of Y, its sigma of x), on the fit's own series.
    bool yErrorFromFit = false;
    bool xErrorFromFit = false;
    bool logX = false;
    bool logY = false;
    AxisLimits xLimits;
    AxisLimits yLimits;
    std::optional<std::string> xLabel;   // UTF-8; absent: the column's name
    std::optional<std::string> yLabel;
    std::optional<std::string> title;    // absent or empty: no title
    LegendPlace legend = LegendPlace::Auto;
    bool annotate = false;
    bool residuals = false;
    double widthMm = 85;
    double heightMm = 60;
    int dpi = 300;
    std::string fontFamily = "Liberation Sans";
    double fontSizePt = 8;
    double lineWidthPt = 1;
    double bandLevel = 95;   // percent
    // A weighted fit's prediction band is for new points of this sigma of Y;
    // 0: none given, no prediction band.
    double bandSigma = 0;
};

// Bounds of the choices.
constexpr int kMinFigureDpi = 10;
constexpr int kMaxFigureDpi = 2400;
constexpr double kMaxFigureSideMm = 1000;
constexpr double kMinFontPt = 4;
constexpr double kMaxFontPt = 72;
// A PNG of more pixels than this is refused rather than risk the memory.
constexpr double kMaxFigurePixels = 64e6;

// The journal presets of --size: a single and a double column.
struct SizePreset {
    const char* name;
    double widthMm;
    double heightMm;
};
extern const SizePreset kSizePresets[2];

// Each reader takes the option's text and sets its part of the options, or
// returns what is wrong with the text (empty when it was read).
std::string ReadFigurePlot(const std::string& text, FigurePlot& plot);
std::string ReadFigureSize(const std::string& text, double& widthMm, double& heightMm);
std::string ReadAxisLimits(const std::string& text, AxisLimits& limits);
std::string ReadLegendPlace(const std::string& text, LegendPlace& place);
std::string ReadFigureDpi(const std::string& text, int& dpi);
std::string ReadFontSize(const std::string& text, double& pt);
std::string ReadLineWidth(const std::string& text, double& pt);
// Free text (titles, axis labels) must be UTF-8.
std::string CheckFigureText(const std::string& option, const std::string& text);

const char* LegendPlaceName(LegendPlace place);

// Checks the options as a whole (sizes against the dpi, limits of a log
// axis); empty when they are usable.
std::string CheckFigureOptions(const FigureOptions& options);

// The pixels of a PNG of `mm` at `dpi`.
int PixelsOf(double mm, int dpi);
