/*
 * Turns a finished plan into indented JSON text ending in a newline. DescribeFigure walks the plan
 * from size and axes through series and fit to the legend and notes, while small helpers shape the
 * parts that recur. It only reads the plan. Parts a figure may lack show up in two ways: title,
 * fit and annotation corner become null, while dpi, pixels and the residual entries are missing
 * keys, so a reader of the JSON must handle both.
 */
#include "figure/FigureDescription.h"

#include <cmath>
#include <cstdio>

#include "figure/FigureExport.h"
#include "report/JsonFormat.h"

namespace {

JsonValue Axis(const PlannedAxis& axis)
{
    JsonValue a;
    a["scale"] = axis.log ? "log" : "linear";
    a["range"] = {axis.ticks.low, axis.ticks.high};
    a["label"] = axis.title;
    JsonValue ticks = JsonValue::array(), labels = JsonValue::array();
    // One pass fills both arrays, so a label always sits at the index of its tick value.
    for (const TickLabel& t : axis.ticks.major) {
        ticks.push_back(t.value);
        labels.push_back(t.text);
    }
    a["ticks"] = ticks;
    a["tick_labels"] = labels;
    a["minor_ticks"] = axis.ticks.minor.size();
    return a;
}

std::string Hex(uint32_t rgb)
{
    char buffer[8];
    // The mask leaves at most six digits, so "#", the digits and the closing zero fill the 8 bytes
    // exactly: 0x0072B2 becomes "#0072B2".
    std::snprintf(buffer, sizeof buffer, "#%06X", unsigned(rgb & 0xFFFFFF));
    return buffer;
}

size_t Finite(const std::vector<double>& v)
{
    size_t n = 0;
    // NaN marks a break or an undefined bound, so only values that can be drawn are counted.
    for (double x : v) n += std::isfinite(x);
    return n;
}

const char* FormatName(const std::string& path)
{
    const auto format = FigureFormatFromPath(path);
    if (!format) return "";
    switch (*format) {
    case FigureFormat::Png: return "png";
    case FigureFormat::Pdf: return "pdf";
    case FigureFormat::Svg: return "svg";
    }
    return "";
}

} // namespace

std::string DescribeFigure(const FigurePlan& plan, const std::string& output)
{
    const FigureOptions& o = plan.options;
    JsonValue d;
    d["command"] = "figure";
    d["out"] = output;
    d["format"] = FormatName(output);
    d["size_mm"] = {o.widthMm, o.heightMm};
    // An empty optional compares unequal to Png, so an unknown extension gets neither dpi nor
    // pixels.
    if (FigureFormatFromPath(output) == FigureFormat::Png) {
        d["dpi"] = o.dpi;
        d["pixels"] = {PixelsOf(o.widthMm, o.dpi), PixelsOf(o.heightMm, o.dpi)};
    }
    d["font"] = {{"family", o.fontFamily}, {"size_pt", o.fontSizePt}};
    if (plan.title.empty()) d["title"] = nullptr;
    else d["title"] = plan.title;

    JsonValue axes;
    axes["x"] = Axis(plan.x);
    axes["y"] = Axis(plan.y);
    if (plan.residualY) axes["residual_y"] = Axis(*plan.residualY);
    d["axes"] = axes;

    JsonValue series = JsonValue::array();
    for (const PlannedSeries& s : plan.series) {
        JsonValue e;
        e["name"] = s.name;
        e["points"] = s.x.size();
        e["y_error_bars"] = s.yPlus.size();
        e["x_error_bars"] = s.xPlus.size();
        e["left_out_x"] = s.leftOutX;
        e["left_out_y"] = s.leftOutY;
        e["outside_limits"] = s.outsideLimits;
        e["marker"] = FigureMarkerName(s.marker);
        e["colour"] = Hex(s.colour);
        series.push_back(e);
    }
    d["series"] = series;

    if (plan.curve) {
        const PlannedCurve& c = *plan.curve;
        JsonValue fit;
        fit["series"] = c.series;
        fit["curve_points"] = Finite(c.y);
        fit["broken"] = c.pole;
        if (c.bands) {
            // Each band is counted by its lower bound alone. The prediction count is 0 when the
            // plan has no prediction band.
            fit["bands"] = {{"level", c.level},
                            {"confidence_points", Finite(c.confidenceLow)},
                            {"prediction_points", Finite(c.predictionLow)}};
        } else {
            fit["bands"] = nullptr;
        }
        d["fit"] = fit;
    } else {
        d["fit"] = nullptr;
    }
    if (plan.residuals) d["residual_points"] = plan.residuals->x.size();

    d["legend"] = {{"position", LegendPlaceName(plan.legend)}, {"entries", plan.legendEntries}};
    d["annotation"] = plan.annotation;
    // The plan settles a corner even without annotation lines, so it is reported only when there
    // is text to place there.
    if (plan.annotation.empty())
        d["annotation_corner"] = nullptr;
    else
        d["annotation_corner"] = LegendPlaceName(plan.annotationCorner);
    d["notes"] = plan.notes;
    return d.dump(2) + "\n";
}
