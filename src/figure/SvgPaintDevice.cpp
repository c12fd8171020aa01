/*
 * Turns QPainter calls into an SVG document whose user unit is a point. The device owns one
 * engine. QPainter passes it state changes and shapes, and the engine maps coordinates to user
 * units and writes them as path data. Shapes collect in a run for as long as their style text
 * stays the same. Text and images close that run before adding their own element, which keeps the
 * painting order. The finished text is put together when painting ends, so the document has to be
 * read after that.
 */
#include "figure/SvgPaintDevice.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Numbers to a hundredth of a user unit, without trailing zeros.
void AppendNumber(std::string& out, double v)
{
    // An infinity or a NaN would print as a word, which SVG can't read as a coordinate.
    if (!std::isfinite(v)) v = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    // The decimal point stops the stripping of zeros, so whole numbers keep theirs: 12.50 becomes
    // 12.5, and 100.00 becomes 100. and then 100.
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // Small negative values end up here: -0.004 prints as -0.00 and is stripped to -0.
    if (text == "-0") text = "0";
    out += text;
}

std::string Number(double v)
{
    std::string out;
    AppendNumber(out, v);
    return out;
}

std::string Colour(const QColor& c)
{
    // Room for the hash, six hex digits and the closing null. Alpha is not part of the result;
    // callers write it as a separate opacity attribute.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.red(), c.green(), c.blue());
    return buffer;
}

