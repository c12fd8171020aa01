/*
 * Links views and documents in both directions and undoes the link when either side is destroyed.
 * A view belongs to at most one document at a time, and neither side owns the other.
 */
#include "platform/DocView.h"

#include <algorithm>

#include "platform/Services.h"

CViewBase::~CViewBase()
{
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CDocumentBase::~CDocumentBase()
{
    // Without this, a view destroyed later would call RemoveView on a document that is gone.
    for (CViewBase* view : m_views) view->m_pDocument = nullptr;
}

void CDocumentBase::AddView(CViewBase* view)
{
    if (view->m_pDocument == this) return;
    if (view->m_pDocument) view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocumentBase::RemoveView(CViewBase* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocumentBase::UpdateAllViews(CViewBase* sender, long hint)
{
    // A view may close itself while being told; work on a copy.
    const std::vector<CViewBase*> views = m_views;
    for (CViewBase* view : views)
        if (view != sender) view->OnUpdate(sender, hint);
}

void CDocumentBase::SetPathName(const std::string& path, bool addToRecentList)
{
    m_strPathName = path;
    size_t slash = path.find_last_of('/');
    // A path without a slash is its own title.
    m_strTitle = slash == std::string::npos ? path : path.substr(slash + 1);
    if (addToRecentList && !path.empty()) Services().AddToRecentFileList(path);
}
