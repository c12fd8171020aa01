// The Statistics menu's regression commands in the running program: their
// enabling rules, the Build Equation window they open and close, and
// screenshots of the dialogs and the form.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "GuiTestSupport.h"
#include "RegDlgDriver.h"
#include "app/CEqView.h"
#include "app/CPointEstDlg.h"
#include "app/CReportSelectDlg.h"
#include "app/CSimpleRegDlg.h"
#include "app/ChildFrame.h"
#include "app/ControlIds.h"
#include "app/MainFrame.h"
#include "app/RegDlgLayout.h"
#include "app/RegressionControlIds.h"
#include "doc/KeloDoc.h"

using namespace RegIds;

namespace {

// Replaces the document's data: x = 1 ... 8 and a Y that curves upwards.
void FillCurve(CKeloDoc& doc)
{
    CDataSet& data = doc.m_data;
    const double y[8] = {2.9, 4.1, 6.2, 8.0, 11.3, 15.9, 21.4, 30.2};
    data.m_names = {"Dose", "Response"};
    data.m_strNamesLine = "Dose Response";
    data.m_nCols = 2;
    data.m_nRows = 8;
    // The matrix is replaced whole, so its 8 by 2 size agrees with m_nRows and m_nCols whatever
    // size the document had before.
    data.theDataMatrix = Matrix(8, 2);
    for (int64_t i = 0; i < 8; ++i) {
        data.theDataMatrix(i, 0) = i + 1;
        data.theDataMatrix(i, 1) = y[i];
    }
}

// Default Data, then Calculate.
void FitDefaultData(CEqView& form)
{
    // Default Data has to come first, since Calculate works on what the form then holds.
    Press(form.Form(), kIdDefaultData);
    Press(form.Form(), kIdCalculate);
}

// Searches the document's own list of views, so a null result means that no Build Equation window
// is attached to it. The first match wins.
CEqView* FindForm(CKeloDoc& doc)
{
    for (CViewBase* view : doc.Views())
        if (auto* form = dynamic_cast<CEqView*>(view))
            return form;
    return nullptr;
}

// Multiple from the menu: the document's Build Equation window, open.
CEqView* OpenForm(CTestApp& app, CKeloDoc& doc)
{
    // The command goes through the main frame, as a menu click would, and the form is looked up
    // only after Settle.
    app.Frame().OnCommand(ID_STAT_MULTIPLE);
    CTestApp::Settle();
    return FindForm(doc);
}

// A failed save marks the running test as failed but returns from this helper only, so the caller
// goes on to its next step. TARVO_SHOTS must be a string literal, because it is joined to the file
// pattern at compile time.
void Shoot(QWidget& widget, const char* name)
{
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    QVERIFY(widget.grab().save(QStringLiteral(TARVO_SHOTS "/%1.png").arg(name)));
}

} // namespace

// Qt Test runs the private slots in order of declaration. Each test builds its own CTestApp and
// document, so none depends on what another left behind.
class RegressionCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UsePrivateSettings(); }

    void commandsFollowTheirEnablingRules();
    void multipleOpensOneBuildEquationWindow();
    void closingTheFormMakesPointEstimateUnavailable();
    void simpleClosesTheBuildEquationWindowFirst();
    void screenshots();
};

void RegressionCommandsTest::commandsFollowTheirEnablingRules()
{
    struct Case {
        unsigned rows, cols;
        bool regression;
    };
    // The cases sit on both limits: two rows are too few even with two columns, one column is too
    // few even with three rows, and 3 by 2 is the smallest size here that enables the commands.
    const Case cases[] = {{2, 2, false}, {3, 1, false}, {3, 2, true}};
    for (const Case& c : cases) {
        CTestApp app;
        app.NewDocument(c.rows, c.cols);
        QCOMPARE(app.Frame().IsCommandEnabled(ID_STAT_SIMPLE), c.regression);
        QCOMPARE(app.Frame().IsCommandEnabled(ID_STAT_MULTIPLE), c.regression);
        // Nothing has been calculated yet, so Point Estimate stays disabled even for the 3 by 2
        // document.
        QVERIFY(!app.Frame().IsCommandEnabled(ID_STAT_POINT_ESTIMATE));
    }
}

void RegressionCommandsTest::multipleOpensOneBuildEquationWindow()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(5, 2);
    // A simple form number is planted first, so the comparison below shows that the command itself
    // stores kBuildEquationForm.
    doc.m_analysis.m_nSimpleForm = 3;
    CEqView* form = OpenForm(app, doc);
    QVERIFY(form);
    QCOMPARE(doc.m_analysis.m_nSimpleForm, kBuildEquationForm);
    QCOMPARE(form->Frame()->windowTitle(),
             QString::fromStdString(doc.GetTitle()) + QStringLiteral(" - Build Equation"));
    QCOMPARE(app.Frame().MdiArea()->activeSubWindow(), form->Frame());

    // Moves the focus away from the form, so the second command has to bring the existing window
    // back to the front. A count of two afterwards shows that it opened no further window.
    app.Frame().MdiArea()->setActiveSubWindow(app.Frame().MdiArea()->subWindowList().first());
    app.Frame().OnCommand(ID_STAT_MULTIPLE);
    CTestApp::Settle();
    QCOMPARE(app.Frame().MdiArea()->subWindowList().size(), 2);
    QCOMPARE(app.Frame().MdiArea()->activeSubWindow(), form->Frame());
}

