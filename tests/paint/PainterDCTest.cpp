/*
 * Draws through CPainterDC into 200 by 100 white images and checks the result, either by sampling
 * and counting pixels or by comparing whole images with a reference painted directly with
 * QPainter. One test paints nothing and compares the capabilities read from a PDF writer with the
 * fixed PDF ones. The drawing tests share a rhythm: create an object, select it and keep the
 * previous handle, draw, select the previous one back, then delete. Where pixels are checked,
 * painter and context live in an inner scope, so painting has ended before the image is read.
 */
#include "paint/PainterDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <optional>
#include <random>
#include <vector>

#include "PaintTestSupport.h"
#include "paint/PageExport.h"

namespace {

struct PainterFixture : ::testing::Test {
    void SetUp() override
    {
        EnsureGuiApplication();
        // QImage's constructor leaves the pixels uninitialised, so without the fill below the
        // white-background checks would read garbage.
        image = QImage(200, 100, QImage::Format_RGB32);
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
    // SelectObject hands back the font that was selected before; it is kept so that neither test
    // font is still selected when it is deleted.
    GdiHandle font = dc.CreateFont(arial);
    GdiHandle old = dc.SelectObject(font);
    DCSize size = dc.GetTextExtent("0123");
    EXPECT_NEAR(size.cy, 16, 1);
    EXPECT_GT(size.cx, 20);
    EXPECT_LT(size.cx, 40);
    // The em is 41 pixels, so a character advances 0.6 * 41 = 24.6, and the eight characters below
    // about 197.
    FontDesc courier{-41, 0, 0, 400, false, false, false, "Courier New"};
    GdiHandle header = dc.CreateFont(courier);
    dc.SelectObject(header);
    TextMetrics tm = dc.GetTextMetrics();
    // A fixed-pitch face: every character 0.6 em wide.
    EXPECT_NEAR(tm.aveCharWidth, 24.6, 1);
    EXPECT_NEAR(dc.GetTextExtent("abcdefgh").cx, 8 * 24.6, 2);
    // The cell holds ascent and descent, so it is taller than the 41 pixel em that was asked for.
    EXPECT_GT(tm.height, 41);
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
        // Window and viewport extents are equal, so the scale is 1 and only the origin shifts:
        // device y = logical y + 100, which puts -90 on row 10.
        dc.SetWindowOrg(0, -100);
        GdiHandle brush = dc.CreateSolidBrush(MakeRgb(0, 0, 255));
        GdiHandle old = dc.SelectObject(brush);
        // Page (10, 90) .. (30, 70), y up: device (10, 10) .. (30, 30).
        dc.Rectangle(10, -90, 30, -70);
        dc.SelectObject(old);
        dc.DeleteObject(brush);
        // The clip is in device pixels and does not pass through the window origin. Mapped like
        // the drawing, its top 0 would land on row 100 and hide the line, which runs on row 50.
        dc.SelectClipRect(DCRect{100, 0, 150, 100});
        dc.MoveTo(0, -50);
        dc.LineTo(200, -50);
        dc.SelectClipRect(std::nullopt);
    }
    EXPECT_EQ(image.pixel(20, 20) & 0xFFFFFF, 0x0000FFu);
    // Row 80 is where the box would lie if it were mirrored top to bottom.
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
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // The mask drops the alpha byte. Coloured pixels would count as grey too, so this
            // suits black drawing on white.
            QRgb c = image.pixel(x, y) & 0xFFFFFF;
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
        // The cases share the fixture's image, so the previous shape has to be wiped before the
        // next one is counted.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            CPainterDC dc(painter, DeviceCaps{}, false);
            // A black fill under the black outline leaves smoothing as the one source of grey
            // pixels in the box and the circle.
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
        // Without this, a shape that was not drawn at all would pass as unsmoothed. The shortest
        // one, the vertical line, covers about 90 pixels.
        EXPECT_GT(NonWhitePixels(image, image.rect()), 50) << c.name;
    }
}

TEST_F(PainterFixture, RotatedTextReadsUpwardFromItsPoint)
{
    {
        QPainter painter(&image);
        CPainterDC dc(painter, DeviceCaps{}, false);
        // The escapement is in tenths of a degree, counterclockwise: 900 turns the text by 90
        // degrees.
        FontDesc rotated{16, 0, 900, 600, false, false, false, "Arial"};
        GdiHandle font = dc.CreateFont(rotated);
        GdiHandle old = dc.SelectObject(font);
        dc.TextOut(50, 90, "Response");
        dc.SelectObject(old);
        dc.DeleteObject(font);
    }
    // The text lies right of x = 50 and above y = 90.
    EXPECT_GT(NonWhitePixels(image, QRect(50, 20, 17, 70)), 50);
    EXPECT_EQ(NonWhitePixels(image, QRect(0, 0, 49, 100)), 0);
    EXPECT_EQ(NonWhitePixels(image, QRect(0, 91, 200, 9)), 0);
}

} // namespace

