// The application object: the templates, the main frame, the one open
// document and the recent-file list.
#pragma once

#include <memory>

#include <QPointer>

#include <string>
#include <vector>

#include "app/ChildFrame.h"
#include "app/RememberedChoices.h"
#include "data/DelimitedDialect.h"

struct FrameHost;
class CDocTemplate;
class CKeloDoc;
class CMainFrame;
class QPrinter;

class CKeloApp {
public:
    CKeloApp();
    ~CKeloApp();
    CKeloApp(const CKeloApp&) = delete;
    CKeloApp& operator=(const CKeloApp&) = delete;

    // Creates the templates and the main frame and shows it; false when the
    // frame cannot be made.
    bool InitInstance();
    int ExitInstance();

    // Opens `path` as the document, or does nothing while a data set is
    // open. Returns the document, or nullptr.
    CKeloDoc* OpenDocumentFile(const std::string& path);
    // The same, reading a text file with the given choices.
    CKeloDoc* OpenDocumentFile(const std::string& path, const DelimitedOptions& options);
    // A file-name prompt with the data-file filters; true on OK.
    bool DoPromptFileName(std::string& fileName, int titleId, bool open);

    void OnFileNew();
    void OnFileOpen();
    void OnFileImport();
    void OnFileNewFromClipboard();
    void OnFileMru(int index);
    void OnFilePrintSetup();
    void OnAppAbout();
    // Whether a data file opens with its Data window (View / Data on
    // Opening, kept in the settings; on to begin with).
    bool ShowsDataOnOpening() const;
    void SetShowsDataOnOpening(bool show);
    // Closes the document and the main window; stays when the user cancels.
    void OnAppExit();

    // Asks about unsaved Results and closes the document; false when the
    // user keeps it.
    bool CloseDocument();
    // Removes the document and all its windows without asking.
    void DestroyDocument();

    void AddToRecentFileList(const std::string& path);
    const std::vector<std::string>& RecentFiles() const { return m_recentFiles; }

    CKeloDoc* Document() const { return m_pDocument.get(); }
    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    QPrinter& Printer();
    // The application as the main frame sees it.
    FrameHost Host();

    std::unique_ptr<CDocTemplate> m_pResultsTemplate;
    std::unique_ptr<CDocTemplate> m_pGraphTemplate;
    std::unique_ptr<CDocTemplate> m_pEquationTemplate;
    std::unique_ptr<CDocTemplate> m_pDataTemplate;
    // No data set is open: New Data and Open Data are available.
    bool m_bNoDocument = true;

private:
    // A new document with its Results window; nullptr when it cannot be made.
    CKeloDoc* CreateDocument(bool open, const std::string& path, const DelimitedOptions& options = {});

    // What the dialogs remember while the program runs.
    CRememberedChoices m_choices;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CKeloDoc> m_pDocument;
    // Closed documents with their windows, kept until the current event is
    // handled; the windows go first, since a view may read its document as
    // it goes.
    struct ClosedDocument {
        std::unique_ptr<CKeloDoc> doc;
        std::vector<QPointer<CMDIGChildWnd>> frames;
    };
    std::vector<ClosedDocument> m_closedDocuments;
    void ReleaseClosedDocuments();
    std::unique_ptr<QPrinter> m_pPrinter;
    int m_nUntitled = 0;
    std::vector<std::string> m_recentFiles;
    void LoadRecentFiles();
    void StoreRecentFiles();
    // The reading choices a text file was last opened with (Import), so that
    // its recent-file entry reads it the same way; Auto when none.
    DelimitedOptions StoredReadingChoices(const std::string& path) const;
    void StoreReadingChoices(const std::string& path, const DelimitedOptions& options);
};

// The one application object.
CKeloApp* TheApp();