std::string Escaped(const QString& text)
{
    std::string out;
    // Going byte by byte is fine in UTF-8, since the bytes of a multi-byte character never equal
    // an ASCII one. The quote is escaped too because font names go into double-quoted attributes.
    for (char c : text.toStdString()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// The engine behind the device. Shapes drawn with the same stroke, fill and
// clip are gathered into one path, written when the next shape differs.
class CSvgPaintEngine : public QPaintEngine {
public:
    // AllFeatures tells QPainter not to emulate anything, transforms included. Coordinates
    // therefore arrive untransformed, and the drawing methods have to map them through Full().
    CSvgPaintEngine(QSizeF userSize, double userPerDevice, QSizeF physicalMm)
        : QPaintEngine(QPaintEngine::AllFeatures), m_userSize(userSize), m_dScale(userPerDevice),
          m_physicalMm(physicalMm)
    {
    }

    // Clears what a previous painting gathered, so clip ids start again at c0 along with an empty
    // defs section. The previous document stays readable until end() replaces it.
    bool begin(QPaintDevice*) override
    {
        m_body.clear();
        m_defs.clear();
        m_run.clear();
        m_runStyle.clear();
        m_nClips = 0;
        m_clip.clear();
        m_clipIds.clear();
        return true;
    }

    bool end() override
    {
        // The last run is still pending, as a run is otherwise written only when something
        // different follows.
        Flush();
        m_document.clear();
        m_document += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // The size in millimetres together with a viewBox in points fixes the scale: a picture 127
        // mm wide gets a viewBox 360 units wide.
        m_document += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      Number(m_physicalMm.width()) + "mm\" height=\"" + Number(m_physicalMm.height()) +
                      "mm\" viewBox=\"0 0 " + Number(m_userSize.width()) + " " + Number(m_userSize.height()) +
                      "\">\n";
        if (!m_defs.empty()) m_document += "<defs>\n" + m_defs + "</defs>\n";
        m_document += m_body;
        m_document += "</svg>\n";
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags flags = state.state();
        // The transform has to be taken over before UpdateClip() runs below, because the clip is
        // mapped with it. A state change does not write the pending run: its style text is already
        // fixed, and the next shape is compared against it.
        if (flags & DirtyTransform) m_transform = state.transform();
        if (flags & DirtyPen) m_pen = state.pen();
        if (flags & DirtyBrush) m_brush = state.brush();
        if (flags & DirtyFont) m_font = state.font();
        if (flags & DirtyOpacity) m_dOpacity = state.opacity();
        if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) UpdateClip(state);
    }

    void drawPath(const QPainterPath& path) override
    {
        std::string d;
        const QTransform t = Full();
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF p = t.map(QPointF(e.x, e.y));
            if (e.type == QPainterPath::MoveToElement) {
                d += 'M';
            } else if (e.type == QPainterPath::LineToElement) {
                d += 'L';
            } else if (e.type == QPainterPath::CurveToElement) {
                d += 'C';
            } else {
                // The second and third points of a curve come as separate data elements. They
                // follow the C as bare pairs, which makes one command with three points.
                d += ' ';
            }
            AppendNumber(d, p.x());
            d += ' ';
            AppendNumber(d, p.y());
        }
        // Fill is requested even for open paths; whether one is painted depends on the brush.
        Shape(d, true, path.fillRule() == Qt::OddEvenFill);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count < 1) return;
        std::string d;
        const QTransform t = Full();
        for (int i = 0; i < count; ++i) {
            const QPointF p = t.map(points[i]);
            // Pairs after an L repeat the command, so a closed triangle reads M0 0L10 0 10 5Z.
            d += i == 0 ? "M" : i == 1 ? "L" : " ";
            AppendNumber(d, p.x());
            d += ' ';
            AppendNumber(d, p.y());
        }
        // A polyline stays open and is never filled, whatever the brush.
        if (mode != PolylineMode) d += 'Z';
        Shape(d, mode != PolylineMode, mode == OddEvenMode);
    }

    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QVector<QPointF> f;
        for (int i = 0; i < count; ++i) f.push_back(points[i]);
        drawPolygon(f.constData(), count, mode);
    }

    void drawLines(const QLineF* lines, int count) override
    {
        std::string d;
        const QTransform t = Full();
        for (int i = 0; i < count; ++i) {
            const QPointF a = t.map(lines[i].p1()), b = t.map(lines[i].p2());
            d += 'M';
            AppendNumber(d, a.x());
            d += ' ';
            AppendNumber(d, a.y());
            d += 'L';
            AppendNumber(d, b.x());
            d += ' ';
            AppendNumber(d, b.y());
        }
        // Separate segments enclose no area, so the brush is left out and only the pen counts.
        Shape(d, false, false);
    }

    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }

    void drawRects(const QRectF* rects, int count) override
    {
        // The short form with h and v can only describe upright rectangles. Under rotation or
        // shear the base class breaks the rectangle down into an outline, which comes back to this
        // engine as a more general shape.
        if (!Axial()) {
            QPaintEngine::drawRects(rects, count);
            return;
        }
        std::string d;
        const QTransform t = Full();
        for (int i = 0; i < count; ++i) {
            const QRectF r = t.mapRect(rects[i]);
            // A rectangle at 10, 20 of 30 by 40 becomes M10 20h30v40h-30Z. The closing Z draws the
            // left side.
            d += 'M';
            AppendNumber(d, r.left());
            d += ' ';
            AppendNumber(d, r.top());
            d += 'h';
            AppendNumber(d, r.width());
            d += 'v';
            AppendNumber(d, r.height());
            d += 'h';
            AppendNumber(d, -r.width());
            d += 'Z';
        }
        Shape(d, true, false);
    }

    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }

    void drawEllipse(const QRectF& rect) override
    {
        if (!Axial()) {
            QPaintEngine::drawEllipse(rect);
            return;
        }
        // Two half arcs from the left end round to it again.
        const QRectF r = Full().mapRect(rect);
        // SVG leaves out an arc that ends where it starts, so a full ellipse can't be a single
        // arc. The first half moves by 2 * rx to the right end, the second by the same amount
        // back.
        const double rx = r.width() / 2, ry = r.height() / 2;
        std::string d = "M";
        AppendNumber(d, r.left());
        d += ' ';
        AppendNumber(d, r.center().y());
        const std::string radii = Number(rx) + " " + Number(ry);
        d += "a" + radii + " 0 1 0 " + Number(2 * rx) + " 0";
        d += "a" + radii + " 0 1 0 " + Number(-2 * rx) + " 0Z";
        Shape(d, true, false);
    }

    void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // Shapes drawn earlier must come before the text in the document, or they would cover it.
        Flush();
        const QTransform t = Full();
        const QFont font = item.font();
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        std::string attributes = " font-family=\"" + Escaped(font.family()) + "\"";
        // Weights are reduced to two: DemiBold and heavier become bold, lighter ones get no
        // attribute.
        if (font.weight() >= QFont::DemiBold) attributes += " font-weight=\"bold\"";
        if (font.italic()) attributes += " font-style=\"italic\"";
        attributes += " fill=\"" + Colour(m_pen.color()) + "\"";
        if (m_pen.color().alphaF() * m_dOpacity < 1) attributes += " fill-opacity=\"" + Number(m_pen.color().alphaF() * m_dOpacity) + "\"";
        std::string element;
        // One font size can't express different scales in x and y, so such text takes the matrix
        // form below, as turned text does.
        if (Axial() && std::fabs(t.m11() - t.m22()) < 1e-9 * std::fabs(t.m11())) {
            const QPointF at = t.map(p);
            element = "<text x=\"" + Number(at.x()) + "\" y=\"" + Number(at.y()) + "\" font-size=\"" +
                      Number(size * t.m11()) + "\"" + attributes + ClipAttribute() + ">";
        } else {
            // Turned text: the rotation about its own point, in user units.
            const double s = std::sqrt(std::fabs(t.determinant()));
            // Dividing the matrix by s takes the scale out of it, and the font size carries it
            // instead. At 144 dpi a quarter turn gives entries of 0.5 and s = 0.5: the matrix
            // becomes 0 1 -1 0, and size 20 is written as 10.
            const QPointF at = t.map(p);
            // A clip path is read in the element's own turned space: the clip
            // goes on a group around it.
            element = "<text transform=\"matrix(" + Number6(t.m11() / s) + " " + Number6(t.m12() / s) + " " +
                      Number6(t.m21() / s) + " " + Number6(t.m22() / s) + " " + Number(at.x()) + " " +
                      Number(at.y()) + ")\" font-size=\"" + Number(size * s) + "\"" + attributes + ">";
            if (!m_clip.empty()) {
                m_body += "<g" + ClipAttribute() + ">" + element + Escaped(item.text()) + "</text></g>\n";
                return;
            }
        }
        m_body += element + Escaped(item.text()) + "</text>\n";
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override
    {
        Flush();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Only the source part is embedded, its edges rounded to whole pixels. Stretching it to
        // the target is left to the viewer, hence preserveAspectRatio none below.
        image.copy(source.toRect()).save(&buffer, "PNG");
        const QRectF r = Full().mapRect(target);
        m_body += "<image x=\"" + Number(r.x()) + "\" y=\"" + Number(r.y()) + "\" width=\"" + Number(r.width()) +
                  "\" height=\"" + Number(r.height()) + "\" preserveAspectRatio=\"none\"" + ClipAttribute() +
                  " href=\"data:image/png;base64," + png.toBase64().toStdString() + "\"/>\n";
    }

    // Filled by end(), so it is empty until a first painting has finished.
    QByteArray Document() const { return QByteArray::fromStdString(m_document); }

