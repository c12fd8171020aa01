// The Nonlinear Regression dialog: the parameters table follows the model,
// Calculate runs the fit and shows it, Cancel ends a long fit, and Record
// writes byte for byte what tarvo-cli nonlinear writes.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "GuiTestSupport.h"
#include "RegDlgDriver.h"
#include "app/CNonlinearRegDlg.h"
#include "app/CReportSelectDlg.h"
#include "app/ControlIds.h"
#include "app/GrafView.h"
#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "app/RegressionControlIds.h"
#include "doc/KeloDoc.h"
#include "graph/Scatter.h"
#include "platform/Strings.h"

using namespace RegIds;

namespace {

const char* const kMisra = TARVO_FIXTURES "/nist/nonlinear/Misra1a.txt";
const char* const kMisraModel = "y = b1*(1-exp(-b2*x))";

template <class T>
T* Child(QWidget* root, const char* name)
{
    return root->findChild<T*>(QString::fromLatin1(name));
}

QStringList TableColumn(QTableWidget* table, int column)
{
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return cells;
}

void SetStart(QTableWidget* table, int row, const QString& value)
{
    table->item(row, 1)->setText(value);
}

bool CalculateAndWait(CNonlinearRegDlg& dlg)
{
    QSignalSpy done(&dlg, &CNonlinearRegDlg::calculationFinished);
    Child<QPushButton>(&dlg, "calculate")->click();
    return done.wait(120000);
}

} // namespace

class CNonlinearRegDlgTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UsePrivateSettings(); }
    void parametersFollowTheModel();
    void doubleClickInsertsAColumn();
    void calculateRecordAndEstimateMatchTheCommandLine();
    void aFailedFitIsAMessageAndNothingIsHeld();
    void cancelEndsALongFit();
    void theFitsCurveIsDrawnInTheGraph();
};

void CNonlinearRegDlgTest::parametersFollowTheModel()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(5, 2);
    CNonlinearRegDlg dlg(doc);
    auto* model = Child<QLineEdit>(&dlg, "model");
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    model->setText("C2 = a*exp(b*C1) + c");
    QCOMPARE(TableColumn(table, 0), (QStringList{"a", "b", "c"}));
    QCOMPARE(TableColumn(table, 1), (QStringList{"1", "1", "1"}));
    SetStart(table, 1, "0.5");
    // A start typed once stays with its parameter while the model changes.
    model->setText("C2 = b*C1 + d");
    QCOMPARE(TableColumn(table, 0), (QStringList{"b", "d"}));
    QCOMPARE(TableColumn(table, 1), (QStringList{"0.5", "1"}));
    // A model that does not parse says why and leaves the table.
    model->setText("C2 = b*(C1 + d");
    QCOMPARE(Child<QLabel>(&dlg, "modelMessage")->text(),
             QStringLiteral("Unbalanced parenthesis at position 8 of the model."));
    QCOMPARE(TableColumn(table, 0), (QStringList{"b", "d"}));
}

void CNonlinearRegDlgTest::doubleClickInsertsAColumn()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(5, 2);
    doc.m_data.m_names[1] = "Temp (C)";
    CNonlinearRegDlg dlg(doc);
    auto* model = Child<QLineEdit>(&dlg, "model");
    auto* variables = Child<QListWidget>(&dlg, "variables");
    model->setText("C1 = a*");
    emit variables->itemDoubleClicked(variables->item(1));
    QCOMPARE(model->text(), QStringLiteral("C1 = a*`Temp (C)`"));
}

