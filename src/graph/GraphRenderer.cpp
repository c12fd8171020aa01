#include "graph/GraphRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graph/CurvePath.h"
#include "numeric/Matrix.h"
#include "platform/DeviceContext.h"
#include "platform/Strings.h"

namespace {

int Nearest(float v)
{
    return int(std::trunc(v + 0.5f));
}

// Page positions of data are worked out in doubles and clipped to the plot
// before they are rounded, so every rounded position lies on the page.
int Nearest(double v)
{
    return int(std::trunc(v + 0.5));
}

// Page points reach the context with y negated; the page mapping of the
// graph window turns that into a y-down position on the page.
constexpr int Dev(int pageY) { return -pageY; }
constexpr double Dev(double pageY) { return -pageY; }

const char* const kMultiplierProbe = " X10E55 ";
// U+2026, in the UTF-8 the drawing contexts read.
const char* const kEllipsis = "\xE2\x80\xA6";

std::string ElidedText(const CDeviceContext& dc, const std::string& text, int room)
{
    // The longest start of the text that fits with the ellipsis after it.
    std::string start = text;
    while (!start.empty()) {
        start.pop_back();
        while (!start.empty() && start.back() == ' ') start.pop_back();
        std::string candidate = start + kEllipsis;
        if (dc.GetTextExtent(candidate).cx <= room) return candidate;
    }
    return kEllipsis;
}

// The stride at which labels of a row can be written without one running
// into the next (with `gap` between them): every label (1), every second
// (2), every third (3) ... The labels are centred `pitch` units apart;
// `extent` holds each one's extent along the row.
int LabelStride(const std::vector<int>& extent, int pitch, int gap)
{
    int count = int(extent.size());
    for (int stride = 1; stride < count; ++stride) {
        bool clear = true;
        for (int i = 0; i + stride < count && clear; i += stride) {
            // Centred on positions stride * pitch apart.
            int reach = (extent[size_t(i)] + 1) / 2 + (extent[size_t(i + stride)] + 1) / 2 + gap;
            clear = reach <= stride * pitch;
        }
        if (clear) return stride;
    }
    return std::max(count, 1);
}

// ScaleAxis, except that values all equal to one finite value are laid out
// around it (a tenth of it to either side, or 1 about 0): the points then lie
// on a line across the plot instead of the graph failing.
int ScaleAxisOrAround(const Matrix& data, int64_t column, int64_t count, int increments,
                      bool zeroBaseRule, AxisScale& out)
{
    if (ScaleAxis(data, column, count, increments, zeroBaseRule, out) == 0) return 0;
    if (zeroBaseRule || count < 1) return 1;
    const double v = data(0, column);
    if (!std::isfinite(v)) return 1;
    for (int64_t i = 1; i < count; ++i)
        if (data(i, column) != v) return 1;
    const double half = v != 0 ? std::fabs(v) * 0.1 : 1.0;
    Matrix around(2, 1);
    around(0, 0) = v - half;
    around(1, 0) = v + half;
    return ScaleAxis(around, 0, 2, increments, false, out);
}

} // namespace

CGraphRenderer::CGraphRenderer()
{
    m_font.height = 16;
    m_font.width = 0;
    m_font.escapement = 0;
    m_font.weight = 600;
    m_font.face = "Arial";
}

CGraphRenderer& TheGraphRenderer()
{
    static CGraphRenderer renderer;
    return renderer;
}

bool CGraphRenderer::DataFits(const GraphDesc& desc) const
{
    if (!desc.pXData || !desc.pYData) return false;
    if (desc.nXCol < 0 || desc.nYCol < 0) return false;
    if (desc.nXCol >= desc.pXData->Cols() || desc.nYCol >= desc.pYData->Cols()) return false;
    return desc.nPoints <= desc.pXData->Rows() && desc.nPoints <= desc.pYData->Rows();
}

