/*
 * Builds icons as sets of ready-made pixmaps. For a toolbar command, the drawing is made first at
 * two sizes and handed to Qt as the fallback for the theme lookup, so it is painted even when the
 * theme's image ends up being used. The drawings share one 20-unit grid that is scaled to the
 * requested pixel size, and they take their ink from the palette passed in; a later palette change
 * therefore needs a new call. The program icon is rendered from SVG resources instead, with a
 * painted graph in reserve. Nothing is kept between calls.
 */
#include "app/Icons.h"

#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>

#include <utility>

#include "app/ControlIds.h"

namespace {

// The ids listed here are the ones DrawnToolbarPixmap can draw. A new button needs a case in both,
// or it has no picture when the theme lacks one.
const char* ThemeName(int id)
{
    switch (id) {
    case ID_FILE_NEW: return "document-new";
    case ID_FILE_OPEN: return "document-open";
    case ID_FILE_SAVE: return "document-save";
    case ID_EDIT_CUT: return "edit-cut";
    case ID_EDIT_COPY: return "edit-copy";
    case ID_EDIT_PASTE: return "edit-paste";
    case ID_FILE_PRINT: return "document-print";
    case ID_APP_ABOUT: return "help-about";
    case ID_CONTEXT_HELP: return "help-contextual";
    default: return "";
    }
}

// Outlines with the caller's pen but leaves the brush white, so a caller must set its own brush
// again before filling another shape. The fold takes 30% of the width: for the New page, 11 wide
// from x 4.5, it is 3.3, and the cut runs from (12.2, 2.5) to (15.5, 5.8).
void DrawPage(QPainter& p, QRectF r)
{
    QPainterPath page;
    const qreal fold = r.width() * 0.3;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

} // namespace

QPixmap DrawnToolbarPixmap(int id, int size, const QPalette& palette)
{
    // Outlines and lines in the window's text colour; the bodies keep their
    // colours, which read on a light and a dark window alike.
    const QColor ink = palette.color(QPalette::WindowText);
    // Lightness runs from 0 to 255, so the middle divides dark windows from light ones.
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    const QColor blue = dark ? QColor(120, 170, 255) : QColor(20, 60, 160);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are grid units. Edges lie on halves because a pen one unit wide is
    // centred on its line: at x 4.5 it covers 4 to 5, a whole pixel at size 20 and two at size 40.
    p.scale(size / 20.0, size / 20.0);
    p.setPen(QPen(ink, 1));
    switch (id) {
    case ID_FILE_NEW:
        DrawPage(p, QRectF(4.5, 2.5, 11, 15));
        break;
    case ID_FILE_OPEN:
        p.setBrush(QColor(230, 200, 80));
        p.drawRect(QRectF(2.5, 6.5, 13, 10));
        p.setBrush(QColor(250, 225, 120));
        p.drawPolygon(QPolygonF({{4.5, 9.5}, {18.5, 9.5}, {15.5, 16.5}, {2.5, 16.5}}));
        break;
    case ID_FILE_SAVE:
        p.setBrush(QColor(60, 80, 160));
        p.drawRect(QRectF(2.5, 2.5, 15, 15));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(5.5, 11.5, 9, 6));
        break;
    case ID_EDIT_CUT:
        p.drawLine(QPointF(6, 2), QPointF(12, 12));
        p.drawLine(QPointF(14, 2), QPointF(8, 12));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3.5, 12, 5, 5));
        p.drawEllipse(QRectF(11.5, 12, 5, 5));
        break;
    // The order matters: the second page's white body hides the part of the first that it
    // overlaps.
    case ID_EDIT_COPY:
        DrawPage(p, QRectF(2.5, 2.5, 9, 11));
        DrawPage(p, QRectF(8.5, 6.5, 9, 11));
        break;
    case ID_EDIT_PASTE:
        p.setBrush(QColor(170, 120, 60));
        p.drawRect(QRectF(3.5, 3.5, 11, 14));
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(6.5, 2.5, 5, 3));
        DrawPage(p, QRectF(9.5, 8.5, 8, 10));
        break;
    case ID_FILE_PRINT:
        DrawPage(p, QRectF(5.5, 2.5, 9, 7));
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(2.5, 9.5, 15, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 14.5, 9, 3));
        break;
    case ID_APP_ABOUT:
    case ID_CONTEXT_HELP: {
        if (id == ID_CONTEXT_HELP) {
            p.setBrush(ink);
            p.drawPolygon(QPolygonF({{2, 2}, {2, 13}, {5, 10}, {7.5, 15}, {9, 14}, {6.5, 9.5}, {10, 9.5}}));
        }
        QFont font("Arial");
        font.setBold(true);
        // A pixel size is scaled with the grid, 16 becoming 32 at size 40, whereas a point size
        // would also depend on the screen's resolution.
        font.setPixelSize(id == ID_APP_ABOUT ? 16 : 13);
        p.setFont(font);
        p.setPen(blue);
        QRectF box = id == ID_APP_ABOUT ? QRectF(0, 0, 20, 20) : QRectF(9, 3, 11, 17);
        p.drawText(box, Qt::AlignCenter, id == ID_APP_ABOUT ? "i" : "?");
        if (id == ID_APP_ABOUT) {
            p.setPen(QPen(blue, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(2, 2, 16, 16));
        }
        break;
    }
    // An id without a drawing gives a fully transparent pixmap, not a null one.
    default:
        break;
    }
    return pixmap;
}

QIcon ToolbarIcon(int id, const QPalette& palette)
{
    QIcon fallback;
    for (int size : {20, 40}) fallback.addPixmap(DrawnToolbarPixmap(id, size, palette));
    return QIcon::fromTheme(ThemeName(id), fallback);
}

QIcon TarvoIcon()
{
    // The small sizes from their own designs, drawn on whole pixels; the
    // large design blurs there.
    QIcon icon;
    for (const auto& [file, sizes] : {std::pair{":/tarvo/tarvo-16.svg", QList<int>{16, 20, 24}},
                                      std::pair{":/tarvo/tarvo-32.svg", QList<int>{32, 40}},
                                      std::pair{":/tarvo/tarvo.svg", QList<int>{48, 64, 128, 256}}}) {
        QSvgRenderer svg(QString::fromLatin1(file));
        // A design that fails to load costs only its own sizes; the painted icon below is used
        // only when none of them loads.
        if (!svg.isValid()) continue;
        for (int size : sizes) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so it has to be cleared before the design is
            // drawn over it.
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p);
            // Painting has to be finished before the image is converted.
            p.end();
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    if (!icon.isNull()) return icon;
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(48, 80, 122), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 3, 42, 42), 4, 4);
    p.setPen(QPen(Qt::black, 2));
    p.drawPolyline(QPolygonF({{10, 9}, {10, 38}, {40, 38}}));
    p.setPen(QPen(QColor(192, 32, 32), 2.5));
    // Y grows downwards, so the curve climbs from the lower left, near the corner of the axes, to
    // the upper right.
    QPainterPath curve(QPointF(11, 35));
    curve.cubicTo(20, 33, 27, 26, 38, 11);
    // Without this, drawPath would fill the area between the curve and its chord with the white
    // brush still set.
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    return QIcon(pixmap);
}
