#include "app/EquationPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace {

// Horizontal positions in the form's dialog units: the picture spans 50 to
// 493, the y column is centred at 57 and the slot columns x0 to x9 at
// 110 + 41k, so each term stands over its controls once the picture is
// stretched into its area.
constexpr double kPictureLeft = 50.0;
constexpr double kPictureUnits = 443.0;
constexpr double kYCentre = 57.0;
constexpr double kEqualsCentre = 83.5;
constexpr double kFirstTermCentre = 110.0;
constexpr double kTermPitch = 41.0;

double Fraction(double units)
{
    return (units - kPictureLeft) / kPictureUnits;
}

struct Fonts {
    QFont main;
    QFont sub;
    int baseline;
    int subBaseline;
};

// A hat over the glyph between `left` and `right`, tipped at `top`.
void DrawHat(QPainter& painter, int left, int right, int top)
{
    const int centre = (left + right) / 2;
    const int half = std::max(2, (right - left) / 2 - 1);
    painter.drawLine(centre - half, top + half, centre, top);
    painter.drawLine(centre, top, centre + half, top + half);
}

// Width of a letter with a subscript; `hat` adds nothing to the width.
int SubscriptedWidth(const Fonts& fonts, const QString& letter, const QString& sub)
{
    return QFontMetrics(fonts.main).horizontalAdvance(letter) + 1 +
           QFontMetrics(fonts.sub).horizontalAdvance(sub);
}

// Draws a letter with its subscript from `x`; returns the end position.
int DrawSubscripted(QPainter& painter, const Fonts& fonts, int x, const QString& letter,
                    const QString& sub, bool hat)
{
    const QFontMetrics mainMetrics(fonts.main);
    painter.setFont(fonts.main);
    painter.drawText(x, fonts.baseline, letter);
    const int letterWidth = mainMetrics.horizontalAdvance(letter);
    if (hat) {
        const QRect box = mainMetrics.tightBoundingRect(letter);
        DrawHat(painter, x + box.left(), x + box.right(),
                fonts.baseline + box.top() - std::max(4, box.width() / 2) - 1);
    }
    x += letterWidth + 1;
    if (!sub.isEmpty()) {
        painter.setFont(fonts.sub);
        painter.drawText(x, fonts.subBaseline, sub);
        x += QFontMetrics(fonts.sub).horizontalAdvance(sub);
    }
    return x;
}

// The plus signs are drawn as two strokes, not as a glyph: a glyph's thin
// bar is lost when the font is rasterised for another resolution and the
// picture then stretched.
void DrawPlus(QPainter& painter, int centre, int height)
{
    const int arm = std::max(2, height * 4 / 31);
    const int middle = height * 16 / 31;
    const int thickness = std::max(1, height / 24);
    painter.fillRect(centre - arm, middle - thickness / 2, 2 * arm + 1, thickness, Qt::black);
    painter.fillRect(centre - thickness / 2, middle - arm, thickness, 2 * arm + 1, Qt::black);
}

void DrawCentred(QPainter& painter, const Fonts& fonts, int centre, const QString& text)
{
    painter.setFont(fonts.main);
    const int width = QFontMetrics(fonts.main).horizontalAdvance(text);
    painter.drawText(centre - width / 2, fonts.baseline, text);
}

void DrawEquation(QPainter& painter, int width, int height)
{
    Fonts fonts;
    fonts.main = QFont(QStringLiteral("Times New Roman"));
    fonts.main.setStyleHint(QFont::Serif);
    fonts.main.setItalic(true);
    fonts.main.setPixelSize(height * 19 / 31);
    // Upright sans-serif digits stay legible at subscript size.
    fonts.sub = QFont(QStringLiteral("Arial"));
    fonts.sub.setStyleHint(QFont::SansSerif);
    fonts.sub.setPixelSize(height * 13 / 31);
    fonts.baseline = height * 22 / 31;
    fonts.subBaseline = height * 29 / 31;

    auto at = [width](double units) { return static_cast<int>(Fraction(units) * width + 0.5); };

    // y-hat over the y column, centred on it.
    const int yWidth = SubscriptedWidth(fonts, QStringLiteral("y"), QString());
    DrawSubscripted(painter, fonts, at(kYCentre) - yWidth / 2, QStringLiteral("y"),
                    QString(), true);
    DrawCentred(painter, fonts, at(kEqualsCentre), QStringLiteral("="));

    const QString beta = QString(QChar(0x03B2));
    for (int k = 0; k < 10; ++k) {
        const QString index = QString::number(k);
        const int termWidth = SubscriptedWidth(fonts, beta, index) + 1 +
                              SubscriptedWidth(fonts, QStringLiteral("x"), index);
        const int centre = at(kFirstTermCentre + kTermPitch * k);
        int x = centre - termWidth / 2;
        x = DrawSubscripted(painter, fonts, x, beta, index, true);
        DrawSubscripted(painter, fonts, x + 1, QStringLiteral("x"), index, false);
        if (k < 9) DrawPlus(painter, at(kFirstTermCentre + kTermPitch * k + 20.5), height);
    }
}

} // namespace

QImage MakeEquationPicture(int areaWidth)
{
    const bool wide = areaWidth >= kWidePictureThreshold;
    const int width = wide ? kWidePictureWidth : kNarrowPictureWidth;
    const int height = wide ? kWidePictureHeight : kNarrowPictureHeight;

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // Drawn without smoothing: the picture is kept as black and white.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        DrawEquation(painter, width, height);
    }
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}
