#include "app/KeloApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPalette>
#include <QPrinter>
#include <QProxyStyle>
#include <QSettings>
#include <QTimer>

#include "app/AboutDlg.h"
#include "app/AppHost.h"
#include "app/CImportDlg.h"
#include "app/ChildFrame.h"
#include "app/CommandGuard.h"
#include "app/ControlIds.h"
#include "app/DocLifecycle.h"
#include "app/CEqView.h"
#include "app/DataView.h"
#include "app/DocTemplate.h"
#include "app/GrafView.h"
#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "app/CScatterOptionsDlg.h"
#include "app/ResultsSaving.h"
#include "doc/KeloDoc.h"
#include "graph/GraphPage.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "report/ResultsWindow.h"

namespace {

CKeloApp* g_pApp = nullptr;

const char* const kRecentGroup = "Recent File List";
const char* const kReadingChoicesGroup = "Reading Choices";
const char* const kDataOnOpeningKey = "Data Window/On Opening";

// A settings key for a path: its bytes in hexadecimal, since a '/' would
// start a subgroup.
QString PathKey(const std::string& path)
{
    return QString::fromLatin1(QByteArray(path.data(), qsizetype(path.size())).toHex());
}

// Dialogs and message boxes on light gray with black text; the text of a
// disabled control stays gray, so that it looks unavailable.
void SetDialogColours()
{
    QPalette palette = QApplication::palette();
    const QColor gray(192, 192, 192);
    const QColor grayed(128, 128, 128);
    palette.setColor(QPalette::Window, gray);
    palette.setColor(QPalette::Button, gray);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, grayed);
    QApplication::setPalette(palette, "QDialog");
    QApplication::setPalette(palette, "QMessageBox");
}

// The platform's style, with gray menu items that can be highlighted (by
// the pointer and by the arrow keys): the menu then shows a gray item's
// prompt in the status bar, so that a user learns what it is for.
class CTarvoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void SetStyle()
{
    if (!dynamic_cast<CTarvoStyle*>(QApplication::style())) QApplication::setStyle(new CTarvoStyle);
}

} // namespace

// The resource initializer must be named outside any namespace.
static void InitResources()
{
    Q_INIT_RESOURCE(tarvo);
}

CKeloApp* TheApp()
{
    return g_pApp;
}

CKeloApp::CKeloApp()
{
    g_pApp = this;
    SetRememberedChoices(&m_choices);
}

CKeloApp::~CKeloApp()
{
    SetResultsViewFinder(nullptr);
    SetAppHost({});
    DestroyDocument();
    ReleaseClosedDocuments();
    m_pMainFrame.reset();
    SetRememberedChoices(nullptr);
    SetStartingGraphTemplate(nullptr);
    if (g_pApp == this) g_pApp = nullptr;
}

bool CKeloApp::InitInstance()
{
    InitResources();
    LoadRecentFiles();
    LoadScatterOptions();
    SetDialogColours();
    SetStyle();
    m_pResultsTemplate = std::make_unique<CDocTemplate>(
        [](CKeloDoc& doc) -> CAppView* { return new CKeloView(doc); },
        CDocTemplate::MatchKind<CKeloView>());
    m_pGraphTemplate = std::make_unique<CDocTemplate>(
        [](CKeloDoc& doc) -> CAppView* { return new CGrafView(doc); },
        CDocTemplate::MatchKind<CGrafView>());
    m_pEquationTemplate = std::make_unique<CDocTemplate>(
        [](CKeloDoc& doc) -> CAppView* { return new CEqView(doc); },
        CDocTemplate::MatchKind<CEqView>());
    m_pDataTemplate = std::make_unique<CDocTemplate>(
        [](CKeloDoc& doc) -> CAppView* { return new CDataView(doc); },
        CDocTemplate::MatchKind<CDataView>());
    FrameHost host = Host();
    SetAppHost(host);
    m_pMainFrame = std::make_unique<CMainFrame>(host);
    // Reports go to the active window when it is a Results window.
    SetResultsViewFinder([this]() -> IResultsWindow* {
        return m_pMainFrame ? dynamic_cast<CKeloView*>(m_pMainFrame->ActiveView()) : nullptr;
    });
    m_pMainFrame->show();
    return true;
}

int CKeloApp::ExitInstance()
{
    DestroyDocument();
    m_pResultsTemplate.reset();
    m_pGraphTemplate.reset();
    m_pEquationTemplate.reset();
    m_pDataTemplate.reset();
    return 0;
}

