// The Nonlinear Regression dialog: the parameters table follows the model,
// Calculate runs the fit and shows it, Cancel ends a long fit, and Record
// writes byte for byte what tarvo-cli nonlinear writes.
#include <atomic>
#include <chrono>
#include <thread>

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
#include "numeric/Probability.h"
#include "platform/Abort.h"
#include "platform/MutedMessages.h"
#include "platform/Strings.h"

using namespace RegIds;

namespace {

// Joined from literals at compile time. The same path goes to the dialog tests and to the command
// line, so both read the same data.
const char* const kMisra = TARVO_FIXTURES "/nist/nonlinear/Misra1a.txt";
// Its parameters appear in the order b1, b2, so b1 is row 0 of the parameters table and b2 is row
// 1. The tests address them by these numbers.
const char* const kMisraModel = "y = b1*(1-exp(-b2*x))";

// Searches the whole tree below root by object name and type, and gives null when nothing matches.
// The object names are thus a contract between the dialog and these tests: a renamed widget has to
// be renamed here too.
template <class T>
T* Child(QWidget* root, const char* name)
{
    return root->findChild<T*>(QString::fromLatin1(name));
}

// A cell without an item counts as an empty string, so the comparison does not depend on whether
// the dialog made an item for a blank cell.
QStringList TableColumn(QTableWidget* table, int column)
{
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return cells;
}

// Column 1 holds the starts. The item must exist already, so the model is set first, as that makes
// the rows.
void SetStart(QTableWidget* table, int row, const QString& value)
{
    table->item(row, 1)->setText(value);
}

// For a fit that does start. The spy is connected before the click, and wait() runs the event loop
// through which the end of the worker's fit reaches the dialog. It waits for a signal that comes
// after it was called and gives false after two minutes.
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
    // Qt Test calls this once before the first test, so no test here has to set up the settings
    // itself.
    void initTestCase() { UsePrivateSettings(); }
    void parametersFollowTheModel();
    void doubleClickInsertsAColumn();
    void calculateRecordAndEstimateMatchTheCommandLine();
    void boundsFixedAndProfileMatchTheCommandLine();
    void aBoundThatIsNotANumberIsAMessage();
    void aFailedFitIsAMessageAndNothingIsHeld();
    void anEstimateBelowZeroOnTheSqrtScaleSaysSo();
    void cancelEndsALongFit();
    void aFitThatStopsIsShownOnceOnTheWindowThread();
    void theWindowThreadShowsItsOwnMessagesWhileAFitRuns();
    void theFitsCurveIsDrawnInTheGraph();
    void estimatesStandBesideTheStartsAfterCalculate();
    void aModelThatDoesNotParseLeavesTheListStale();
    void theTypedModelComesBackAfterClose();
    void nothingMovesWhileAFitRunsOrAModelIsTyped();
    void screenshotsAfterCalculate_data();
    void screenshotsAfterCalculate();
};

void CNonlinearRegDlgTest::parametersFollowTheModel()
{
    CTestApp app;
    // Five rows and two columns, which the models below call C1 and C2.
    CKeloDoc& doc = app.NewDocument(5, 2);
    CNonlinearRegDlg dlg(doc);
    auto* model = Child<QLineEdit>(&dlg, "model");
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    model->setText("C2 = a*exp(b*C1) + c");
    // The table is up to date as soon as setText returns. C1 and C2 are columns and are left out;
    // the other names come in order of appearance, each with the start 1.
    QCOMPARE(TableColumn(table, 0), (QStringList{"a", "b", "c"}));
    QCOMPARE(TableColumn(table, 1), (QStringList{"1", "1", "1"}));
    SetStart(table, 1, "0.5");
    // A start typed once stays with its parameter while the model changes.
    model->setText("C2 = b*C1 + d");
    // b moves from row 1 to row 0 and brings its 0.5 along: a start belongs to the name, not to
    // the row. The new d begins at 1.
    QCOMPARE(TableColumn(table, 0), (QStringList{"b", "d"}));
    QCOMPARE(TableColumn(table, 1), (QStringList{"0.5", "1"}));
    // A model that does not parse says why and leaves the table.
    model->setText("C2 = b*(C1 + d");
    // Positions count from 1. In C2 = b*(C1 + d the open parenthesis is the eighth character.
    QCOMPARE(Child<QLabel>(&dlg, "modelMessage")->text(),
             QStringLiteral("Unbalanced parenthesis at position 8 of the model."));
    QCOMPARE(TableColumn(table, 0), (QStringList{"b", "d"}));
}

