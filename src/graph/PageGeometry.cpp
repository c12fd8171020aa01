/*
 * Turns a graph count and the device's resolution into slot rectangles, margins and scroll sizes,
 * then maps them onto a device context. ComputePageLayout is pure arithmetic; PreparePage feeds it
 * the device's capabilities and sets the window and viewport from the result. Rectangles have y
 * growing upward from the bottom row, while the header and the window origin use negated y.
 * DrawPrintedHeader therefore needs a paper layout and the mapping already set.
 */
#include "graph/PageGeometry.h"

#include "graph/GraphPage.h"

#include <algorithm>

namespace {

// The casts narrow without a check; ComputePageLayout tests the range after filling the rectangles
// and drops the whole layout if it does not fit.
PageRect Rect(int left, int top, int right, int bottom)
{
    return PageRect{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

} // namespace

std::optional<PageLayout> ComputePageLayout(int graphsPerPage, int px, int py, int horzRes,
                                            bool paper)
{
    if (graphsPerPage != 1 && graphsPerPage != 2 && graphsPerPage != 4) return std::nullopt;
    PageLayout l;
    l.nGraphs = graphsPerPage;
    l.bPaper = paper;
    int& W = l.nGraphWidth;
    int& G = l.nGraphHeight;
    int& q = l.nRowGap;
    if (graphsPerPage == 4) {
        // At 600 pixels per inch a paper graph is 1800 + 375 = 2175 wide; at 96 a screen graph is
        // 312.
        W = paper ? 3 * px + 5 * px / 8 : 13 * px / 4;
        G = 13 * py / 4;
    } else {
        W = 6 * px;
        G = 4 * py;
    }
    if (graphsPerPage != 1) q = paper ? py : py / 4;

    int x0 = paper ? (horzRes - W) / 2 : 0;
    int m = paper ? px / 2 : 0;
    switch (graphsPerPage) {
    case 1:
        l.rects[0] = Rect(x0, G, x0 + W, 0);
        break;
    case 2:
        l.rects[0] = Rect(x0, 2 * G + q, x0 + W, G + q);
        l.rects[1] = Rect(x0, G, x0 + W, 0);
        break;
    case 4:
        // Four graphs fill column by column: slots 0 and 1 are the left column from the top down,
        // 2 and 3 the right.
        l.rects[0] = Rect(m, 2 * G + q, m + W, G + q);
        l.rects[1] = Rect(m, G, m + W, 0);
        l.rects[2] = Rect(m + W, 2 * G + q, m + 2 * W, G + q);
        l.rects[3] = Rect(m + W, G, m + 2 * W, 0);
        break;
    }

    l.nPageWidth = graphsPerPage == 4 ? 2 * W : W;
    l.nPageHeight = graphsPerPage == 1 ? G : 2 * G;
    // nPageHeight leaves out the row gap, so with two rows the margin has to cover it: on paper 2
    // * py is the one-inch gap plus the inch above the graphs.
    int topMargin = graphsPerPage == 1 ? py : 2 * py;

    // Page coordinates are 16-bit: a device too fine for the coordinates
    // this page uses gets no page.
    int rightmost = graphsPerPage == 4 ? m + 2 * W : x0 + W;
    int deepest = l.nPageHeight + (paper ? topMargin : q);
    int headerRight = paper ? 3 * px / 4 + 7 * px : 0;
    if (px <= 0 || py <= 0 || x0 < -32768 || std::max({rightmost, deepest, headerRight}) > 32767)
        return std::nullopt;
    if (paper) {
        // The graphs start one inch below the top of the printable area.
        l.nMargin = topMargin;
        l.nHeaderLeft = int16_t(3 * px / 4);
        l.nHeaderRight = int16_t(3 * px / 4 + 7 * px);
        l.nHeaderBase = int16_t(-(l.nPageHeight + l.nMargin));
    } else {
        l.nMargin = graphsPerPage == 1 ? 0 : q;
        switch (graphsPerPage) {
        case 1:
            l.scrollTotal = {W, G};
            l.scrollPage = {W / 4, G / 4};
            break;
        case 2:
            l.scrollTotal = {W, 2 * G + q};
            l.scrollPage = {W / 2, q / 2 + G};
            break;
        case 4:
            l.scrollTotal = {2 * W, 2 * G + q};
            l.scrollPage = {W, G};
            break;
        }
    }
    return l;
}

std::optional<PageLayout> PreparePage(CDeviceContext& dc, CGraphPage& page, bool paper)
{
    auto layout = ComputePageLayout(page.m_nGraphsPerPage, dc.GetDeviceCaps(DeviceCap::LogPixelsX),
                                    dc.GetDeviceCaps(DeviceCap::LogPixelsY),
                                    dc.GetDeviceCaps(DeviceCap::HorzRes), paper);
    if (!layout) return std::nullopt;
    if (!paper) {
        for (int i = 0; i < layout->nGraphs; ++i) page.m_graphs[size_t(i)].rcGraph = layout->rects[size_t(i)];
    }
    // One logical unit is one device pixel.
    dc.SetWindowExt(layout->nPageWidth, layout->nPageHeight);
    dc.SetViewportExt(layout->nPageWidth, layout->nPageHeight);
    // The highest y shown lands on device row 0: two screen graphs at 96 pixels per inch give
    // -(768 + 24) = -792, the negated top of the upper graph.
    dc.SetWindowOrg(0, -(layout->nPageHeight + layout->nMargin));
    return layout;
}

void DrawPrintedHeader(CDeviceContext& dc, const PageLayout& layout,
                       const std::function<std::string(int width)>& buildHeader)
{
    // A 10-point "Courier New".
    FontDesc desc;
    // Negative, as GDI takes a character height without internal leading: 600 pixels per inch give
    // -83.
    desc.height = (dc.GetDeviceCaps(DeviceCap::LogPixelsY) * 10) / -72;
    desc.weight = 400;
    desc.face = "Courier New";
    GdiHandle font = dc.CreateFont(desc);
    GdiHandle previous = dc.SelectObject(font);

    TextMetrics tm = dc.GetTextMetrics();
    int lh = tm.height + tm.externalLeading;
    int width = tm.aveCharWidth > 0 ? (layout.nHeaderRight - layout.nHeaderLeft) / tm.aveCharWidth : 0;
    std::string text = buildHeader ? buildHeader(width) : std::string();
    dc.TextOut(layout.nHeaderLeft, layout.nHeaderBase + lh, text);
    int ruleY = layout.nHeaderBase + 2 * lh + lh / 2;
    dc.MoveTo(layout.nHeaderLeft, ruleY);
    dc.LineTo(layout.nHeaderRight, ruleY);

    // The font must be out of the context before it is deleted.
    dc.SelectObject(previous);
    dc.DeleteObject(font);
}