CKeloDoc* CKeloApp::CreateDocument(bool open, const std::string& path, const DelimitedOptions& options)
{
    if (!m_pMainFrame || !m_pResultsTemplate) return nullptr;
    auto doc = std::make_unique<CKeloDoc>();
    doc->m_data.m_readOptions = options;
    CMDIGChildWnd* child = m_pResultsTemplate->CreateNewFrame(*doc);
    if (!child) return nullptr;
    m_pMainFrame->AddChild(child);
    bool ok = false;
    try {
        ok = open ? OpenDocumentData(*doc, path) : NewDocumentData(*doc);
    } catch (const CUserAbort&) {
        ok = false;
    } catch (const std::exception& e) {
        ShowText(IDS_COMMAND_FAILED, FormatString(LoadString(IDS_COMMAND_FAILED).c_str(), e.what()));
        ok = false;
    }
    if (!ok) {
        child->DetachView();
        delete child;
        return nullptr;
    }
    if (open) {
        doc->SetPathName(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString(), false);
    } else {
        doc->SetTitle("Tarvo" + std::to_string(++m_nUntitled));
    }
    m_pDocument = std::move(doc);
    m_bNoDocument = false;
    m_pResultsTemplate->InitialUpdateFrame(child);
    return m_pDocument.get();
}

CKeloDoc* CKeloApp::OpenDocumentFile(const std::string& path)
{
    return OpenDocumentFile(path, DelimitedOptions{});
}

CKeloDoc* CKeloApp::OpenDocumentFile(const std::string& path, const DelimitedOptions& options)
{
    // The document keeps its path for every later save: a path relative to
    // the working folder would send revised data elsewhere once a file
    // dialog has changed folders.
    const std::string absolute =
        path.empty() ? path : QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    // One data set at a time: the one open closes first, asking about what
    // it holds unsaved; kept, nothing else happens. The same file is read
    // afresh, as it is on disk now.
    if (!CloseDocument()) return nullptr;
    CKeloDoc* doc = CreateDocument(true, absolute, options);
    if (!doc) return nullptr;
    StoreReadingChoices(absolute, options);
    // The data comes into view first; the Results window is behind it.
    if (ShowsDataOnOpening() && m_pDataTemplate) m_pMainFrame->OpenOrActivateView(*m_pDataTemplate);
    if (CMDIGChildWnd* child = m_pMainFrame->ActiveChild()) child->showMaximized();
    m_pMainFrame->UpdateCommandUI();
    return doc;
}

void CKeloApp::OnFileNew()
{
    if (!CloseDocument()) return;
    // The new document posts Edit Data, so a new data set starts there.
    if (CreateDocument(false, "")) m_pMainFrame->UpdateCommandUI();
}

bool CKeloApp::DoPromptFileName(std::string& fileName, int titleId, bool open)
{
    FilePrompt prompt;
    prompt.save = !open;
    prompt.title = LoadString(titleId);
    prompt.defaultName = fileName;
    prompt.filters = {"Data Files (.dat)|*.dat", "Data Files (.txt)|*.txt",
                      "dBase Files (.dbf)|*.dbf", "All Files (*.*)|*.*"};
    if (open) {
        // Every kind of data file at once, so that a folder of CSV files
        // does not look empty; delimited files also on their own.
        prompt.filters.insert(prompt.filters.begin(),
                              "All data files (*.dat *.txt *.csv *.tsv *.dbf *.xlsx *.ods)|"
                              "*.dat *.txt *.csv *.tsv *.dbf *.xlsx *.ods");
        prompt.filters.insert(prompt.filters.end() - 1, "Delimited Files (.csv .tsv)|*.csv *.tsv");
        prompt.rememberAs = "Open Data";
    }
    prompt.confirmOverwrite = true;
    std::optional<std::string> chosen = Services().PromptFileName(prompt);
    if (!chosen) return false;
    fileName = *chosen;
    return true;
}

void CKeloApp::OnFileOpen()
{
    std::string name;
    if (!DoPromptFileName(name, IDS_FILE_OPEN_TITLE, true)) return;
    OpenDocumentFile(name);
}

void CKeloApp::OnFileImport()
{
    ::OnFileImport(m_pMainFrame.get(), [this](const std::string& path, const DelimitedOptions& options) {
        return OpenDocumentFile(path, options);
    });
}