void CNonlinearRegDlgTest::doubleClickInsertsAColumn()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(5, 2);
    // A name with a blank and parentheses cannot stand bare in a formula, so inserting it has to
    // add the backquotes.
    doc.m_data.m_names[1] = "Temp (C)";
    CNonlinearRegDlg dlg(doc);
    auto* model = Child<QLineEdit>(&dlg, "model");
    auto* variables = Child<QListWidget>(&dlg, "variables");
    model->setText("C1 = a*");
    // The signal is emitted directly, so no mouse position is needed and the dialog need not be
    // shown. Item 1 is the second column.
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
    // Record needs a held fit, and there is none before Calculate.
    QVERIFY(!Child<QPushButton>(&dlg, "record")->isEnabled());
    QVERIFY(CalculateAndWait(dlg));
    QVERIFY(doc->m_nonlinear.HasFit());
    // The number of iterations is taken from the fit itself, so only the figures and the layout of
    // the line are fixed here.
    QCOMPARE(Child<QLabel>(&dlg, "result")->text(),
             QStringLiteral("Standard Error = 0.10187876   R Square = 0.99998158   Iterations = %1")
                 .arg(doc->m_nonlinear.fit.iterations));

    // Set up before Record is clicked, because the click opens the selection modally and returns
    // only after it closes. The choices made here have to match --reports and --level below; the
    // equation and the correlation matrix are left as the dialog offers them.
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
    // The estimate has its own level, apart from the 90 typed in the report selection. The command
    // line has one --level for both, so the two must agree.
    Child<QDoubleSpinBox>(&dlg, "estimateLevel")->setValue(90);
    // Enter in the values estimates; it does not start another fit.
    values->setFocus();
    // In a dialog Return may press the default button, which here could start a second fit. The
    // check on IsCalculating() rules that out.
    QTest::keyClick(values, Qt::Key_Return);
    QVERIFY(!dlg.IsCalculating());
    QVERIFY(Child<QLabel>(&dlg, "estimateResult")->text().startsWith("Predicted = 12.79049   Confidence [12.7533, 12.8277]"));
    Child<QPushButton>(&dlg, "recordEstimate")->click();
    // Opened again, the dialog shows the fit it holds.
    {
        // The fit belongs to the document and not to the dialog, so a second dialog on the same
        // document finds it while the first is still open. The start typed as 1e-4 comes back as
        // 0.0001, written anew from its number.
        CNonlinearRegDlg again(*doc);
        QCOMPARE(Child<QLineEdit>(&again, "model")->text(), QString(kMisraModel));
        QCOMPARE(TableColumn(Child<QTableWidget>(&again, "parameters"), 1), (QStringList{"500", "0.0001"}));
        QVERIFY(Child<QPushButton>(&again, "record")->isEnabled());
    }

    QDir().mkpath(TARVO_SHOTS);
    dlg.grab().save(TARVO_SHOTS "/nonlinear-dialog.png");

    // The reports and the estimate come from one call and in this order, which is why Record is
    // clicked before the estimate is recorded above.
    const QByteArray expected =
        RunCli({"nonlinear", kMisra, "--model", kMisraModel, "--start", "b1=500,b2=1e-4", "--reports",
                "equation,correlation,residuals,intervals", "--level", "90", "--at", "x=100"});
    // These three checks make sure that the command line did write the sections. Without them two
    // texts lacking the same part would pass as equal.
    QVERIFY(expected.contains("NONLINEAR REGRESSION"));
    QVERIFY(expected.contains("POINT ESTIMATE"));
    QVERIFY(expected.contains("CORRELATION OF ESTIMATES"));
    QCOMPARE(QByteArray::fromStdString(app.ResultsView()->GetResultsText()), expected);
}

