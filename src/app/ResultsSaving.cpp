#include "app/ResultsSaving.h"

#include <QFileInfo>
#include <QMdiSubWindow>

#include "app/AppView.h"
#include "app/ControlIds.h"
#include "app/DocLifecycle.h"
#include "app/GrafView.h"
#include "app/KeloView.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

// Points the document's path back at its data file (a new data set that has
// never been saved keeps its title).
void RestoreDataPath(CKeloDoc& doc)
{
    if (!doc.m_data.m_strDataPath.empty()) doc.SetPathName(doc.m_data.m_strDataPath, false);
}

void SwitchPath(CKeloDoc& doc, const std::string& path)
{
    const std::string title = doc.GetTitle();
    doc.SetPathName(path, false);
    // The windows keep showing the data file's name while the path is switched.
    doc.SetTitle(title);
}

void RecaptionWindows(CKeloDoc& doc)
{
    for (CViewBase* view : doc.Views())
        if (auto* v = dynamic_cast<CAppView*>(view)) v->OnInitialUpdate();
}

bool IsWritableFile(const std::string& path)
{
    QFileInfo info(QString::fromStdString(path));
    return info.exists() && info.isFile() && info.isReadable() && info.isWritable();
}

} // namespace

bool DoSave(CKeloDoc& doc, const std::string& pathName, bool replace)
{
    std::string name = pathName;
    if (name.empty() || replace) {
        const FilePrompt prompt = SaveAsPrompt(doc, name);
        std::optional<std::string> chosen = Services().PromptFileName(prompt);
        if (!chosen) return false;
        name = *chosen;
    }
    if (!SaveDocumentData(doc, name)) return false;
    if (replace) SwitchPath(doc, name);
    return true;
}

void OnFileSaveResults(CKeloDoc& doc)
{
    Services().SendFrameCommand(ID_VIEW_RESULTS);
    const std::string name = doc.m_report.m_strResultsName;
    SwitchPath(doc, name);
    // A name without a folder is the default proposal, not a file the user
    // chose: overwriting a file of that name in the working folder unasked
    // would lose it, so the name is asked for.
    const bool chosen = QFileInfo(QString::fromStdString(name)).isAbsolute();
    if (chosen && IsWritableFile(name)) DoSave(doc, name, false);
    else DoSave(doc, name, true);
    doc.m_report.m_strResultsName = doc.GetPathName();
    RestoreDataPath(doc);
}

void OnFileSaveResultsAs(CKeloDoc& doc)
{
    Services().SendFrameCommand(ID_VIEW_RESULTS);
    const bool savingData = doc.m_data.m_bSavingData;
    const std::string name = savingData ? doc.m_data.m_strDataPath : doc.m_report.m_strResultsName;
    SwitchPath(doc, name);
    if (DoSave(doc, name, true)) {
        if (savingData) {
            doc.m_data.m_strDataPath = doc.GetPathName();
            doc.SetPathName(doc.m_data.m_strDataPath, false);
            RecaptionWindows(doc);
        } else {
            doc.m_report.m_strResultsName = doc.GetPathName();
        }
        RestoreDataPath(doc);
        return;
    }
    RestoreDataPath(doc);
    if (savingData && doc.m_data.m_strDataPath.empty()) {
        // A new data set whose first save was cancelled: its Results window
        // closes, and the document with it.
        for (CViewBase* view : doc.Views())
            if (auto* results = dynamic_cast<CKeloView*>(view)) {
                if (QMdiSubWindow* frame = results->Frame()) frame->close();
                break;
            }
    }
}

bool SaveModified(CKeloDoc& doc)
{
    if (!doc.IsModified()) return true;
    switch (ShowMessage(IDS_SAVE_RESULTS_QUERY, MsgIcon::Question, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Cancel: return false;
    case MsgAnswer::No: return true;
    default: break;
    }
    SwitchPath(doc, doc.m_report.m_strResultsName);
    const bool saved = DoSave(doc, doc.m_report.m_strResultsName, true);
    if (saved) doc.m_report.m_strResultsName = doc.GetPathName();
    RestoreDataPath(doc);
    return saved;
}
