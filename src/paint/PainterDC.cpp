#include "paint/PainterDC.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

QColor ToQColor(Colour c)
{
    return QColor(int(RedOf(c)), int(GreenOf(c)), int(BlueOf(c)));
}

QString ToQString(const std::string& text)
{
    // Labels and titles are single-byte text, read as Latin-1, except for
    // what the renderer adds in UTF-8 (the ellipsis of a shortened title).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The choice covers the whole string: a Latin-1 byte such as 0xE9 followed by a space is
    // invalid UTF-8, so everything is then read as Latin-1.
    QString decoded = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

DeviceCaps PaintDeviceCaps(const QPaintDevice& device)
{
    return DeviceCaps{device.logicalDpiX(), device.logicalDpiY(), device.width(), device.height()};
}

CPainterDC::CPainterDC(QPainter& painter, const DeviceCaps& caps, bool printing)
    : m_painter(painter), m_caps(caps), m_bPrinting(printing)
{
    // A page bitmap of our own: its pixels can take a filled box directly.
    QPaintDevice* device = painter.device();
    if (device && device->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(device);
        if (image->format() == QImage::Format_RGB32 && !painter.hasClipping()) {
            // Not shared with another image while it is painted on, so its
            // pixels stay where they are.
            m_pImage = image;
            m_pPixels = image->bits();
            m_nBytesPerLine = image->bytesPerLine();
        }
    }
}

int CPainterDC::GetDeviceCaps(DeviceCap cap) const
{
    return m_caps.Of(cap);
}

QFont CPainterDC::ToQFont(const FontDesc& desc) const
{
    return Font(desc).font;
}

const CPainterDC::CachedFont& CPainterDC::Font(const FontDesc& desc) const
{
    // A page asks for a handful of fonts, thousands of times: each is
    // resolved once, with its metrics.
    for (const auto& cached : m_fonts)
        if (cached->desc == desc) return *cached;
    QFont font(QString::fromStdString(desc.face));
    font.setWeight(QFont::Weight(std::clamp(desc.weight, 100, 900)));
    font.setItalic(desc.italic);
    font.setUnderline(desc.underline);
    font.setStrikeOut(desc.strikeOut);
    font.setKerning(false);
    int height = std::abs(desc.height);
    if (height == 0) height = 16;
    if (desc.height > 0) {
        // A positive height asks for the whole cell (ascent + descent).
        QFont probe = font;
        probe.setPixelSize(1000);
        QFontMetricsF metrics(probe, m_painter.device());
        double cell = metrics.ascent() + metrics.descent();
        int pixels = cell > 0 ? int(std::lround(height * 1000.0 / cell)) : height;
        font.setPixelSize(std::max(pixels, 1));
    } else {
        font.setPixelSize(height);
    }
    m_fonts.push_back(std::make_unique<CachedFont>(desc, font, QFontMetrics(font, m_painter.device())));
    return *m_fonts.back();
}

DCSize CPainterDC::GetTextExtent(const std::string& text) const
{
    const QFontMetrics& metrics = Font(SelectedFont()).metrics;
    return {metrics.horizontalAdvance(ToQString(text)), metrics.ascent() + metrics.descent()};
}

TextMetrics CPainterDC::GetTextMetrics() const
{
    const QFontMetrics& metrics = Font(SelectedFont()).metrics;
    TextMetrics tm;
    tm.height = metrics.ascent() + metrics.descent();
    tm.ascent = metrics.ascent();
    tm.externalLeading = std::max(metrics.leading(), 0);
    tm.aveCharWidth = std::max(metrics.averageCharWidth(), 1);
    return tm;
}

void CPainterDC::ApplyPenAndBrush()
{
    // On a bitmap, set on the painter only when the selection changed since:
    // a series of markers or segments is drawn with one pen and one brush. A
    // vector file is given them for every primitive, as it always was, since
    // it writes a group for each setting.
    const PenDesc& pen = SelectedPen();
    const BrushDesc& brush = SelectedBrush();
    if (m_bApplied && pen == m_appliedPen && brush == m_appliedBrush && IsRaster()) return;
    QPen qpen(ToQColor(pen.colour));
    qpen.setWidth(pen.width);
    qpen.setStyle(pen.style == PenStyle::Dot    ? Qt::DotLine
                  : pen.style == PenStyle::Dash ? Qt::DashLine
                                                : Qt::SolidLine);
    qpen.setCapStyle(pen.width > 1 ? Qt::SquareCap : Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(qpen);
    m_painter.setBrush(QBrush(ToQColor(brush.colour)));
    m_appliedPen = pen;
    m_appliedBrush = brush;
    m_bApplied = true;
}

void CPainterDC::SetAntialiasing(bool on)
{
    if (m_bAntialiasing == on && m_bHintKnown && IsRaster()) return;
    m_painter.setRenderHint(QPainter::Antialiasing, on);
    m_bAntialiasing = on;
    m_bHintKnown = true;
}

void CPainterDC::DrawText(DCPoint device, const std::string& text)
{
    const FontDesc& desc = SelectedFont();
    const CachedFont& cached = Font(desc);
    const QFont& font = cached.font;
    const QFontMetrics& metrics = cached.metrics;
    QString qtext = ToQString(text);
    int width = metrics.horizontalAdvance(qtext);
    int height = metrics.ascent() + metrics.descent();

    m_painter.save();
    m_painter.translate(device.x, device.y);
    if (desc.escapement != 0) m_painter.rotate(-desc.escapement / 10.0);
    // Text is written opaque: black on a white cell.
    m_painter.fillRect(QRect(0, 0, width, height), Qt::white);
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    m_painter.drawText(QPoint(0, metrics.ascent()), qtext);
    m_painter.restore();
}

void CPainterDC::DrawLine(DCPoint from, DCPoint to)
{
    ApplyPenAndBrush();
    // Slanted lines (curves, trend lines, crosses) are smoothed; axes,
    // ticks and grid stay crisp on whole pixels.
    SetAntialiasing(from.x != to.x && from.y != to.y);
    const bool patterned = SelectedPen().style != PenStyle::Solid;
    if (!patterned || !m_bHaveLastEnd || !(from == m_lastEnd))
        m_dPatternOffset = 0;
    if (patterned) {
        QPen pen = m_painter.pen();
        pen.setDashOffset(m_dPatternOffset);
        m_painter.setPen(pen);
        // The painter's pen now carries this offset.
        m_bApplied = false;
        // The offset is counted in pen widths.
        const double width = std::max(1, SelectedPen().width);
        m_dPatternOffset += std::hypot(double(to.x - from.x), double(to.y - from.y)) / width;
    }
    m_painter.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    m_lastEnd = to;
    m_bHaveLastEnd = true;
}

void CPainterDC::DrawPolyline(const std::vector<DCPointF>& device)
{
    ApplyPenAndBrush();
    SetAntialiasing(true);
    QList<QPointF> points;
    points.reserve(qsizetype(device.size()));
    for (const DCPointF& p : device) points.append(QPointF(p.x, p.y));
    m_painter.drawPolyline(points.constData(), int(points.size()));
    m_bHaveLastEnd = false;
}

bool CPainterDC::FillsRectangles() const
{
    // On a bitmap, without scaling, a rectangle outlined with a solid pen one
    // pixel wide is exactly its box in the pen's colour with the inside in
    // the brush's: two fills, far quicker than stroking the outline. A
    // vector file keeps the rectangle as such.
    const PenDesc& pen = SelectedPen();
    return pen.style == PenStyle::Solid && pen.width <= 1 && IsRaster() && m_painter.deviceTransform().isIdentity();
}

bool CPainterDC::IsRaster() const
{
    return m_painter.paintEngine() && m_painter.paintEngine()->type() == QPaintEngine::Raster;
}

void CPainterDC::DrawRectangle(const DCRect& box)
{
    const int width = box.right - box.left, height = box.bottom - box.top;
    // Qt strokes a box that runs off the bitmap's edge one pixel short, so
    // such a box is left to it.
    const QPaintDevice* device = m_painter.device();
    const bool inside = device && box.left >= 0 && box.top >= 0 && box.right <= device->width() &&
                        box.bottom <= device->height();
    if (width >= 2 && height >= 2 && inside && FillsRectangles()) {
        const DCRect inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
        if (WritesPixels()) {
            FillPixels(box, SelectedPen().colour);
            if (width >= 3 && height >= 3) FillPixels(inner, SelectedBrush().colour);
            return;
        }
        m_painter.fillRect(QRect(box.left, box.top, width, height), ToQColor(SelectedPen().colour));
        if (width >= 3 && height >= 3)
            m_painter.fillRect(QRect(inner.left, inner.top, width - 2, height - 2), ToQColor(SelectedBrush().colour));
        return;
    }
    ApplyPenAndBrush();
    SetAntialiasing(false);
    // The box's right and bottom edges are outside the drawn rectangle.
    m_painter.drawRect(QRect(box.left, box.top, std::max(box.right - box.left - 1, 0),
                             std::max(box.bottom - box.top - 1, 0)));
}

void CPainterDC::DrawEllipse(const DCRect& box)
{
    ApplyPenAndBrush();
    SetAntialiasing(true);
    m_painter.drawEllipse(QRect(box.left, box.top, std::max(box.right - box.left - 1, 0),
                                std::max(box.bottom - box.top - 1, 0)));
}

bool CPainterDC::WritesPixels() const
{
    return m_pImage && m_painter.opacity() == 1 && m_painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void CPainterDC::FillPixels(const DCRect& box, Colour colour)
{
    // What fillRect gives for an opaque colour: every pixel of the box
    // inside the clip and the bitmap set to it.
    int left = std::max(box.left, 0), top = std::max(box.top, 0);
    int right = std::min(box.right, m_pImage->width()), bottom = std::min(box.bottom, m_pImage->height());
    if (m_clip) {
        left = std::max(left, m_clip->left);
        top = std::max(top, m_clip->top);
        right = std::min(right, m_clip->right);
        bottom = std::min(bottom, m_clip->bottom);
    }
    if (left >= right || top >= bottom) return;
    const QRgb pixel = qRgb(int(RedOf(colour)), int(GreenOf(colour)), int(BlueOf(colour)));
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_pPixels + size_t(y) * size_t(m_nBytesPerLine));
        std::fill(line + left, line + right, pixel);
    }
}

void CPainterDC::SetClip(const std::optional<DCRect>& deviceRect)
{
    m_clip = deviceRect;
    if (!deviceRect) {
        m_painter.setClipping(false);
        return;
    }
    m_painter.setClipRect(QRect(deviceRect->left, deviceRect->top,
                                deviceRect->right - deviceRect->left,
                                deviceRect->bottom - deviceRect->top));
}