// Lower, Upper and Fixed in the parameter table, and the profile box, are
// --bounds, --fix and --ci profile: Record equals the command line's report.
void CNonlinearRegDlgTest::boundsFixedAndProfileMatchTheCommandLine()
{
    // Each case holds one parameter. Left free, b1 comes to about 238.94, so the upper bound 235
    // stops it there; the start 230 lies inside the bound. In the second case b2 is fixed at its
    // start, 0.00055.
    const struct {
        const char* lower;
        const char* upper;
        bool fixed;
        // For the command line only. The starts typed into the table below must be the same
        // numbers, or the two fits would take different paths.
        const char* start;
        QStringList options;
    } cases[] = {
        {"", "235", false, "b1=230,b2=1e-4", {"--bounds", "b1=-inf:235", "--ci", "profile"}},
        {"", "", true, "b1=230,b2=0.00055", {"--fix", "b2", "--ci", "profile"}},
    };
    for (const auto& c : cases) {
        // A new application for each case, so the results window holds one report when it is
        // compared.
        CTestApp app;
        CKeloDoc* doc = app.App().OpenDocumentFile(kMisra);
        QVERIFY(doc);
        CTestApp::Settle();
        CNonlinearRegDlg dlg(*doc);
        dlg.show();
        Child<QLineEdit>(&dlg, "model")->setText(kMisraModel);
        auto* table = Child<QTableWidget>(&dlg, "parameters");
        SetStart(table, 0, "230");
        SetStart(table, 1, c.fixed ? "0.00055" : "1e-4");
        // A blank cell means no bound, which the command line writes as -inf.
        table->item(0, CNonlinearRegDlg::kColumnLower)->setText(QString::fromLatin1(c.lower));
        table->item(0, CNonlinearRegDlg::kColumnUpper)->setText(QString::fromLatin1(c.upper));
        table->item(1, CNonlinearRegDlg::kColumnFixed)->setCheckState(c.fixed ? Qt::Checked : Qt::Unchecked);
        Child<QCheckBox>(&dlg, "profile")->setChecked(true);
        QVERIFY(CalculateAndWait(dlg));
        QVERIFY(doc->m_nonlinear.HasFit());
        WhenModal<CReportSelectDlg>([&](CReportSelectDlg& select) {
            // No --reports is passed below, so the selection is cut down to what the command line
            // writes by default.
            FindControlAs<QCheckBox>(&select, kIdCorrelationMatrix)->setChecked(false);
            Press(&select, kIdOk);
        });
        Child<QPushButton>(&dlg, "record")->click();
        const QByteArray expected =
            RunCli(QStringList{"nonlinear", kMisra, "--model", kMisraModel, "--start", c.start} + c.options);
        QVERIFY(expected.contains("PROFILE LIKELIHOOD INTERVALS"));
        QCOMPARE(QByteArray::fromStdString(app.ResultsView()->GetResultsText()), expected);
        // The held parameter says why it has no standard error.
        const QString role = c.fixed ? QStringLiteral("fixed") : QStringLiteral("at its bound");
        // The words take the place of the figure in the cell for the standard error: row 1 for the
        // fixed b2, row 0 for b1 at its bound.
        QCOMPARE(table->item(c.fixed ? 1 : 0, CNonlinearRegDlg::kColumnStdError)->text(), role);
    }
}

// A bound that is not a number is a message, and the fit does not start.
void CNonlinearRegDlgTest::aBoundThatIsNotANumberIsAMessage()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kMisra);
    QVERIFY(doc);
    CTestApp::Settle();
    CNonlinearRegDlg dlg(*doc);
    Child<QLineEdit>(&dlg, "model")->setText(kMisraModel);
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    // Row 1 is b2, the parameter the message has to name.
    table->item(1, CNonlinearRegDlg::kColumnLower)->setText("small");
    // Drops what opening the file may have recorded, so the count below covers the click alone.
    app.Rec().Clear();
    // Clicked directly and not through CalculateAndWait: no fit may start, so there would be no
    // end to wait for.
    Child<QPushButton>(&dlg, "calculate")->click();
    QVERIFY(!dlg.IsCalculating());
    QCOMPARE(app.Rec().m_messages.size(), size_t(1));
    QCOMPARE(app.Rec().m_messages[0].id, int(IDS_NLS_BAD_BOUND));
    QCOMPARE(QString::fromStdString(app.Rec().m_messages[0].text),
             QStringLiteral("The lower bound of b2 is not a number; leave it blank for none."));
    QVERIFY(!doc->m_nonlinear.HasFit());
}

