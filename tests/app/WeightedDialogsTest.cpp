// The Weights choice of every fitting dialog: a column chosen as the sigma
// of Y (or as weights), the fit calculated and recorded, and the Results
// text byte for byte what tarvo-cli writes with --sigma (--weights).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "GuiTestSupport.h"
#include "RegDlgDriver.h"
#include "app/CEqView.h"
#include "app/CFormsOnYScaleDlg.h"
#include "app/CNonlinearRegDlg.h"
#include "app/CPointEstDlg.h"
#include "app/CReportSelectDlg.h"
#include "app/CSimpleRegDlg.h"
#include "app/CWeightsChoice.h"
#include "app/ControlIds.h"
#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "app/RegressionControlIds.h"
#include "doc/KeloDoc.h"
#include "platform/Strings.h"

using namespace RegIds;

namespace {

// Fits are weighted through the same pair of combo boxes in the simple, equation and nonlinear
// dialogs, then compared with a command-line run naming the same column. Modal dialogs are driven
// from WhenModal callbacks set up before the command that opens them, while the equation view and
// the nonlinear dialog are created by the test and driven directly. Choosing the weights has to
// come before the calculation that should use them. Two further tests cover a refused column and
// the note on the table of forms.
const char* const kCalibration = TARVO_FIXTURES "/weights/calibration.txt";
const char* const kStackLoss = TARVO_FIXTURES "/weights/stackloss-weights.txt";
const char* const kPuromycin = TARVO_FIXTURES "/weights/puromycin-sigma.txt";

// The Weights choice of `root`: `kind` (sigma or weight) of column `column`.
void ChooseWeights(QWidget* root, int kind, int column)
{
    // Both indexes count from 0, and `column` follows the order of the data: in the calibration
    // file 1 is y and 2 is sd.
    auto* kinds = FindControlAs<QComboBox>(root, kIdWeightsKind);
    auto* columns = FindControlAs<QComboBox>(root, kIdWeightsColumn);
    QVERIFY(kinds && columns);
    kinds->setCurrentIndex(kind);
    columns->setCurrentIndex(column);
}

// Select Reports to Record, with the residuals, intervals and influence.
void RecordEveryListing()
{
    // This only sets up the callback, so it must be called before the press that opens the
    // selection. The lambda captures nothing because it runs after this function has returned. The
    // other reports come from the boxes already ticked: equation and anova for a simple fit, those
    // and correlation for a built equation, equation and correlation for a nonlinear one.
    WhenModal<CReportSelectDlg>([](CReportSelectDlg& select) {
        FindControlAs<QCheckBox>(&select, kIdResidualList)->setChecked(true);
        FindControlAs<QCheckBox>(&select, kIdIntervals)->setChecked(true);
        FindControlAs<QCheckBox>(&select, kIdInfluence)->setChecked(true);
        Press(&select, kIdOk);
    });
}

// Finds a control by object name and type, for widgets that are not looked up by control id; null
// when there is no match.
template <class T>
T* Child(QWidget* root, const char* name)
{
    return root->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

// The tests share no fields: each opens its file in a new CTestApp, so they can run in any order.
class WeightedDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UsePrivateSettings(); }
    void simpleRegressionAndPointEstimateMatchTheCommandLine();
    void buildEquationMatchesTheCommandLine();
    void nonlinearRegressionMatchesTheCommandLine();
    void badWeightsAreRefusedAndTheFitHeldStays();
    void formsOnYScaleSayHowTheyAreWeighted();
};

