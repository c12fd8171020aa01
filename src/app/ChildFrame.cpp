#include "app/ChildFrame.h"

#include <QCloseEvent>

#include "app/AppHost.h"
#include "app/AppView.h"
#include "app/Icons.h"
#include "doc/KeloDoc.h"

CMDIGChildWnd::CMDIGChildWnd(CAppView* view, QWidget* parent)
    : QMdiSubWindow(parent), m_pView(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view->Widget());
    setWindowIcon(TarvoIcon());
    resize(640, 480);
}

CMDIGChildWnd::~CMDIGChildWnd()
{
    // The view widget goes with the frame; the document must forget it first.
    if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->RemoveView(m_pView);
}

void CMDIGChildWnd::DetachView()
{
    if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->RemoveView(m_pView);
}

void CMDIGChildWnd::closeEvent(QCloseEvent* event)
{
    // The Results window lives as long as its document: closing it closes
    // the document, which first asks about unsaved Results.
    if (m_pView && m_pView->GetDocument() && m_pView->ClosesDocument()) {
        if (HostDocument() == m_pView->GetDocument()) {
            event->ignore();
            HostCloseDocument();
            return;
        }
    }
    // A window holding unsaved work asks before it goes.
    if (m_pView && m_pView->GetDocument() && !m_pView->QueryClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