void CNonlinearRegDlgTest::aFailedFitIsAMessageAndNothingIsHeld()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(5, 2);
    CNonlinearRegDlg dlg(doc);
    // Only the product a*b affects the curve. For any a another b gives the same values, so the
    // two cannot be told apart and the fit ends as singular.
    Child<QLineEdit>(&dlg, "model")->setText("C2 = a*b*C1");
    // The signal also comes when a fit fails, so the wait succeeds and the failure is found in the
    // message.
    QVERIFY(CalculateAndWait(dlg));
    QVERIFY(!doc.m_nonlinear.HasFit());
    QVERIFY(!Child<QPushButton>(&dlg, "record")->isEnabled());
    QCOMPARE(app.Rec().m_messages.size(), size_t(1));
    QCOMPARE(app.Rec().m_messages[0].id, int(IDS_NLS_SINGULAR));
}

// On the falling line sqrt(y) is below 0 at x = 12: the estimate shows Y as
// 0, and the words of the report come after the note on the scale.
void CNonlinearRegDlgTest::anEstimateBelowZeroOnTheSqrtScaleSaysSo()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(TARVO_FIXTURES "/reports/falling.txt");
    QVERIFY(doc);
    CTestApp::Settle();
    CNonlinearRegDlg dlg(*doc);
    dlg.show();
    Child<QLineEdit>(&dlg, "model")->setText("sqrt(y) = a + b*x");
    // Row 1 is b. The line falls, so its start is given the matching sign.
    SetStart(Child<QTableWidget>(&dlg, "parameters"), 1, "-1");
    QVERIFY(CalculateAndWait(dlg));
    QVERIFY(doc->m_nonlinear.HasFit());
    app.Rec().Clear();
    Child<QLineEdit>(&dlg, "estimateValues")->setText("12");
    Child<QPushButton>(&dlg, "estimate")->click();
    // The value on the square root scale is -1.8486555. Squared it would come out as about 3.42, a
    // plausible but false Y, so 0 is shown.
    QVERIFY(Child<QLabel>(&dlg, "estimateResult")->text().startsWith("Predicted = 0   "));
    // The order counts: the note on the scale comes first, because the second message speaks of
    // that scale.
    QCOMPARE(app.Rec().MessageIds(), (std::vector<int>{IDS_ORIGINAL_SCALE_ESTIMATE, IDS_ESTIMATE_BELOW_ZERO}));
    QCOMPARE(app.Rec().m_messages[1].text,
             std::string("The estimate is -1.8486555 on the scale of sqrt(y), below 0, "
                         "which no square root reaches: y is shown as 0."));
    QCOMPARE(app.Rec().m_messages[1].icon, MsgIcon::Information);
}

void CNonlinearRegDlgTest::cancelEndsALongFit()
{
    // Many rows and three exponentials: each iteration takes long enough
    // for Cancel to come first.
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(8000, 2);
    CNonlinearRegDlg dlg(doc);
    // Without the delay the busy bar and Cancel appear as soon as the fit runs, so the test need
    // not wait for them.
    dlg.m_nBusyDelayMs = 0;
    dlg.show();
    Child<QLineEdit>(&dlg, "model")->setText(
        "C2 = a*exp(-b*C1/1e4) + c*exp(-d*C1/1e4) + e*exp(-f*C1/1e4) + g*sin(h*C1)");
    QSignalSpy done(&dlg, &CNonlinearRegDlg::calculationFinished);
    Child<QPushButton>(&dlg, "calculate")->click();
    auto* cancel = Child<QPushButton>(&dlg, "cancel");
    // Runs the event loop until Cancel shows. The count of finished fits is a second way out, so a
    // fit that ended too early fails at the next check and not after a timeout.
    QTRY_VERIFY(cancel->isVisible() || done.count() > 0);
    QVERIFY(Child<QWidget>(&dlg, "busy")->isVisible());
    cancel->click();
    // The count is asked first, since wait() sees only signals that come after it was called and
    // the fit may have ended by then.
    QVERIFY(done.count() > 0 || done.wait(120000));
    // A cancelled fit is reported in the result line and not as a message, which the empty record
    // below confirms.
    QCOMPARE(Child<QLabel>(&dlg, "result")->text(), QStringLiteral("The fit was cancelled."));
    QVERIFY(!cancel->isVisible());
    QVERIFY(!doc.m_nonlinear.HasFit());
    QVERIFY(app.Rec().m_messages.empty());
}