void CKeloApp::OnFileNewFromClipboard()
{
    ::OnFileNewFromClipboard(m_pMainFrame.get(), [this](const std::string& path, const DelimitedOptions& options) {
        return OpenDocumentFile(path, options);
    });
}

void CKeloApp::OnFileMru(int index)
{
    const std::vector<std::string> files = m_recentFiles;
    if (index < 0 || index >= static_cast<int>(files.size())) return;
    const std::string path = files[static_cast<size_t>(index)];
    if (OpenDocumentFile(path, StoredReadingChoices(path))) return;
    // An entry that no longer opens leaves the list.
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        LoadRecentFiles();
        std::erase(m_recentFiles, path);
        StoreRecentFiles();
    }
}

void CKeloApp::OnFilePrintSetup()
{
    QPageSetupDialog dialog(&Printer(), m_pMainFrame.get());
    dialog.exec();
}

void CKeloApp::OnAppAbout()
{
    CAboutDlg about(m_pMainFrame.get());
    about.exec();
}

void CKeloApp::OnAppExit()
{
    if (m_pMainFrame) m_pMainFrame->close();
}

bool CKeloApp::CloseDocument()
{
    if (!m_pDocument) return true;
    // A window holding unsaved work (the Data window's edits) asks first.
    for (CViewBase* view : std::vector<CViewBase*>(m_pDocument->Views()))
        if (auto* appView = dynamic_cast<CAppView*>(view)) {
            bool close = false;
            RunGuarded([&] { close = appView->QueryClose(); });
            if (!close) return false;
        }
    // The close may come from a window's close button, outside any command:
    // a save that fails unexpectedly keeps the document and its Results.
    bool proceed = false;
    RunGuarded([&] { proceed = SaveModified(*m_pDocument); });
    if (!proceed) return false;
    DestroyDocument();
    if (m_pMainFrame) m_pMainFrame->UpdateCommandUI();
    return true;
}

void CKeloApp::DestroyDocument()
{
    if (!m_pDocument) return;
    ClosedDocument closed;
    if (m_pMainFrame) {
        for (QMdiSubWindow* w : m_pMainFrame->MdiArea()->subWindowList()) {
            auto* child = qobject_cast<CMDIGChildWnd*>(w);
            if (!child || !child->View() || child->View()->GetDocument() != m_pDocument.get()) continue;
            child->DetachView();
            child->hide();
            m_pMainFrame->MdiArea()->removeSubWindow(child);
            // The frame may be the one whose close started this.
            child->deleteLater();
            closed.frames.emplace_back(child);
        }
    }
    // The command that closed the document may still hold it: the object
    // goes once the current event is handled, emptied now.
    m_pDocument->DeleteContents();
    closed.doc = std::move(m_pDocument);
    m_closedDocuments.push_back(std::move(closed));
    m_bNoDocument = true;
    if (m_pMainFrame)
        QTimer::singleShot(0, m_pMainFrame.get(), [this] { ReleaseClosedDocuments(); });
}

void CKeloApp::ReleaseClosedDocuments()
{
    for (ClosedDocument& closed : m_closedDocuments) {
        for (QPointer<CMDIGChildWnd>& frame : closed.frames)
            if (frame) delete frame.data();
        closed.doc.reset();
    }
    m_closedDocuments.clear();
}

void CKeloApp::AddToRecentFileList(const std::string& path)
{
    if (path.empty()) return;
    const std::string full = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    // Another Tarvo may have added files since: the list is read afresh, so
    // that neither overwrites the other's entries.
    LoadRecentFiles();
    std::erase(m_recentFiles, full);
    m_recentFiles.insert(m_recentFiles.begin(), full);
    if (m_recentFiles.size() > static_cast<size_t>(kRecentFileCount)) m_recentFiles.resize(kRecentFileCount);
    StoreRecentFiles();
}

void CKeloApp::LoadRecentFiles()
{
    m_recentFiles.clear();
    QSettings settings;
    settings.beginGroup(kRecentGroup);
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString path = settings.value(QString("File%1").arg(i)).toString();
        if (!path.isEmpty()) m_recentFiles.push_back(path.toStdString());
    }
}