private:
    // Six significant digits for matrix entries and shape opacities, where hundredths are too
    // coarse: the sine of one degree is 0.0174524, which Number() would write as 0.02.
    static std::string Number6(double v)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.6g", v);
        return buffer;
    }

    // Qt applies the left factor first: the painter's transform leads to device pixels, the scale
    // from there to user units.
    QTransform Full() const { return m_transform * QTransform::fromScale(m_dScale, m_dScale); }

    // No rotation or shear: rectangles stay rectangles.
    bool Axial() const { return m_transform.m12() == 0 && m_transform.m21() == 0; }

    // The geometric mean of the two scales, since a stroke has a single width: scales of 2 and 8
    // widen the pen by 4.
    double StrokeScale() const
    {
        const QTransform t = Full();
        return std::sqrt(std::fabs(t.determinant()));
    }

    // The attributes double as the key by which Shape() groups, so whatever changes the look must
    // appear in this text. Values that match SVG's defaults, such as full opacity or a flat cap,
    // are left out.
    std::string Style(bool fill, bool oddEven) const
    {
        std::string s;
        if (fill && m_brush.style() != Qt::NoBrush && m_brush.color().alpha() > 0) {
            s += " fill=\"" + Colour(m_brush.color()) + "\"";
            const double alpha = m_brush.color().alphaF() * m_dOpacity;
            if (alpha < 1) s += " fill-opacity=\"" + Number6(alpha) + "\"";
            if (oddEven) s += " fill-rule=\"evenodd\"";
        } else {
            s += " fill=\"none\"";
        }
        if (m_pen.style() != Qt::NoPen && m_pen.color().alpha() > 0) {
            // A cosmetic pen ignores the painter's transform and is at least one device pixel
            // wide. Qt counts a pen of width 0 as cosmetic, so at 144 dpi it is written as 0.5.
            const double width = m_pen.isCosmetic() ? std::max(m_pen.widthF(), 1.0) * m_dScale
                                                    : m_pen.widthF() * StrokeScale();
            s += " stroke=\"" + Colour(m_pen.color()) + "\" stroke-width=\"" + Number(width) + "\"";
            const double alpha = m_pen.color().alphaF() * m_dOpacity;
            if (alpha < 1) s += " stroke-opacity=\"" + Number6(alpha) + "\"";
            if (m_pen.capStyle() == Qt::RoundCap) s += " stroke-linecap=\"round\"";
            else if (m_pen.capStyle() == Qt::SquareCap) s += " stroke-linecap=\"square\"";
            if (m_pen.joinStyle() == Qt::RoundJoin) s += " stroke-linejoin=\"round\"";
            else if (m_pen.joinStyle() == Qt::BevelJoin) s += " stroke-linejoin=\"bevel\"";
            if (m_pen.style() != Qt::SolidLine) {
                std::string dashes;
                // Qt gives dash lengths in pen widths, SVG in user units: the pattern 4 2 on a
                // stroke of 0.5 becomes 2 1. For width 0 the unit is one device pixel.
                const double unit = m_pen.widthF() > 0 ? width : m_dScale;
                for (double dash : m_pen.dashPattern()) dashes += (dashes.empty() ? "" : " ") + Number(dash * unit);
                if (!dashes.empty()) s += " stroke-dasharray=\"" + dashes + "\"";
            }
        } else {
            s += " stroke=\"none\"";
        }
        // With the clip in the style text, a change of clip also ends the run.
        return s + ClipAttribute();
    }

    std::string ClipAttribute() const { return m_clip.empty() ? std::string() : " clip-path=\"url(#" + m_clip + ")\""; }

    void Shape(const std::string& d, bool fill, bool oddEven)
    {
        const std::string style = Style(fill, oddEven);
        // Nothing to paint. Returning before the comparison keeps the current run open. The search
        // relies on Style() writing the two attributes next to each other in this order.
        if (style.find("fill=\"none\" stroke=\"none\"") != std::string::npos) return;
        if (style != m_runStyle) {
            Flush();
            m_runStyle = style;
        }
        // Pieces can simply be joined because each starts with an absolute M and so doesn't depend
        // on where the last one ended.
        m_run += d;
    }

    // Must run before anything else is added to m_body. Clearing the style forces the next shape
    // to set it again, as Style() never returns an empty text.
    void Flush()
    {
        if (!m_run.empty()) m_body += "<path" + m_runStyle + " d=\"" + m_run + "\"/>\n";
        m_run.clear();
        m_runStyle.clear();
    }

    void UpdateClip(const QPaintEngineState& state)
    {
        const bool enabled = state.isClipEnabled() && state.clipOperation() != Qt::NoClip;
        if (!enabled) {
            m_clip.clear();
            return;
        }
        // The clip is reduced to the bounding rectangle of its path or region.
        QRectF bounds;
        if (state.state() & DirtyClipPath) bounds = state.clipPath().boundingRect();
        else bounds = state.clipRegion().boundingRect();
        if (bounds.isEmpty() && !(state.state() & (DirtyClipPath | DirtyClipRegion))) return;
        const QRectF r = Full().mapRect(bounds);
        // A clip that holds the whole picture clips nothing.
        if (r.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(QPointF(0, 0), m_userSize))) {
            // The slack is half a unit per side: on a picture 200 wide, a clip from 0.4 to 199.7
            // still spans the width.
            m_clip.clear();
            return;
        }
        const std::string rect = "<rect x=\"" + Number(r.x()) + "\" y=\"" + Number(r.y()) + "\" width=\"" +
                                 Number(r.width()) + "\" height=\"" + Number(r.height()) + "\"/>";
        // The rectangle's text is the key, so clips that agree to a hundredth of a unit share one
        // definition, and shapes under them can share a run.
        auto known = m_clipIds.find(rect);
        if (known != m_clipIds.end()) {
            m_clip = known->second;
            return;
        }
        m_clip = "c" + std::to_string(m_nClips++);
        m_clipIds.emplace(rect, m_clip);
        m_defs += "<clipPath id=\"" + m_clip + "\">" + rect + "</clipPath>\n";
    }

    QSizeF m_userSize;
    // User units per device pixel, 0.24 at 300 dpi.
    double m_dScale;
    QSizeF m_physicalMm;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    double m_dOpacity = 1;
    // Id of the clip in force, empty when nothing is clipped.
    std::string m_clip;
    int m_nClips = 0;
    std::map<std::string, std::string> m_clipIds;
    std::string m_defs;
    std::string m_body;
    // Path data not yet written, with its attributes in m_runStyle.
    std::string m_run;
    std::string m_runStyle;
    std::string m_document;
};

