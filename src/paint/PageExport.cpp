/*
 * Turns a page drawn by a caller's callback into PNG, SVG or PDF bytes and saves them. The
 * functions that write files go through RenderPage, which picks a renderer by format; that
 * renderer puts a QPainter on its own device, wraps it in a CPainterDC and hands it to the
 * callback. The output gathers in a QBuffer, and WritePageFile runs only once RenderPage has
 * succeeded. RenderPage holds a CGuiSession while it draws, so the renderers can count on a
 * QGuiApplication.
 */
#include "paint/PageExport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "paint/PageFonts.h"
#include "paint/PainterDC.h"
#include "paint/PngWriter.h"
#include "platform/SafeFile.h"

namespace {

// Shared by the PDF writer and PdfDeviceCaps, so a layout measured on those caps fits the sheet
// that is drawn.
constexpr int kPdfResolution = 300;

std::string LowerExtension(const std::string& path)
{
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "out.d/page" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // The lambda takes unsigned char because tolower is undefined for negative char values, which
    // bytes outside ASCII can be.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Fonts need a GUI application. The GUI has one; for tarvo-cli one is made
// for the length of the export, on the offscreen platform, since writing a
// file needs no display.
class CGuiSession {
public:
    CGuiSession()
    {
        // With an application already running, m_app stays null, and the destructor then leaves
        // the message handler alone.
        if (QGuiApplication::instance()) return;
        // QGuiApplication keeps references to argc and argv, so they must outlive the constructor;
        // hence the statics.
        static int argc = 3;
        static char name[] = "tarvo-cli";
        static char platformOption[] = "-platform";
        static char platform[] = "offscreen";
        static char* argv[] = {name, platformOption, platform, nullptr};
        UsePageFontConfiguration();
        // The filter goes in before the application is made, so that it also sees messages from
        // Qt's startup.
        m_previousHandler = qInstallMessageHandler(QuietHandler);
        s_previous = m_previousHandler;
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    ~CGuiSession()
    {
        if (!m_app) return;
        // The application goes first, while the filter still covers what its shutdown prints.
        m_app.reset();
        qInstallMessageHandler(m_previousHandler);
    }
    CGuiSession(const CGuiSession&) = delete;
    CGuiSession& operator=(const CGuiSession&) = delete;

private:
    // A command-line run has no session directories to speak of; Qt's notes
    // about them are not the user's concern.
    static void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths:"))) return;
        if (s_previous) s_previous(type, context, text);
        else std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }

    // Static because Qt takes a plain function as handler, which has no session object to ask.
    static inline QtMessageHandler s_previous = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
    std::unique_ptr<QGuiApplication> m_app;
};

bool RenderPng(QBuffer& buffer, DCSize size, const PageDrawer& draw, int scale)
{
    QImage image(size.cx * scale, size.cy * scale, QImage::Format_RGB32);
    if (image.isNull()) return false;
    image.fill(Qt::white);
    // The page is laid out in screen pixels; the image holds `scale`
    // pixels for each, at 96 x scale pixels per inch so that viewers and
    // printers show it at its size.
    image.setDevicePixelRatio(scale);
    // 96 pixels per inch is 96 / 0.0254 = 3779.5 per metre, rounded to 3780; at scale 2 it is
    // 7560.
    image.setDotsPerMeterX(3780 * scale);
    image.setDotsPerMeterY(3780 * scale);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        CPainterDC dc(painter, ScreenDeviceCaps(), false);
        draw(dc);
    }
    std::string bytes;
    return EncodePagePng(image, bytes) && buffer.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

bool RenderSvg(QBuffer& buffer, DCSize size, const PageDrawer& draw)
{
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(size.cx, size.cy));
    // The view box equals the size, so one SVG unit is one screen pixel.
    svg.setViewBox(QRect(0, 0, size.cx, size.cy));
    svg.setResolution(96);
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    painter.fillRect(QRect(0, 0, size.cx, size.cy), Qt::white);
    CPainterDC dc(painter, ScreenDeviceCaps(), false);
    dc.SetKeepsFractions(true);
    draw(dc);
    // Ended by hand so that a failure to finish the document reaches the caller.
    return painter.end();
}

bool RenderPdf(QBuffer& buffer, const PageDrawer& draw)
{
    QPdfWriter pdf(&buffer);
    pdf.setResolution(kPdfResolution);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0)));
    pdf.setCreator("Tarvo");
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    // The caps are read from the writer, so its resolution and page layout must be set before
    // this.
    CPainterDC dc(painter, PaintDeviceCaps(pdf), true);
    draw(dc);
    return painter.end();
}

