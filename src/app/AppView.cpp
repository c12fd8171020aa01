#include "app/AppView.h"

#include <QWidget>

#include "app/ChildFrame.h"
#include "doc/KeloDoc.h"

CKeloDoc* CAppView::Doc() const
{
    return static_cast<CKeloDoc*>(GetDocument());
}

CMDIGChildWnd* CAppView::Frame() const
{
    for (QWidget* w = const_cast<CAppView*>(this)->Widget(); w; w = w->parentWidget())
        if (auto* child = qobject_cast<CMDIGChildWnd*>(w)) return child;
    return nullptr;
}

void CAppView::SetFrameCaption(const char* suffix)
{
    CMDIGChildWnd* child = Frame();
    if (!child || !Doc()) return;
    child->setWindowTitle(QString::fromStdString(Doc()->GetTitle()) + suffix);
}