namespace {

TEST(PaintDeviceCaps, ThePdfSheetReportsItsResolutionAndPrintableArea)
{
    // This test does not use the fixture, so it has to create the application itself.
    EnsureGuiApplication();
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("caps.pdf"));
    pdf.setResolution(300);
    // With no margins the printable area is the whole sheet: 8.5 by 11 inches at 300 dots per inch
    // is 2550 by 3300 dots.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    DeviceCaps caps = PaintDeviceCaps(pdf);
    DeviceCaps expected = PdfDeviceCaps();
    EXPECT_EQ(caps.logPixelsX, expected.logPixelsX);
    EXPECT_EQ(caps.logPixelsY, expected.logPixelsY);
    EXPECT_EQ(caps.horzRes, expected.horzRes);
    EXPECT_EQ(caps.vertRes, expected.vertRes);
}

} // namespace

namespace {

// A rectangle as Qt strokes and fills it, with the pen and brush set for it:
// what the context must give for every box, whichever way it draws.
void StrokedRectangle(QImage& image, const DCRect& box, const std::optional<DCRect>& clip, QColor pen,
                      QColor brush)
{
    QPainter painter(&image);
    if (clip) painter.setClipRect(QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top));
    QPen qpen(pen);
    qpen.setWidth(1);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(qpen);
    painter.setBrush(brush);
    // DCRect's right and bottom lie just outside the box, while drawRect's one-pixel outline
    // covers one column and row more than the QRect's size. A box from 10 to 17 therefore becomes
    // width 6 and paints columns 10 to 16. A one-pixel box gives width 0, and max keeps an empty
    // one from going negative.
    painter.drawRect(QRect(box.left, box.top, std::max(box.right - box.left - 1, 0),
                           std::max(box.bottom - box.top - 1, 0)));
}

// Box and clip are in device pixels with right and bottom exclusive; an empty optional means no
// clip, which differs from a clip of zero size.
struct BoxCase {
    DCRect box;
    std::optional<DCRect> clip;
};

// Markers of every size a page draws, bars, boxes of one or two pixels, and
// boxes cut by the clip or by the image's edge.
const BoxCase kBoxes[] = {
    {{10, 10, 17, 17}, {}},          {{20, 10, 25, 15}, {}},        {{30, 10, 33, 13}, {}},
    {{40, 10, 42, 12}, {}},          {{50, 10, 51, 11}, {}},        {{60, 10, 61, 30}, {}},
    {{70, 10, 90, 60}, {}},          {{100, 10, 107, 17}, DCRect{103, 0, 200, 14}},
    {{110, 30, 140, 90}, DCRect{0, 0, 120, 100}}, {{-3, 80, 4, 87}, {}}, {{195, 95, 202, 102}, {}},
};

} // namespace

// Returns the eleven fixed cases followed by 400 random ones.
std::vector<BoxCase> BoxCases()
{
    std::vector<BoxCase> cases(std::begin(kBoxes), std::end(kBoxes));
    // And boxes and clips of every kind, drawn at random (the same each run).
    std::mt19937 random(2027);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int k = 0; k < 400; ++k) {
        const int left = uniform(-8, 195), top = uniform(-8, 95);
        // Braces evaluate their elements from left to right, so the draws happen in a fixed order.
        // As function arguments they could be drawn in another order and give other boxes.
        const DCRect box{left, top, left + uniform(1, 24), top + uniform(1, 24)};
        std::optional<DCRect> clip;
        if (uniform(0, 1)) {
            const int cl = uniform(-5, 190), ct = uniform(-5, 90);
            // Width or height may come out 0, and the clip may miss the box altogether, so cases
            // where nothing shows are covered as well.
            clip = DCRect{cl, ct, cl + uniform(0, 40), ct + uniform(0, 40)};
        }
        cases.push_back({box, clip});
    }
    return cases;
}

TEST_F(PainterFixture, RectanglesAreTheStrokedAndFilledRectangles)
{
    const Colour brush = MakeRgb(0, 0, 255);
    for (const BoxCase& c : BoxCases()) {
        // The copy shares its pixels with the first image until a fill detaches it; both are
        // filled, as neither starts with defined contents.
        QImage drawn(200, 100, QImage::Format_RGB32), stroked = drawn;
        drawn.fill(Qt::white);
        stroked.fill(Qt::white);
        {
            QPainter painter(&drawn);
            CPainterDC dc(painter, DeviceCaps{}, false);
            GdiHandle b = dc.CreateSolidBrush(brush);
            GdiHandle old = dc.SelectObject(b);
            dc.SelectClipRect(c.clip);
            // No pen is selected here, so the outline comes from the context's default pen, which
            // the reference takes to be solid black, one pixel wide.
            dc.Rectangle(c.box.left, c.box.top, c.box.right, c.box.bottom);
            dc.SelectClipRect(std::nullopt);
            dc.SelectObject(old);
            dc.DeleteObject(b);
        }
        StrokedRectangle(stroked, c.box, c.clip, QColor(0, 0, 0), QColor(0, 0, 255));
        EXPECT_EQ(drawn, stroked) << c.box.left << "," << c.box.top << " - " << c.box.right << "," << c.box.bottom;
    }
}

