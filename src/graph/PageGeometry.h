// Where the graphs of a page lie on the screen and on paper, the mapping
// from page units to device pixels, and the printed page's header line.
// Plain integer arithmetic on the device's pixels per inch.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "graph/GraphDesc.h"
#include "platform/DeviceContext.h"

class CGraphPage;

struct PageLayout {
    int nGraphs = 0;           // 1, 2 or 4
    bool bPaper = false;
    int nGraphWidth = 0;       // W
    int nGraphHeight = 0;      // G
    int nRowGap = 0;           // q
    int nPageWidth = 0;        // W, or 2W for four graphs
    int nPageHeight = 0;       // G, or 2G for two and four graphs
    int nMargin = 0;           // above the page: 0 or q on the screen, one or two inches on paper
    std::array<PageRect, 4> rects{};
    // Screen only: the scroll area and its page step.
    DCSize scrollTotal;
    DCSize scrollPage;
    // Paper only: where the header begins, where its rule ends, and the
    // logical y of the printable area's top edge.
    int16_t nHeaderLeft = 0;
    int16_t nHeaderRight = 0;
    int16_t nHeaderBase = 0;
};

// Nothing for a layout other than 1, 2 or 4, or for a device whose page
// would not fit 16-bit page coordinates.
std::optional<PageLayout> ComputePageLayout(int graphsPerPage, int px, int py, int horzRes,
                                            bool paper);

// Lays the page out for the context: on the screen the rectangles go straight
// into the page's slots; on paper they stay in the layout (the printed page
// copies them into the slots). Sets the mapping so that a page point (x, y),
// passed as (x, -y), lands at (x, page height + margin - y). Nothing changes
// for a page without graphs.
std::optional<PageLayout> PreparePage(CDeviceContext& dc, CGraphPage& page, bool paper);

// The header line of a printed page: the text from `buildHeader` for the
// width in characters that fits between the header's ends, and a rule below.
void DrawPrintedHeader(CDeviceContext& dc, const PageLayout& layout,
                       const std::function<std::string(int width)>& buildHeader);