void RegressionCommandsTest::closingTheFormMakesPointEstimateUnavailable()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(3, 2);
    FillCurve(doc);
    CEqView* form = OpenForm(app, doc);
    QVERIFY(form);
    FitDefaultData(*form);
    QVERIFY(app.Rec().m_messages.empty());
    QVERIFY(app.Frame().IsCommandEnabled(ID_STAT_POINT_ESTIMATE));

    Press(form->Form(), kIdCloseForm);
    CTestApp::Settle();
    // Asks the document again and leaves the old form pointer alone, as the window may be gone by
    // now.
    QVERIFY(!FindForm(doc));
    QCOMPARE(doc.m_analysis.m_nRegressionState, kNoRegression);
    QVERIFY(!app.Frame().IsCommandEnabled(ID_STAT_POINT_ESTIMATE));
}

void RegressionCommandsTest::simpleClosesTheBuildEquationWindowFirst()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(3, 2);
    FillCurve(doc);
    CEqView* form = OpenForm(app, doc);
    QVERIFY(form);
    FitDefaultData(*form);
    QCOMPARE(doc.m_analysis.m_nRegressionState, 1);

    // These start at values that fail the checks below, so the test also fails if the dialog
    // action never runs.
    bool formGone = false;
    int stateAtOpen = 0;
    // Must be queued before the command, because a modal dialog holds up OnCommand until it
    // closes. The action then runs inside the dialog's event loop, while the locals captured by
    // reference are still alive.
    WhenModal<CSimpleRegDlg>([&](CSimpleRegDlg& dlg) {
        formGone = FindForm(doc) == nullptr;
        stateAtOpen = doc.m_analysis.m_nRegressionState;
        FitFirstTwo(dlg, 0);
        // Cancel ends the dialog and lets OnCommand return; the fit made by Calculate stays in the
        // document.
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    QVERIFY(formGone);
    QCOMPARE(stateAtOpen, kNoRegression);
    // The simple fit outlives the form that was closed before it.
    QCOMPARE(doc.m_analysis.m_nRegressionState, 1);
    QCOMPARE(doc.m_analysis.m_nSimpleForm, 0);
    QVERIFY(app.Frame().IsCommandEnabled(ID_STAT_POINT_ESTIMATE));
}

void RegressionCommandsTest::screenshots()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(3, 2);
    FillCurve(doc);
    app.Frame().resize(1100, 560);

    {
        // Shown with show(), not run as modal, so the steps go straight on. The fit it leaves in
        // the document is what the point estimate dialog below works from.
        CSimpleRegDlg dlg(doc, &app.Frame());
        dlg.show();
        Shoot(dlg, "CSimpleRegDlg-open");
        FitFirstTwo(dlg, 1);
        Shoot(dlg, "CSimpleRegDlg");
    }
    {
        CPointEstDlg dlg(doc, &app.Frame());
        dlg.show();
        FindControlAs<QPlainTextEdit>(&dlg, kIdValues)->setPlainText(QStringLiteral("4.5"));
        app.Rec().m_answers.clear();
        Press(&dlg, kIdCalculate);
        Shoot(dlg, "CPointEstDlg");
    }
    for (bool simple : {true, false}) {
        CReportSelectDlg dlg(&app.Frame());
        dlg.m_bSimpleMode = simple;
        dlg.show();
        Shoot(dlg, simple ? "CReportSelectDlg-simple" : "CReportSelectDlg");
    }

    // A Build Equation fit of three terms on two variables for the point
    // estimate with several values.
    CKeloDoc& wide = doc;
    CDataSet& data = wide.m_data;
    data.m_names = {"Temperature", "Pressure", "Yield"};
    data.m_nCols = 3;
    // Only the column count changes; m_nRows is still 8 from FillCurve.
    data.theDataMatrix = Matrix(8, 3);
    const double pressure[8] = {3, 1, 4, 1, 5, 9, 2, 6};
    for (int64_t i = 0; i < 8; ++i) {
        data.theDataMatrix(i, 0) = 20 + 5 * i;
        data.theDataMatrix(i, 1) = pressure[i];
        // A plane plus a small remainder of 0, 0.01 or 0.02, so the fit is close but not exact.
        // For i = 1: 1 + 0.1 * 25 + 0.5 * 1 + 0.01 = 4.01.
        data.theDataMatrix(i, 2) = 1 + 0.1 * (20 + 5 * i) + 0.5 * pressure[i] + 0.01 * (i % 3);
    }
    CEqView* form = OpenForm(app, doc);
    QVERIFY(form);
    Press(form->Form(), kIdDefaultData);
    CTestApp::Settle();
    Press(form->Form(), kIdCalculate);
    QVERIFY(doc.m_analysis.HasRegression());
    {
        CPointEstDlg dlg(doc, &app.Frame());
        dlg.show();
        // One value per line for the two predictors; 42.5 lies within the temperatures 20 to 55
        // and 3 within the pressures 1 to 9.
        FindControlAs<QPlainTextEdit>(&dlg, kIdValues)->setPlainText(QStringLiteral("42.5\n3"));
        Press(&dlg, kIdCalculate);
        Shoot(dlg, "CPointEstDlg-two");
    }
    form->Frame()->showMaximized();
    CTestApp::Settle();
    Press(form->Form(), kIdDefaultData);
    CTestApp::Settle();
    Press(form->Form(), kIdCalculate);
    // x1 under the cursor, to show both lists filled.
    FindControlAs<QAbstractButton>(form->Form(), kSlotRadioIds[2])->click();
    // The first shot takes the form's subwindow alone, the second the whole main window around it.
    Shoot(*form->Frame(), "CEqView");
    Shoot(app.Frame(), "CEqView-frame");
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(RegressionCommandsTest)
#include "RegressionCommandsTest.moc"
