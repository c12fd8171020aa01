/*
 * Checks the recording device context on its own: first how window and viewport settings turn
 * logical points into device points, then how object handles behave through creation, selection
 * and deletion.
 */
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

TEST(DeviceContext, MapsLogicalUnitsThroughWindowAndViewport)
{
    CRecordingDC dc;
    dc.SetWindowExt(576, 384);
    dc.SetViewportExt(576, 384);
    dc.SetWindowOrg(0, -384);
    // A y-up page point (x, y) is passed as (x, -y) and lands at 384 - y.
    EXPECT_EQ(dc.LPtoDP({10, -384}), (DCPoint{10, 0}));
    EXPECT_EQ(dc.LPtoDP({10, 0}), (DCPoint{10, 384}));
    dc.SetViewportOrg(-5, -7);
    // Equal extents give a scale of 1, so x = 10 - 0 - 5 = 5 and y = -100 + 384 - 7 = 277.
    EXPECT_EQ(dc.LPtoDP({10, -100}), (DCPoint{5, 277}));
    dc.SetWindowExt(0, 0);  // refused: the mapping stays usable
    EXPECT_EQ(dc.LPtoDP({10, -100}), (DCPoint{5, 277}));
}

TEST(DeviceContext, KeepsTheSelectionAndRefusesToDeleteSelectedObjects)
{
    CRecordingDC dc;
    GdiHandle pen = dc.CreatePen(PenStyle::Dot, 1, MakeRgb(255, 0, 0));
    GdiHandle brush = dc.CreateSolidBrush(MakeRgb(0, 0, 255));
    EXPECT_EQ(dc.LiveObjects(), 2);
    EXPECT_EQ(dc.SelectObject(pen), kStockBlackPen);
    EXPECT_EQ(dc.SelectObject(brush), kStockWhiteBrush);
    dc.MoveTo(0, 0);
    dc.LineTo(5, 5);
    dc.Rectangle(1, 1, 3, 3);
    EXPECT_FALSE(dc.DeleteObject(pen));
    EXPECT_FALSE(dc.DeleteObject(kStockBlackPen));
    EXPECT_EQ(dc.SelectObject(kStockBlackPen), pen);
    EXPECT_TRUE(dc.DeleteObject(pen));
    EXPECT_EQ(dc.SelectObject(pen), 0);
    // MoveTo adds no entry; the line and the rectangle do. The first entry still shows the dotted
    // pen after its deletion.
    ASSERT_EQ(dc.m_ops.size(), 2u);
    EXPECT_EQ(dc.m_ops[0].pen.style, PenStyle::Dot);
    EXPECT_EQ(dc.m_ops[1].brush.colour, MakeRgb(0, 0, 255));
    EXPECT_EQ(dc.LiveObjects(), 1);
}
