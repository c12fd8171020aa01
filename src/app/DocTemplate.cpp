/*
 * Builds a view, registers it with its document and frames it; the caller must place the frame in
 * an MDI area before InitialUpdateFrame shows, updates and activates it.
 */
#include "app/DocTemplate.h"

#include <QMdiArea>

#include "app/AppView.h"
#include "app/ChildFrame.h"
#include "doc/KeloDoc.h"

CMDIGChildWnd* CDocTemplate::CreateNewFrame(CKeloDoc& doc) const
{
    if (!m_factory) return nullptr;
    CAppView* view = m_factory(doc);
    if (!view) return nullptr;
    doc.AddView(view);
    return new CMDIGChildWnd(view);
}

void CDocTemplate::InitialUpdateFrame(CMDIGChildWnd* child) const
{
    if (!child) return;
    child->show();
    child->View()->OnInitialUpdate();
    child->mdiArea()->setActiveSubWindow(child);
}
