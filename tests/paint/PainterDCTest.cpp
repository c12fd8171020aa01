/*
 * Draws through CPainterDC on a small white image and reads the pixels back, to check font sizes,
 * mapping, clipping, smoothing and rotated text. Tests that look at pixels keep the painter and
 * the device context in an inner block, so painting has ended before the image is read. Fonts and
 * brushes follow the GDI order: create, select, draw, select the old object again, then delete.
 * The last test needs no image and compares the measures of a PDF writer with the fixed ones for
 * the PDF sheet.
 */
#include "paint/PainterDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "PaintTestSupport.h"
#include "paint/PageExport.h"

namespace {

struct PainterFixture : ::testing::Test {
    void SetUp() override
    {
        EnsureGuiApplication();
        image = QImage(200, 100, QImage::Format_RGB32);
        // The pixels of a new QImage are undefined, and the tests count whatever is not white.
        image.fill(Qt::white);
    }
    QImage image;
};

TEST_F(PainterFixture, FontHeightsAreCellOrCharacterHeights)
{
    QPainter painter(&image);
    CPainterDC dc(painter, DeviceCaps{}, false);
    // A positive height asks for the cell, a negative one for the em.
    FontDesc arial{16, 0, 0, 600, false, false, false, "Arial"};
    GdiHandle font = dc.CreateFont(arial);
    GdiHandle old = dc.SelectObject(font);
    DCSize size = dc.GetTextExtent("0123");
    EXPECT_NEAR(size.cy, 16, 1);
    EXPECT_GT(size.cx, 20);
    EXPECT_LT(size.cx, 40);
    FontDesc courier{-41, 0, 0, 400, false, false, false, "Courier New"};
    GdiHandle header = dc.CreateFont(courier);
    dc.SelectObject(header);
    TextMetrics tm = dc.GetTextMetrics();
    // A fixed-pitch face: every character 0.6 em wide.
    EXPECT_NEAR(tm.aveCharWidth, 24.6, 1);
    // The em is 41, so a character is 0.6 * 41 = 24.6 wide and eight of them are 196.8.
    EXPECT_NEAR(dc.GetTextExtent("abcdefgh").cx, 8 * 24.6, 2);
    // The cell includes the leading above the characters, so it is taller than the em that was
    // asked for.
    EXPECT_GT(tm.height, 41);
    // `old` is what was selected before the first font. Selecting it releases the second font, and
    // the first was released when the second took its place, so both can be deleted.
    dc.SelectObject(old);
    EXPECT_TRUE(dc.DeleteObject(font));
    EXPECT_TRUE(dc.DeleteObject(header));
}

TEST_F(PainterFixture, DrawsThroughTheMapping)
{
    {
        QPainter painter(&image);
        CPainterDC dc(painter, DeviceCaps{}, false);
        dc.SetWindowExt(200, 100);
        dc.SetViewportExt(200, 100);
        // Equal extents make the scale 1, and the origin shifts y by 100: logical -90 becomes
        // device -90 + 100 = 10.
        dc.SetWindowOrg(0, -100);
        GdiHandle brush = dc.CreateSolidBrush(MakeRgb(0, 0, 255));
        GdiHandle old = dc.SelectObject(brush);
        // Page (10, 90) .. (30, 70), y up: device (10, 10) .. (30, 30).
        dc.Rectangle(10, -90, 30, -70);
        dc.SelectObject(old);
        dc.DeleteObject(brush);
        // The clip is in device pixels, not in the logical units of the drawing calls: logical y
        // from 0 to 100 would lie below the image.
        dc.SelectClipRect(DCRect{100, 0, 150, 100});
        dc.MoveTo(0, -50);
        dc.LineTo(200, -50);
        dc.SelectClipRect(std::nullopt);
    }
    EXPECT_EQ(image.pixel(20, 20) & 0xFFFFFF, 0x0000FFu);
    // Had the mapping turned the page over, the box would cover device y 70 to 90 and this pixel
    // would be blue.
    EXPECT_EQ(image.pixel(20, 80) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(120, 50) & 0xFFFFFF, 0x000000u);
    // Outside the clip nothing is drawn.
    EXPECT_EQ(image.pixel(50, 50) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(170, 50) & 0xFFFFFF, 0xFFFFFFu);
}

// Pixels that are neither white nor black: the partly covered pixels of a
// smoothed line.
int GreyPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    // The area is not cut to the image here, so it must lie within it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QRgb c = image.pixel(x, y) & 0xFFFFFF;
            // Works for black on white alone; with a coloured pen or brush every drawn pixel would
            // count as grey.
            if (c != 0xFFFFFFu && c != 0u) ++n;
        }
    return n;
}

