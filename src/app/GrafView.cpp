/*
 * Shows the document's graph page in a scrollable viewport and sends the same page to the
 * clipboard, an export file or the printer. Painting shifts the painter by the scroll position,
 * draws the page and takes the scroll sizes from the layout that the drawing returns. Messages
 * raised while drawing are collected and shown once the drawing is over, because a message box
 * must not open in the middle of a paint. Printing and exporting lay the page out for their own
 * target, so they ask for a screen repaint afterwards.
 */
#include "app/GrafView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

#include "app/AppHost.h"
#include "app/ControlIds.h"
#include "doc/KeloDoc.h"
#include "graph/PageDrawing.h"
#include "paint/PageExport.h"
#include "paint/PainterDC.h"
#include "platform/Strings.h"
#include "report/ReportHeader.h"
#include "platform/Services.h"

CGrafView::CGrafView(CKeloDoc&)
{
    setObjectName("graphView");
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    // The page is drawn at an offset read from the scroll bars, so moving either bar calls for a
    // repaint.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

namespace {

GraphDoc PageOf(CKeloDoc& doc)
{
    // The last member points into the document, so the result must not outlive it.
    return GraphDoc{doc.m_data, doc.m_analysis, doc.m_graph, &doc.m_nonlinear};
}

} // namespace

void CGrafView::OnInitialUpdate()
{
    // A starting size; the first paint replaces it if the page's layout asks for another.
    SetScrollSizes(QSize(640, 480), QSize(64, 48));
    SetFrameCaption(" - Graph");
    m_paintMessages.Reset();
    viewport()->update();
}

void CGrafView::OnUpdate(CViewBase*, long)
{
    m_paintMessages.Reset();
    viewport()->update();
}

// The sizes are stored because each resize computes the bars from them again. Without a valid
// `line`, a 640 x 480 page gets steps of 6 and 4 pixels.
void CGrafView::SetScrollSizes(QSize total, QSize page, QSize line)
{
    m_totalSize = total;
    m_pageSize = page;
    // The default line is a hundredth of the whole.
    m_lineSize = line.isValid() ? line : QSize(std::max(1, total.width() / 100),
                                               std::max(1, total.height() / 100));
    UpdateScrollBars();
}

void CGrafView::UpdateScrollBars()
{
    const QSize view = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The range is the part of the page that does not fit: a 640 pixel page in a 500 pixel
    // viewport scrolls from 0 to 140. A viewport wider than the page gives 0 to 0, which puts the
    // page back at its left edge.
    h->setRange(0, std::max(0, m_totalSize.width() - view.width()));
    v->setRange(0, std::max(0, m_totalSize.height() - view.height()));
    h->setPageStep(std::max(1, m_pageSize.width()));
    v->setPageStep(std::max(1, m_pageSize.height()));
    h->setSingleStep(std::max(1, m_lineSize.width()));
    v->setSingleStep(std::max(1, m_lineSize.height()));
}

QPoint CGrafView::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CGrafView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CGrafView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_End:
        v->triggerAction(QAbstractSlider::SliderToMaximum);
        h->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case Qt::Key_Home:
        v->triggerAction(QAbstractSlider::SliderToMinimum);
        h->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    // Other keys go to the base class and return here, so that the accept below does not claim
    // them.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void CGrafView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // With the bar at 100, page column 100 lands on the viewport's left edge.
    painter.translate(-ScrollPosition());
    DrawScreenPage(painter);
    // The painter is ended before any message is queued. The zero timer lets the paint event
    // return first, since a message box runs its own event loop and could bring on another paint
    // inside this one.
    painter.end();
    if (m_paintMessages.HasPending())
        QTimer::singleShot(0, this, &CGrafView::ShowPaintMessages);
}

void CGrafView::ShowPaintMessages()
{
    m_paintMessages.ShowPending();
}

// Serves both the paint event and PageImage, so copying the page can change the scroll sizes too.
// The caller sets the painter's offset and shows the collected messages.
void CGrafView::DrawScreenPage(QPainter& painter)
{
    CKeloDoc* doc = Doc();
    if (!doc) return;
    std::optional<PageLayout> layout;
    m_paintMessages.Collect([&] {
        CPainterDC dc(painter, ScreenDeviceCaps(), false);
        layout = ::DrawScreenPage(dc, PageOf(*doc));
    });
    // The scroll area follows the page's layout, a blank 640 x 480 without one.
    const QSize total = layout ? QSize(layout->scrollTotal.cx, layout->scrollTotal.cy) : QSize(640, 480);
    const QSize page = layout ? QSize(layout->scrollPage.cx, layout->scrollPage.cy) : QSize(64, 48);
    // Sizes are set only when they differ, or each paint would queue another change. The change
    // waits for the event loop because moving scroll bar ranges during a paint could resize the
    // viewport being painted.
    if (total != m_totalSize || page != m_pageSize) {
        QTimer::singleShot(0, this, [this, total, page] { SetScrollSizes(total, page); });
    }
}

bool CGrafView::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_PRINT: OnFilePrint(); return true;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return true;
    case ID_EDIT_COPY: CopyPage(); return true;
    default: return false;
    }
}

