/*
 * Renders a figure to PNG, PDF or SVG bytes in memory and only then hands them to the file writer,
 * so a picture that comes out empty never touches the path. WriteFigure picks the format by
 * extension, and each format function paints the same layout through CFigure::Paint onto its own
 * device. CFigureApplication supplies the QApplication a CFigure needs, so it must be created
 * before the figure and outlive it.
 */
#include "figure/FigureExport.h"

#include <QApplication>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "figure/Figure.h"
#include "figure/SvgPaintDevice.h"
#include "platform/SafeFile.h"

namespace {

// 72 points to the inch times 10 units gives 720, so one device unit of the PDF is one layout
// unit.
constexpr int kLayoutDpi = 72 * int(kFigureUnitsPerPoint);

std::string LowerExtension(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "out.d/plot" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // of non-ASCII names can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Qt writes the page's MediaBox in whole points and draws from its top at
// the whole height: the box is set to the figure's own size, its top where
// the drawing starts, in the same number of bytes so that the file's cross
// references keep their offsets.
void SetExactMediaBox(QByteArray& pdf, double widthPt, double heightPt)
{
    const QByteArray key = "/MediaBox [";
    const qsizetype start = pdf.indexOf(key);
    // If the box is missing or not made of four numbers, the bytes stay as Qt wrote them.
    if (start < 0) return;
    const qsizetype inner = start + key.size();
    const qsizetype close = pdf.indexOf(']', inner);
    if (close < 0) return;
    const QList<QByteArray> numbers = pdf.mid(inner, close - inner).simplified().split(' ');
    if (numbers.size() != 4) return;
    const double top = numbers[3].toDouble();
    const qsizetype room = close - inner;
    // Takes the most decimals that fit in the old text's room. For 85 x 60 mm and a top of 171,
    // five give "0 0.92126 240.94488 171.00000" (29 bytes) and two give "0 0.92 240.94 171.00" (20
    // bytes). If even two are too long, Qt's box stays.
    for (int digits = 5; digits >= 2; --digits) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "0 %.*f %.*f %.*f", digits, top - heightPt, digits, widthPt, digits, top);
        const QByteArray box(buffer);
        if (box.size() <= room) {
            pdf.replace(inner, room, box + QByteArray(room - box.size(), ' '));
            return;
        }
    }
}

} // namespace

std::optional<FigureFormat> FigureFormatFromPath(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    if (ext == "png") return FigureFormat::Png;
    if (ext == "pdf") return FigureFormat::Pdf;
    if (ext == "svg") return FigureFormat::Svg;
    return std::nullopt;
}

QImage FigureImage(const CFigure& figure, int dpi)
{
    const FigureOptions& o = figure.Plan().options;
    // An image with a side of 0 would be null, so a tiny figure still gets one pixel.
    QImage image(std::max(1, int(std::lround(o.widthMm / 25.4 * dpi))),
                 std::max(1, int(std::lround(o.heightMm / 25.4 * dpi))), QImage::Format_RGB32);
    if (image.isNull()) return image;
    // A new QImage holds uninitialised pixels, so the paper has to be filled before painting.
    image.fill(Qt::white);
    // Its resolution travels with it, so that it prints at its size.
    const int perMetre = int(std::lround(dpi / 0.0254));
    // 300 dpi comes to 11811 dots per metre.
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    figure.Paint(image, QSizeF(image.width(), image.height()), false);
    return image;
}

QByteArray FigurePng(const CFigure& figure, int dpi)
{
    const QImage image = FigureImage(figure, dpi);
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may leave part of a file in the buffer; clearing it makes empty bytes the one
    // sign of failure that WriteFigure tests.
    if (!image.save(&buffer, "PNG")) bytes.clear();
    return bytes;
}

QByteArray FigurePdf(const CFigure& figure)
{
    const FigureOptions& o = figure.Plan().options;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer has a block of its own so that it is destroyed, and the PDF complete in
        // `bytes`, before the media box is edited.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kLayoutDpi);
        pdf.setCreator(QStringLiteral("Tarvo"));
        // The page is the figure: its size, no margins, nothing else on it.
        const QPageSize page(QSizeF(o.widthMm, o.heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        figure.Paint(pdf, QSizeF(figure.LayoutSize()), true);
    }
    SetExactMediaBox(bytes, o.widthMm / 25.4 * 72, o.heightMm / 25.4 * 72);
    return bytes;
}

QByteArray FigureSvg(const CFigure& figure)
{
    const FigureOptions& o = figure.Plan().options;
    CSvgPaintDevice svg(figure.LayoutSize(), kLayoutDpi, QSizeF(o.widthMm, o.heightMm));
    figure.Paint(svg, QSizeF(figure.LayoutSize()), true);
    return svg.Document();
}

bool WriteFileWhole(const std::string& path, const QByteArray& bytes, std::string& error)
{
    // The program's one rule for saving: links saved through, devices and
    // pipes written into, never replaced.
    const SaveResult saved = WriteFileSafely(path, std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!saved) error = DescribeSaveFailure(saved);
    return bool(saved);
}

bool WriteFigure(const CFigure& figure, const std::string& path, int dpi, std::string& error)
{
    const auto format = FigureFormatFromPath(path);
    if (!format) {
        error = "the file name must end in .png, .pdf or .svg";
        return false;
    }
    QByteArray bytes;
    switch (*format) {
    // Only PNG uses `dpi`; the other two take their size from the plan's millimetres.
    case FigureFormat::Png: bytes = FigurePng(figure, dpi); break;
    case FigureFormat::Pdf: bytes = FigurePdf(figure); break;
    case FigureFormat::Svg: bytes = FigureSvg(figure); break;
    }
    if (bytes.isEmpty()) {
        error = "the picture could not be made";
        return false;
    }
    return WriteFileWhole(path, bytes, error);
}

struct CFigureApplication::Impl {
    std::unique_ptr<QApplication> app;
    QtMessageHandler previous = nullptr;
};

namespace {

// A Qt message handler is a plain function without a context argument, so the handler to pass
// messages on to is kept at file scope.
QtMessageHandler s_previousHandler = nullptr;

// A command-line run has no session directories to speak of; Qt's notes
// about them are not the user's concern.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths:"))) return;
    if (s_previousHandler) s_previousHandler(type, context, text);
    else std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

CFigureApplication::CFigureApplication()
{
    // With an application already there, m_pImpl stays null, which tells the destructor to leave
    // everything alone.
    if (QCoreApplication::instance()) return;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static, and writable because Qt may remove the options it recognises.
    static int argc = 3;
    static char name[] = "tarvo-cli";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    m_pImpl = new Impl;
    // Installed before the application is made, so that messages from its start-up are filtered
    // too.
    m_pImpl->previous = qInstallMessageHandler(QuietHandler);
    s_previousHandler = m_pImpl->previous;
    m_pImpl->app = std::make_unique<QApplication>(argc, argv);
}

CFigureApplication::~CFigureApplication()
{
    if (!m_pImpl) return;
    // The application goes first, while the filter still catches its last messages; then the
    // earlier handler returns.
    m_pImpl->app.reset();
    qInstallMessageHandler(m_pImpl->previous);
    delete m_pImpl;
}
