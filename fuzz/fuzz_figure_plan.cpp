// Lays a figure out from bytes: the options as the command line and the
// Figure window give them (texts read by the option readers), the series as
// doubles of any value, a curve with its bands and residuals; then checks
// what every plan that can be drawn must hold.
//
// Input: byte 0 holds the flags (log X, log Y, residuals, annotate, a curve,
// bands, error bars, a second series), bytes 1 and 2 the legend place and
// the number of points (up to 255), then five 0-ended texts (--xlim,
// --ylim, --size, --font-size, --legend), then the values as doubles, eight
// bytes each.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "figure/FigureOptions.h"
#include "figure/FigurePlan.h"
#include "figure/FigureTicks.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

class CReader {
public:
    CReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string Text()
    {
        std::string text;
        while (m_at < m_size && m_data[m_at] != 0 && text.size() < 64) text += char(m_data[m_at++]);
        if (m_at < m_size) ++m_at;
        return text;
    }
    double Number()
    {
        double v = 0;
        if (m_at + 8 <= m_size) std::memcpy(&v, m_data + m_at, 8);
        m_at += 8;
        return v;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void CheckAxis(const PlannedAxis& axis)
{
    const AxisTicks& t = axis.ticks;
    Check(std::isfinite(t.low) && std::isfinite(t.high) && t.low < t.high);
    if (axis.log) Check(t.low > 0);
    for (size_t i = 0; i < t.major.size(); ++i) {
        Check(std::isfinite(t.major[i].value) && !t.major[i].text.empty());
        // A tick within a hair of an end counts as on it: a hair of the range
        // on a linear axis, of a decade on a log one (10^9 on an axis ending
        // at 999999999).
        if (axis.log) {
            const double at = std::log10(t.major[i].value), slack = 2e-9;
            Check(at >= std::log10(t.low) - slack && at <= std::log10(t.high) + slack);
        } else {
            const double slack = 1e-9 * (t.high - t.low);
            Check(t.major[i].value >= t.low - slack && t.major[i].value <= t.high + slack);
        }
        if (i) Check(t.major[i - 1].value < t.major[i].value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CReader in(data, size);
    const uint8_t flags = in.Byte();
    const uint8_t legend = in.Byte();
    const size_t points = in.Byte();
    FigureOptions o;
    o.logX = flags & 1;
    o.logY = flags & 2;
    o.residuals = flags & 4;
    o.annotate = flags & 8;
    ReadAxisLimits(in.Text(), o.xLimits);
    ReadAxisLimits(in.Text(), o.yLimits);
    ReadFigureSize(in.Text(), o.widthMm, o.heightMm);
    ReadFontSize(in.Text(), o.fontSizePt);
    ReadLegendPlace(in.Text(), o.legend);
    if (legend < 7) o.legend = LegendPlace(legend);

    FigureInput input;
    const size_t seriesCount = flags & 128 ? 2 : 1;
    for (size_t s = 0; s < seriesCount; ++s) {
        FigureSeriesData series;
        series.name = "Y" + std::to_string(s);
        series.xName = "X";
        for (size_t i = 0; i < points; ++i) {
            series.x.push_back(in.Number());
            series.y.push_back(in.Number());
            if (flags & 64) {
                series.xError.push_back(std::fabs(in.Number()));
                series.yError.push_back(std::fabs(in.Number()));
            }
        }
        o.plots.push_back(FigurePlot{"X", series.name, s == 0 && (flags & 16), s == 0 && (flags & 32)});
        input.series.push_back(series);
    }
    if (flags & 16) {
        FigureCurveData curve;
        curve.bands = flags & 32;
        for (size_t i = 0; i < points; ++i) {
            curve.x.push_back(in.Number());
            curve.y.push_back(in.Number());
            if (curve.bands) {
                curve.confidenceLow.push_back(in.Number());
                curve.confidenceHigh.push_back(in.Number());
                curve.predictionLow.push_back(in.Number());
                curve.predictionHigh.push_back(in.Number());
            }
        }
        input.curve = curve;
        input.annotation = {"y = b0 + b1\xC2\xB7x"};
        if (o.residuals) input.residuals = FigureResidualData{input.series[0].x, input.series[0].y};
    }
    if (!CheckFigureOptions(o).empty()) return 0;

    const FigurePlan plan = PlanFigure(o, input);
    if (!plan.error.empty()) return 0;
    CheckAxis(plan.x);
    CheckAxis(plan.y);
    if (plan.residualY) CheckAxis(*plan.residualY);
    Check(plan.legend != LegendPlace::Auto);
    for (const PlannedSeries& s : plan.series) {
        Check(s.x.size() == s.y.size());
        for (size_t i = 0; i < s.x.size(); ++i) {
            Check(std::isfinite(s.x[i]) && std::isfinite(s.y[i]));
            if (o.logX) Check(s.x[i] > 0);
            if (o.logY) Check(s.y[i] > 0);
            if (i) Check(s.x[i - 1] <= s.x[i]);
        }
        Check(s.yPlus.empty() || s.yPlus.size() == s.x.size());
    }
    return 0;
}