CSvgPaintDevice::CSvgPaintDevice(QSize size, int dpi, QSizeF physicalMm)
    : m_size(size), m_nDpi(dpi), m_physicalMm(physicalMm)
{
    // User units are points.
    const double userPerDevice = 72.0 / dpi;
    // 25.4 mm and 72 points make an inch. The pixel size should agree with the physical one: 1500
    // pixels at 300 dpi are 360 points, the same as 127 mm. Otherwise the drawing and the viewBox
    // differ in size.
    m_pEngine = std::make_unique<CSvgPaintEngine>(physicalMm / 25.4 * 72, userPerDevice, physicalMm);
}

// Defined here because destroying the engine needs its full class, which only this source file
// has.
CSvgPaintDevice::~CSvgPaintDevice() = default;

QPaintEngine* CSvgPaintDevice::paintEngine() const
{
    return m_pEngine.get();
}

QByteArray CSvgPaintDevice::Document() const
{
    return m_pEngine->Document();
}

// These answers have to match the scale given to the engine, since painters lay out by them. The
// physical size is rounded to whole millimetres here, while the document keeps the exact one.
int CSvgPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    case PdmWidthMM: return int(std::lround(m_physicalMm.width()));
    case PdmHeightMM: return int(std::lround(m_physicalMm.height()));
    case PdmNumColors: return 0xFFFFFF;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_nDpi;
    case PdmDevicePixelRatio: return 1;
    // Qt expects the ratio as an integer times its own fixed scale, so this again means 1.
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}