TEST_F(PainterFixture, RectanglesKeepToAClipTheCallerSet)
{
    // A painter clipped before the context takes it (a widget's update
    // region, say): filled boxes stay inside that clip too.
    QImage drawn(200, 100, QImage::Format_RGB32), stroked = drawn;
    drawn.fill(Qt::white);
    stroked.fill(Qt::white);
    const DCRect clip{20, 20, 60, 60};
    {
        QPainter painter(&drawn);
        // This must come before the context is constructed, since the case under test is a clip
        // the painter already carries.
        painter.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
        CPainterDC dc(painter, DeviceCaps{}, false);
        GdiHandle blue = dc.CreateSolidBrush(MakeRgb(0, 0, 255));
        GdiHandle old = dc.SelectObject(blue);
        // The clip cuts this box at the left and top, leaving 20 to 40 of it; the next box lies
        // wholly inside.
        dc.Rectangle(10, 10, 40, 40);
        dc.Rectangle(50, 50, 57, 57);
        dc.SelectObject(old);
        dc.DeleteObject(blue);
    }
    // Each call opens its own painter on the same image, so the two boxes add up.
    StrokedRectangle(stroked, {10, 10, 40, 40}, clip, QColor(0, 0, 0), QColor(0, 0, 255));
    StrokedRectangle(stroked, {50, 50, 57, 57}, clip, QColor(0, 0, 0), QColor(0, 0, 255));
    EXPECT_EQ(drawn, stroked);
}

TEST_F(PainterFixture, EachPrimitiveHasThePenAndBrushSelectedForIt)
{
    // Pens and brushes change between primitives and back, a dotted line
    // leaves its pattern behind: each primitive still has its own, as if
    // they were set for every one.
    QImage drawn(200, 100, QImage::Format_RGB32), expected = drawn;
    drawn.fill(Qt::white);
    expected.fill(Qt::white);
    {
        QPainter painter(&drawn);
        CPainterDC dc(painter, DeviceCaps{}, false);
        GdiHandle blue = dc.CreateSolidBrush(MakeRgb(0, 0, 255));
        GdiHandle cyan = dc.CreateSolidBrush(MakeRgb(0, 255, 255));
        GdiHandle red = dc.CreatePen(PenStyle::Solid, 1, MakeRgb(255, 0, 0));
        GdiHandle dotted = dc.CreatePen(PenStyle::Dot, 1, MakeRgb(0, 128, 0));
        GdiHandle oldBrush = dc.SelectObject(blue);
        dc.Rectangle(10, 10, 30, 30);
        // Pens and brushes are selected independently: this returns the previous pen and leaves
        // the blue brush in place.
        GdiHandle oldPen = dc.SelectObject(dotted);
        dc.MoveTo(0, 50);
        dc.LineTo(200, 50);
        dc.Rectangle(40, 10, 60, 30);
        // The returned handles are dropped here and on the next line, because dotted and blue are
        // still held by name.
        dc.SelectObject(red);
        dc.SelectObject(cyan);
        dc.Ellipse(70, 10, 90, 30);
        // Follows the ellipse directly, so smoothing left on from it would show up here.
        dc.Rectangle(100, 10, 120, 30);
        // Back to the pen and brush the context started with, which the reference draws as solid
        // black and white.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        dc.Rectangle(130, 10, 150, 30);
        for (GdiHandle h : {blue, cyan, red, dotted}) dc.DeleteObject(h);
    }
    {
        QPainter painter(&expected);
        auto pen = [](QColor colour, Qt::PenStyle style) {
            QPen p(colour);
            p.setWidth(1);
            p.setStyle(style);
            p.setCapStyle(Qt::FlatCap);
            p.setJoinStyle(Qt::MiterJoin);
            return p;
        };
        painter.setPen(pen(Qt::black, Qt::SolidLine));
        painter.setBrush(QColor(0, 0, 255));
        // The size is 30 - 10 - 1 = 19, for the same reason as in StrokedRectangle.
        painter.drawRect(QRect(10, 10, 19, 19));
        painter.setPen(pen(QColor(0, 128, 0), Qt::DotLine));
        // Column 200 is just outside the image, so it makes no difference whether the end point
        // itself is painted.
        painter.drawLine(QPoint(0, 50), QPoint(200, 50));
        painter.setPen(pen(QColor(0, 128, 0), Qt::DotLine));
        painter.drawRect(QRect(40, 10, 19, 19));
        painter.setPen(pen(QColor(255, 0, 0), Qt::SolidLine));
        painter.setBrush(QColor(0, 255, 255));
        // Smoothing is on for the ellipse alone; the boxes and the line along the axis are
        // expected on whole pixels.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawEllipse(QRect(70, 10, 19, 19));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(QRect(100, 10, 19, 19));
        painter.setPen(pen(Qt::black, Qt::SolidLine));
        painter.setBrush(Qt::white);
        painter.drawRect(QRect(130, 10, 19, 19));
    }
    EXPECT_EQ(drawn, expected);
}
