#include "GuiTestSupport.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "doc/KeloDoc.h"
#include "numeric/Matrix.h"

void CGuiTestServices::SendFrameCommand(int command)
{
    CRecordingServices::SendFrameCommand(command);
    if (m_bHoldEditData && command == kCmdEditData) return;
    if (m_pApp && m_pApp->MainFrame()) m_pApp->MainFrame()->OnFrameCommand(command);
}

void UsePrivateSettings()
{
    static QTemporaryDir dir;
    QCoreApplication::setOrganizationName("TarvoTest");
    QCoreApplication::setApplicationName("TarvoTest");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QSettings().clear();
}

CTestApp::CTestApp()
{
    m_pScope = std::make_unique<CScopedServices>(m_services);
    m_pApp = std::make_unique<CKeloApp>();
    m_services.m_pApp = m_pApp.get();
    m_pApp->InitInstance();
}

CTestApp::~CTestApp()
{
    m_pApp->ExitInstance();
    m_pApp.reset();
    Settle();
}

CMainFrame& CTestApp::Frame()
{
    return *m_pApp->MainFrame();
}

CKeloDoc& CTestApp::NewDocument(unsigned rows, unsigned cols)
{
    {
        CHeldEditData held(m_services);
        m_pApp->OnFileNew();
        Settle();
    }
    CKeloDoc& doc = *m_pApp->Document();
    auto& data = doc.m_data;
    data.m_nRows = static_cast<uint16_t>(rows);
    data.m_nCols = static_cast<uint16_t>(cols);
    data.m_names.clear();
    data.m_strNamesLine.clear();
    for (unsigned j = 0; j < cols; ++j) {
        data.m_names.push_back("C" + std::to_string(j + 1));
        data.m_strNamesLine += (j ? " " : "") + data.m_names.back();
    }
    if (rows && cols) data.theDataMatrix = Matrix(static_cast<uint16_t>(rows), static_cast<uint16_t>(cols));
    for (unsigned i = 0; i < rows; ++i)
        for (unsigned j = 0; j < cols; ++j)
            data.theDataMatrix(static_cast<uint16_t>(i), static_cast<uint16_t>(j)) = i * 10.0 + j + 0.5;
    Frame().UpdateCommandUI();
    return doc;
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
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
