#include "doc/KeloDoc.h"

#include <cstdio>
#include <cstdlib>

#include "data/DBaseDataFile.h"
#include "data/DelimitedDataFile.h"
#include "data/SpreadsheetFile.h"
#include "data/TextDataFile.h"
#include "platform/Abort.h"
#include "platform/Commands.h"
#include "platform/MutedMessages.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

void CKeloDoc::DeleteContents()
{
    m_data.DeleteContents();
    m_report.Reset();
    m_graph.Reset();
    m_analysis.Reset();
    m_nonlinear.Reset();
}

bool CKeloDoc::OnNewDocument()
{
    DeleteContents();
    CDocumentBase::SetPathName("", false);
    SetModifiedFlag(false);
    Services().SendFrameCommand(kCmdEditData);
    return true;
}

bool CKeloDoc::OnOpenDocument(const std::string& path)
{
    IsDBaseFileName(path);
    auto file = CFileArchive::Open(path, CArchive::Mode::Load);
    if (!file) {
        ReportOpenFailure(path);
        return false;
    }
    DeleteContents();
    try {
        Serialize(*file);
    } catch (const CUserAbort&) {
        // The reader has shown its message; nothing of the file stays.
        DeleteContents();
        return false;
    }
    Services().AddToRecentFileList(path);
    m_data.m_strDataPath = path;
    return true;
}

bool CKeloDoc::OnSaveDocument(const std::string& path)
{
    const bool bSavingData = m_data.m_bSavingData;
    // Revised data goes to a text or dBase file: written over a workbook
    // it would take every other sheet with it.
    if (bSavingData && (HasWorkbookExtension(path) || IsWorkbookFile(path))) {
        ShowMessage(IDS_SHEET_NOT_WRITTEN);
        return false;
    }
    if (bSavingData) IsDBaseFileName(path);
    SaveResult saved;
    try {
        saved = SaveFileSafely(path, [this](CArchive& ar) { Serialize(ar); });
    } catch (const CUserAbort&) {
        // The writer has shown its message; the old file is untouched.
        return false;
    }
    if (!saved) {
        const int id = bSavingData ? IDS_DATA_SAVE_FAILED : IDS_COULD_NOT_SAVE_RESULTS;
        ShowText(id, LoadString(id) + "\r\n" + DescribeSaveFailure(saved));
        return false;
    }
    // The modified flag belongs to the Results text: only its save clears it.
    if (!bSavingData) SetModifiedFlag(false);
    return true;
}

void CKeloDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        // A workbook is known by its content, whatever its name says.
        char start[8];
        ar.Seek(0);
        const size_t got = ar.Read(start, sizeof start);
        ar.Seek(0);
        if (HasWorkbookSignature(std::string_view(start, got))) {
            CSpreadsheetFile(m_data).Read(ar, m_data.m_readOptions);
            Services().StatusNote(DescribeSheetRead(m_data));
        } else if (m_data.m_bDBase) {
            CDBaseDataFile file(m_data);
            file.ReadHeader(ar);
            file.ReadRecords(ar, false);
            if (const std::string note = DescribeRead(m_data); !note.empty()) Services().StatusNote(note);
        } else {
            ReadTextFile(ar);
        }
        return;
    }
    if (!m_data.m_bSavingData) {
        Services().SendFrameCommand(kCmdResultsWindow);
        // Without a Results window there is nothing to save; failing here
        // keeps an older Results file from being replaced by an empty one.
        if (!WriteResultsText(ar)) AbortWithMessage(IDS_COULD_NOT_SAVE_RESULTS);
        return;
    }
    if (!m_data.m_pPendingText) return;
    if (m_data.m_bDBase)
        CDBaseDataFile(m_data).Write(ar);
    else if (m_data.m_dialect)
        CDelimitedDataFile(m_data).Write(ar);
    else
        CTextDataFile(m_data).Write(ar);
}

