// What the GUI tests share: the recording services wired to the main frame,
// a fresh application per test, and documents with data set up directly.
#pragma once

#include <memory>

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include "app/ModalDialog.h"

#include "app/KeloApp.h"
#include "platform/RecordingServices.h"

class CKeloDoc;
class CKeloView;
class CMainFrame;

// Records every message and prompt, and delivers window commands to the
// main frame as the desktop services do.
class CGuiTestServices : public CRecordingServices {
public:
    MsgAnswer MessageBox(int id, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
    void SendFrameCommand(int command) override;
    // Messages shown from a thread other than the window thread.
    int m_nOffWindowThread = 0;
    CKeloApp* m_pApp = nullptr;
    // While set, Edit Data is recorded but not delivered, so a new document
    // set up directly does not wait on the Edit Data dialog.
    bool m_bHoldEditData = false;
};

// Holds back Edit Data for the lifetime of the object.
class CHeldEditData {
public:
    explicit CHeldEditData(CGuiTestServices& services)
        : m_services(services), m_bPrevious(services.m_bHoldEditData)
    {
        m_services.m_bHoldEditData = true;
    }
    ~CHeldEditData() { m_services.m_bHoldEditData = m_bPrevious; }
    CHeldEditData(const CHeldEditData&) = delete;
    CHeldEditData& operator=(const CHeldEditData&) = delete;

private:
    CGuiTestServices& m_services;
    bool m_bPrevious;
};

// An application with its main frame, on recording services, with its own
// settings file.
class CTestApp {
public:
    CTestApp();
    ~CTestApp();
    CKeloApp& App() { return *m_pApp; }
    CMainFrame& Frame();
    CGuiTestServices& Rec() { return m_services; }

    // A document holding `rows` x `cols` values (row i, column j holds
    // i * 10 + j + 0.5) named C1, C2, ..., opened from the data file
    // "data.txt" written for it. With no rows or columns: a new, empty
    // document, before its Edit Data dialog runs.
    CKeloDoc& NewDocument(unsigned rows, unsigned cols);
    CKeloView* ResultsView();
    // Runs posted events (the frame's posted commands and updates).
    static void Settle();

    // Dialogs opened through the modal runner with no driver of the test's
    // own are rejected and counted here, so no test waits on one.
    int m_nUnexpectedDialogs = 0;

private:
    CGuiTestServices m_services;
    QTemporaryDir m_dir;
    std::unique_ptr<CScopedModalDriver> m_pModalDriver;
    std::unique_ptr<CScopedServices> m_pScope;
    std::unique_ptr<CKeloApp> m_pApp;
};

// The screens every window's look is checked on, as the data column
// "screen" (a QSize) of a data-driven test.
void AddScreenSizes();

// The setting of View / Data on Opening.
inline constexpr const char* kDataOnOpeningSetting = "Data Window/On Opening";

// Points the program's settings at a private folder for the whole run.
void UsePrivateSettings();

// What tarvo-cli writes on standard output for `args` (and, with `errors`,
// on standard error).
QByteArray RunCli(const QStringList& args, QByteArray* errors = nullptr);

// Pages of a PDF written by Qt; -1 when the file cannot be read.
int PdfPageCount(const QString& path);
// The text of a PDF as pdftotext reads it; empty when the tool is missing.
QString PdfText(const QString& path);