void CNonlinearRegDlgTest::calculateRecordAndEstimateMatchTheCommandLine()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kMisra);
    QVERIFY(doc);
    CTestApp::Settle();
    CNonlinearRegDlg dlg(*doc);
    dlg.show();
    Child<QLineEdit>(&dlg, "model")->setText(kMisraModel);
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    SetStart(table, 0, "500");
    SetStart(table, 1, "1e-4");
    QVERIFY(!Child<QPushButton>(&dlg, "record")->isEnabled());
    QVERIFY(CalculateAndWait(dlg));
    QVERIFY(doc->m_nonlinear.HasFit());
    QCOMPARE(Child<QLabel>(&dlg, "result")->text(),
             QStringLiteral("Standard Error = 0.10187876   R Square = 0.99998158   Iterations = %1")
                 .arg(doc->m_nonlinear.fit.iterations));

    WhenModal<CReportSelectDlg>([&](CReportSelectDlg& select) {
        QVERIFY(!FindControlAs<QCheckBox>(&select, kIdAnova)->isVisible());
        FindControlAs<QCheckBox>(&select, kIdResidualList)->setChecked(true);
        FindControlAs<QCheckBox>(&select, kIdIntervals)->setChecked(true);
        FindControlAs<QLineEdit>(&select, kIdReportConfidence)->setText("90");
        Press(&select, kIdOk);
    });
    Child<QPushButton>(&dlg, "record")->click();
    auto* values = Child<QLineEdit>(&dlg, "estimateValues");
    values->setText("100");
    Child<QDoubleSpinBox>(&dlg, "estimateLevel")->setValue(90);
    // Enter in the values estimates; it does not start another fit.
    values->setFocus();
    QTest::keyClick(values, Qt::Key_Return);
    QVERIFY(!dlg.IsCalculating());
    QVERIFY(Child<QLabel>(&dlg, "estimateResult")->text().startsWith("Predicted = 12.79049   Confidence [12.7533, 12.8277]"));
    Child<QPushButton>(&dlg, "recordEstimate")->click();
    // Opened again, the dialog shows the fit it holds.
    {
        CNonlinearRegDlg again(*doc);
        QCOMPARE(Child<QLineEdit>(&again, "model")->text(), QString(kMisraModel));
        QCOMPARE(TableColumn(Child<QTableWidget>(&again, "parameters"), 1), (QStringList{"500", "0.0001"}));
        QVERIFY(Child<QPushButton>(&again, "record")->isEnabled());
    }

    QDir().mkpath(TARVO_SHOTS);
    dlg.grab().save(TARVO_SHOTS "/nonlinear-dialog.png");

    const QByteArray expected =
        RunCli({"nonlinear", kMisra, "--model", kMisraModel, "--start", "b1=500,b2=1e-4", "--reports",
                "equation,residuals,intervals", "--level", "90", "--at", "x=100"});
    QVERIFY(expected.contains("NONLINEAR REGRESSION"));
    QVERIFY(expected.contains("POINT ESTIMATE"));
    QCOMPARE(QByteArray::fromStdString(app.ResultsView()->GetResultsText()), expected);
}

void CNonlinearRegDlgTest::aFailedFitIsAMessageAndNothingIsHeld()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(5, 2);
    CNonlinearRegDlg dlg(doc);
    Child<QLineEdit>(&dlg, "model")->setText("C2 = a*b*C1");
    QVERIFY(CalculateAndWait(dlg));
    QVERIFY(!doc.m_nonlinear.HasFit());
    QVERIFY(!Child<QPushButton>(&dlg, "record")->isEnabled());
    QCOMPARE(app.Rec().m_messages.size(), size_t(1));
    QCOMPARE(app.Rec().m_messages[0].id, int(IDS_NLS_SINGULAR));
}

void CNonlinearRegDlgTest::cancelEndsALongFit()
{
    // Many rows and three exponentials: each iteration takes long enough
    // for Cancel to come first.
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(8000, 2);
    CNonlinearRegDlg dlg(doc);
    dlg.m_nBusyDelayMs = 0;
    dlg.show();
    Child<QLineEdit>(&dlg, "model")->setText(
        "C2 = a*exp(-b*C1/1e4) + c*exp(-d*C1/1e4) + e*exp(-f*C1/1e4) + g*sin(h*C1)");
    QSignalSpy done(&dlg, &CNonlinearRegDlg::calculationFinished);
    Child<QPushButton>(&dlg, "calculate")->click();
    auto* cancel = Child<QPushButton>(&dlg, "cancel");
    QTRY_VERIFY(cancel->isVisible() || done.count() > 0);
    QVERIFY(Child<QWidget>(&dlg, "busy")->isVisible());
    cancel->click();
    QVERIFY(done.count() > 0 || done.wait(120000));
    QCOMPARE(Child<QLabel>(&dlg, "result")->text(), QStringLiteral("The fit was cancelled."));
    QVERIFY(!cancel->isVisible());
    QVERIFY(!doc.m_nonlinear.HasFit());
    QVERIFY(app.Rec().m_messages.empty());
}

void CNonlinearRegDlgTest::theFitsCurveIsDrawnInTheGraph()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kMisra);
    QVERIFY(doc);
    CTestApp::Settle();
    CNonlinearRegDlg dlg(*doc);
    Child<QLineEdit>(&dlg, "model")->setText(kMisraModel);
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    SetStart(table, 0, "500");
    SetStart(table, 1, "1e-4");
    QVERIFY(CalculateAndWait(dlg));
    SetupScatterGraph(GraphDoc{doc->m_data, doc->m_analysis, doc->m_graph, &doc->m_nonlinear}, 0, 0, 1,
                      false, true);
    doc->m_graph.m_nGraphsPerPage = 1;
    app.Frame().OnFrameCommand(ID_VIEW_GRAPH);
    doc->UpdateAllViews(nullptr);
    auto* view = dynamic_cast<CGrafView*>(app.Frame().ActiveView());
    QVERIFY(view);
    QDir().mkpath(TARVO_SHOTS);
    const QString path = TARVO_SHOTS "/nonlinear-curve.png";
    // The picture is for looking at; the curve itself is checked in the
    // graph tests.
    QVERIFY(view->ExportPageTo(path.toStdString()));
}

QTEST_MAIN(CNonlinearRegDlgTest)
#include "CNonlinearRegDlgTest.moc"
