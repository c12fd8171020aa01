#include "figure/FigurePlan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/Strings.h"

const uint32_t kFigurePalette[8] = {
    0x0072B2,  // blue
    0xD55E00,  // vermillion
    0x009E73,  // bluish green
    0xE69F00,  // orange
    0xCC79A7,  // reddish purple
    0x56B4E9,  // sky blue
    0xF0E442,  // yellow
    0x000000,  // black
};

namespace {

constexpr FigureMarker kMarkers[8] = {FigureMarker::Disc,    FigureMarker::Square,       FigureMarker::Triangle,
                                      FigureMarker::Diamond, FigureMarker::TriangleDown, FigureMarker::Cross,
                                      FigureMarker::Plus,    FigureMarker::Star};

struct Extent {
    double low = INFINITY;
    double high = -INFINITY;
    void Add(double v, bool log)
    {
        if (!std::isfinite(v) || (log && !(v > 0))) return;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    bool Empty() const { return !(low <= high); }
};

std::string FormatLevel(double level)
{
    std::string text = FormatString("%.2f", level);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// About one label per five font sizes across, per three and a half up.
int TargetLabels(double lengthPt, double spacingPt)
{
    return std::clamp(int(std::lround(1 + lengthPt / spacingPt)), 3, 10);
}

std::string LeftOutNote(const std::string& name, size_t count, const char* axis)
{
    if (count == 1) return FormatString(LoadString(IDS_FIGURE_LEFT_OUT_ONE).c_str(), name.c_str(), axis);
    return FormatString(LoadString(IDS_FIGURE_LEFT_OUT).c_str(), name.c_str(), int(count), axis);
}

// The series' points that the axes can show, ascending in x.
PlannedSeries PlanSeries(const FigureSeriesData& s, const FigureOptions& o, size_t index)
{
    PlannedSeries p;
    p.name = s.name;
    p.colour = kFigurePalette[index % 8];
    p.marker = kMarkers[index % 8];
    std::vector<size_t> shown;
    for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
        const bool outX = o.logX && !(s.x[i] > 0), outY = o.logY && !(s.y[i] > 0);
        p.leftOutX += outX;
        p.leftOutY += outY && !outX;
        if (!outX && !outY) shown.push_back(i);
    }
    std::stable_sort(shown.begin(), shown.end(), [&](size_t a, size_t b) { return s.x[a] < s.x[b]; });
    // A bar below 0 on a log axis is drawn to just above 0, off the plot.
    auto bars = [](double v, double sigma, bool log, double& minus, double& plus) {
        plus = sigma;
        minus = log ? std::min(sigma, v * (1 - 1e-9)) : sigma;
    };
    for (size_t i : shown) {
        p.x.push_back(s.x[i]);
        p.y.push_back(s.y[i]);
        double minus = 0, plus = 0;
        if (i < s.xError.size()) {
            bars(s.x[i], s.xError[i], o.logX, minus, plus);
            p.xMinus.push_back(minus);
            p.xPlus.push_back(plus);
        }
        if (i < s.yError.size()) {
            bars(s.y[i], s.yError[i], o.logY, minus, plus);
            p.yMinus.push_back(minus);
            p.yPlus.push_back(plus);
        }
    }
    // Many points take smaller markers, so that they still show as a cloud.
    p.markerPt = p.x.size() > 10000 ? 1.2 : p.x.size() > 1000 ? 2.0 : 3.5;
    return p;
}

PlannedCurve PlanCurve(const FigureCurveData& c, const FigureOptions& o)
{
    PlannedCurve p;
    p.series = c.series;
    p.level = c.level;
    p.bands = c.bands;
    auto shown = [&](double v) { return std::isfinite(v) && (!o.logY || v > 0) ? v : NAN; };
    bool started = false, broken = false;
    for (size_t i = 0; i < c.x.size() && i < c.y.size(); ++i) {
        if (o.logX && !(c.x[i] > 0)) continue;
        const double y = shown(c.y[i]);
        p.x.push_back(c.x[i]);
        p.y.push_back(y);
        if (std::isfinite(y)) {
            if (broken) p.pole = true;
            started = true;
        } else if (started) {
            broken = true;
        }
        if (c.bands) {
            p.confidenceLow.push_back(i < c.confidenceLow.size() ? shown(c.confidenceLow[i]) : NAN);
            p.confidenceHigh.push_back(i < c.confidenceHigh.size() ? shown(c.confidenceHigh[i]) : NAN);
            p.predictionLow.push_back(i < c.predictionLow.size() ? shown(c.predictionLow[i]) : NAN);
            p.predictionHigh.push_back(i < c.predictionHigh.size() ? shown(c.predictionHigh[i]) : NAN);
            p.prediction = p.prediction || std::isfinite(p.predictionLow.back()) || std::isfinite(p.predictionHigh.back());
        }
    }
    return p;
}

AxisTicks ChooseTicks(const Extent& e, const AxisLimits& limits, bool log, int target)
{
    AxisRequest r;
    r.dataLow = e.Empty() ? (log ? 1 : 0) : e.low;
    r.dataHigh = e.Empty() ? (log ? 10 : 1) : e.high;
    r.hasLow = limits.low.has_value();
    r.fixedLow = limits.low.value_or(0);
    r.hasHigh = limits.high.has_value();
    r.fixedHigh = limits.high.value_or(0);
    // A given end beyond the values on the other side leaves an empty range
    // to lay the other end out from.
    if (r.hasLow && !r.hasHigh && r.dataHigh <= r.fixedLow) r.dataHigh = log ? r.fixedLow * 10 : r.fixedLow + 1;
    if (r.hasHigh && !r.hasLow && r.dataLow >= r.fixedHigh) r.dataLow = log ? r.fixedHigh / 10 : r.fixedHigh - 1;
    if (r.hasLow) r.dataLow = std::max(r.dataLow, r.fixedLow);
    if (r.hasHigh) r.dataHigh = std::min(r.dataHigh, r.fixedHigh);
    if (r.dataLow > r.dataHigh) std::swap(r.dataLow, r.dataHigh);
    r.log = log;
    r.targetLabels = target;
    return ChooseAxisTicks(r);
}

// The plot draws an axis no wider than 1e250, no narrower than 1e-280,
// with its ends inside +-1e250.
bool Drawable(const AxisTicks& t, bool log)
{
    const double lo = t.low, hi = t.high;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)) return false;
    if (lo <= -1e250 || hi >= 1e250 || !(hi - lo > 1e-280) || !(hi - lo < 1e250)) return false;
    if (log && !(lo > 0)) return false;
    if (lo > 0 && !std::isfinite(hi / lo)) return false;
    if (hi < 0 && !std::isfinite(lo / hi)) return false;
    return true;
}

