/*
 * Ties a view to its document and to the MDI child window around it, and limits window sizes to
 * the screen's room.
 */
#include "app/AppView.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include "doc/KeloDoc.h"

CKeloDoc* CAppView::Doc() const
{
    return static_cast<CKeloDoc*>(GetDocument());
}

// Climbs the parent chain from the view's own widget, so it finds nothing until the view is placed
// in a frame.
QMdiSubWindow* CAppView::Frame() const
{
    for (QWidget* w = const_cast<CAppView*>(this)->Widget(); w; w = w->parentWidget())
        if (auto* child = qobject_cast<QMdiSubWindow*>(w)) return child;
    return nullptr;
}

void CAppView::SetFrameCaption(const char* suffix)
{
    QMdiSubWindow* child = Frame();
    if (!child || !Doc()) return;
    child->setWindowTitle(QString::fromStdString(Doc()->GetTitle()) + suffix);
}

void FitToScreen(QWidget& window, const QSize& wanted)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    window.resize(screen ? wanted.boundedTo(WindowRoom(screen->availableGeometry().size())) : wanted);
}

// An area of 1024 by 768 leaves 1008 by 720; the 320 by 240 floor holds even on a smaller screen.
QSize WindowRoom(const QSize& available)
{
    // The window frame and title bar take some of the room.
    return (available - QSize(16, 48)).expandedTo(QSize(320, 240));
}
