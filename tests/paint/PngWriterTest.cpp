#include "paint/PngWriter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "PaintTestSupport.h"

namespace {

// A page-like picture: flat colours, a smoothed line, text, at a size that
// is no multiple of anything.
QImage Picture(int width, int height, int dotsPerMeter)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.fillRect(QRect(3, 5, width / 3, height / 4), QColor(0, 255, 255));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(255, 0, 0));
    painter.drawLine(QPointF(0, height - 1), QPointF(width - 1, 0.5));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(10, height / 2), "X10E-3 Yield");
    for (int x = 0; x < width && height >= 2; x += 7) image.setPixel(x, height - 2, qRgb(x % 256, (3 * x) % 256, 17));
    return image;
}

struct PngCase {
    int width, height, dotsPerMeter;
};

} // namespace

TEST(PngWriter, GivesBackEveryPixelAndTheResolution)
{
    EnsureGuiApplication();
    // The screen page, a page at twice the pixels, a one-pixel image.
    for (const PngCase& c : {PngCase{576, 384, 3780}, PngCase{1153, 769, 7560}, PngCase{1, 1, 3780}}) {
        const QImage image = Picture(c.width, c.height, c.dotsPerMeter);
        std::string bytes;
        ASSERT_TRUE(EncodePagePng(image, bytes)) << c.width;
        QImage read;
        ASSERT_TRUE(read.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "PNG"));
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), image) << c.width;
        EXPECT_EQ(read.dotsPerMeterX(), c.dotsPerMeter);
        EXPECT_EQ(read.dotsPerMeterY(), c.dotsPerMeter);
        // Eight-bit RGB, no alpha channel: what the pages always were.
        EXPECT_FALSE(read.hasAlphaChannel());
        EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    }
}

TEST(PngWriter, RefusesWhatIsNoPageBitmap)
{
    EnsureGuiApplication();
    std::string bytes;
    EXPECT_FALSE(EncodePagePng(QImage(), bytes));
    EXPECT_FALSE(EncodePagePng(QImage(4, 4, QImage::Format_ARGB32), bytes));
}