// Where in the plot (0 ... 1 across and up) a value lies.
double Fraction(double v, const PlannedAxis& axis)
{
    const double lo = axis.ticks.low, hi = axis.ticks.high;
    if (axis.log) return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
    return (v - lo) / (hi - lo);
}

// Characters, not bytes, of UTF-8 text.
size_t Characters(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// A box of `lines` lines of text at most `widest` characters wide, with
// `extraEm` more on each line, as a share of the plot (rough: a character is
// about half its font size wide).
struct BoxShare {
    double across = 0;
    double up = 0;
};

BoxShare TextBox(size_t lines, size_t widest, double extraEm, double fontPt, double plotWidth, double plotHeight)
{
    return {((double(widest) * 0.55 + extraEm) * fontPt + 4) / plotWidth, (double(lines) * 1.2 * fontPt + 4) / plotHeight};
}

// The share of the plot that boxes at corners `a` and `b` would both cover:
// none unless they meet both across and up.
double SharedShare(LegendPlace a, BoxShare boxA, LegendPlace b, BoxShare boxB)
{
    const auto left = [](LegendPlace c) { return c == LegendPlace::TopLeft || c == LegendPlace::BottomLeft; };
    const auto top = [](LegendPlace c) { return c == LegendPlace::TopLeft || c == LegendPlace::TopRight; };
    const auto overlap = [](bool sameSide, double p, double q) {
        p = std::min(p, 1.0);
        q = std::min(q, 1.0);
        return sameSide ? std::min(p, q) : std::max(0.0, p + q - 1);
    };
    return overlap(left(a) == left(b), boxA.across, boxB.across) * overlap(top(a) == top(b), boxA.up, boxB.up);
}

// The corners from the emptiest: the points and curve samples that fall in
// a box of `box` at each corner of the plot.
std::vector<LegendPlace> CornersByCrowding(const FigurePlan& plan, BoxShare box)
{
    const LegendPlace corners[4] = {LegendPlace::TopLeft, LegendPlace::TopRight, LegendPlace::BottomLeft,
                                    LegendPlace::BottomRight};
    size_t count[4] = {0, 0, 0, 0};
    // A little room around the box: a point just outside it shows half a marker.
    const double across = std::min(box.across + 0.03, 1.0), up = std::min(box.up + 0.04, 1.0);
    auto add = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        const double fx = Fraction(x, plan.x), fy = Fraction(y, plan.y);
        const bool left = fx < across, right = fx > 1 - across, top = fy > 1 - up, bottom = fy < up;
        if (top && left) ++count[0];
        if (top && right) ++count[1];
        if (bottom && left) ++count[2];
        if (bottom && right) ++count[3];
    };
    for (const PlannedSeries& s : plan.series)
        for (size_t i = 0; i < s.x.size(); ++i) add(s.x[i], s.y[i]);
    if (plan.curve) {
        const PlannedCurve& c = *plan.curve;
        for (size_t i = 0; i < c.x.size(); ++i) {
            add(c.x[i], c.y[i]);
            if (c.bands) {
                // The outer band drawn.
                add(c.x[i], c.prediction ? c.predictionLow[i] : c.confidenceLow[i]);
                add(c.x[i], c.prediction ? c.predictionHigh[i] : c.confidenceHigh[i]);
            }
        }
    }
    std::vector<int> order = {0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return count[a] < count[b]; });
    std::vector<LegendPlace> out;
    for (int i : order) out.push_back(corners[i]);
    return out;
}

} // namespace