DelimitedOptions CKeloApp::StoredReadingChoices(const std::string& path) const
{
    QSettings settings;
    settings.beginGroup(kReadingChoicesGroup);
    const QStringList parts = settings.value(PathKey(path)).toString().split(QLatin1Char(','));
    DelimitedOptions options;
    // The sheet of a workbook, kept apart: its name may hold any character.
    options.sheet = settings.value(PathKey(path) + QStringLiteral("-sheet")).toString().toStdString();
    if (parts.size() != 4) return options;
    const int separator = parts[0].toInt(), decimal = parts[1].toInt();
    if (separator >= 0 && separator <= int(CsvSeparator::Blank)) options.separator = CsvSeparator(separator);
    if (decimal >= 0 && decimal <= int(CsvDecimal::Comma)) options.decimal = CsvDecimal(decimal);
    options.noHeader = parts[2] == QLatin1String("1");
    options.skipMissing = parts[3] == QLatin1String("1");
    return options;
}

void CKeloApp::StoreReadingChoices(const std::string& path, const DelimitedOptions& options)
{
    QSettings settings;
    settings.beginGroup(kReadingChoicesGroup);
    if (options.sheet.empty()) settings.remove(PathKey(path) + QStringLiteral("-sheet"));
    else settings.setValue(PathKey(path) + QStringLiteral("-sheet"), QString::fromStdString(options.sheet));
    DelimitedOptions rest = options;
    rest.sheet.clear();
    if (rest == DelimitedOptions{}) {
        settings.remove(PathKey(path));
        return;
    }
    settings.setValue(PathKey(path), QStringLiteral("%1,%2,%3,%4")
                                         .arg(int(options.separator))
                                         .arg(int(options.decimal))
                                         .arg(options.noHeader ? 1 : 0)
                                         .arg(options.skipMissing ? 1 : 0));
}

void CKeloApp::StoreRecentFiles()
{
    QSettings settings;
    settings.beginGroup(kRecentGroup);
    settings.remove("");
    for (size_t i = 0; i < m_recentFiles.size(); ++i)
        settings.setValue(QString("File%1").arg(i + 1), QString::fromStdString(m_recentFiles[i]));
}

FrameHost CKeloApp::Host()
{
    FrameHost host;
    host.document = [this] { return Document(); };
    host.closeDocument = [this] { return CloseDocument(); };
    host.requestUpdate = [this] {
        if (m_pMainFrame) m_pMainFrame->RequestUpdate();
    };
    host.printer = [this]() -> QPrinter& { return Printer(); };
    host.noDocument = [this] { return m_bNoDocument; };
    host.recentFiles = [this]() -> const std::vector<std::string>& { return m_recentFiles; };
    host.reloadRecentFiles = [this] { LoadRecentFiles(); };
    host.resultsTemplate = [this]() -> const CDocTemplate& { return *m_pResultsTemplate; };
    host.graphTemplate = [this]() -> const CDocTemplate& { return *m_pGraphTemplate; };
    host.equationTemplate = [this]() -> const CDocTemplate& { return *m_pEquationTemplate; };
    host.dataTemplate = [this]() -> const CDocTemplate& { return *m_pDataTemplate; };
    host.showsDataOnOpening = [this] { return ShowsDataOnOpening(); };
    host.setShowsDataOnOpening = [this](bool show) { SetShowsDataOnOpening(show); };
    host.openDocumentFile = [this](const std::string& path) { return OpenDocumentFile(path); };
    host.onFileNew = [this] { OnFileNew(); };
    host.onFileOpen = [this] { OnFileOpen(); };
    host.onFileImport = [this] { OnFileImport(); };
    host.onFileNewFromClipboard = [this] { OnFileNewFromClipboard(); };
    host.onFileMru = [this](int index) { OnFileMru(index); };
    host.onFilePrintSetup = [this] { OnFilePrintSetup(); };
    host.onAppAbout = [this] { OnAppAbout(); };
    host.onAppExit = [this] { OnAppExit(); };
    return host;
}

bool CKeloApp::ShowsDataOnOpening() const
{
    return QSettings().value(kDataOnOpeningKey, true).toBool();
}

void CKeloApp::SetShowsDataOnOpening(bool show)
{
    QSettings().setValue(kDataOnOpeningKey, show);
}

QPrinter& CKeloApp::Printer()
{
    if (!m_pPrinter) {
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Graph pens are one or two device units wide, as on an ordinary
        // printer; at the driver's 1200 dpi they would be hairlines.
        m_pPrinter->setResolution(300);
        // The pages are laid out from the printable area of an ordinary
        // printer, which keeps about a quarter inch clear on every side.
        m_pPrinter->setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
    }
    return *m_pPrinter;
}
