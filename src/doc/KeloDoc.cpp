#include "doc/KeloDoc.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/DBaseDataFile.h"
#include "data/DelimitedDataFile.h"
#include "data/TextDataFile.h"
#include "platform/Abort.h"
#include "platform/Commands.h"
#include "platform/MutedMessages.h"
#include "platform/Services.h"
#include "platform/Strings.h"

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
    if (bSavingData) IsDBaseFileName(path);
    bool bSaved = false;
    try {
        bSaved = SaveFileSafely(path, [this](CArchive& ar) { Serialize(ar); });
    } catch (const CUserAbort&) {
        // The writer has shown its message; the old file is untouched.
        return false;
    }
    if (!bSaved) {
        ShowMessage(bSavingData ? IDS_DATA_SAVE_FAILED : IDS_COULD_NOT_SAVE_RESULTS);
        return false;
    }
    // The modified flag belongs to the Results text: only its save clears it.
    if (!bSavingData) SetModifiedFlag(false);
    return true;
}

void CKeloDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        if (m_data.m_bDBase) {
            CDBaseDataFile file(m_data);
            file.ReadHeader(ar);
            file.ReadRecords(ar, false);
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
    if (options.AllowsClassic()) {
        CTextDataFile file(m_data);
        classic = ReadQuietly([&] { file.Validate(ar); });
        if (!classic.refused) {
            file.Read(ar);
            return;
        }
        m_data.m_nRows = m_data.m_nCols = 0;
    }
    CDelimitedDataFile file(m_data);
    const Refusal delimited = ReadQuietly([&] { file.Read(ar, options); });
    if (delimited.refused) ShowRefusal(classic.refused && file.m_bClassicShape ? classic : delimited);
    Services().StatusNote(DescribeDelimitedRead(m_data));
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

int CKeloDoc::LoadForEdit(std::string& names, std::string& values)
{
    if (m_data.m_bDBase) return CDBaseDataFile(m_data).LoadForEdit(names, values);
    if (m_data.m_dialect) return CDelimitedDataFile(m_data).LoadForEdit(names, values);
    return CTextDataFile(m_data).LoadForEdit(names, values);
}

bool CKeloDoc::WriteResultsText(CArchive& ar)
{
    return m_resultsWriter && m_resultsWriter(ar);
}

namespace {

// The file a save must replace: a symbolic link is followed, so the link
// stays and the file it names gets the new contents.
std::string ResolveTarget(const std::string& path)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    return path;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file gets the usual permissions; a replaced one keeps its own.
mode_t ModeFor(const std::string& target)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

class CTemporaryFile {
public:
    explicit CTemporaryFile(const std::string& target)
    {
        const size_t slash = target.find_last_of('/');
        const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        m_strPath = FolderOf(target) + "/." + name + ".XXXXXX";
        m_nFd = mkstemp(m_strPath.data());
    }
    ~CTemporaryFile()
    {
        if (m_nFd >= 0) close(m_nFd);
        if (!m_bKept) unlink(m_strPath.c_str());
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    bool IsOpen() const { return m_nFd >= 0; }
    int Descriptor() const { return m_nFd; }
    // The descriptor is closed by its new owner.
    void ReleaseDescriptor() { m_nFd = -1; }
    void Keep() { m_bKept = true; }
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
    int m_nFd = -1;
    bool m_bKept = false;
};

} // namespace

bool SaveFileSafely(const std::string& path, const std::function<void(CArchive&)>& write)
{
    const std::string target = ResolveTarget(path);
    CTemporaryFile temp(target);
    if (!temp.IsOpen()) return false;
    if (fchmod(temp.Descriptor(), ModeFor(target)) != 0) return false;
    std::FILE* stream = fdopen(temp.Descriptor(), "wb");
    if (!stream) return false;
    temp.ReleaseDescriptor();
    auto archive = CFileArchive::Attach(stream, CArchive::Mode::Store);
    write(*archive);
    if (archive->Failed() || !archive->Commit() || !archive->Close()) return false;
    if (std::rename(temp.Path().c_str(), target.c_str()) != 0) return false;
    temp.Keep();
    // The rename itself reaches the disk with the folder.
    int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}
