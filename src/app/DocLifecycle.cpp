#include "app/DocLifecycle.h"

#include <QFileInfo>

#include "app/ControlIds.h"
#include "data/Archive.h"
#include "data/SpreadsheetFile.h"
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

const std::vector<std::string> kSaveFilters = {"Data Files (.dat)|*.dat", "Data Files (.txt)|*.txt",
                                               "dBase Files (.dbf)|*.dbf", "All Files (*.*)|*.*"};

// A new data set is proposed under its title as a data file ("Tarvo2.dat"),
// so that the Open dialog's first filter shows it again.
std::string ProposedName(const CKeloDoc& doc, const std::string& name)
{
    // Revised data never goes into a workbook: a text file beside it.
    if (HasWorkbookExtension(name)) return name.substr(0, name.find_last_of('.')) + ".txt";
    if (!name.empty()) return name;
    const std::string title = doc.GetTitle();
    return QFileInfo(QString::fromStdString(title)).suffix().isEmpty() ? title + ".dat" : title;
}

// The filter whose extension the proposed name has ("RESULTS.TXT": the
// text files), or the first.
size_t FilterFor(const std::string& name)
{
    const QString suffix = QFileInfo(QString::fromStdString(name)).suffix();
    for (size_t i = 0; i < kSaveFilters.size(); ++i) {
        const QString pattern = QString::fromStdString(kSaveFilters[i]).section('|', 1);
        if (!suffix.isEmpty() && pattern.compare("*." + suffix, Qt::CaseInsensitive) == 0) return i;
    }
    return 0;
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

FilePrompt SaveAsPrompt(const CKeloDoc& doc, const std::string& name)
{
    FilePrompt prompt;
    prompt.save = true;
    prompt.title = "Save As";
    prompt.defaultName = ProposedName(doc, name);
    prompt.filters = kSaveFilters;
    prompt.selectedFilter = FilterFor(prompt.defaultName);
    return prompt;
}
