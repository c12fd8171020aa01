/*
 * Sends each slot of the page to the scatter or the histogram drawing, in the window or on paper.
 * Both page functions call PreparePage first, because it sets the mapping that the drawing relies
 * on. On the screen it also fills the slot rectangles; for print, PrintGraphPage copies them
 * before it draws.
 */
#include "graph/PageDrawing.h"

#include <algorithm>

#include "graph/GraphPage.h"
#include "graph/Histogram.h"
#include "graph/Scatter.h"
#include "platform/DeviceContext.h"

void DrawPageGraphs(CDeviceContext& dc, GraphDoc doc)
{
    CGraphPage& page = doc.page;
    int count = std::clamp<int>(page.m_nGraphsPerPage, 0, 4);
    for (int i = 0; i < count; ++i) {
        GraphDesc copy = page.m_graphs[size_t(i)];
        // Tested before nPoints, so a histogram slot without points still reaches
        // DrawHistogramPage.
        if (copy.bBars || page.m_bHistOgive) {
            DrawHistogramPage(dc, doc);
        } else if (copy.nPoints != 0) {
            DrawScatterGraph(dc, doc, copy);
        }
    }
}

std::optional<PageLayout> DrawScreenPage(CDeviceContext& dc, GraphDoc doc)
{
    auto layout = PreparePage(dc, doc.page, false);
    if (!layout) return std::nullopt;
    DrawPageGraphs(dc, doc);
    return layout;
}

std::optional<PageLayout> PrintGraphPage(CDeviceContext& dc, GraphDoc doc,
                                         const std::function<std::string(int width)>& buildHeader)
{
    auto layout = PreparePage(dc, doc.page, true);
    if (!layout) {
        // A sheet without graphs still says what it belongs to: the header
        // stands where a one-graph page has it, below the top of the
        // printable area.
        if (auto single = ComputePageLayout(1, dc.GetDeviceCaps(DeviceCap::LogPixelsX),
                                            dc.GetDeviceCaps(DeviceCap::LogPixelsY),
                                            dc.GetDeviceCaps(DeviceCap::HorzRes), true)) {
            // PreparePage returned before moving the window origin, so the header counts from y =
            // 0 instead of -(page height + margin).
            single->nHeaderBase = 0;
            DrawPrintedHeader(dc, *single, buildHeader);
        }
        return std::nullopt;
    }
    for (int i = 0; i < layout->nGraphs; ++i)
        doc.page.m_graphs[size_t(i)].rcGraph = layout->rects[size_t(i)];
    DrawPrintedHeader(dc, *layout, buildHeader);
    DrawPageGraphs(dc, doc);
    return layout;
}

DCSize ScreenPageSize(int graphsPerPage)
{
    // The 640 would matter only on paper, for centring. One graph gives 576 x 384, two give 576 x
    // 792.
    auto layout = ComputePageLayout(graphsPerPage, 96, 96, 640, false);
    if (!layout) return {640, 480};
    return layout->scrollTotal;
}