int CGraphRenderer::ComputeTextHeight(const CDeviceContext& dc) const
{
    int vertRes = dc.GetDeviceCaps(DeviceCap::VertRes);
    float share = vertRes > 0 ? 100.0f * m_fGraphHeight / float(vertRes) : 0.0f;
    float percentage = dc.IsPrinting() ? 4.83f - 0.0133f * share : 8.6f - 0.056f * share;
    return Nearest(percentage * m_fGraphHeight * 0.01f);
}

int CGraphRenderer::DrawGraph(CDeviceContext& dc, GraphDesc desc, bool bOverlay)
{
    m_desc = std::move(desc);
    m_bAxesDrawn = bOverlay;
    if (m_desc.nPoints < 2) return kTooFewPoints;
    // A description that no longer matches its data is not drawn, and an
    // overlay needs the axes of a base graph.
    if (!DataFits(m_desc)) return kTooFewPoints;
    if (m_bAxesDrawn && !m_bHaveAxes) return kTooFewPoints;

    m_fGraphHeight = float(m_desc.rcGraph.top - m_desc.rcGraph.bottom);
    m_nTextHeight = ComputeTextHeight(dc);
    m_font.height = m_nTextHeight;
    m_font.weight = 600;
    m_font.escapement = 0;
    GdiHandle font = dc.CreateFont(m_font);
    GdiHandle oldFont = dc.SelectObject(font);

    if (!m_bAxesDrawn) {
        m_bHaveAxes = false;
        if (!ScaleAxes(dc) || !LayOut()) {
            dc.SelectObject(oldFont);
            dc.DeleteObject(font);
            return kScaleFailed;
        }
        DrawFrame(dc);
        DrawTitle(dc);
        DrawXLabels(dc);
        DrawYLabels(dc);
        m_bAxesDrawn = true;
        m_bHaveAxes = true;
    }
    DrawData(dc);
    dc.SelectObject(oldFont);
    dc.DeleteObject(font);
    return kDrawn;
}

bool CGraphRenderer::ScaleAxes(CDeviceContext&)
{
    int64_t count = m_desc.nPoints;
    if (m_desc.pYAxisAlso && m_desc.pYAxisAlso->Rows() > 0) {
        // The plotted values and the further ones in one column.
        const Matrix& also = *m_desc.pYAxisAlso;
        Matrix column(count + also.Rows(), 1);
        for (int64_t i = 0; i < count; ++i) column(i, 0) = (*m_desc.pYData)(i, m_desc.nYCol);
        for (int64_t i = 0; i < also.Rows(); ++i) column(count + i, 0) = also(i, 0);
        if (ScaleAxisOrAround(column, 0, column.Rows(), m_desc.nYIncrements, m_desc.bBars != 0, m_yScale) != 0)
            return false;
    } else if (ScaleAxisOrAround(*m_desc.pYData, m_desc.nYCol, count, m_desc.nYIncrements,
                                 m_desc.bBars != 0, m_yScale) != 0) {
        return false;
    }
    if (ScaleAxisOrAround(*m_desc.pXData, m_desc.nXCol, count, m_desc.nXIncrements,
                          false, m_xScale) != 0) {
        return false;
    }
    m_nXIncrements = m_desc.nXIncrements;
    m_nYIncrements = m_desc.nYIncrements;
    m_nXMinorDivs = m_xScale.nMinorDivs;
    m_nYMinorDivs = m_yScale.nMinorDivs;
    if (m_desc.nXFixedIncrements > 0) {
        m_nXMinorDivs = m_desc.nXIncrements / m_desc.nXFixedIncrements;
        m_nXIncrements = m_desc.nXFixedIncrements;
        m_desc.nXIncrements = m_desc.nXFixedIncrements;
        m_xScale.nMin = m_desc.nXFixedMin;
        m_xScale.nMax = m_desc.nXFixedMax;
        m_xScale.nExponent = m_desc.nXFixedExponent;
        m_xScale.nMinorDivs = int16_t(m_nXMinorDivs);
    }
    // Whole minor divisions only; an axis without span cannot be mapped.
    m_nXMinorDivs = std::max(m_nXMinorDivs, 1);
    m_nYMinorDivs = std::max(m_nYMinorDivs, 1);
    return m_xScale.nMax > m_xScale.nMin && m_yScale.nMax > m_yScale.nMin;
}