const char* FigureMarkerName(FigureMarker marker)
{
    switch (marker) {
    case FigureMarker::Disc: return "disc";
    case FigureMarker::Square: return "square";
    case FigureMarker::Triangle: return "triangle";
    case FigureMarker::Diamond: return "diamond";
    case FigureMarker::TriangleDown: return "triangle-down";
    case FigureMarker::Cross: return "cross";
    case FigureMarker::Plus: return "plus";
    case FigureMarker::Star: return "star";
    }
    return "disc";
}

std::string ConfidenceBandEntry(double level)
{
    return FormatLevel(level) + "% CI";
}

std::string PredictionBandEntry(double level)
{
    return FormatLevel(level) + "% PI";
}

FigurePlan PlanFigure(const FigureOptions& o, const FigureInput& input)
{
    FigurePlan plan;
    plan.options = o;
    plan.x.log = o.logX;
    plan.y.log = o.logY;

    for (size_t i = 0; i < input.series.size(); ++i) plan.series.push_back(PlanSeries(input.series[i], o, i));
    if (input.curve && input.curve->series < plan.series.size()) plan.curve = PlanCurve(*input.curve, o);

    plan.notes = input.notes;
    // Notes for what a log axis leaves out; no value left at all is an error.
    size_t shownPoints = 0;
    for (const PlannedSeries& s : plan.series) {
        if (s.leftOutX) plan.notes.push_back(LeftOutNote(s.name, s.leftOutX, "X"));
        if (s.leftOutY) plan.notes.push_back(LeftOutNote(s.name, s.leftOutY, "Y"));
        shownPoints += s.x.size();
    }
    if (shownPoints == 0 && !input.series.empty()) {
        // Name the axis that has nothing above 0, or say that no row has
        // both above 0.
        const FigureSeriesData& s = input.series[0];
        auto anyPositive = [](const std::vector<double>& v) {
            return std::any_of(v.begin(), v.end(), [](double x) { return x > 0 && std::isfinite(x); });
        };
        const bool xNone = o.logX && !anyPositive(s.x), yNone = o.logY && !anyPositive(s.y);
        if (xNone || yNone)
            plan.error = FormatString(LoadString(IDS_FIGURE_NO_POSITIVE).c_str(), (yNone ? s.name : s.xName).c_str(),
                                      yNone ? "Y" : "X");
        else
            plan.error = FormatString(LoadString(IDS_FIGURE_NO_POSITIVE_PAIR).c_str(), s.xName.c_str(), s.name.c_str());
        return plan;
    }

    // What the axes must cover: the points with their bars, the curve and its
    // bands (not a curve through a pole, whose branches run off).
    Extent ex, ey;
    for (const PlannedSeries& s : plan.series) {
        for (size_t i = 0; i < s.x.size(); ++i) {
            ex.Add(s.x[i], o.logX);
            ey.Add(s.y[i], o.logY);
            if (i < s.xPlus.size()) {
                ex.Add(s.x[i] - s.xMinus[i], o.logX);
                ex.Add(s.x[i] + s.xPlus[i], o.logX);
            }
            if (i < s.yPlus.size()) {
                ey.Add(s.y[i] - s.yMinus[i], o.logY);
                ey.Add(s.y[i] + s.yPlus[i], o.logY);
            }
        }
    }
    if (plan.curve && !plan.curve->pole) {
        const PlannedCurve& c = *plan.curve;
        for (size_t i = 0; i < c.x.size(); ++i) {
            if (!std::isfinite(c.y[i])) continue;
            ey.Add(c.y[i], o.logY);
            if (c.bands) {
                for (double v : {c.confidenceLow[i], c.confidenceHigh[i], c.predictionLow[i], c.predictionHigh[i]})
                    ey.Add(v, o.logY);
            }
        }
    }

    // The plot's length in points, roughly, for the density of the labels.
    const double pt = o.fontSizePt;
    const double widthPt = o.widthMm / 25.4 * 72, heightPt = o.heightMm / 25.4 * 72;
    double plotWidth = widthPt - 6 * pt - 4;
    if (o.legend == LegendPlace::Outside) plotWidth *= 0.72;
    double plotHeight = heightPt - 4 * pt - 4 - (o.title && !o.title->empty() ? 1.8 * pt : 0);
    if (o.residuals && input.residuals) plotHeight *= 0.72;
    plan.x.ticks = ChooseTicks(ex, o.xLimits, o.logX, TargetLabels(plotWidth, 5 * pt));
    plan.y.ticks = ChooseTicks(ey, o.yLimits, o.logY, TargetLabels(plotHeight, 3.5 * pt));
    for (const auto& [axis, name] : {std::pair{&plan.x, "X"}, std::pair{&plan.y, "Y"}}) {
        if (!Drawable(axis->ticks, axis->log)) {
            plan.error = FormatString(LoadString(IDS_FIGURE_NOT_DRAWABLE).c_str(), name);
            return plan;
        }
    }

    // Titles: free text, or the columns' names.
    const FigureSeriesData* first = input.series.empty() ? nullptr : &input.series[0];
    plan.x.title = o.xLabel ? *o.xLabel : first ? first->xName : std::string();
    if (o.yLabel) {
        plan.y.title = *o.yLabel;
    } else {
        for (const FigureSeriesData& s : input.series)
            plan.y.title += (plan.y.title.empty() ? "" : ", ") + s.name;
    }
    plan.title = o.title.value_or(std::string());

    // Points beyond given limits are cut away by the plot.
    for (PlannedSeries& s : plan.series) {
        for (size_t i = 0; i < s.x.size(); ++i) {
            const bool outside = s.x[i] < plan.x.ticks.low || s.x[i] > plan.x.ticks.high ||
                                 s.y[i] < plan.y.ticks.low || s.y[i] > plan.y.ticks.high;
            s.outsideLimits += outside;
        }
    }

    // The residual panel, on the fit's X, about 0.
    if (o.residuals && input.residuals) {
        FigureResidualData r;
        Extent er;
        for (size_t i = 0; i < input.residuals->x.size(); ++i) {
            const double x = input.residuals->x[i], e = input.residuals->residual[i];
            if (!std::isfinite(x) || !std::isfinite(e) || (o.logX && !(x > 0))) continue;
            r.x.push_back(x);
            r.residual.push_back(e);
            er.Add(std::fabs(e), false);
        }
        // Room above the largest residual, as the main plot's margin gives.
        const double m = er.Empty() || er.high == 0 ? 1 : er.high * 1.1;
        Extent symmetric;
        symmetric.Add(-m, false);
        symmetric.Add(m, false);
        PlannedAxis axis;
        axis.ticks = ChooseTicks(symmetric, AxisLimits{}, false, 3);
        if (!Drawable(axis.ticks, false)) {
            plan.error = FormatString(LoadString(IDS_FIGURE_NOT_DRAWABLE).c_str(), "residual");
            return plan;
        }
        axis.title = "Residual";
        plan.residualY = axis;
        plan.residuals = r;
    }

    // Legend entries: each series, then the fit and its bands.
    for (const PlannedSeries& s : plan.series) plan.legendEntries.push_back(s.name);
    if (plan.curve) {
        plan.legendEntries.push_back("Fit");
        if (plan.curve->bands) {
            plan.legendEntries.push_back(ConfidenceBandEntry(plan.curve->level));
            if (plan.curve->prediction) plan.legendEntries.push_back(PredictionBandEntry(plan.curve->level));
        }
    }
    // The legend and the annotation go where they cover the least.
    size_t widestEntry = 0;
    for (const std::string& e : plan.legendEntries) widestEntry = std::max(widestEntry, Characters(e));
    plan.legend = o.legend;
    const BoxShare legendBox = TextBox(plan.legendEntries.size(), widestEntry, 3.2, pt, plotWidth, plotHeight);
    if (plan.legend == LegendPlace::Auto)
        plan.legend = plan.legendEntries.size() > 1 ? CornersByCrowding(plan, legendBox)[0] : LegendPlace::None;
    if (plan.legend == LegendPlace::None) plan.legendEntries.clear();

    // The annotation takes the emptiest corner where it leaves the legend
    // whole; where none does, the one where it covers the least of it.
    plan.annotation = o.annotate ? input.annotation : std::vector<std::string>{};
    size_t widestLine = 0;
    for (const std::string& line : plan.annotation) widestLine = std::max(widestLine, Characters(line));
    const BoxShare box = TextBox(plan.annotation.size(), widestLine, 0, pt, plotWidth, plotHeight);
    const bool legendInside = plan.legend != LegendPlace::None && plan.legend != LegendPlace::Outside;
    double leastShared = 2;
    for (LegendPlace corner : CornersByCrowding(plan, box)) {
        if (corner == plan.legend) continue;
        const double shared = legendInside ? SharedShare(corner, box, plan.legend, legendBox) : 0;
        if (shared < leastShared) {
            leastShared = shared;
            plan.annotationCorner = corner;
        }
        if (shared == 0) break;
    }
    return plan;
}