// Slanted lines and circles are smoothed; lines along an axis and boxes
// stay on whole pixels.
TEST_F(PainterFixture, SmoothsOnlyWhatIsNotAlongTheAxes)
{
    struct ShapeCase { const char* name; int kind; bool smoothed; };
    const ShapeCase cases[] = {
        {"horizontal", 0, false}, {"vertical", 1, false}, {"slanted", 2, true},
        {"box", 3, false}, {"circle", 4, true},
    };
    for (const auto& c : cases) {
        // The cases share one image, so the grey pixels of an earlier shape must be wiped out.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            CPainterDC dc(painter, DeviceCaps{}, false);
            // A black brush keeps the inside of the box and circle out of the grey count, which
            // leaves just their edges to judge.
            GdiHandle brush = dc.CreateSolidBrush(MakeRgb(0, 0, 0));
            GdiHandle old = dc.SelectObject(brush);
            switch (c.kind) {
            case 0: dc.MoveTo(10, 50); dc.LineTo(190, 50); break;
            case 1: dc.MoveTo(100, 5); dc.LineTo(100, 95); break;
            case 2: dc.MoveTo(10, 10); dc.LineTo(190, 70); break;
            case 3: dc.Rectangle(20, 20, 80, 60); break;
            case 4: dc.Ellipse(20, 20, 80, 80); break;
            }
            dc.SelectObject(old);
            dc.DeleteObject(brush);
        }
        EXPECT_EQ(GreyPixels(image, image.rect()) > 0, c.smoothed) << c.name;
        // A shape that was not drawn has no grey pixels either and would pass as unsmoothed.
        EXPECT_GT(NonWhitePixels(image, image.rect()), 50) << c.name;
    }
}

TEST_F(PainterFixture, RotatedTextReadsUpwardFromItsPoint)
{
    {
        QPainter painter(&image);
        CPainterDC dc(painter, DeviceCaps{}, false);
        // The 900 is in tenths of a degree, a quarter turn counterclockwise.
        FontDesc rotated{16, 0, 900, 600, false, false, false, "Arial"};
        GdiHandle font = dc.CreateFont(rotated);
        GdiHandle old = dc.SelectObject(font);
        // The point is the top left corner of the unrotated text. After the turn the top of the
        // letters faces left, so the text grows to the right of x = 50 by its cell height of about
        // 16.
        dc.TextOut(50, 90, "Response");
        dc.SelectObject(old);
        dc.DeleteObject(font);
    }
    // The text lies right of x = 50 and above y = 90.
    EXPECT_GT(NonWhitePixels(image, QRect(50, 20, 17, 70)), 50);
    // Column 49 and, in the next check, row 90 are left out, which allows for a smoothed edge at
    // the point itself.
    EXPECT_EQ(NonWhitePixels(image, QRect(0, 0, 49, 100)), 0);
    EXPECT_EQ(NonWhitePixels(image, QRect(0, 91, 200, 9)), 0);
}

} // namespace

namespace {

TEST(PaintDeviceCaps, ThePdfSheetReportsItsResolutionAndPrintableArea)
{
    EnsureGuiApplication();
    QTemporaryDir dir;
    // Declared after `dir`, so the writer is gone before the directory is removed with its file.
    QPdfWriter pdf(dir.filePath("caps.pdf"));
    pdf.setResolution(300);
    // Resolution, paper and margins have to be those PdfDeviceCaps stands for, or the two sets of
    // measures would differ for reasons that have nothing to do with PaintDeviceCaps.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    DeviceCaps caps = PaintDeviceCaps(pdf);
    DeviceCaps expected = PdfDeviceCaps();
    EXPECT_EQ(caps.logPixelsX, expected.logPixelsX);
    EXPECT_EQ(caps.logPixelsY, expected.logPixelsY);
    EXPECT_EQ(caps.horzRes, expected.horzRes);
    EXPECT_EQ(caps.vertRes, expected.vertRes);
}

} // namespace