namespace {

// May return null, which the callers check: QVERIFY leaves its function with a plain return and
// cannot be used in one that returns a value.
CKeloDoc* OpenMisra(CTestApp& app)
{
    CKeloDoc* doc = app.App().OpenDocumentFile(kMisra);
    CTestApp::Settle();
    return doc;
}

// The dialog is shown because children of a hidden one never count as visible, and several tests
// ask isVisible(). Setting the model makes the rows for b1 and b2, so starts may be typed after
// this call.
void ShowWithMisraModel(CNonlinearRegDlg& dlg)
{
    dlg.show();
    Child<QLineEdit>(&dlg, "model")->setText(kMisraModel);
}

// Fits that end as a fit inside the worker may: a probability function that
// cannot go on (its message and the abort), the abort alone, and exceptions.
NonlinearFit StopInAProbability(const NonlinearModel&, const Matrix&, size_t, const std::vector<double>&,
                                const NonlinearOptions&)
{
    // Called for the way it stops on arguments it cannot work with. The empty fit after it is
    // there for the return type.
    TQuantile(2, 10);
    return {};
}
NonlinearFit AbortQuietly(const NonlinearModel&, const Matrix&, size_t, const std::vector<double>&,
                          const NonlinearOptions&)
{
    // Leaves by throwing, so there is no value to return.
    ThrowUserAbort();
}
NonlinearFit RunOutOfMemory(const NonlinearModel&, const Matrix&, size_t, const std::vector<double>&,
                            const NonlinearOptions&)
{
    // std::bad_alloc is a std::exception too, yet a message of its own is expected for it, so the
    // dialog has to tell it apart from the general case.
    throw std::bad_alloc();
}
NonlinearFit FailInTheLibrary(const NonlinearModel&, const Matrix&, size_t, const std::vector<double>&,
                              const NonlinearOptions&)
{
    // The text of the exception has to appear at the end of the message.
    throw std::runtime_error("no workspace");
}
NonlinearFit ThrowSomethingElse(const NonlinearModel&, const Matrix&, size_t, const std::vector<double>&,
                                const NonlinearOptions&)
{
    // An int is no std::exception, so only a handler for everything can stop it. Leaving the
    // worker thread, it would end the whole program.
    throw 7;
}

} // namespace

void CNonlinearRegDlgTest::aFitThatStopsIsShownOnceOnTheWindowThread()
{
    struct StopCase {
        const char* name;
        // The type is taken from the dialog's own member, so the table follows when the signature
        // of the fit changes.
        decltype(CNonlinearRegDlg::m_pFit) fit;
        int id;
        const char* text;
    };
    const StopCase kCases[] = {
        {"probability", StopInAProbability, IDS_PROBABILITY_STOPPED,
         "Probability calculation(6) stopped due to bad equation data!"},
        {"abort", AbortQuietly, IDS_FORM_FIT_STOPPED, "The fit was stopped."},
        {"memory", RunOutOfMemory, IDS_OUT_OF_MEMORY, "Out of memory."},
        {"exception", FailInTheLibrary, IDS_COMMAND_FAILED, "The command could not be completed: no workspace"},
        {"other", ThrowSomethingElse, IDS_FORM_FIT_STOPPED, "The fit was stopped."},
    };
    CTestApp app;
    CKeloDoc* doc = OpenMisra(app);
    QVERIFY(doc);
    // One dialog serves all the cases, so each also shows that the stop before it left the dialog
    // usable.
    CNonlinearRegDlg dlg(*doc);
    dlg.m_nBusyDelayMs = 0;
    ShowWithMisraModel(dlg);
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    SetStart(table, 0, "500");
    SetStart(table, 1, "1e-4");
    for (const StopCase& c : kCases) {
        app.Rec().Clear();
        dlg.m_pFit = c.fit;
        // The QVERIFY2 checks carry the name of the case, as a line number inside the loop would
        // not tell which one failed.
        QVERIFY2(CalculateAndWait(dlg), c.name);
        QVERIFY2(!dlg.IsCalculating(), c.name);
        // Exactly one message for each stop. In the first case the probability function reports
        // and then aborts, and the abort must not add a second message.
        QCOMPARE(app.Rec().MessageIds(), std::vector<int>{c.id});
        QCOMPARE(app.Rec().m_messages[0].text, std::string(c.text));
        QCOMPARE(app.Rec().m_messages[0].icon, MsgIcon::Stop);
        // The fit stops in the worker, but its message has to be shown from the window thread.
        // This counts the ones that were not.
        QCOMPARE(app.Rec().m_nOffWindowThread, 0);
        QVERIFY2(!doc->m_nonlinear.HasFit(), c.name);
        QVERIFY2(!Child<QPushButton>(&dlg, "record")->isEnabled(), c.name);
        // Calculate is available again and the busy bar is gone, although the fit ended by an
        // exception.
        QVERIFY2(Child<QPushButton>(&dlg, "calculate")->isEnabled(), c.name);
        QVERIFY2(!Child<QWidget>(&dlg, "busy")->isVisible(), c.name);
    }
    // The dialog goes on as before: the next Calculate fits.
    app.Rec().Clear();
    // The real fit again, with the starts typed before the loop, which the stops have left in the
    // table.
    dlg.m_pFit = FitNonlinearModel;
    QVERIFY(CalculateAndWait(dlg));
    QVERIFY(doc->m_nonlinear.HasFit());
    QVERIFY(Child<QPushButton>(&dlg, "record")->isEnabled());
    QVERIFY(app.Rec().m_messages.empty());
}

