/*
 * Builds the application that the GUI tests drive and provides helpers that read back its output.
 * A CTestApp installs its modal driver, then its recording services, then the application, and
 * frame commands sent through those services come back to that application's main frame.
 * NewDocument writes a text file and opens it through the application, so a test starts from a
 * document loaded the ordinary way. UsePrivateSettings must run before the first CTestApp, whose
 * constructor already reads and writes QSettings.
 */
#include "GuiTestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "doc/KeloDoc.h"
#include "numeric/Matrix.h"
#include "platform/Commands.h"
#include "platform/Strings.h"

MsgAnswer CGuiTestServices::MessageBox(int id, const std::string& text, MsgIcon icon, MsgButtons buttons)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++m_nOffWindowThread;
    return CRecordingServices::MessageBox(id, text, icon, buttons);
}

void CGuiTestServices::SendFrameCommand(int command)
{
    CRecordingServices::SendFrameCommand(command);
    if (m_bHoldEditData && command == kCmdEditData) return;
    if (m_pApp && m_pApp->MainFrame()) m_pApp->MainFrame()->OnFrameCommand(command);
}

void AddScreenSizes()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1280x800") << QSize(1280, 800);
}

void UsePrivateSettings()
{
    // Static because QTemporaryDir deletes its folder when destroyed, and the settings path must
    // stay valid until the run ends.
    static QTemporaryDir dir;
    QCoreApplication::setOrganizationName("TarvoTest");
    QCoreApplication::setApplicationName("TarvoTest");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    // Comes after the format and path are set, so it empties the private file and not the user's
    // own settings.
    QSettings().clear();
}

CTestApp::CTestApp()
{
    // Opening a file shows only its Results window unless a test asks for
    // the Data window too (View / Data on Opening).
    if (QSettings settings; !settings.contains(kDataOnOpeningSetting)) settings.setValue(kDataOnOpeningSetting, false);
    m_pModalDriver = std::make_unique<CScopedModalDriver>([this](QDialog&) {
        ++m_nUnexpectedDialogs;
        return int(QDialog::Rejected);
    });
    m_pScope = std::make_unique<CScopedServices>(m_services);
    m_pApp = std::make_unique<CKeloApp>();
    m_services.m_pApp = m_pApp.get();
    m_pApp->InitInstance();
}

CTestApp::~CTestApp()
{
    m_pApp->ExitInstance();
    // The application goes first, while the services and the modal driver still stand; Settle then
    // runs what its teardown posted.
    m_pApp.reset();
    Settle();
}

CMainFrame& CTestApp::Frame()
{
    return *m_pApp->MainFrame();
}

CKeloDoc& CTestApp::NewDocument(unsigned rows, unsigned cols)
{
    if (rows == 0 || cols == 0) {
        // New Data with its Edit Data held back: the document stays empty.
        {
            CHeldEditData held(m_services);
            m_pApp->OnFileNew();
            Settle();
        }
        return *m_pApp->Document();
    }
    // For 2 x 2 the text is "C1 C2", "0.5 1.5" and "10.5 11.5", separated by CR LF with no final
    // line end.
    std::string text;
    for (unsigned j = 0; j < cols; ++j) text += (j ? " C" : "C") + std::to_string(j + 1);
    for (unsigned i = 0; i < rows; ++i) {
        text += "\r\n";
        for (unsigned j = 0; j < cols; ++j)
            text += (j ? " " : "") + FormatString("%g", i * 10.0 + j + 0.5);
    }
    const QString path = m_dir.filePath("data.txt");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.data(), qint64(text.size()));
    file.close();
    CKeloDoc* doc = m_pApp->OpenDocumentFile(path.toStdString());
    if (!doc) qFatal("the test data set did not open");
    m_services.Clear();
    Frame().UpdateCommandUI();
    return *doc;
}

CKeloView* CTestApp::ResultsView()
{
    CKeloDoc* doc = m_pApp->Document();
    if (!doc) return nullptr;
    for (CViewBase* v : doc->Views())
        if (auto* results = dynamic_cast<CKeloView*>(v)) return results;
    return nullptr;
}

void CTestApp::Settle()
{
    // Several rounds, because handling one posted event may post another.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Pages of a PDF written by Qt: one page object each; -1 when unreadable.
int PdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    int pages = 0;
    // The 11 characters searched for also begin "/Type /Pages", the page tree node, so 12
    // characters are compared to leave that one out.
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at, 12) != "/Type /Pages") ++pages;
    return pages;
}

// The text of a PDF as pdftotext reads it; empty when the tool is missing.
QString PdfText(const QString& path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray RunCli(const QStringList& args, QByteArray* errors)
{
    QProcess cli;
    cli.start(QStringLiteral(TARVO_CLI), args);
    // There is no time limit; a program that does not start yields the text below as its output.
    if (!cli.waitForFinished(-1))
        return "tarvo-cli did not finish";
    if (errors)
        *errors = cli.readAllStandardError();
    return cli.readAllStandardOutput();
}