bool CGraphRenderer::LayOut()
{
    const PageRect& rc = m_desc.rcGraph;
    int t = m_nTextHeight;
    m_nTick = Nearest(m_fGraphHeight * 0.015f);
    m_nDash = Nearest(m_fGraphHeight * 0.005f);
    int k = m_nTick;
    int e = m_nDash;

    // Cut to whole minor divisions so every tick falls on a device unit.
    m_nPlotLeft = rc.left + 4 * t + 2 * k;
    m_nPlotWidth = rc.right - m_nPlotLeft - 2 * t;
    m_nPlotWidth -= m_nPlotWidth % (m_nXIncrements * m_nXMinorDivs);
    m_nPlotBottom = rc.bottom + 2 * t + 2 * k + 3 * e;
    m_nPlotHeight = rc.top - m_nPlotBottom - (t + t / 4 + 3 * e);
    m_nPlotHeight -= m_nPlotHeight % (m_nYIncrements * m_nYMinorDivs);
    return m_nPlotWidth > 0 && m_nPlotHeight > 0;
}

void CGraphRenderer::Line(CDeviceContext& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, Dev(y1));
    dc.LineTo(x2, Dev(y2));
}

void CGraphRenderer::Text(CDeviceContext& dc, int x, int yTop, const std::string& text)
{
    dc.TextOut(x, Dev(yTop), text);
}

void CGraphRenderer::DrawFrame(CDeviceContext& dc)
{
    int left = m_nPlotLeft, bottom = m_nPlotBottom;
    int width = m_nPlotWidth, height = m_nPlotHeight;
    int k = m_nTick, e = m_nDash;
    int sx = width / m_nXIncrements, sy = height / m_nYIncrements;
    int mx = sx / m_nXMinorDivs, my = sy / m_nYMinorDivs;
    int xMinorCount = m_nXIncrements * m_nXMinorDivs;
    int yMinorCount = m_nYIncrements * m_nYMinorDivs;

    GdiHandle axisPen = dc.CreatePen(PenStyle::Solid, 2, kColourBlack);
    GdiHandle oldPen = dc.SelectObject(axisPen);
    Line(dc, left, bottom, left + width, bottom);
    Line(dc, left, bottom, left, bottom + height);
    dc.SelectObject(oldPen);
    dc.DeleteObject(axisPen);

    for (int i = 0; i <= m_nXIncrements; ++i)
        Line(dc, left + i * sx, bottom - k, left + i * sx, bottom - 2 * k);
    for (int i = 0; i <= xMinorCount; ++i)
        Line(dc, left + i * mx, bottom, left + i * mx, bottom - k);
    if (m_desc.bGrid == 1) {
        for (int i = 1; i <= m_nXIncrements; ++i) {
            int x = left + i * sx;
            for (int j = 0; j <= yMinorCount; ++j) {
                int y = bottom + j * my;
                Line(dc, x, y - e, x, y + e);
            }
        }
    }
    for (int i = 0; i <= m_nYIncrements; ++i)
        Line(dc, left - k, bottom + i * sy, left - 2 * k, bottom + i * sy);
    for (int j = 0; j <= yMinorCount; ++j)
        Line(dc, left, bottom + j * my, left - k, bottom + j * my);
    if (m_desc.bGrid == 1) {
        for (int i = 1; i <= m_nYIncrements; ++i) {
            int y = bottom + i * sy;
            int first = 0;
            // The top line leaves room for the Y multiplier label.
            if (i == m_nYIncrements && m_yScale.nExponent != 0 && mx > 0) {
                int w = dc.GetTextExtent(kMultiplierProbe).cx;
                first = w / (width / xMinorCount) + 1;
            }
            for (int j = first; j <= xMinorCount; ++j) {
                int x = left + j * mx;
                Line(dc, x - e, y, x + e, y);
            }
        }
    }
}