// Y on X (form 0) weighted by the sigma in sd, its reports; then the point
// estimate with the new point's sigma.
void WeightedDialogsTest::simpleRegressionAndPointEstimateMatchTheCommandLine()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kCalibration);
    QVERIFY(doc);
    CTestApp::Settle();

    WhenModal<CSimpleRegDlg>([&](CSimpleRegDlg& dlg) {
        // Set before FitFirstTwo, which calculates, so that this fit is already weighted.
        ChooseWeights(&dlg, CWeightsChoice::kSigma, 2);
        FitFirstTwo(dlg, 0);
        QVERIFY(RecordEnabled(&dlg));
        // Saving a picture does not create its folder, so the folder is made first; the later
        // picture in this test relies on it too.
        QDir().mkpath(TARVO_SHOTS);
        dlg.grab().save(TARVO_SHOTS "/weighted-simple-dialog.png");
        RecordEveryListing();
        Press(&dlg, kIdOk);
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    // The weights must have reached the document, because the point estimate works from the fit
    // held there.
    QVERIFY(doc->m_analysis.m_result.weights.IsWeighted());

    WhenModal<CPointEstDlg>([&](CPointEstDlg& dlg) {
        auto* sigma = FindControlAs<QLineEdit>(&dlg, kIdPointSigma);
        QVERIFY(sigma->isEnabled());
        // Entered before Estimate so that it counts in the result. By the rule the report prints,
        // w = 1/sd^2, a sigma of 1.5 means a weight of 1/2.25, about 0.444.
        sigma->setText("1.5");
        Estimate(dlg, "6.5");
        dlg.grab().save(TARVO_SHOTS "/weighted-point-estimate.png");
        Press(&dlg, kIdOk);
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_POINT_ESTIMATE);
    CTestApp::Settle();

    // Both runs get the same fit options, --sigma included; only the estimate also gets the sigma
    // of the new point.
    const QStringList fit = {kCalibration, "--x", "x", "--y", "y", "--form", "0", "--sigma", "sd"};
    const QByteArray expected =
        RunCli(QStringList{"simple"} + fit + QStringList{"--reports", "equation,anova,residuals,intervals,influence"}) +
        RunCli(QStringList{"estimate"} + fit + QStringList{"--at", "x=6.5", "--sigma-at", "1.5"});
    QVERIFY(expected.contains("Weights: w = 1/sd^2"));
    QVERIFY(expected.contains("INFLUENCE DIAGNOSTICS"));
    QCOMPARE(QByteArray::fromStdString(app.ResultsView()->GetResultsText()), expected);
    QVERIFY(app.Rec().m_messages.empty());
}

// Loss on Air, Water and Acid weighted by the weights in w, one of them 0.
void WeightedDialogsTest::buildEquationMatchesTheCommandLine()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kStackLoss);
    QVERIFY(doc);
    CTestApp::Settle();
    // The view lives on the stack and the document is told of it by AddView, so RemoveView has to
    // come before the end of the test, where the view is destroyed first and the application after
    // it.
    CEqView view(*doc);
    doc->AddView(&view);
    view.OnInitialUpdate();
    QCoreApplication::processEvents();
    QWidget* form = view.Form();
    // All slots share one list of variables: the radio button selects the slot, then the list
    // fills it.
    const auto set = [&](int slot, const QString& variable) {
        FindControlAs<QRadioButton>(form, kSlotRadioIds[slot])->click();
        auto* list = FindControlAs<QComboBox>(form, kIdVariableChoice);
        const int index = list->findText(variable);
        QVERIFY2(index >= 0, qPrintable(variable));
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        emit list->activated(index);
    };
    set(0, "Loss");
    // Slot 1 is selected but given no variable; the variables of the model go into slots 0, 2, 3
    // and 4.
    FindControlAs<QRadioButton>(form, kSlotRadioIds[1])->click();
    set(2, "Air");
    set(3, "Water");
    set(4, "Acid");
    // With kWeight the column holds the weights themselves, not a sigma to be turned into 1/sd^2.
    ChooseWeights(form, CWeightsChoice::kWeight, 4);
    FindControlAs<QPushButton>(form, kIdCalculate)->click();
    QVERIFY(FindControl(form, kIdOk)->isEnabled());
    QDir().mkpath(TARVO_SHOTS);
    form->grab().save(TARVO_SHOTS "/weighted-build-equation.png");
    // The row of weight 0 takes no part in the fit. The cast gives both sides of QCOMPARE the same
    // type.
    QCOMPARE(doc->m_analysis.m_result.rowsLeftOut, uint16_t(1));
    RecordEveryListing();
    FindControlAs<QPushButton>(form, kIdOk)->click();
    CTestApp::Settle();
    doc->RemoveView(&view);

    const QByteArray expected =
        RunCli({"fit", kStackLoss, "--model", "Loss ~ Air + Water + Acid", "--weights", "w", "--reports",
                "equation,anova,correlation,residuals,intervals,influence"});
    QVERIFY(expected.contains("1 row of weight 0 left out"));
    QCOMPARE(QByteArray::fromStdString(app.ResultsView()->GetResultsText()), expected);
}

