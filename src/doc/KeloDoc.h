// The document: one data set with its analysis, reports and graphs. It
// chooses the data-file reader and writer by the file's name, and shares its
// path between the data file and the Results file (data-save mode tells
// which one a save is for).
#pragma once

#include <functional>
#include <string>

#include "data/Archive.h"
#include "data/DataSet.h"
#include "data/TextDataFile.h"
#include "graph/GraphPage.h"
#include "nonlinear/NonlinearState.h"
#include "platform/DocView.h"
#include "platform/SafeFile.h"
#include "report/ReportState.h"
#include "stats/Analysis.h"

class CKeloDoc : public CDocumentBase {
public:
    // Empties the data set and resets the analysis, report and graph state.
    virtual void DeleteContents();
    void ClearNames() { m_data.ClearNames(); }

    // A new, empty document; posts Edit Data so that the user starts there.
    virtual bool OnNewDocument();
    // Loads the data file `path` (the dBase reader for a .DBF name in any
    // case, else the text reader). On success the path joins the recent-file
    // list and becomes m_strDataPath; on failure (the reader has shown its
    // message) the data set is left empty. The caller sets the document's
    // path name afterwards, as the framework's open does.
    virtual bool OnOpenDocument(const std::string& path);
    // Saves to `path`: in data-save mode the revised data (a dBase table for
    // a .DBF name, else text), otherwise the Results text. The file is
    // written next to the target and renamed over it only once it is
    // complete, so a failed save leaves the old file as it was.
    virtual bool OnSaveDocument(const std::string& path);
    // Load: the reader chosen by m_bDBase. Store: the Results text outside
    // data-save mode; in it the pending values text, if any, with the writer
    // chosen by m_bDBase. Rejections throw the abort exception.
    virtual void Serialize(CArchive& ar);
    // The recent-file list gains the path only in data-save mode.
    void SetPathName(const std::string& path, bool addToRecentList = true) override;
    // Sets m_bDBase from the extension of the file-name part of `path`.
    void IsDBaseFileName(const std::string& path);
    static bool HasDBaseExtension(const std::string& path);
    // Whether the file-name part of `path` ends in `extension` (".DBF"), in
    // any letter case.
    static bool HasExtension(const std::string& path, const std::string& extension);

    // The names and values text of the data file for Edit Data, from the
    // reader of its kind: 0 on success, 1 after a message, and
    // CTextDataFile::kTooLargeForEdit, with no message, for data longer than
    // `maxLength` bytes (Edit Data's box; the data grid takes any).
    int LoadForEdit(std::string& names, std::string& values,
                    uint64_t maxLength = CTextDataFile::kMaxEditLength);

    // Writes the whole Results text into `ar`; false when there is no Results
    // window to take it from. Calls m_resultsWriter unless overridden.
    virtual bool WriteResultsText(CArchive& ar);
    std::function<bool(CArchive&)> m_resultsWriter;

    const std::string& VariableName(unsigned index) const { return m_data.VariableName(index); }

    // A text file: the blank-separated reader, then, for a file it refuses
    // (or choices it cannot follow), the delimited reader, which says in the
    // status bar how it read the file.
    void ReadTextFile(CArchive& ar);

    CDataSet m_data;
    CReportState m_report;
    CGraphPage m_graph;
    CAnalysis m_analysis;
    NonlinearState m_nonlinear;
};

// Writes a file the safe way: `write` fills an archive in memory, which
// WriteFileSafely (platform/SafeFile.h) then saves as `path`. The abort
// exception from `write` passes on before anything is written; any other
// failure is returned and leaves the target untouched.
SaveResult SaveFileSafely(const std::string& path, const std::function<void(CArchive&)>& write);