void CGraphRenderer::DrawTitle(CDeviceContext& dc)
{
    int t = m_nTextHeight;
    const PageRect& rc = m_desc.rcGraph;
    int room = rc.right - rc.left;
    FontDesc titleFont = m_font;
    titleFont.weight = 700;
    // A title wider than its graph is set smaller, down to the label size,
    // then shortened with an ellipsis: it never runs into a neighbour.
    std::string title = m_desc.strTitle;
    GdiHandle font = 0, previous = 0;
    DCSize size;
    for (int height = t + t / 4; height >= t; --height) {
        if (font) {
            dc.SelectObject(previous);
            dc.DeleteObject(font);
        }
        titleFont.height = height;
        font = dc.CreateFont(titleFont);
        previous = dc.SelectObject(font);
        size = dc.GetTextExtent(title);
        if (size.cx <= room) break;
    }
    if (size.cx > room) {
        title = ElidedText(dc, title, room);
        size = dc.GetTextExtent(title);
    }
    // Centred over the plot, kept inside the graph.
    int x = m_nPlotLeft + (m_nPlotWidth - size.cx) / 2;
    x = std::max<int>(rc.left, std::min<int>(x, rc.right - size.cx));
    int cellBottom = m_nPlotBottom + m_nPlotHeight + 2 * m_nDash;
    Text(dc, x, cellBottom + size.cy, title);
    dc.SelectObject(previous);
    dc.DeleteObject(font);
}

void CGraphRenderer::DrawXLabels(CDeviceContext& dc)
{
    int sx = m_nPlotWidth / m_nXIncrements;
    int step = (m_xScale.nMax - m_xScale.nMin) / m_nXIncrements;
    int top = m_nPlotBottom - 2 * m_nTick;
    int labelHeight = 0;
    std::vector<std::string> labels;
    std::vector<int> widths;
    for (int i = 0; i <= m_nXIncrements; ++i) {
        labels.push_back(FormatString("%d", m_xScale.nMin + i * step));
        DCSize size = dc.GetTextExtent(labels.back());
        widths.push_back(size.cx);
        labelHeight = size.cy;
    }
    // Crowded labels are thinned; the ticks and the grid stay.
    int stride = LabelStride(widths, sx, dc.GetTextExtent(" ").cx / 2);
    for (int i = 0; i <= m_nXIncrements; i += stride)
        Text(dc, m_nPlotLeft + i * sx - widths[size_t(i)] / 2, top, labels[size_t(i)]);
    int next = top - (m_nDash + labelHeight);
    if (m_xScale.nExponent != 0) {
        std::string multiplier = FormatString("X10E%d", m_xScale.nExponent);
        Text(dc, m_nPlotLeft - dc.GetTextExtent(multiplier).cx / 2, next, multiplier);
    }
    DCSize title = dc.GetTextExtent(m_desc.strXTitle);
    Text(dc, m_nPlotLeft + (m_nPlotWidth - title.cx) / 2, next, m_desc.strXTitle);
}