namespace {

// The message a reader showed while its messages were held back.
struct Refusal {
    bool refused = false;
    KeptMessage message{};
};

template <typename Read>
Refusal ReadQuietly(const Read& read)
{
    Refusal refusal{true, {}};
    {
        CMutedMessages quiet;
        try {
            read();
            return Refusal{};
        } catch (const CUserAbort&) {
        }
        if (!quiet.Messages().empty()) refusal.message = quiet.Messages().front();
    }
    return refusal;
}

// UTF-16 text is no blank-separated file, whatever its bytes might pass for.
bool StartsWithUtf16Mark(CArchive& ar)
{
    char mark[2] = {};
    const bool read = ar.Seek(0) && ar.Read(mark, 2) == 2;
    ar.Seek(0);
    const std::string_view bytes(mark, 2);
    return read && (bytes == kUtf16LeBom || bytes == kUtf16BeBom);
}

[[noreturn]] void ShowRefusal(const Refusal& refusal)
{
    const KeptMessage& m = refusal.message;
    Services().MessageBox(m.id, m.text, m.icon, MsgButtons::Ok);
    ThrowUserAbort();
}

} // namespace

void CKeloDoc::ReadTextFile(CArchive& ar)
{
    const DelimitedOptions& options = m_data.m_readOptions;
    // Every file the blank-separated reader takes reads as it always has;
    // only one it refuses is tried as a delimited file.
    Refusal classic;
    if (options.AllowsClassic() && !StartsWithUtf16Mark(ar)) {
        CTextDataFile file(m_data);
        classic = ReadQuietly([&] { file.Validate(ar); });
        if (!classic.refused) {
            file.Read(ar);
            if (const std::string note = DescribeRead(m_data); !note.empty()) Services().StatusNote(note);
            return;
        }
        m_data.m_nRows = m_data.m_nCols = 0;
    }
    const RefusedCell classicAt = m_data.m_refusedAt;
    CDelimitedDataFile file(m_data);
    const Refusal delimited = ReadQuietly([&] { file.Read(ar, options); });
    if (delimited.refused) {
        const bool showClassic = classic.refused && file.m_bClassicShape;
        if (showClassic) m_data.m_refusedAt = classicAt;
        ShowRefusal(showClassic ? classic : delimited);
    }
    Services().StatusNote(DescribeRead(m_data));
}

void CKeloDoc::SetPathName(const std::string& path, bool /*addToRecentList*/)
{
    // Switching the path to or back from the Results file name must not
    // touch the recent-file list; only a data save adds to it.
    CDocumentBase::SetPathName(path, m_data.m_bSavingData);
}

bool CKeloDoc::HasDBaseExtension(const std::string& path)
{
    return HasExtension(path, ".DBF");
}

bool CKeloDoc::HasExtension(const std::string& path, const std::string& wanted)
{
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return extension == wanted;
}

void CKeloDoc::IsDBaseFileName(const std::string& path)
{
    m_data.m_bDBase = HasDBaseExtension(path);
}

int CKeloDoc::LoadForEdit(std::string& names, std::string& values, uint64_t maxLength)
{
    if (m_data.m_sheet) return CSpreadsheetFile(m_data).LoadForEdit(names, values, maxLength);
    if (m_data.m_bDBase) return CDBaseDataFile(m_data).LoadForEdit(names, values, maxLength);
    if (m_data.m_dialect) return CDelimitedDataFile(m_data).LoadForEdit(names, values, maxLength);
    return CTextDataFile(m_data).LoadForEdit(names, values, maxLength);
}

bool CKeloDoc::WriteResultsText(CArchive& ar)
{
    return m_resultsWriter && m_resultsWriter(ar);
}

SaveResult SaveFileSafely(const std::string& path, const std::function<void(CArchive&)>& write)
{
    CMemoryArchive archive;
    write(archive);
    return WriteFileSafely(path, archive.Bytes());
}
