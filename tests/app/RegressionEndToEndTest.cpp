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
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "GuiTestSupport.h"
#include "RegDlgDriver.h"
#include "app/CFormsOnYScaleDlg.h"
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

// Each test starts its own CTestApp, opens a data file and sends a Statistics command to the
// frame. The modal dialog behind that command is driven by a callback handed to WhenModal
// beforehand, so the callback is always set up before the step that opens its dialog. State to be
// checked later is read from the document, the recorder and the Results view once the dialog is
// cancelled. The expected text comes from running the command-line program on the same file with
// matching options, joined in the order the dialogs recorded.
const char* const kFixture = TARVO_FIXTURES "/dose-response.txt";

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the test it is named after.
class RegressionEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the settings are switched before any
    // CTestApp exists.
    void initTestCase() { UsePrivateSettings(); }
    void resultsMatchTheCommandLine_data();
    void resultsMatchTheCommandLine();
    void compareFormsMatchesTheCommandLine();
    void refineMatchesTheCommandLine();
    void formsOnYScaleMatchTheCommandLine_data();
    void formsOnYScaleMatchTheCommandLine();
};

void RegressionEndToEndTest::resultsMatchTheCommandLine_data()
{
    // Names and types here must match the QFETCH lines of the test, and each row lists its values
    // in this column order. Levels and the x value are text because the same characters are typed
    // into a dialog and passed as an argument.
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("estimateLevel");
    QTest::addColumn<QString>("value");
    // The same level in both dialogs; the other rows use different ones, such as 90.5 for the
    // reports and 80 for the estimate, so a level taken from the wrong dialog would change the
    // text.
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

    WhenModal<CSimpleRegDlg>([&](CSimpleRegDlg& dlg) {
        FitFirstTwo(dlg, form);
        // Set up inside the outer callback because pressing OK in the regression dialog is what
        // opens the report selection.
        WhenModal<CReportSelectDlg>([&](CReportSelectDlg& select) {
            // Only two boxes are ticked, yet the expected run asks for equation, anova, residuals
            // and intervals: the first two have to be ticked already when the dialog opens.
            FindControlAs<QCheckBox>(&select, kIdResidualList)->setChecked(true);
            FindControlAs<QCheckBox>(&select, kIdIntervals)->setChecked(true);
            FindControlAs<QLineEdit>(&select, kIdReportConfidence)->setText(level);
            Press(&select, kIdOk);
        });
        Press(&dlg, kIdOk);
        // OK records and leaves the dialog open, so Cancel is what ends it; the fit stays in the
        // document for the point estimate.
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    // Checked before the command is sent: the estimate works from the fit the first dialog left
    // behind.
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
    // Shared by both runs below, so the reports and the estimate describe the same fit.
    const QStringList fit = {fixture, "--x", "Dose", "--y", "Response", "--form",
                             QString::number(form)};
    // The Results text accumulates, so the output of two runs is joined in recording order: the
    // reports first, then the estimate. For the first row the second run gets --at Dose=4.5.
    const QByteArray expected =
        RunCli(QStringList{"simple"} + fit +
               QStringList{"--reports", "equation,anova,residuals,intervals", "--level", level}) +
        RunCli(QStringList{"estimate"} + fit +
               QStringList{"--at", "Dose=" + value, "--level", estimateLevel});
    // These headings prove that the runs produced the reports; two empty texts would also compare
    // equal.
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
        // It runs beside the dialog; its report is recorded when it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsComparing(), 60000);
        // The comparison leaves the dialog's fit, its results and Record.
        QVERIFY(RecordEnabled(&dlg));
        QCOMPARE(dlg.State().lastCalculatedForm, 3);
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    // Cancel does not undo the calculation: the document still holds form 3.
    QCOMPARE(doc->m_analysis.m_nSimpleForm, 3);
    QVERIFY(app.Rec().m_messages.empty());
    QCOMPARE(app.Rec().m_nWaitDepth, 0);

    // Record was never pressed, so the comparison alone is expected, without the reports of form
    // 3.
    const QByteArray expected = RunCli({"simple", QString::fromLatin1(kFixture), "--x", "Dose", "--y",
                                        "Response", "--compare"});
    QVERIFY(expected.contains("FORM COMPARISON"));
    QCOMPARE(QByteArray::fromStdString(app.ResultsView()->GetResultsText()), expected);
}

// Refine records the refined form as `simple --refine` writes it, after the
// linearized fit's reports Record wrote; the dialog's fit stays.
void RegressionEndToEndTest::refineMatchesTheCommandLine()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kFixture);
    QVERIFY(doc);
    CTestApp::Settle();

    WhenModal<CSimpleRegDlg>([&](CSimpleRegDlg& dlg) {
        FitFirstTwo(dlg, 1);
        // No box is touched here and the command line gets no --reports, so the default selections
        // of both must agree.
        WhenModal<CReportSelectDlg>([&](CReportSelectDlg& select) { Press(&select, kIdOk); });
        Press(&dlg, kIdOk);
        // Pressed after OK, since the refined form has to follow the linearized reports in the
        // Results text.
        Press(&dlg, kIdRefine);
        QVERIFY(RecordEnabled(&dlg));
        QCOMPARE(dlg.State().lastCalculatedForm, 1);
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    QCOMPARE(doc->m_analysis.m_nSimpleForm, 1);
    // The refined form is only reported; it does not become the document's nonlinear fit.
    QVERIFY(!doc->m_nonlinear.HasFit());
    QVERIFY(app.Rec().m_messages.empty());
    QCOMPARE(app.Rec().m_nWaitDepth, 0);

    const QByteArray expected = RunCli({"simple", QString::fromLatin1(kFixture), "--x", "Dose", "--y",
                                        "Response", "--form", "1", "--refine"});
    QVERIFY(expected.contains("NONLINEAR REGRESSION"));
    QCOMPARE(QByteArray::fromStdString(app.ResultsView()->GetResultsText()), expected);
}

void RegressionEndToEndTest::formsOnYScaleMatchTheCommandLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("every form fits") << QString::fromLatin1(kFixture);
    // A Y below 0: the log-Y forms fail, each with its reason.
    QTest::newRow("some forms fail") << QStringLiteral(TARVO_FIXTURES "/reports/logform.txt");
}

// The table of the forms on the scale of Y holds, cell for cell, what
// `simple --best se` prints; a form chosen there becomes the current form.
void RegressionEndToEndTest::formsOnYScaleMatchTheCommandLine()
{
    QFETCH(QString, file);
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(file.toStdString());
    QVERIFY(doc);
    CTestApp::Settle();
    // The two files may name their columns differently, so the names for --x and --y are read from
    // the opened document.
    const QString x = QString::fromStdString(doc->m_data.m_names[0]);
    const QString y = QString::fromStdString(doc->m_data.m_names[1]);

    QStringList shown;
    WhenModal<CSimpleRegDlg>([&](CSimpleRegDlg& dlg) {
        // The columns are chosen but nothing is calculated, which is why the document must still
        // have no regression at the end.
        Choose(dlg, 0, kIdXCheck);
        Choose(dlg, 1, kIdYCheck);
        WhenModal<CFormsOnYScaleDlg>([&](CFormsOnYScaleDlg& table) {
            auto* forms = table.findChild<QTableWidget*>(QStringLiteral("forms"));
            QVERIFY(forms);
            for (int r = 0; r < forms->rowCount(); ++r) {
                auto cell = [&](int c) {
                    const QTableWidgetItem* item = forms->item(r, c);
                    // A table cell without an item gives a null pointer, read here as empty text.
                    return item ? item->text() : QString();
                };
                // A form that failed has its reason in column 2, spanning the columns after it.
                // Otherwise the four figures are right-aligned as printed: 14 + 14 + 17 + 17
                // characters and three spaces, 65 in all.
                const QString figures = forms->columnSpan(r, 2) > 1
                                            ? cell(2)
                                            : QString::asprintf("%14s %14s %17s %17s", qPrintable(cell(2)),
                                                                qPrintable(cell(3)), qPrintable(cell(4)),
                                                                qPrintable(cell(5)));
                shown << QString::asprintf("%-4s %-22s %s", qPrintable(cell(0)), qPrintable(cell(1)),
                                           qPrintable(figures));
            }
            // Row 3 stands for form 3, as the form list and the dialog's state confirm once the
            // table closes.
            forms->setCurrentCell(3, 0);
            table.findChild<QPushButton*>(QStringLiteral("choose"))->click();
        });
        Press(&dlg, kIdFormsOnYScale);
        QCOMPARE(FindControlAs<QComboBox>(&dlg, kIdFormList)->currentIndex(), 3);
        QCOMPARE(dlg.State().currentForm, 3);
        // The chosen form has not been calculated yet, so there is nothing to record.
        QVERIFY(!RecordEnabled(&dlg));
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    QVERIFY(app.Rec().m_messages.empty());
    QVERIFY(!doc->m_analysis.HasRegression());

    QByteArray errors;
    RunCli({"simple", file, "--x", x, "--y", y, "--best", "se", "--reports", "equation"}, &errors);
    QStringList printed = QString::fromLatin1(errors).split('\n');
    // Drops whatever precedes the heading line. If no heading is found the list ends up empty and
    // the size check fails.
    while (!printed.isEmpty() && !printed.front().startsWith(QStringLiteral("form ")))
        printed.removeFirst();
    // The heading plus one line per form must be there; mid(1, kSimpleForms) then skips the
    // heading and ignores anything after the last form.
    QVERIFY(printed.size() > kSimpleForms);
    QCOMPARE(shown, printed.mid(1, kSimpleForms));
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(RegressionEndToEndTest)
#include "RegressionEndToEndTest.moc"