// Michaelis-Menten with the sigma of rate, its reports and an estimate.
void WeightedDialogsTest::nonlinearRegressionMatchesTheCommandLine()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kPuromycin);
    QVERIFY(doc);
    CTestApp::Settle();
    // Shown without a modal loop, so the test presses its buttons directly and needs WhenModal
    // only for the report selection.
    CNonlinearRegDlg dlg(*doc);
    dlg.show();
    Child<QLineEdit>(&dlg, "model")->setText("rate = Vm*conc/(K + conc)");
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    // The model text is set first because the table must already have its parameter rows: row 0 is
    // Vm and row 1 is K, matching --start Vm=200,K=0.1.
    table->item(0, 1)->setText("200");
    table->item(1, 1)->setText("0.1");
    ChooseWeights(&dlg, CWeightsChoice::kSigma, 2);
    // Connected before the click so that the end of the calculation cannot be missed.
    QSignalSpy done(&dlg, &CNonlinearRegDlg::calculationFinished);
    Child<QPushButton>(&dlg, "calculate")->click();
    // The calculation ends after the click has returned; wait gives false if no signal arrives
    // within 120000 ms.
    QVERIFY(done.wait(120000));
    QVERIFY(doc->m_nonlinear.fit.IsWeighted());
    RecordEveryListing();
    Child<QPushButton>(&dlg, "record")->click();
    // The estimate is recorded after the reports, the order in which the single command-line run
    // with --at writes them.
    Child<QLineEdit>(&dlg, "estimateValues")->setText("0.5");
    Child<QLineEdit>(&dlg, "pointSigma")->setText("10");
    Child<QPushButton>(&dlg, "estimate")->click();
    Child<QPushButton>(&dlg, "recordEstimate")->click();
    QDir().mkpath(TARVO_SHOTS);
    dlg.grab().save(TARVO_SHOTS "/weighted-nonlinear-dialog.png");

    const QByteArray expected =
        RunCli({"nonlinear", kPuromycin, "--model", "rate = Vm*conc/(K + conc)", "--start", "Vm=200,K=0.1",
                "--sigma", "sdrate", "--reports", "equation,correlation,residuals,intervals,influence", "--at", "conc=0.5",
                "--sigma-at", "10"});
    QVERIFY(expected.contains("from the Jacobian at the solution"));
    QCOMPARE(QByteArray::fromStdString(app.ResultsView()->GetResultsText()), expected);
}

// A sigma column that is also Y: its message, and the fit held before stays.
void WeightedDialogsTest::badWeightsAreRefusedAndTheFitHeldStays()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kCalibration);
    QVERIFY(doc);
    CTestApp::Settle();
    WhenModal<CSimpleRegDlg>([&](CSimpleRegDlg& dlg) {
        // An unweighted fit comes first, so that there is something to keep when the next
        // calculation is refused.
        FitFirstTwo(dlg, 0);
        QVERIFY(RecordEnabled(&dlg));
        // Column 1 is the Y of the fit, which cannot also be its sigma.
        ChooseWeights(&dlg, CWeightsChoice::kSigma, 1);
        Press(&dlg, kIdCalculate);
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    QCOMPARE(app.Rec().m_messages.size(), size_t(1));
    QCOMPARE(app.Rec().m_messages[0].id, int(IDS_WEIGHTS_COLUMN_IN_MODEL));
    QVERIFY(doc->m_analysis.HasRegression());
    // Still unweighted, so the result held is the first one and the refused attempt left no trace
    // in it.
    QVERIFY(!doc->m_analysis.m_result.weights.IsWeighted());
}

// The table of the forms weighted by sd says so, as `simple --best` does.
void WeightedDialogsTest::formsOnYScaleSayHowTheyAreWeighted()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kCalibration);
    QVERIFY(doc);
    CTestApp::Settle();
    QString note;
    WhenModal<CSimpleRegDlg>([&](CSimpleRegDlg& dlg) {
        ChooseWeights(&dlg, CWeightsChoice::kSigma, 2);
        Choose(dlg, 0, kIdXCheck);
        Choose(dlg, 1, kIdYCheck);
        WhenModal<CFormsOnYScaleDlg>([&](CFormsOnYScaleDlg& table) {
            // Copied out because the table is gone by the time of the comparison. Without such a
            // label the note stays empty and the check at the end fails.
            if (auto* label = table.findChild<QLabel*>(QStringLiteral("note"))) note = label->text();
            // Closes the table without choosing a form.
            table.reject();
        });
        Press(&dlg, kIdFormsOnYScale);
        Press(&dlg, kIdCancel);
    });
    app.Frame().OnCommand(ID_STAT_SIMPLE);
    CTestApp::Settle();
    QByteArray errors;
    RunCli({"simple", kCalibration, "--x", "x", "--y", "y", "--best", "se", "--sigma", "sd"}, &errors);
    QString printed;
    for (const QString& line : QString::fromUtf8(errors).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Weighted by w = 1/sd^2"))) printed = line;
    // Has to come before the endsWith check, which would be true for an empty line whatever the
    // note says.
    QVERIFY2(!printed.isEmpty(), errors.constData());
    // Only the end is compared, since the note may say other things before the weighting.
    QVERIFY2(note.endsWith(printed), qPrintable(note));
    QVERIFY(app.Rec().m_messages.empty());
}

// As the class with Q_OBJECT is defined in this .cpp, its moc output is included below.
QTEST_MAIN(WeightedDialogsTest)
#include "WeightedDialogsTest.moc"
