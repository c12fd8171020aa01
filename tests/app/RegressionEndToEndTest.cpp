// From the menu to the Results window: a data file opened in the program, a
// simple form fitted and recorded with all four of its reports, a point
// estimate recorded; the Results text must be byte for byte what tarvo-cli
// writes for the same fit.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "GuiTestSupport.h"
#include "RegDlgDriver.h"
#include "app/CPointEstDlg.h"
#include "app/CReportSelectDlg.h"
#include "app/CSimpleRegDlg.h"
#include "app/ControlIds.h"
#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "app/RegDlgLayout.h"
#include "app/RegressionControlIds.h"
#include "doc/KeloDoc.h"

using namespace RegIds;

namespace {

// TARVO_FIXTURES must expand to a quoted string literal, since it is joined to the file name at
// compile time.
const char* const kFixture = TARVO_FIXTURES "/dose-response.txt";

} // namespace

// Each test, and each data row, builds its own CTestApp, because the whole Results text is
// compared and nothing recorded earlier may be in it.
class RegressionEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UsePrivateSettings(); }
    void resultsMatchTheCommandLine_data();
    void resultsMatchTheCommandLine();
    void compareFormsMatchesTheCommandLine();
};

void RegressionEndToEndTest::resultsMatchTheCommandLine_data()
{
    // Levels and values stay text because the same characters are typed into the dialogs and
    // passed to the command line; a number formatted twice could differ.
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("estimateLevel");
    QTest::addColumn<QString>("value");
    QTest::newRow("straight line") << 0 << "95" << "95" << "4.5";
    // ln y is fitted: the estimate is shown on the original scale.
    QTest::newRow("exponential") << 1 << "90.5" << "80" << "2.25";
    QTest::newRow("two x terms") << 10 << "99" << "99.99" << "6";
}

void RegressionEndToEndTest::resultsMatchTheCommandLine()
{
    QFETCH(int, form);
    QFETCH(QString, level);
    QFETCH(QString, estimateLevel);
    QFETCH(QString, value);

    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kFixture);
    QVERIFY(doc);
    CTestApp::Settle();

    // The handler is set before the command that opens the dialog, and the nested one before the
    // OK that brings up the report selection, since both dialogs are modal.
    WhenModal<CSimpleRegDlg>([&](CSimpleRegDlg& dlg) {
        FitFirstTwo(dlg, form);
        WhenModal<CReportSelectDlg>([&](CReportSelectDlg& select) {
            // Just two boxes are ticked although four reports are expected below, so the equation
            // and ANOVA reports must already be selected when the dialog opens.
            FindControlAs<QCheckBox>(&select, kIdResidualList)->setChecked(true);
            FindControlAs<QCheckBox>(&select, kIdIntervals)->setChecked(true);
            FindControlAs<QLineEdit>(&select, kIdReportConfidence)->setText(level);
            Press(&select, kIdOk);
        });
        Press(&dlg, kIdOk);
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    QVERIFY(app.Frame().IsCommandEnabled(ID_STAT_POINT_ESTIMATE));

    WhenModal<CPointEstDlg>([&](CPointEstDlg& dlg) {
        FindControlAs<QLineEdit>(&dlg, kIdConfidence)->setText(estimateLevel);
        Estimate(dlg, value);
        Press(&dlg, kIdOk);
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_POINT_ESTIMATE);
    CTestApp::Settle();

    const QString fixture = QString::fromLatin1(kFixture);
    const QStringList fit = {fixture, "--x", "Dose", "--y", "Response", "--form",
                             QString::number(form)};
    // The two outputs are joined in recording order, fit first. In the exponential row both runs
    // use form 1 but levels 90.5 and 80, so a level carried from one dialog into the other would
    // show as a difference.
    const QByteArray expected =
        RunCli(QStringList{"simple"} + fit +
               QStringList{"--reports", "equation,anova,residuals,intervals", "--level", level}) +
        RunCli(QStringList{"estimate"} + fit +
               QStringList{"--at", "Dose=" + value, "--level", estimateLevel});
    // Without these checks, two empty outputs would compare equal and the test would pass without
    // proving anything.
    QVERIFY(expected.contains("POINT ESTIMATE"));
    QVERIFY(expected.contains("RESIDUAL"));
    const std::string results = app.ResultsView()->GetResultsText();
    QCOMPARE(QByteArray::fromStdString(results), expected);
}

void RegressionEndToEndTest::compareFormsMatchesTheCommandLine()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kFixture);
    QVERIFY(doc);
    CTestApp::Settle();

    WhenModal<CSimpleRegDlg>([&](CSimpleRegDlg& dlg) {
        FitFirstTwo(dlg, 3);
        Press(&dlg, kIdCompareForms);
        // The comparison leaves the dialog's fit, its results and Record.
        QVERIFY(RecordEnabled(&dlg));
        QCOMPARE(dlg.State().lastCalculatedForm, 3);
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    // Form 3 must still be in the document after the comparison and Cancel.
    QCOMPARE(doc->m_analysis.m_nSimpleForm, 3);
    QVERIFY(app.Rec().m_messages.empty());
    QCOMPARE(app.Rec().m_nWaitDepth, 0);

    // OK is not pressed in this test, so the fit itself is not recorded and the expected text is
    // the output of --compare alone.
    const QByteArray expected = RunCli({"simple", QString::fromLatin1(kFixture), "--x", "Dose", "--y",
                                        "Response", "--compare"});
    QVERIFY(expected.contains("FORM COMPARISON"));
    QCOMPARE(QByteArray::fromStdString(app.ResultsView()->GetResultsText()), expected);
}

// The generated main creates the application object that widgets need. The .moc include has to
// follow because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(RegressionEndToEndTest)
#include "RegressionEndToEndTest.moc"
