#include "app/DocLifecycle.h"

#include "app/ControlIds.h"
#include "data/Archive.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "report/ResultsWindow.h"

namespace {

// The Results text for a save: the Results window is brought up and its
// whole text written.
bool WriteResultsWindowText(CArchive& ar)
{
    Services().SendFrameCommand(ID_VIEW_RESULTS);
    IResultsWindow* view = FindActiveResultsView();
    if (!view) return false;
    ar.Write(view->GetText());
    return true;
}

} // namespace

bool OpenDocumentData(CKeloDoc& doc, const std::string& path)
{
    doc.m_resultsWriter = WriteResultsWindowText;
    return doc.OnOpenDocument(path);
}

bool NewDocumentData(CKeloDoc& doc)
{
    doc.m_resultsWriter = WriteResultsWindowText;
    return doc.OnNewDocument();
}

bool SaveDocumentData(CKeloDoc& doc, const std::string& path)
{
    return doc.OnSaveDocument(path);
}