namespace {

// Written by the window thread and read by the worker, hence atomic. It is shared by the whole
// program, so a test sets it back to false before its fit starts.
std::atomic<bool> g_windowHasSpoken{false};

// A fit that stops in a probability function only once the window thread
// has shown a message of its own while the fit ran.
NonlinearFit StopAfterTheWindowSpeaks(const NonlinearModel& model, const Matrix& data, size_t rows,
                                      const std::vector<double>& start, const NonlinearOptions& options)
{
    // The limit lets the worker end even if the test leaves before it sets the flag; otherwise the
    // thread would run on for good.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!g_windowHasSpoken && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
    return StopInAProbability(model, data, rows, start, options);
}

} // namespace

void CNonlinearRegDlgTest::theWindowThreadShowsItsOwnMessagesWhileAFitRuns()
{
    CTestApp app;
    CKeloDoc* doc = OpenMisra(app);
    QVERIFY(doc);
    CNonlinearRegDlg dlg(*doc);
    ShowWithMisraModel(dlg);
    app.Rec().Clear();
    // Cleared before the click, because the worker may read it at once.
    g_windowHasSpoken = false;
    dlg.m_pFit = StopAfterTheWindowSpeaks;
    QSignalSpy done(&dlg, &CNonlinearRegDlg::calculationFinished);
    Child<QPushButton>(&dlg, "calculate")->click();
    // Certain at this point, as the worker is held until the flag is set further down.
    QVERIFY(dlg.IsCalculating());
    // What a paint does as the fit runs: a muted scope of its own, then a
    // message of the window's.
    {
        // While the scope lasts a message is counted and not recorded. The count of 1 is this
        // thread's own, and IDS_MATH_ZERO is missing from the record below.
        CMutedMessages muted;
        ShowMessage(IDS_MATH_ZERO, MsgIcon::None);
        QCOMPARE(muted.Count(), 1);
    }
    // The muted scope has ended, so this one is recorded, even though the fit is still running.
    ShowMessage(IDS_OUT_OF_MEMORY);
    // Set only after the message, which fixes the order below: the window's message first, then
    // that of the stopped fit.
    g_windowHasSpoken = true;
    QVERIFY(done.wait(120000));
    QCOMPARE(app.Rec().MessageIds(), (std::vector<int>{IDS_OUT_OF_MEMORY, IDS_PROBABILITY_STOPPED}));
    QCOMPARE(app.Rec().m_nOffWindowThread, 0);
    QVERIFY(!doc->m_nonlinear.HasFit());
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
    // Comes after the fit, since the graph is handed the document's held fit to draw its curve
    // from.
    SetupScatterGraph(GraphDoc{doc->m_data, doc->m_analysis, doc->m_graph, &doc->m_nonlinear}, 0, 0, 1,
                      false, true);
    doc->m_graph.m_nGraphsPerPage = 1;
    // The frame has to change to the graph first. With another view active the cast below gives
    // null.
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

void CNonlinearRegDlgTest::estimatesStandBesideTheStartsAfterCalculate()
{
    CTestApp app;
    CKeloDoc* doc = app.App().OpenDocumentFile(kMisra);
    QVERIFY(doc);
    CNonlinearRegDlg dlg(*doc);
    ShowWithMisraModel(dlg);
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    SetStart(table, 0, "500");
    SetStart(table, 1, "1e-4");
    auto* use = Child<QPushButton>(&dlg, "useEstimates");
    QVERIFY(!use->isEnabled());
    // The column for the estimates is there from the start, with blank cells until a fit fills
    // them.
    QCOMPARE(TableColumn(table, CNonlinearRegDlg::kColumnEstimate), (QStringList{"", ""}));
    QVERIFY(CalculateAndWait(dlg));
    // Shown at once, without Record: NIST's certified b1 = 2.3894212918E+02,
    // b2 = 5.5015643181E-04, standard errors 2.7070075241E+00, 7.2668688436E-06.
    const NonlinearFit& fit = doc->m_nonlinear.fit;
    // The table shows eight significant digits, so b1 stands as 238.94213, in agreement with the
    // certified 2.3894212918E+02.
    QCOMPARE(TableColumn(table, CNonlinearRegDlg::kColumnEstimate),
             (QStringList{QString::number(fit.estimates[0], 'g', 8), QString::number(fit.estimates[1], 'g', 8)}));
    QVERIFY(TableColumn(table, CNonlinearRegDlg::kColumnEstimate)[0].startsWith("238.94213"));
    QVERIFY(TableColumn(table, CNonlinearRegDlg::kColumnStdError)[0].startsWith("2.7070"));
    QVERIFY(TableColumn(table, CNonlinearRegDlg::kColumnStdError)[1].startsWith("7.2668"));
    // The fit leaves the starts as they were typed: 1e-4 is not rewritten as 0.0001.
    QCOMPARE(TableColumn(table, CNonlinearRegDlg::kColumnStart), (QStringList{"500", "1e-4"}));
    // Use Estimates as Starts takes every digit.
    QVERIFY(use->isEnabled());
    use->click();
    // Seventeen significant digits bring a double back exactly, so the next fit starts at the
    // estimate itself and not at the eight digits on view.
    QCOMPARE(TableColumn(table, CNonlinearRegDlg::kColumnStart),
             (QStringList{QString::number(fit.estimates[0], 'g', 17), QString::number(fit.estimates[1], 'g', 17)}));
    // Another model: the figures are not its own and go.
    Child<QLineEdit>(&dlg, "model")->setText("y = b1*(1-exp(-b2*x)) + b3");
    // The added b3 makes a third row. The estimates of b1 and b2 go as well, because they belong
    // to the model without b3.
    QCOMPARE(TableColumn(table, CNonlinearRegDlg::kColumnEstimate), (QStringList{"", "", ""}));
    QVERIFY(!use->isEnabled());
}

void CNonlinearRegDlgTest::aModelThatDoesNotParseLeavesTheListStale()
{
    CTestApp app;
    CNonlinearRegDlg dlg(app.NewDocument(5, 2));
    dlg.show();
    auto* model = Child<QLineEdit>(&dlg, "model");
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    model->setText("C2 = a + b*C1");
    QVERIFY(table->isEnabled());
    model->setText("C2 = a + b*C1 + (");
    // The list is the last model's, marked as such, until the model reads.
    QCOMPARE(TableColumn(table, 0), (QStringList{"a", "b"}));
    // Disabled and not emptied: the rows can still be read but not edited while they may not fit
    // the text above them.
    QVERIFY(!table->isEnabled());
    QVERIFY(!Child<QLabel>(&dlg, "modelMessage")->text().isEmpty());
    model->setText("C2 = a + b*C1 + c");
    // The table is released as soon as the text parses again, now with the row for c.
    QVERIFY(table->isEnabled());
    QCOMPARE(TableColumn(table, 0), (QStringList{"a", "b", "c"}));
}

void CNonlinearRegDlgTest::theTypedModelComesBackAfterClose()
{
    CTestApp app;
    CKeloDoc& doc = app.NewDocument(5, 2);
    {
        // The inner block destroys the first dialog, so what the second one shows must have been
        // kept outside it. No fit is run, so the text and starts have to be kept without one.
        CNonlinearRegDlg dlg(doc);
        dlg.show();
        Child<QLineEdit>(&dlg, "model")->setText("C2 = a*exp(b*C1)");
        SetStart(Child<QTableWidget>(&dlg, "parameters"), 1, "0.25");
        Child<QPushButton>(&dlg, "close")->click();
    }
    CNonlinearRegDlg again(doc);
    again.show();
    QCOMPARE(Child<QLineEdit>(&again, "model")->text(), QStringLiteral("C2 = a*exp(b*C1)"));
    // Row 1 is b with the typed 0.25; a still has the 1 it was given.
    QCOMPARE(TableColumn(Child<QTableWidget>(&again, "parameters"), 1), (QStringList{"1", "0.25"}));
    // No fit of it is held: nothing to record or estimate.
    QVERIFY(!Child<QPushButton>(&again, "record")->isEnabled());
}

void CNonlinearRegDlgTest::nothingMovesWhileAFitRunsOrAModelIsTyped()
{
    CTestApp app;
    // The many rows and the long model keep the fit going long enough for the busy bar to be seen.
    CKeloDoc& doc = app.NewDocument(8000, 2);
    CNonlinearRegDlg dlg(doc);
    dlg.m_nBusyDelayMs = 0;
    dlg.show();
    auto* model = Child<QLineEdit>(&dlg, "model");
    model->setText("C2 = a*exp(-b*C1/1e4) + c*exp(-d*C1/1e4) + e*exp(-f*C1/1e4) + g*sin(h*C1)");
    // Lets the pending layout finish before the places are taken, or later differences could come
    // from the first layout alone.
    CTestApp::Settle();
    // Geometry is relative to the parent widget, so moving the whole dialog would not show here,
    // but any shift or change of size inside the parent does.
    auto places = [&dlg] {
        QList<QRect> rects;
        for (const char* name : {"parameters", "calculate", "record", "close", "result", "estimateValues"})
            rects << Child<QWidget>(&dlg, name)->geometry();
        return rects;
    };
    const QList<QRect> before = places();
    // A message under the model.
    model->setText(model->text() + " +");
    CTestApp::Settle();
    // The message may not push anything down, so its room has to be there even when it is empty.
    QCOMPARE(places(), before);
    // Takes off the two characters added above, a blank and a plus, so that the model parses and
    // Calculate can run.
    model->setText(model->text().chopped(2));
    // The busy bar and Cancel while the fit runs.
    QSignalSpy done(&dlg, &CNonlinearRegDlg::calculationFinished);
    Child<QPushButton>(&dlg, "calculate")->click();
    QTRY_VERIFY(Child<QWidget>(&dlg, "busy")->isVisible() || done.count() > 0);
    CTestApp::Settle();
    QCOMPARE(places(), before);
    Child<QPushButton>(&dlg, "cancel")->click();
    QVERIFY(done.count() > 0 || done.wait(120000));
    CTestApp::Settle();
    // Compared a third time, since hiding the bar and Cancel could move things just as showing
    // them could.
    QCOMPARE(places(), before);
}

// Qt Test calls this before the test of the same name and then runs that test once for each row
// added here.
void CNonlinearRegDlgTest::screenshotsAfterCalculate_data()
{
    AddScreenSizes();
}

void CNonlinearRegDlgTest::screenshotsAfterCalculate()
{
    // The name must match the column that the data function adds, and the type must be the one
    // stored there.
    QFETCH(QSize, screen);
    CTestApp app;
    app.Frame().resize(screen - QSize(0, 60));
    CKeloDoc* doc = app.App().OpenDocumentFile(kMisra);
    QVERIFY(doc);
    // Here the dialog gets the main frame as its parent, and the frame has been sized from the
    // screen under test.
    CNonlinearRegDlg dlg(*doc, &app.Frame());
    ShowWithMisraModel(dlg);
    auto* table = Child<QTableWidget>(&dlg, "parameters");
    SetStart(table, 0, "500");
    SetStart(table, 1, "1e-4");
    QVERIFY(CalculateAndWait(dlg));
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    // The screen size is part of the name, so the pictures of the different rows do not overwrite
    // one another.
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CNonlinearRegDlg-%1x%2.png")
                                .arg(screen.width())
                                .arg(screen.height())));
}

// The test class is defined in this source file, so the moc code for its Q_OBJECT is included
// after it.
QTEST_MAIN(CNonlinearRegDlgTest)
#include "CNonlinearRegDlgTest.moc"
