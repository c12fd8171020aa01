// The graph window: the document's page of graphs in a scrolling window,
// printed on one sheet under a header line.
#pragma once

#include <QAbstractScrollArea>

#include "app/AppView.h"
#include "app/PaintMessages.h"

class QPainter;
class QPrinter;

class CGrafView : public QAbstractScrollArea, public CAppView {
    Q_OBJECT
public:
    explicit CGrafView(CKeloDoc& doc);

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    void OnUpdate(CViewBase* sender, long hint) override;
    bool OnCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) override;

    // The scroll area in pixels: the whole page, one page step, one line step.
    void SetScrollSizes(QSize total, QSize page, QSize line = QSize());
    QSize TotalSize() const { return m_totalSize; }
    QPoint ScrollPosition() const;

    // Prints the page with its header on `printer`.
    void PrintPage(QPrinter& printer);
    // Writes the page to `path` as PNG, SVG or PDF, by its extension; false
    // after a message.
    // scale 2 writes a PNG of twice the pixels across (vector files are
    // the same at any scale).
    bool ExportPageTo(const std::string& path, int scale = 1);
    // The page as the screen shows it, on white.
    QImage PageImage();
    // Copy: the page image on the clipboard.
    void CopyPage();
    // Export: the page written as PNG, SVG or PDF, by the file's extension.
    void ExportPage(int scale = 1);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UpdateScrollBars();
    // Lays out the screen page for the current layout and draws it.
    void DrawScreenPage(QPainter& painter);
    void ShowPaintMessages();
    void OnFilePrint();
    void OnFilePrintPreview();

    QSize m_totalSize{640, 480};
    QSize m_pageSize{64, 48};
    QSize m_lineSize{6, 4};
    CPaintMessages m_paintMessages;
};
