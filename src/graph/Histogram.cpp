#include "graph/Histogram.h"

#include <algorithm>
#include <cmath>

#include "data/DataSet.h"
#include "graph/AxisScale.h"
#include "graph/GraphPage.h"
#include "graph/GraphRenderer.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

// Labelled intervals of the class axis: about four, coarser as the classes
// grow in number.
int16_t LabelledIntervals(int xIntervals)
{
    int n = 4;
    if (xIntervals > 4) n = xIntervals / 2;
    if (xIntervals > 10) n = xIntervals / 3;
    if (xIntervals > 18) n = xIntervals / 4;
    return int16_t(n);
}

} // namespace

int BuildHistogram(GraphDoc doc, Matrix& M)
{
    CGraphPage& page = doc.page;
    const CDataSet& data = doc.data;
    GraphDesc& d = page.m_graphs[0];
    int k = page.m_nHistBars;
    // A column that no longer exists (the data set was reloaded) is not drawn.
    if (page.m_nHistVariable < 0 || page.m_nHistVariable >= data.m_nCols || data.m_nRows < 1 ||
        k < 2 || k > 100) {
        d.nPoints = 0;
        return 0;
    }
    int64_t column = page.m_nHistVariable;

    d.nPoints = int16_t(k);
    d.bBars = 1;
    d.nLineStyle = 0;
    d.nMarker = 0;
    d.nPointSize = 1;
    d.crLine = kColourBlack;
    d.bGrid = 1;
    d.strYTitle = "Frequency";
    d.strTitle = page.m_strGraphTitle + "Histogram";
    d.nYIncrements = 4;
    d.nXIncrements = int16_t(k + 1);
    d.nXFixedIncrements = LabelledIntervals(k + 1);

    // Class layout over the column, all-equal values laid out from 0.
    AxisScale scale;
    if (ScaleAxis(data.theDataMatrix, column, data.m_nRows, k - 1, true, scale) != 0) {
        ShowMessage(IDS_GRAPH_SCALE_FAILED, MsgIcon::Stop);
        d.nPoints = 0;
        return 0;
    }
    int w = (scale.nMax - scale.nMin) / (k - 1);
    if (w < 1) {
        ShowMessage(IDS_GRAPH_SCALE_FAILED, MsgIcon::Stop);
        d.nPoints = 0;
        return 0;
    }
    std::string name = column < std::ssize(data.m_names) ? data.m_names[column] : std::string();
    d.strXTitle = name + FormatString(" (Class Interval = %d)", w);
    // One empty interval at each end of the classes' span.
    d.nXFixedMin = scale.nMin - w;
    d.nXFixedMax = scale.nMax + w;
    d.nXFixedExponent = scale.nExponent;

    double unit = PowerOfTen(scale.nExponent);
    M.Resize(k + 1, 2);
    for (int i = 0; i <= k; ++i) {
        M(i, 0) = (scale.nMin + i * w) * unit;
        M(i, 1) = 0;
    }
    // A value on a boundary belongs to the upper class; a value in no class
    // is not counted.
    for (int64_t row = 0; row < data.m_nRows; ++row) {
        double u = data.theDataMatrix(row, column);
        for (int i = 0; i < k; ++i) {
            if (M(i, 0) <= u && u < M(i + 1, 0)) {
                M(i, 1) += 1;
                break;
            }
        }
    }
    if (page.m_bHistRelative) {
        d.strYTitle = "Relative Frequencies (%)";
        for (int i = 0; i <= k; ++i) M(i, 1) = 100 * (M(i, 1) / data.m_nRows);
    }
    if (page.m_bHistOgive) {
        d.strTitle = page.m_strGraphTitle + "Ogive";
        d.strYTitle = "Cumulative Frequency";
        d.bBars = 0;
        d.nLineStyle = 1;
        d.nMarker = 1;
        // A cumulative frequency belongs at its class's upper boundary: the
        // curve starts from 0 at the first lower boundary and row i + 1 holds
        // the count up to the end of class i.
        double sum = 0;
        for (int i = 0; i < k; ++i) {
            const double count = M(i, 1);
            M(i, 1) = sum;
            sum = sum + count;
        }
        M(k, 1) = sum;
        d.nPoints = int16_t(k + 1);
    }
    d.pXData = &M;
    d.pYData = &M;
    d.nXCol = 0;
    d.nYCol = 1;
    return w;
}

Matrix NormalCurve(double width, double from, double to, bool bFrequency,
                   const DescriptiveStatistics& stats)
{
    Matrix N(100, 2);
    double step = (to - from) * 0.01;
    double scale = bFrequency ? stats.n * width : 100 * width;
    double h = scale / (std::sqrt(2 * M_PI) * stats.stdDev);
    double x = from;
    for (int64_t i = 0; i < 100; ++i) {
        double z = (x - stats.mean) / stats.stdDev;
        N(i, 0) = x;
        N(i, 1) = h * std::exp(-z * z / 2);
        x += step;
    }
    return N;
}

void DrawHistogramPage(CDeviceContext& dc, GraphDoc doc)
{
    CGraphPage& page = doc.page;
    Matrix M;
    int w = BuildHistogram(doc, M);
    GraphDesc copy = page.m_graphs[0];
    // The class matrix lives only while the page is drawn; the slot must not
    // keep pointing at it.
    // Marking it empty also keeps a later scatter page from drawing it.
    page.m_graphs[0].pXData = nullptr;
    page.m_graphs[0].pYData = nullptr;
    page.m_graphs[0].nPoints = 0;
    if (w == 0) return;

    // The normal curve, when it is shown, is worked out first: the Y axis
    // covers its peak as well as the bars.
    Matrix N, peak;
    if (page.m_bHistNormalCurve && !page.m_bHistOgive && doc.data.m_nRows >= 2) {
        DescriptiveStatistics stats =
            ComputeDescriptiveStatistics(doc.data.theDataMatrix, page.m_nHistVariable);
        // With no spread there is no curve to draw.
        if (stats.stdDev > 0 && std::isfinite(stats.stdDev)) {
            double x10 = PowerOfTen(copy.nXFixedExponent);
            N = NormalCurve(x10 * w, x10 * copy.nXFixedMin, x10 * copy.nXFixedMax,
                            page.m_bHistFrequency != 0, stats);
            double top = 0, tallest = 0;
            for (int64_t i = 0; i < N.Rows(); ++i) top = std::max(top, N(i, 1));
            for (int i = 0; i < copy.nPoints; ++i) tallest = std::max(tallest, M(i, 1));
            // Only a curve above the tallest bar changes the axis.
            if (top > tallest) {
                peak = Matrix(1, 1);
                peak(0, 0) = top;
                copy.pYAxisAlso = &peak;
            }
        }
    }

    CGraphRenderer& renderer = TheGraphRenderer();
    int result = renderer.DrawGraph(dc, copy, false);
    if (result > 1) ShowMessage(IDS_GRAPH_SCALE_FAILED, MsgIcon::Stop);
    if (result != 0 || N.IsEmpty()) return;
    GraphDesc overlay = LineOverlay(copy, N, 100, kColourBlack);
    overlay.bBars = 0;
    if (renderer.DrawGraph(dc, overlay, true) > 1) ShowMessage(IDS_GRAPH_SCALE_FAILED, MsgIcon::Stop);
}
