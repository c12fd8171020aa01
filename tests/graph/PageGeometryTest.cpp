#include "graph/PageGeometry.h"

#include <gtest/gtest.h>

#include "graph/GraphPage.h"
#include "platform/RecordingDC.h"

namespace {

const DeviceCaps kScreen{96, 96, 640, 480};
const DeviceCaps kPrinter{300, 300, 2550, 3300};

struct LayoutCase {
    int graphs;
    DeviceCaps caps;
    bool paper;
    std::vector<PageRect> rects;
    int margin;
};

TEST(PageGeometry, RectanglesOfEveryLayout)
{
    const LayoutCase cases[] = {
        {1, kScreen, false, {{0, 384, 576, 0}}, 0},
        // The second graph begins py / 4 = 24 pixels below the first.
        {2, kScreen, false, {{0, 792, 576, 408}, {0, 384, 576, 0}}, 24},
        {4, kScreen, false,
         {{0, 648, 312, 336}, {0, 312, 312, 0}, {312, 648, 624, 336}, {312, 312, 624, 0}}, 24},
        // A one-graph page centres the 6-inch graph on the printable width.
        {1, kPrinter, true, {{375, 1200, 2175, 0}}, 300},
        {2, kPrinter, true, {{375, 2700, 2175, 1500}, {375, 1200, 2175, 0}}, 600},
        // 3.625 inches wide, from half an inch; rows 975 high, an inch apart.
        {4, kPrinter, true,
         {{150, 2250, 1237, 1275}, {150, 975, 1237, 0}, {1237, 2250, 2324, 1275}, {1237, 975, 2324, 0}},
         600},
    };
    for (const auto& c : cases) {
        auto l = ComputePageLayout(c.graphs, c.caps.logPixelsX, c.caps.logPixelsY, c.caps.horzRes, c.paper);
        ASSERT_TRUE(l.has_value());
        SCOPED_TRACE(::testing::Message() << c.graphs << (c.paper ? " paper" : " screen"));
        for (size_t i = 0; i < c.rects.size(); ++i) EXPECT_EQ(l->rects[i], c.rects[i]) << i;
        EXPECT_EQ(l->nMargin, c.margin);
    }
}

TEST(PageGeometry, ScrollSizesOnTheScreen)
{
    struct ScrollCase { int graphs; DCSize total; DCSize page; };
    const ScrollCase cases[] = {
        {1, {576, 384}, {144, 96}},
        {2, {576, 792}, {288, 396}},
        {4, {624, 648}, {312, 312}},
    };
    for (const auto& c : cases) {
        auto l = ComputePageLayout(c.graphs, 96, 96, 640, false);
        ASSERT_TRUE(l.has_value());
        EXPECT_EQ(l->scrollTotal.cx, c.total.cx);
        EXPECT_EQ(l->scrollTotal.cy, c.total.cy);
        EXPECT_EQ(l->scrollPage.cx, c.page.cx);
        EXPECT_EQ(l->scrollPage.cy, c.page.cy);
    }
    EXPECT_FALSE(ComputePageLayout(0, 96, 96, 640, false).has_value());
    EXPECT_FALSE(ComputePageLayout(3, 96, 96, 640, true).has_value());
}

// Page coordinates are 16-bit: a printer gets its page as long as the
// coordinates of that page fit, and no page beyond.
TEST(PageGeometry, FinePrintersWithinSixteenBitCoordinates)
{
    struct FineCase { int graphs; int dpi; bool fits; };
    const FineCase cases[] = {
        {1, 2400, true}, {2, 2400, true}, {4, 2400, true},
        // Letter at 2880 dpi: the one-graph page reaches x = 20880 and the
        // two-graph page y = 28800 at its top edge.
        {1, 2880, true}, {2, 2880, true}, {4, 2880, true},
        {2, 3400, false}, {4, 4800, false}, {1, 4800, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.graphs << " graphs at " << c.dpi);
        auto l = ComputePageLayout(c.graphs, c.dpi, c.dpi, c.dpi * 17 / 2, true);
        ASSERT_EQ(l.has_value(), c.fits);
        if (!l) continue;
        for (int i = 0; i < c.graphs; ++i) {
            EXPECT_GT(l->rects[size_t(i)].right, l->rects[size_t(i)].left);
            EXPECT_GT(l->rects[size_t(i)].top, l->rects[size_t(i)].bottom);
        }
        EXPECT_EQ(l->nHeaderBase, -(l->nPageHeight + l->nMargin));
    }
}

TEST(PageGeometry, PreparePageMapsThePageOntoTheDevice)
{
    CGraphPage page;
    page.m_nGraphsPerPage = 4;
    CRecordingDC printer(kPrinter, true);
    auto paper = PreparePage(printer, page, true);
    ASSERT_TRUE(paper.has_value());
    // Paper rectangles stay in the layout until the page is printed.
    EXPECT_EQ(page.m_graphs[0].rcGraph, PageRect{});
    // The first row starts one inch below the top of the printable area.
    EXPECT_EQ(printer.LPtoDP({150, -2250}), (DCPoint{150, 300}));
    EXPECT_EQ(printer.LPtoDP({150, 0}), (DCPoint{150, 2 * 975 + 600}));

    CRecordingDC screen(kScreen, false);
    page.m_nGraphsPerPage = 2;
    page.m_graphs[3].rcGraph = {1, 2, 3, 0};
    auto layout = PreparePage(screen, page, false);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(page.m_graphs[0].rcGraph, (PageRect{0, 792, 576, 408}));
    EXPECT_EQ(page.m_graphs[1].rcGraph, (PageRect{0, 384, 576, 0}));
    EXPECT_EQ(page.m_graphs[3].rcGraph, (PageRect{1, 2, 3, 0}));  // not on this layout
    EXPECT_EQ(screen.LPtoDP({0, -792}), (DCPoint{0, 0}));
    EXPECT_EQ(screen.LPtoDP({0, -408}), (DCPoint{0, 384}));
    EXPECT_EQ(screen.LPtoDP({0, -384}), (DCPoint{0, 408}));

    page.m_nGraphsPerPage = 0;
    CRecordingDC untouched(kScreen, false);
    EXPECT_FALSE(PreparePage(untouched, page, false).has_value());
    EXPECT_EQ(untouched.LPtoDP({5, -7}), (DCPoint{5, -7}));
}

TEST(PageGeometry, PrintedHeaderLine)
{
    CGraphPage page;
    page.m_nGraphsPerPage = 1;
    CRecordingDC dc(kPrinter, true);
    auto layout = PreparePage(dc, page, true);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->nHeaderLeft, 225);
    EXPECT_EQ(layout->nHeaderRight, 2325);
    EXPECT_EQ(layout->nHeaderBase, -1500);

    int askedWidth = -1;
    DrawPrintedHeader(dc, *layout, [&](int width) {
        askedWidth = width;
        return std::string("Tarvo - Data File: RUN.TXT");
    });
    // A 10-point font: 300 * 10 / -72 = -41. The recording context measures
    // a cell of 41, leading 5, characters 20 wide.
    int lh = 41 + 5;
    EXPECT_EQ(askedWidth, 2100 / 20);
    const RecordedOp* text = dc.FindText("Tarvo - Data File: RUN.TXT");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font.height, -41);
    EXPECT_EQ(text->font.face, "Courier New");
    EXPECT_EQ(text->font.weight, 400);
    EXPECT_EQ(text->a, (DCPoint{225, lh}));
    auto lines = dc.OpsOfKind(RecordedOp::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, (DCPoint{225, 2 * lh + lh / 2}));
    EXPECT_EQ(lines[0].b, (DCPoint{2325, 2 * lh + lh / 2}));
    EXPECT_EQ(dc.LiveObjects(), 0);
}

} // namespace