void CGraphRenderer::DrawYLabels(CDeviceContext& dc)
{
    int t = m_nTextHeight, k = m_nTick, e = m_nDash;
    int sy = m_nPlotHeight / m_nYIncrements;
    int step = (m_yScale.nMax - m_yScale.nMin) / m_nYIncrements;
    int right = m_nPlotLeft - 2 * k - e - 2;
    int cw = 0;
    int widest = 0;
    std::vector<int> heights;
    for (int i = 0; i <= m_nYIncrements; ++i)
        heights.push_back(dc.GetTextExtent(FormatString("%d", m_yScale.nMin + i * step)).cy);
    int stride = LabelStride(heights, sy, 0);
    for (int i = 0; i <= m_nYIncrements; ++i) {
        std::string label = FormatString("%d", m_yScale.nMin + i * step);
        DCSize size = dc.GetTextExtent(label);
        if (i % stride == 0) {
            Text(dc, right - size.cx, m_nPlotBottom + i * sy + t / 2, label);
            widest = std::max(widest, size.cx);
        }
        cw = size.cx / int(label.size());
    }
    if (m_yScale.nExponent != 0) {
        std::string multiplier = FormatString("X10E%d", m_yScale.nExponent);
        Text(dc, m_nPlotLeft + cw, m_nPlotBottom + m_nPlotHeight + t / 2, multiplier);
    }

    // The Y title reads upward, centred along the axis.
    DCSize title = dc.GetTextExtent(m_desc.strYTitle);
    FontDesc rotated = m_font;
    rotated.escapement = 900;
    GdiHandle font = dc.CreateFont(rotated);
    GdiHandle previous = dc.SelectObject(font);
    int x = m_nPlotLeft - 2 * k - 2 * e - 5 * cw - title.cy;
    // Labels of six characters or more reach past five character widths:
    // a title that would run into the widest of them stands left of it.
    if (x + title.cy > right - widest) x = right - widest - e - title.cy;
    int y = m_nPlotBottom + (m_nPlotHeight - title.cx) / 2;
    dc.TextOut(x, Dev(y), m_desc.strYTitle);
    dc.SelectObject(previous);
    dc.DeleteObject(font);
}

bool CGraphRenderer::MapPoint(int64_t i, double& x, double& y) const
{
    double kx = double(m_nPlotWidth) / (double(m_xScale.nMax) - double(m_xScale.nMin));
    double ky = double(m_nPlotHeight) / (double(m_yScale.nMax) - double(m_yScale.nMin));
    double xValue = (*m_desc.pXData)(i, m_desc.nXCol);
    double yValue = (*m_desc.pYData)(i, m_desc.nYCol);
    double xs = m_bXDivide ? xValue / m_dXLabelFactor : xValue * m_dXLabelFactor;
    double ys = m_bYDivide ? yValue / m_dYLabelFactor : yValue * m_dYLabelFactor;
    x = (xs - double(m_xScale.nMin)) * kx + double(m_nPlotLeft);
    y = (ys - double(m_yScale.nMin)) * ky + double(m_nPlotBottom);
    return std::isfinite(x) && std::isfinite(y);
}

void CGraphRenderer::PrepareMapping()
{
    auto prepare = [](int exponent, double& factor, bool& divide) {
        factor = PowerOfTen(-exponent);
        divide = !std::isfinite(factor);
        if (divide) factor = PowerOfTen(exponent);
    };
    prepare(m_xScale.nExponent, m_dXLabelFactor, m_bXDivide);
    prepare(m_yScale.nExponent, m_dYLabelFactor, m_bYDivide);
}

void CGraphRenderer::ClippedLine(CDeviceContext& dc, double x0, double y0, double x1, double y1)
{
    if (!ClipSegment(m_clip, x0, y0, x1, y1)) return;
    Line(dc, Nearest(x0), Nearest(y0), Nearest(x1), Nearest(y1));
}

void CGraphRenderer::FractionalSegment(std::vector<DCPointF>& run, double x0, double y0, double x1, double y1,
                                       const std::function<void()>& flush) const
{
    if (!ClipSegment(m_clip, x0, y0, x1, y1)) {
        flush();
        return;
    }
    const DCPointF from{x0, Dev(y0)}, to{x1, Dev(y1)};
    // A segment that starts where the run ends continues it; a cut one
    // starts a run of its own.
    if (run.empty() || !(run.back() == from)) {
        flush();
        run.push_back(from);
    }
    if (!(to == run.back())) run.push_back(to);
}

