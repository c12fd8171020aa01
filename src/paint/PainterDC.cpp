#include "paint/PainterDC.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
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
}

int CPainterDC::GetDeviceCaps(DeviceCap cap) const
{
    return m_caps.Of(cap);
}

QFont CPainterDC::ToQFont(const FontDesc& desc) const
{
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
    return font;
}

DCSize CPainterDC::GetTextExtent(const std::string& text) const
{
    QFontMetrics metrics(ToQFont(SelectedFont()), m_painter.device());
    return {metrics.horizontalAdvance(ToQString(text)), metrics.ascent() + metrics.descent()};
}

TextMetrics CPainterDC::GetTextMetrics() const
{
    QFontMetrics metrics(ToQFont(SelectedFont()), m_painter.device());
    TextMetrics tm;
    tm.height = metrics.ascent() + metrics.descent();
    tm.ascent = metrics.ascent();
    tm.externalLeading = std::max(metrics.leading(), 0);
    tm.aveCharWidth = std::max(metrics.averageCharWidth(), 1);
    return tm;
}

void CPainterDC::ApplyPenAndBrush()
{
    const PenDesc& pen = SelectedPen();
    QPen qpen(ToQColor(pen.colour));
    qpen.setWidth(pen.width);
    qpen.setStyle(pen.style == PenStyle::Dot    ? Qt::DotLine
                  : pen.style == PenStyle::Dash ? Qt::DashLine
                                                : Qt::SolidLine);
    qpen.setCapStyle(pen.width > 1 ? Qt::SquareCap : Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(qpen);
    m_painter.setBrush(QBrush(ToQColor(SelectedBrush().colour)));
}

void CPainterDC::DrawText(DCPoint device, const std::string& text)
{
    const FontDesc& desc = SelectedFont();
    QFont font = ToQFont(desc);
    QFontMetrics metrics(font, m_painter.device());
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
    m_painter.setRenderHint(QPainter::Antialiasing, from.x != to.x && from.y != to.y);
    const bool patterned = SelectedPen().style != PenStyle::Solid;
    if (!patterned || !m_bHaveLastEnd || !(from == m_lastEnd))
        m_dPatternOffset = 0;
    if (patterned) {
        QPen pen = m_painter.pen();
        pen.setDashOffset(m_dPatternOffset);
        m_painter.setPen(pen);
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
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    QList<QPointF> points;
    points.reserve(qsizetype(device.size()));
    for (const DCPointF& p : device) points.append(QPointF(p.x, p.y));
    m_painter.drawPolyline(points.constData(), int(points.size()));
    m_bHaveLastEnd = false;
}

void CPainterDC::DrawRectangle(const DCRect& box)
{
    ApplyPenAndBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    // The box's right and bottom edges are outside the drawn rectangle.
    m_painter.drawRect(QRect(box.left, box.top, std::max(box.right - box.left - 1, 0),
                             std::max(box.bottom - box.top - 1, 0)));
}

void CPainterDC::DrawEllipse(const DCRect& box)
{
    ApplyPenAndBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawEllipse(QRect(box.left, box.top, std::max(box.right - box.left - 1, 0),
                                std::max(box.bottom - box.top - 1, 0)));
}

void CPainterDC::SetClip(const std::optional<DCRect>& deviceRect)
{
    if (!deviceRect) {
        m_painter.setClipping(false);
        return;
    }
    m_painter.setClipRect(QRect(deviceRect->left, deviceRect->top,
                                deviceRect->right - deviceRect->left,
                                deviceRect->bottom - deviceRect->top));
}
