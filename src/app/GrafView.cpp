#include "app/GrafView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>

#include "app/ControlIds.h"
#include "app/KeloApp.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"

CGrafView::CGrafView(CKeloDoc&)
{
    setObjectName("graphView");
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void CGrafView::OnInitialUpdate()
{
    SetScrollSizes(QSize(640, 480), QSize(64, 48));
    SetFrameCaption(" - Graph");
    viewport()->update();
}

void CGrafView::OnUpdate(CViewBase*, long)
{
    viewport()->update();
}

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
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void CGrafView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.translate(-ScrollPosition());
    DrawScreenPage(painter);
}

void CGrafView::DrawScreenPage(QPainter&)
{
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

std::optional<bool> CGrafView::CommandEnabled(int id)
{
    switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_EDIT_COPY: return true;
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
    case ID_EDIT_CLEAR_ALL: return false;
    default: return std::nullopt;
    }
}

QImage CGrafView::PageImage()
{
    QImage image(m_totalSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawScreenPage(painter);
    return image;
}

void CGrafView::CopyPage()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(PageImage());
}

void CGrafView::ExportPage()
{
}

void CGrafView::PrintPage(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) return;
    painter.end();
}

void CGrafView::OnFilePrint()
{
    QPrinter& printer = TheApp()->Printer();
    QPrintDialog dialog(&printer, this);
    // One page, no range to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintPage(printer);
}

void CGrafView::OnFilePrintPreview()
{
    QPrintPreviewDialog preview(&TheApp()->Printer(), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintPage(*printer); });
    preview.exec();
}

void CGrafView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QString::fromUtf8("Export\u2026"), this, &CGrafView::ExportPage);
    menu.addAction("&Copy", this, &CGrafView::CopyPage);
    menu.exec(event->globalPos());
}