// An empty result means that this view has no say about the command; false disables the editing
// commands that a graph page cannot carry out.
std::optional<bool> CGrafView::CommandEnabled(int id)
{
    switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_EDIT_COPY: return true;
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CLEAR_ALL: return false;
    default: return std::nullopt;
    }
}

QImage CGrafView::PageImage()
{
    // The image has the size of the whole page for the current number of graphs, not of the
    // visible part, and no scroll offset is applied.
    const DCSize size = Doc() ? ScreenPageSize(Doc()->m_graph.m_nGraphsPerPage) : DCSize{640, 480};
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawScreenPage(painter);
    painter.end();
    // Shown directly, with no timer, as the painter has ended and this is not a paint event.
    ShowPaintMessages();
    return image;
}

void CGrafView::CopyPage()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(PageImage());
}

void CGrafView::ExportPage(int scale)
{
    FilePrompt prompt;
    prompt.save = true;
    prompt.title = "Export";
    // Beside the data file, named after it.
    prompt.defaultName = "graph.png";
    if (Doc() && !Doc()->m_data.m_strDataPath.empty()) {
        const QFileInfo data(QString::fromStdString(Doc()->m_data.m_strDataPath));
        // A data file "run.1.dat" proposes "run.1.png" in the same folder: just the last extension
        // is dropped.
        prompt.defaultName = data.dir().filePath(data.completeBaseName() + ".png").toStdString();
    }
    prompt.filters = {"PNG Image (*.png)", "SVG Image (*.svg)", "PDF Document (*.pdf)"};
    std::optional<std::string> path = Services().PromptFileName(prompt);
    // A cancelled prompt gives no path, and nothing is written.
    if (path) ExportPageTo(*path, scale);
}

bool CGrafView::ExportPageTo(const std::string& path, int scale)
{
    CKeloDoc* doc = Doc();
    if (!doc) return false;
    // An unknown extension is kept and added to: "plot.abc" becomes "plot.abc.png".
    std::string target = path;
    // A name without one of the three extensions is written as PNG.
    if (!PageFormatFromPath(target)) target += ".png";
    std::string error;
    bool ok = false;
    const std::string title = doc->GetTitle();
    const GraphDoc page = PageOf(*doc);
    // Cleared first, so that the HasErrors check below judges this export and not an earlier
    // drawing.
    m_paintMessages.Reset();
    m_paintMessages.Collect([&] {
        // The page is handed over in two forms, the screen drawing and the printed one with its
        // report header.
        ok = ::ExportPage(
            target, ScreenPageSize(doc->m_graph.m_nGraphsPerPage),
            [&](CDeviceContext& dc) { ::DrawScreenPage(dc, page); },
            [&](CDeviceContext& dc) {
                PrintGraphPage(dc, page, [&](int width) { return BuildReportHeader(title, width); });
            },
            // A graph that could not be drawn leaves the old file as it was.
            error, scale, [&] { return !m_paintMessages.HasErrors(); });
    });
    // Messages from the drawing come before the failure text, so the cause is read first.
    ShowPaintMessages();
    viewport()->update();
    if (!ok) {
        std::string text = FormatString(LoadString(IDS_EXPORT_FAILED).c_str(), target.c_str());
        if (!error.empty()) text += "\r\n" + error;
        ShowText(IDS_EXPORT_FAILED, text);
    }
    return ok;
}

void CGrafView::PrintPage(QPrinter& printer)
{
    CKeloDoc* doc = Doc();
    if (!doc) return;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // The printable area inside the margins, in pixels at the printer's resolution; its width and
    // height become the page size that the drawing works with.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const DeviceCaps caps{printer.logicalDpiX(), printer.logicalDpiY(), area.width(), area.height()};
    const std::string title = doc->GetTitle();
    m_paintMessages.Reset();
    m_paintMessages.Collect([&] {
        CPainterDC dc(painter, caps, true);
        PrintGraphPage(dc, PageOf(*doc), [&](int width) { return BuildReportHeader(title, width); });
    });
    painter.end();
    // Deferred because this also runs inside the preview's paint request, where a message box
    // would interrupt the preview's own drawing.
    QTimer::singleShot(0, this, &CGrafView::ShowPaintMessages);
    // The slots hold the paper rectangles until the screen lays them out again.
    viewport()->update();
}

void CGrafView::OnFilePrint()
{
    // The dialog changes this printer object itself, and PrintPage then reads the chosen paper and
    // resolution from it.
    QPrinter& printer = HostPrinter();
    QPrintDialog dialog(&printer, this);
    // One page, no range to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintPage(printer);
}

void CGrafView::OnFilePrintPreview()
{
    QPrintPreviewDialog preview(&HostPrinter(), this);
    if (Frame()) preview.setWindowTitle(Frame()->windowTitle());
    FitToScreen(preview, QSize(800, 900));
    // Connected before exec, since the preview asks for its page while it is open. It asks again
    // when the paper or orientation changes, and the page is then laid out anew.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintPage(*printer); });
    preview.exec();
}

void CGrafView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // The argument is the export scale: 1 for normal size, 2 for double.
    menu.addAction(QString::fromUtf8("E&xport\u2026"), this, [this] { ExportPage(1); });
    menu.addAction(QString::fromUtf8("Export at &Double Size\u2026"), this, [this] { ExportPage(2); });
    menu.addAction("&Copy", this, &CGrafView::CopyPage);
    menu.exec(event->globalPos());
}
