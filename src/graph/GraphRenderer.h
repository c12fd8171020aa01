// The one program-wide graph drawer: axes, ticks, grid, labels and titles,
// then the data as markers, lines or bars, into a graph's rectangle. An
// overlay call draws further data over the axes of the call before it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graph/AxisScale.h"
#include "graph/CurvePath.h"
#include "graph/GraphDesc.h"

class CDeviceContext;

class CGraphRenderer {
public:
    enum Result { kDrawn = 0, kTooFewPoints = 1, kScaleFailed = 2 };

    CGraphRenderer();
    virtual ~CGraphRenderer() = default;

    // desc is taken by value: a fixed X axis changes the renderer's copy.
    int DrawGraph(CDeviceContext& dc, GraphDesc desc, bool bOverlay);
    const AxisScale& GetXScale() const { return m_xScale; }
    const AxisScale& GetYScale() const { return m_yScale; }

    // Layout of the last graph, in page units, for tests and the trend line.
    int TextHeight() const { return m_nTextHeight; }
    int TickLength() const { return m_nTick; }
    int DashHalfLength() const { return m_nDash; }
    int PlotLeft() const { return m_nPlotLeft; }
    int PlotWidth() const { return m_nPlotWidth; }
    int PlotBottom() const { return m_nPlotBottom; }
    int PlotHeight() const { return m_nPlotHeight; }

private:
    bool DataFits(const GraphDesc& desc) const;
    int ComputeTextHeight(const CDeviceContext& dc) const;
    bool ScaleAxes(CDeviceContext& dc);
    bool LayOut();
    void DrawFrame(CDeviceContext& dc);
    void DrawTitle(CDeviceContext& dc);
    void DrawXLabels(CDeviceContext& dc);
    void DrawYLabels(CDeviceContext& dc);
    void DrawData(CDeviceContext& dc);
    bool MapPoint(int64_t i, double& x, double& y) const;
    DCPoint Rounded(double x, double y) const;
    void ClippedLine(CDeviceContext& dc, double x0, double y0, double x1, double y1);
    void FractionalSegment(std::vector<DCPointF>& run, double x0, double y0, double x1, double y1,
                           const std::function<void()>& flush) const;
    void DrawBar(CDeviceContext& dc, DCPoint p, int barWidth);
    void PrepareMapping();
    void DrawMarker(CDeviceContext& dc, DCPoint p, int r);
    void Line(CDeviceContext& dc, int x1, int y1, int x2, int y2);
    void Text(CDeviceContext& dc, int x, int yTop, const std::string& text);

    GraphDesc m_desc;
    bool m_bAxesDrawn = false;
    bool m_bHaveAxes = false;
    FontDesc m_font;
    int m_nTextHeight = 16;
    int m_nTick = 0;
    int m_nDash = 0;
    AxisScale m_xScale;
    AxisScale m_yScale;
    int m_nXIncrements = 0;
    int m_nYIncrements = 0;
    int m_nXMinorDivs = 1;
    int m_nYMinorDivs = 1;
    int m_nPlotLeft = 0;
    int m_nPlotWidth = 0;
    int m_nPlotBottom = 0;
    int m_nPlotHeight = 0;
    float m_fGraphHeight = 0;
    // The plot widened by the marker half-size: nothing of the data is
    // drawn outside it.
    ClipBox m_clip;
    // Real values into label units: times 10^-exponent, or, where that
    // factor is beyond the doubles (exponents below -308), divided by
    // 10^exponent.
    double m_dXLabelFactor = 1;
    double m_dYLabelFactor = 1;
    bool m_bXDivide = false;
    bool m_bYDivide = false;
};

// The renderer every graph window and page uses.
CGraphRenderer& TheGraphRenderer();