void CGraphRenderer::DrawMarker(CDeviceContext& dc, DCPoint p, int r)
{
    // A marker belongs to a point on the plot; off it, nothing of the marker
    // is shown.
    bool onPlot = p.x >= m_nPlotLeft && p.x <= m_nPlotLeft + m_nPlotWidth &&
                  p.y >= m_nPlotBottom && p.y <= m_nPlotBottom + m_nPlotHeight;
    if (!onPlot) return;
    switch (m_desc.nMarker) {
    case 1:
        // The square markers' brush is selected once for the series.
        dc.Rectangle(p.x - r, Dev(p.y + r), p.x + r, Dev(p.y - r));
        break;
    case 2:
        dc.Ellipse(p.x - r, Dev(p.y + r), p.x + r, Dev(p.y - r));
        break;
    case 3:
        // Each diagonal one unit longer at its far end, so its end pixel is
        // set (unless that lies beyond the clip).
        ClippedLine(dc, p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
        ClippedLine(dc, p.x - r, p.y + r, p.x + r + 1, p.y - r - 1);
        break;
    default:
        break;
    }
}

DCPoint CGraphRenderer::Rounded(double x, double y) const
{
    // Far off the plot a point only has to stay off it.
    auto hold = [](double v) { return std::clamp(v, -1e9, 1e9); };
    return {Nearest(hold(x)), Nearest(hold(y))};
}

void CGraphRenderer::DrawBar(CDeviceContext& dc, DCPoint p, int barWidth)
{
    // The bar from the point to the plot bottom, cut to the clip.
    int left = std::max(p.x, int(m_clip.left));
    int right = std::min(p.x + barWidth, int(m_clip.right));
    int low = std::max(std::min(p.y, m_nPlotBottom), int(m_clip.bottom));
    int high = std::min(std::max(p.y, m_nPlotBottom), int(m_clip.top));
    if (left > right || low > high) return;
    // The edge at the point's height first, as a bar is described.
    int first = p.y >= m_nPlotBottom ? high : low;
    int second = p.y >= m_nPlotBottom ? low : high;
    dc.Rectangle(left, Dev(first), right, Dev(second));
}

void CGraphRenderer::DrawData(CDeviceContext& dc)
{
    bool bars = m_desc.bBars == 1;
    GdiHandle barBrush = 0, oldBrush = 0;
    GdiHandle solidPen = 0, dottedPen = 0, dashedPen = 0, squareBrush = 0;
    int barWidth = 0;
    if (bars) {
        barBrush = dc.CreateSolidBrush(kColourCyan);
        oldBrush = dc.SelectObject(barBrush);
        barWidth = m_nPlotWidth / (m_nXIncrements * m_nXMinorDivs) + 1;
    } else {
        solidPen = dc.CreatePen(PenStyle::Solid, 1, m_desc.crLine);
        dottedPen = dc.CreatePen(PenStyle::Dot, 1, m_desc.crLine);
        // Only the confidence band of a fitted curve is dashed.
        if (m_desc.nLineStyle == kLineDashed)
            dashedPen = dc.CreatePen(PenStyle::Dash, 1, m_desc.crLine);
        squareBrush = dc.CreateSolidBrush(kColourBlue);
        // Every square marker of the series is filled with it; a circle is
        // filled with the brush the caller had selected.
        if (m_desc.nMarker == 1) oldBrush = dc.SelectObject(squareBrush);
    }

    float b = m_fGraphHeight * 0.005f;
    if (m_desc.nPointSize == 1) b *= 1.3f;
    int r = std::max(Nearest(b), m_desc.nPointSize + 2);

    // Data are clipped here to the plot widened by r, and the device clips
    // them too where it can.
    int plotTop = m_nPlotBottom + m_nPlotHeight;
    int plotRight = m_nPlotLeft + m_nPlotWidth;
    m_clip = ClipBox{double(m_nPlotLeft - r), double(m_nPlotBottom - r), double(plotRight + r),
                     double(plotTop + r)};
    DCPoint corner1 = dc.LPtoDP({m_nPlotLeft - r, Dev(plotTop + r)});
    DCPoint corner2 = dc.LPtoDP({plotRight + r, Dev(m_nPlotBottom - r)});
    dc.SelectClipRect(DCRect{std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y),
                             std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y)});

    PrepareMapping();
    const GdiHandle linePen = m_desc.nLineStyle == kLineDashed  ? dashedPen
                              : m_desc.nLineStyle == kLineDotted ? dottedPen
                                                                 : solidPen;
    // A context that keeps fractions gets the line first, as joined runs
    // through the unrounded points, then the markers over it (as the
    // markers of the rounded drawing cover the segments they join).
    const bool fractional = dc.KeepsFractions() && m_desc.nLineStyle > 0 && !bars;
    // Lines are drawn with the line pen and the caller's brush, as they
    // were before the markers' brush was selected for the series.
    auto withLinePen = [&](const auto& draw) {
        GdiHandle oldPen = dc.SelectObject(linePen);
        GdiHandle markerBrush = oldBrush && !bars ? dc.SelectObject(oldBrush) : 0;
        draw();
        if (markerBrush) dc.SelectObject(markerBrush);
        dc.SelectObject(oldPen);
    };
    std::vector<DCPointF> run;
    auto flushRun = [&] {
        if (run.size() >= 2) withLinePen([&] { dc.Polyline(run); });
        run.clear();
    };
    for (int pass = fractional ? 0 : 1; pass < 2; ++pass) {
        const bool linesOnly = pass == 0;
        const bool drawLines = linesOnly || !fractional;
        // A point that cannot be mapped is not drawn and breaks the line.
        double px = 0, py = 0;
        bool havePrevious = false;
        for (int64_t i = 0; i < m_desc.nPoints; ++i) {
            double cx = 0, cy = 0;
            bool valid = MapPoint(i, cx, cy);
            bool last = i == m_desc.nPoints - 1;
            if (!valid) {
                if (havePrevious && !linesOnly) DrawMarker(dc, Rounded(px, py), r);
                if (linesOnly) flushRun();
                havePrevious = false;
                continue;
            }
            if (!havePrevious) {
                px = cx;
                py = cy;
            }
            // Consecutive points beyond opposite edges of the plot straddle a
            // pole of a curve: the joining line would cross the plot without
            // showing any of it. (Points of a base graph lie inside its axes.)
            bool acrossPole = (py > plotTop && cy < m_nPlotBottom) || (py < m_nPlotBottom && cy > plotTop);
            if (drawLines && m_desc.nLineStyle > 0 && !bars && !acrossPole) {
                if (linesOnly) {
                    FractionalSegment(run, px, py, cx, cy, flushRun);
                } else {
                    withLinePen([&] { ClippedLine(dc, px, py, cx, cy); });
                }
            } else if (linesOnly) {
                flushRun();
            }
            if (!linesOnly) {
                DrawMarker(dc, Rounded(px, py), r);
                if (last) DrawMarker(dc, Rounded(cx, cy), r);
                if (bars) DrawBar(dc, Rounded(cx, cy), barWidth);
            }
            px = cx;
            py = cy;
            havePrevious = true;
        }
        if (linesOnly) flushRun();
    }

    dc.SelectClipRect(std::nullopt);
    if (bars) {
        dc.SelectObject(oldBrush);
        dc.DeleteObject(barBrush);
    } else {
        if (oldBrush) dc.SelectObject(oldBrush);
        dc.DeleteObject(solidPen);
        dc.DeleteObject(dottedPen);
        if (dashedPen) dc.DeleteObject(dashedPen);
        dc.DeleteObject(squareBrush);
    }
}
