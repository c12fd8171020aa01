// What the windows ask of the application. The application installs these
// hooks as it starts, so that the views and the frames, which it makes,
// never reach back to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CDocTemplate;
class CKeloDoc;
class QPrinter;

// What a document window (a view or its child frame) asks of the application.
struct AppHost {
    // The open document, or nullptr.
    std::function<CKeloDoc*()> document;
    // Asks about unsaved Results and closes the document; false when the
    // user keeps it.
    std::function<bool()> closeDocument;
    // Re-evaluates the enabling rules once the current event is handled.
    std::function<void()> requestUpdate;
    // The printer every window prints and previews on.
    std::function<QPrinter&()> printer;
};

// What the main frame asks of the application besides: the application's
// own commands and the state their enabling rules read.
struct FrameHost : AppHost {
    // No data set is open: New Data and Open Data are available.
    std::function<bool()> noDocument;
    std::function<const std::vector<std::string>&()> recentFiles;
    // Reads the list again, with what other running Tarvos added.
    std::function<void()> reloadRecentFiles;
    // The templates of the Results, Graph and Build Equation windows.
    std::function<const CDocTemplate&()> resultsTemplate;
    std::function<const CDocTemplate&()> graphTemplate;
    std::function<const CDocTemplate&()> equationTemplate;
    std::function<const CDocTemplate&()> dataTemplate;
    // View / Data on Opening.
    std::function<bool()> showsDataOnOpening;
    std::function<void(bool)> setShowsDataOnOpening;
    // Opens `path` as the document, or does nothing while a data set is
    // open. Returns the document, or nullptr.
    std::function<CKeloDoc*(const std::string& path)> openDocumentFile;
    std::function<void()> onFileNew;
    std::function<void()> onFileOpen;
    std::function<void()> onFileImport;
    std::function<void()> onFileNewFromClipboard;
    std::function<void(int index)> onFileMru;
    std::function<void()> onFilePrintSetup;
    std::function<void()> onAppAbout;
    // Closes the document and the main window; stays when the user cancels.
    std::function<void()> onAppExit;
};

// The hooks of the running application; SetAppHost({}) when it is gone.
void SetAppHost(AppHost host);

// Whether an application has installed its hooks (a window made on its
// own, in a test, has none).
bool HostRunning();
// The open document; nullptr without one or without an application.
CKeloDoc* HostDocument();
// Closes the document as the application does; true without an application.
bool HostCloseDocument();
void HostRequestUpdate();
QPrinter& HostPrinter();
