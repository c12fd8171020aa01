// A small document/view base: a document keeps its views, tells them of
// changes, and carries the modified flag, the path and the title.
#pragma once

#include <string>
#include <vector>

class CDocumentBase;

class CViewBase {
public:
    virtual ~CViewBase();
    // Called by UpdateAllViews for every view but the sender.
    virtual void OnUpdate(CViewBase* /*sender*/, long /*hint*/) {}
    CDocumentBase* GetDocument() const { return m_pDocument; }

private:
    friend class CDocumentBase;
    CDocumentBase* m_pDocument = nullptr;
};

class CDocumentBase {
public:
    CDocumentBase() = default;
    virtual ~CDocumentBase();
    CDocumentBase(const CDocumentBase&) = delete;
    CDocumentBase& operator=(const CDocumentBase&) = delete;

    void AddView(CViewBase* view);
    void RemoveView(CViewBase* view);
    const std::vector<CViewBase*>& Views() const { return m_views; }
    void UpdateAllViews(CViewBase* sender, long hint = 0);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    const std::string& GetPathName() const { return m_strPathName; }
    // Sets the path and the title (the file-name part of the path); adds the
    // path to the recent-file list when asked.
    virtual void SetPathName(const std::string& path, bool addToRecentList = true);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }

private:
    std::vector<CViewBase*> m_views;
    bool m_bModified = false;
    std::string m_strPathName;
    std::string m_strTitle;
};