bool WritePageFile(const std::string& path, const std::string& bytes, std::string& error)
{
    const SaveResult saved = WriteFileSafely(path, bytes);
    if (!saved) error = DescribeSaveFailure(saved);
    return bool(saved);
}

} // namespace

std::optional<PageFormat> PageFormatFromPath(const std::string& path)
{
    std::string ext = LowerExtension(path);
    if (ext == "png") return PageFormat::Png;
    if (ext == "svg") return PageFormat::Svg;
    if (ext == "pdf") return PageFormat::Pdf;
    return std::nullopt;
}

// The width and height are fixed, not those of the page being drawn; the renderers take that from
// their size argument.
DeviceCaps ScreenDeviceCaps()
{
    return DeviceCaps{96, 96, 640, 480};
}

DeviceCaps PdfDeviceCaps()
{
    // Letter, no margins: the whole sheet is printable.
    return DeviceCaps{kPdfResolution, kPdfResolution, kPdfResolution * 17 / 2,
                      kPdfResolution * 11};
}

bool RenderPage(PageFormat format, DCSize screenSize, const PageDrawer& drawScreen,
                const PageDrawer& drawPrinted, std::string& bytes, std::string& error, int scale)
{
    // A scale out of range is corrected, not refused: 0 becomes 1 and 5 becomes 2.
    scale = std::clamp(scale, 1, kMaxPngScale);
    // PDF is exempt because its sheet has a fixed size; WritePrintedPage passes an empty one.
    if (format != PageFormat::Pdf && (screenSize.cx <= 0 || screenSize.cy <= 0)) {
        error = "the page is empty";
        return false;
    }
    CGuiSession session;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool made = false;
    switch (format) {
    case PageFormat::Png: made = RenderPng(buffer, screenSize, drawScreen, scale); break;
    case PageFormat::Svg: made = RenderSvg(buffer, screenSize, drawScreen); break;
    case PageFormat::Pdf: made = RenderPdf(buffer, drawPrinted); break;
    }
    buffer.close();
    // An empty buffer counts as failure even when the renderer reported success.
    if (!made || buffer.data().isEmpty()) {
        error = "the page could not be drawn";
        return false;
    }
    bytes.assign(buffer.data().constData(), size_t(buffer.data().size()));
    return true;
}

bool WriteScreenPage(const std::string& path, PageFormat format, DCSize size,
                     const PageDrawer& draw, std::string& error, int scale)
{
    if (format == PageFormat::Pdf) {
        error = "not a screen page format";
        return false;
    }
    std::string bytes;
    // The drawer fills both slots, though only the screen one is used for these formats.
    return RenderPage(format, size, draw, draw, bytes, error, scale) && WritePageFile(path, bytes, error);
}

bool WritePrintedPage(const std::string& path, const PageDrawer& draw, std::string& error)
{
    std::string bytes;
    return RenderPage(PageFormat::Pdf, {}, draw, draw, bytes, error) && WritePageFile(path, bytes, error);
}

bool ExportPage(const std::string& path, DCSize screenSize, const PageDrawer& drawScreen,
                const PageDrawer& drawPrinted, std::string& error, int scale,
                const std::function<bool()>& drawn)
{
    // Checked first, so a wrong file name is refused before anything is drawn.
    auto format = PageFormatFromPath(path);
    if (!format) {
        error = "the file name must end in .png, .svg or .pdf";
        return false;
    }
    std::string bytes;
    if (!RenderPage(*format, screenSize, drawScreen, drawPrinted, bytes, error, scale)) return false;
    // A page whose graphs could not be drawn has said so; the old file stays.
    if (drawn && !drawn()) {
        // Clears text the caller's string may hold from before, since an empty error with false
        // means the message has already been shown.
        error.clear();
        return false;
    }
    return WritePageFile(path, bytes, error);
}
