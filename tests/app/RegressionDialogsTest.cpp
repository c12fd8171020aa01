// The Simple Linear Regression, Point Estimate and Select Reports to Record
// dialogs, driven through their real widgets offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "RegDlgDriver.h"
#include "RegTestData.h"
#include "app/CPointEstDlg.h"
#include "app/CReportSelectDlg.h"
#include "app/CSimpleRegDlg.h"
#include "app/RegDlgLayout.h"
#include "app/RegressionControlIds.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "report/ResultsWindow.h"

using namespace RegIds;


// Checks that what a dialog displays, what it stores in its state and the document, and which
// messages it raises agree after a given sequence of user actions. A typical test builds a
// document, opens a dialog with OnInitDialog instead of exec, fills or presses controls, calls the
// handler and compares the outcome. Message boxes land in m_services, so a refusal is read back as
// an id, a text or an icon instead of blocking the run. Tests clear that record just before the
// action under test, so that messages from the setup do not count. Results windows and fitted
// models are local to each test, which keeps the tests independent of their order.
class RegressionDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test slot, so each test starts with an empty message record.
    // The services object must exist first, because the scope is built on it.
    void init()
    {
        m_services = std::make_unique<CRecordingServices>();
        m_scope = std::make_unique<CScopedServices>(*m_services);
    }
    // Runs after each test, also after a failed check, since QVERIFY and QCOMPARE only return from
    // the test slot. The scope goes before the services it was built on.
    void cleanup()
    {
        m_scope.reset();
        m_services.reset();
    }

    void reportSelectOpensWithItsDefaults();
    void reportSelectMapsTheBoxesToTheOutputFlags();
    void reportSelectKeepsABadConfidenceLevelOpen();
    void tickingXWithoutASelectionDoesNothing();
    void tickingXAgainUntick();
    void calculateRefusesAnIncompleteChoice();
    void calculateShowsTheFitAndEnablesRecord();
    void bestRSquareShowsCachedFiguresButRecordWaitsForCalculate();
    void bestRSquareWithNoFormThatFitsSelectsNothing();
    void cancellingTheReportSelectionRecordsNothing();
    void simpleRecordNeverOffersTheCorrelationMatrix();
    void pointEstimateListsTheIndependentVariables();
    void pointEstimateShowsNamesAsTyped();
    void pointEstimatePairsNamesWithMeans();
    void pointEstimateRefusesBadInput();
    void pointEstimateReadsEachLinesNumber();
    void pointEstimateShowsItsResultsAndRecords();
    void pointEstimateNotesTheOriginalScale();
    void pointEstimateSaysWhenTheSqrtScaleFallsBelowZero();
    void pointEstimateShowsSolvedValuesAndOrderedBounds();
    void aPartlyComputedEstimateIsNeverRecorded();
    void typedNumbersAreCheckedAsTheyAreTyped();

private:
    std::unique_ptr<CRecordingServices> m_services;
    // Declared after m_services so that it is also destroyed first should the test object go away
    // without a cleanup.
    std::unique_ptr<CScopedServices> m_scope;
};

void RegressionDialogsTest::reportSelectOpensWithItsDefaults()
{
    CReportSelectDlg dlg;
    dlg.OnInitDialog();
    QVERIFY(FindControlAs<QCheckBox>(&dlg, kIdRegressionEquation)->isChecked());
    QVERIFY(FindControlAs<QCheckBox>(&dlg, kIdAnova)->isChecked());
    QVERIFY(!FindControlAs<QCheckBox>(&dlg, kIdResidualList)->isChecked());
    QVERIFY(!FindControlAs<QCheckBox>(&dlg, kIdIntervals)->isChecked());
    QVERIFY(FindControlAs<QCheckBox>(&dlg, kIdCorrelationMatrix)->isChecked());
    QCOMPARE(Text(&dlg, kIdReportConfidence), QStringLiteral("95"));
    // The dialog is never shown here, so isVisible would be false for any control. isHidden tells
    // whether this box was hidden explicitly, which is what matters outside simple mode.
    QVERIFY(!FindControlAs<QCheckBox>(&dlg, kIdCorrelationMatrix)->isHidden());
}

void RegressionDialogsTest::reportSelectMapsTheBoxesToTheOutputFlags()
{
    struct Case {
        bool simple;
        bool equation, anova, residuals, intervals, correlation;
        // Read from the cases, entry 3 belongs to the correlation matrix, entries 1 and 2 to the
        // equation and the analysis of variance, and entries 4 and 5 to the residuals and the
        // intervals. Entries 0, 6 and 7 stay 0 in these cases.
        std::array<uint8_t, kReportFlagCount> flags;
    };
    const Case cases[] = {
        {false, true, true, false, false, true, {0, 1, 1, 1, 0, 0, 0, 0}},
        {false, false, false, true, true, false, {0, 0, 0, 0, 1, 1, 0, 0}},
        // Simple mode forces the correlation matrix off, ticked or not.
        {true, true, true, true, true, true, {0, 1, 1, 0, 1, 1, 0, 0}},
    };
    // Every box is set explicitly, ticked or not, because the dialog opens with some of them
    // already ticked. A case therefore does not depend on the defaults.
    for (const Case& c : cases) {
        CReportSelectDlg dlg;
        // Must be set before OnInitDialog, so that the dialog is set up in the mode under test.
        dlg.m_bSimpleMode = c.simple;
        dlg.OnInitDialog();
        FindControlAs<QCheckBox>(&dlg, kIdRegressionEquation)->setChecked(c.equation);
        FindControlAs<QCheckBox>(&dlg, kIdAnova)->setChecked(c.anova);
        FindControlAs<QCheckBox>(&dlg, kIdResidualList)->setChecked(c.residuals);
        FindControlAs<QCheckBox>(&dlg, kIdIntervals)->setChecked(c.intervals);
        FindControlAs<QCheckBox>(&dlg, kIdCorrelationMatrix)->setChecked(c.correlation);
        FindControlAs<QLineEdit>(&dlg, kIdReportConfidence)->setText(QStringLiteral("99.5"));
        dlg.OnRecord();
        // The dialog was not run with exec, but accepting it still sets its result, so this shows
        // that OnRecord closed it successfully.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.m_outputFlags == c.flags);
        // 99.5 is exact in binary, and it differs from the default of 95, so the value can only
        // have come from the edit box.
        QCOMPARE(dlg.m_dConfidence, 99.5);
    }
}

void RegressionDialogsTest::reportSelectKeepsABadConfidenceLevelOpen()
{
    CReportSelectDlg dlg;
    dlg.OnInitDialog();
    auto* level = FindControlAs<QLineEdit>(&dlg, kIdReportConfidence);
    // 45 passes the keystroke checks (the minimum is not tested while typing).
    level->clear();
    level->setText(QStringLiteral("45"));
    m_services->Clear();
    dlg.OnRecord();
    // A dialog that was not accepted still has its initial result, which differs from Accepted.
    // Together with the single message this shows that the refusal left it open.
    QVERIFY(dlg.result() != int(QDialog::Accepted));
    QCOMPARE(m_services->m_messages.size(), size_t(1));
    QCOMPARE(QtText(m_services->m_messages[0].text), QStringLiteral("Minimum value is: 50"));
    // The flags are still all 0 although boxes are ticked by default: the level is checked before
    // anything is handed to the caller.
    QVERIFY(dlg.m_outputFlags == (std::array<uint8_t, kReportFlagCount>{}));
}

void RegressionDialogsTest::tickingXWithoutASelectionDoesNothing()
{
    auto doc = MakeLineDoc();
    CSimpleRegDlg dlg(*doc);
    dlg.OnInitDialog();
    Press(&dlg, kIdXCheck);
    // The press itself would tick the box, so finding it unticked shows that the handler took the
    // tick back. It does so without a message, as the check on m_messages confirms.
    QVERIFY(!FindControlAs<QCheckBox>(&dlg, kIdXCheck)->isChecked());
    QVERIFY(Text(&dlg, kIdXName).isEmpty());
    QCOMPARE(dlg.State().xVariable, -1);
    QVERIFY(m_services->m_messages.empty());

    // The list taking the focus makes its first row current, unselected:
    // still nothing is chosen.
    FindControlAs<QListWidget>(&dlg, kIdVariableList)
        ->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    Press(&dlg, kIdXCheck);
    QVERIFY(!FindControlAs<QCheckBox>(&dlg, kIdXCheck)->isChecked());
    QCOMPARE(dlg.State().xVariable, -1);
}

void RegressionDialogsTest::tickingXAgainUntick()
{
    auto doc = MakeLineDoc();
    CSimpleRegDlg dlg(*doc);
    dlg.OnInitDialog();
    Choose(dlg, 0, kIdXCheck);
    QVERIFY(FindControlAs<QCheckBox>(&dlg, kIdXCheck)->isChecked());
    QCOMPARE(Text(&dlg, kIdXName), QStringLiteral("X"));
    // The state holds the column index of the variable, so the first row gives 0, and -1 stands
    // for no choice.
    QCOMPARE(dlg.State().xVariable, 0);
    // The second press takes the other branch: box, name label and state must all return to their
    // unchosen values together, or Calculate could use a variable the user no longer sees.
    Press(&dlg, kIdXCheck);
    QVERIFY(!FindControlAs<QCheckBox>(&dlg, kIdXCheck)->isChecked());
    QVERIFY(Text(&dlg, kIdXName).isEmpty());
    QCOMPARE(dlg.State().xVariable, -1);
}

void RegressionDialogsTest::calculateRefusesAnIncompleteChoice()
{
    struct Case {
        const char* name;
        int xRow, yRow;  // -1: left unticked
        int form;        // -1: none chosen
        int message;
    };
    const Case cases[] = {
        // The check boxes accept the same variable twice; Calculate does not.
        {"X = Y", 1, 1, 0, IDS_SELECT_X_AND_Y},
        {"no Y", 0, -1, 0, IDS_SELECT_X_AND_Y},
        {"no form", 0, 1, -1, IDS_SELECT_EQUATION},
    };
    for (const Case& c : cases) {
        // The document holds a fit from an earlier run of the dialog.
        auto doc = MakeLineDoc();
        // Form 3 is used by none of the cases, so a fit made by mistake would show up as a
        // different m_nSimpleForm below.
        QVERIFY(FitSimple(*doc, 3));
        CSimpleRegDlg dlg(*doc);
        dlg.OnInitDialog();
        // X is ticked in every case, so unlike yRow there is no test for -1 here. A new case
        // without X would need one.
        Choose(dlg, c.xRow, kIdXCheck);
        if (c.yRow >= 0) {
            Choose(dlg, c.yRow, kIdYCheck);
            QVERIFY(FindControlAs<QCheckBox>(&dlg, kIdYCheck)->isChecked());
            // The accepted tick is verified before Calculate runs. For the case X = Y this proves
            // that the refusal comes from Calculate and not from the check box.
            QCOMPARE(Text(&dlg, kIdYName), QtText(doc->m_data.m_names[size_t(c.yRow)]));
        }
        if (c.form >= 0)
            ChooseForm(dlg, c.form);
        m_services->Clear();
        dlg.OnCalculate();
        // Comparing the whole list also proves that exactly one message appeared, which makes the
        // access to the first entry on the next line valid.
        QCOMPARE(m_services->MessageIds(), std::vector<int>{c.message});
        QCOMPARE(m_services->m_messages[0].icon, MsgIcon::Stop);
        QVERIFY2(!RecordEnabled(&dlg), c.name);
        // Refused before anything is fitted: the earlier fit stays.
        QCOMPARE(doc->m_analysis.m_nRegressionState, 1);
        QCOMPARE(doc->m_analysis.m_nSimpleForm, 3);
        // Compare Forms needs X and Y too (but no form).
        if (c.message == IDS_SELECT_X_AND_Y) {
            // The record still holds the message from Calculate with the same id, so without
            // clearing it the comparison would find two entries.
            m_services->Clear();
            Press(&dlg, kIdCompareForms);
            QCOMPARE(m_services->MessageIds(), std::vector<int>{IDS_SELECT_X_AND_Y});
        }
    }
}

void RegressionDialogsTest::calculateShowsTheFitAndEnablesRecord()
{
    auto doc = MakeLineDoc();
    CSimpleRegDlg dlg(*doc);
    dlg.OnInitDialog();
    // Record starts disabled, so finding it enabled after the fit is due to the calculation.
    QVERIFY(!RecordEnabled(&dlg));
    FitFirstTwo(dlg, 0);
    QVERIFY(m_services->m_messages.empty());
    // Figures are shown with six significant digits: 0.894427 is the square root of a mean squared
    // residual of 0.8.
    QCOMPARE(Text(&dlg, kIdStdError), QStringLiteral("0.894427"));
    QCOMPARE(Text(&dlg, kIdRSquare), QStringLiteral("0.6"));
    QVERIFY(RecordEnabled(&dlg));
    QCOMPARE(doc->m_analysis.m_nRegressionState, 1);
    QCOMPARE(doc->m_analysis.m_nSimpleForm, 0);

    // Another form shows its (empty) cached figures and disables Record;
    // back on the calculated form Record returns.
    ChooseForm(dlg, 3);
    QCOMPARE(Text(&dlg, kIdStdError), QStringLiteral("0"));
    QVERIFY(!RecordEnabled(&dlg));
    ChooseForm(dlg, 0);
    // The figures of form 0 come back from the cache without a new calculation. Record depends on
    // the form shown being the one that was calculated, not just on some fit being there.
    QCOMPARE(Text(&dlg, kIdRSquare), QStringLiteral("0.6"));
    QVERIFY(RecordEnabled(&dlg));

    // Changing Y forgets the cached results.
    Choose(dlg, 1, kIdYCheck);
    ChooseForm(dlg, 0);
    // Form 0 showed 0.6 a moment ago. Showing 0 now means that the cached figures went with the
    // old choice of variables, and Record has to go with them.
    QCOMPARE(Text(&dlg, kIdRSquare), QStringLiteral("0"));
    QVERIFY(!RecordEnabled(&dlg));
}

void RegressionDialogsTest::bestRSquareShowsCachedFiguresButRecordWaitsForCalculate()
{
    auto doc = MakeLineDoc();
    CSimpleRegDlg dlg(*doc);
    dlg.OnInitDialog();
    FitFirstTwo(dlg, 0);
    QVERIFY(RecordEnabled(&dlg));

    // The search leaves Record disabled, whichever form it picks, and the
    // document without a fit, which its windows hear of.
    CUpdateCounter graph(*doc);
    dlg.OnBestRSquare();
    QCOMPARE(graph.updates, 1);
    // Copied because the later calls change the state, and the result of this search is needed
    // again at the end.
    const int best = dlg.State().bestRSquareForm;
    QVERIFY(best >= 0);
    auto* forms = FindControlAs<QComboBox>(&dlg, kIdFormList);
    QCOMPARE(forms->currentIndex(), best);
    QCOMPARE(Text(&dlg, kIdRSquare),
             QtText(FormatString("%g", dlg.State().rSquare[best])));
    QCOMPARE(Text(&dlg, kIdStdError),
             QtText(FormatString("%g", dlg.State().stdError[best])));
    // An empty cache entry shows as 0 and would match its label as well. A positive value proves
    // that the search really filled the entry.
    QVERIFY(dlg.State().rSquare[best] > 0);
    QVERIFY(!RecordEnabled(&dlg));
    QCOMPARE(doc->m_analysis.m_nRegressionState, kNoRegression);

    // The form picked by the search is still selected, so Calculate can follow directly and fits
    // that form.
    dlg.OnCalculate();
    QVERIFY(RecordEnabled(&dlg));
    QCOMPARE(doc->m_analysis.m_nSimpleForm, best);
    // The second button reuses the search; Record follows the form shown.
    dlg.OnBestStdErr();
    const int bestSe = dlg.State().bestStdErrorForm;
    QCOMPARE(forms->currentIndex(), bestSe);
    // The best form by standard error may or may not be the best by R square. The expected value
    // covers both: Record is enabled only if the form now shown is the calculated one.
    QCOMPARE(RecordEnabled(&dlg), bestSe == best);
}

void RegressionDialogsTest::bestRSquareWithNoFormThatFitsSelectsNothing()
{
    // A constant Y: every form fails its analysis of variance.
    auto doc = MakeRegDoc({"X", "Y"}, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}});
    CSimpleRegDlg dlg(*doc);
    dlg.OnInitDialog();
    FitFirstTwo(dlg, 0);
    // With Y equal to 3 in every row there is no variation to explain, so even the plain form 0 is
    // refused before the search starts.
    QCOMPARE(m_services->MessageIds(), std::vector<int>{IDS_EQUATION_DOES_NOT_FIT});
    // A marker text no calculation could produce. It is still there after the search, which shows
    // that the figures are left alone when there is no best form to show.
    FindControlAs<QLineEdit>(&dlg, kIdStdError)->setText(QStringLiteral("kept"));
    m_services->Clear();
    dlg.OnBestRSquare();
    QVERIFY(!m_services->m_messages.empty());
    QCOMPARE(dlg.State().bestRSquareForm, -1);
    // An index of -1 means that the combo box has no entry selected, so form 0, chosen earlier,
    // does not stay selected as if it had won.
    QCOMPARE(FindControlAs<QComboBox>(&dlg, kIdFormList)->currentIndex(), -1);
    QCOMPARE(Text(&dlg, kIdStdError), QStringLiteral("kept"));
    QVERIFY(!RecordEnabled(&dlg));
    // The next press searches again.
    m_services->Clear();
    // A failed search leaves -1, which must not be taken for a finished result to reuse. The
    // messages appearing a second time show that the forms were tried again.
    dlg.OnBestRSquare();
    QVERIFY(!m_services->m_messages.empty());
}

void RegressionDialogsTest::cancellingTheReportSelectionRecordsNothing()
{
    auto doc = MakeLineDoc();
    CMemoryResultsWindow results;
    results.SetText("earlier text\r\n");
    CScopedResultsViewFinder finder(results);
    // A pattern unlike the one an accepted selection writes, with the first and last entries set,
    // so any overwriting of the stored flags would be noticed.
    doc->m_report.m_reportFlags = {1, 0, 0, 0, 0, 0, 0, 1};
    CSimpleRegDlg dlg(*doc);
    dlg.OnInitDialog();
    FitFirstTwo(dlg, 0);
    // Has to be arranged before OnRecord, which does not return until the selection dialog is
    // closed. The handler acts on that dialog while OnRecord is waiting.
    WhenModal<CReportSelectDlg>([](CReportSelectDlg& select) {
        Press(&select, kIdCancel);
    });
    dlg.OnRecord();
    QCOMPARE(results.Text(), std::string("earlier text\r\n"));
    QVERIFY(doc->m_report.m_reportFlags == (std::array<uint8_t, kReportFlagCount>{1, 0, 0, 0, 0, 0, 0, 1}));
    // The fit made just before does not count as a change to the document either. Only a recorded
    // report does, as the next test shows.
    QVERIFY(!doc->IsModified());
}

void RegressionDialogsTest::simpleRecordNeverOffersTheCorrelationMatrix()
{
    auto doc = MakeLineDoc();
    CMemoryResultsWindow results;
    CScopedResultsViewFinder finder(results);
    CSimpleRegDlg dlg(*doc);
    dlg.OnInitDialog();
    FitFirstTwo(dlg, 0);
    // Starts as true so that the test fails if the handler never runs and the selection dialog was
    // never seen.
    bool offered = true;
    WhenModal<CReportSelectDlg>([&offered](CReportSelectDlg& select) {
        // Here isVisible is the right question, because the dialog is really on screen when the
        // handler runs.
        offered = select.findChild<QCheckBox*>(QStringLiteral("correlationMatrix"))->isVisible();
        Press(&select, kIdOk);
    });
    dlg.OnRecord();
    QVERIFY(!offered);
    // The selection was accepted with its defaults. These tick the correlation box too, but its
    // entry 3 is still 0, so only the equation and the analysis of variance remain.
    QVERIFY(doc->m_report.m_reportFlags == (std::array<uint8_t, kReportFlagCount>{0, 1, 1, 0, 0, 0, 0, 0}));
    QVERIFY(doc->IsModified());
    QVERIFY(results.Text().find("REGRESSION EQUATION") != std::string::npos);
    QVERIFY(results.Text().find("CORRELATION") == std::string::npos);
}

void RegressionDialogsTest::pointEstimateListsTheIndependentVariables()
{
    // y = Q on x0 = 1, x1 = P, x2 = log(P): P is asked for once.
    auto doc = MakeRegDoc({"P", "Q"}, {{1, 2.5}, {2, 3.9}, {3, 6.1}, {4, 8.2}, {5, 9.7}, {6, 12.4}});
    CAnalysis& analysis = doc->m_analysis;
    // Slot 0 takes the dependent variable and the later slots take the terms. SetVariable and
    // SetTransform act on the slot selected last, so each SelectSlot must come first.
    analysis.m_model.SelectSlot(0);
    analysis.m_model.SetVariable(1);
    analysis.m_model.SelectSlot(1);
    analysis.m_model.SetVariable(kVarConstant);
    analysis.m_model.SelectSlot(2);
    analysis.m_model.SetVariable(0);
    analysis.m_model.SelectSlot(3);
    analysis.m_model.SetVariable(0);
    analysis.m_model.SetTransform(kTransLog);
    analysis.m_model.Finish();
    // The design matrix and the Y vector must be built from the finished model before
    // FitRegression can use them.
    QVERIFY(BuildDesign(doc->m_data.theDataMatrix, analysis.m_model, false, analysis.m_X,
                        analysis.m_Y));
    QVERIFY(FitRegression(analysis));
    // Set by hand because the fit is made directly and not through a dialog. The value is 1
    // although the model has two terms in P. The other hand-built models use 4 and 2, again their
    // number of distinct variables.
    analysis.m_nRegressionState = 1;

    CPointEstDlg dlg(*doc);
    dlg.OnInitDialog();
    QCOMPARE(dlg.State().count, 1);
    QCOMPARE(Text(&dlg, kNameStaticIds[0]), QStringLiteral("P"));
    // The mean is that of the column itself, (1 + 2 + 3 + 4 + 5 + 6) / 6 = 3.5, not that of its
    // logarithm.
    QCOMPARE(Text(&dlg, kMeanStaticIds[0]), QStringLiteral("3.5"));
    QVERIFY(Text(&dlg, kNameStaticIds[1]).isEmpty());
    QCOMPARE(Text(&dlg, kIdPredictedLabel), QStringLiteral("Predicted Q:"));
    QCOMPARE(Text(&dlg, kIdConfidence), QStringLiteral("95"));
    QVERIFY(!RecordEnabled(&dlg));
}

void RegressionDialogsTest::pointEstimateShowsNamesAsTyped()
{
    // Names that look like markup are shown as they stand in the file.
    auto doc = MakeRegDoc({"<i>x</i>", "<b>y</b>"}, {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 5}});
    FitSimple(*doc, 0);

    CPointEstDlg dlg(*doc);
    dlg.OnInitDialog();
    for (const auto& [id, text] : {std::pair{kNameStaticIds[0], "<i>x</i>"},
                                   std::pair{kIdPredictedLabel, "Predicted <b>y</b>:"}}) {
        auto* label = FindControlAs<QLabel>(&dlg, id);
        // text() returns the string that was set, whether it is rendered as markup or not. This
        // check alone would not notice a label that interprets its tags, hence the width test that
        // follows.
        QCOMPARE(label->text(), QString::fromLatin1(text));
        // Rendered as markup, "<i>x</i>" would take the width of one letter.
        QVERIFY(label->sizeHint().width() >=
                label->fontMetrics().horizontalAdvance(QString::fromLatin1(text)));
    }
    // The tooltip that holds a name whole shows it as typed too.
    QTextDocument tip;
    // A tooltip is rich text, so the name has to be escaped in it. Rendering it through a document
    // gives back the full name. Unescaped, the tags would vanish and only x would be left.
    tip.setHtml(FindControlAs<QLabel>(&dlg, kNameStaticIds[0])->toolTip());
    QCOMPARE(tip.toPlainText(), QStringLiteral("<i>x</i>"));
}

void RegressionDialogsTest::pointEstimatePairsNamesWithMeans()
{
    // y = E on A, B, C, D: the fourth pair skips the values box's id.
    std::vector<std::vector<double>> rows;
    // E is an exact combination, 3A + 0.5B + 0.1C + 0.25D, and the four columns vary differently
    // so that the fit can separate them. For i = 2 the row is A = 1, B = 4, C = 1, D = 0, which
    // gives E = 3 + 2 + 0.1 = 5.1.
    for (int i = 0; i < 9; ++i)
        rows.push_back({(i + 1) / 3.0, double(i * i % 5), double((i * 5) % 9), double(i % 2),
                        1 + i + (i * i % 5) * 0.5 + (i % 2) * 0.25 + ((i * 5) % 9) * 0.1});
    auto doc = MakeRegDoc({"A", "B", "C", "D", "E"}, rows);
    CAnalysis& analysis = doc->m_analysis;
    EquationModel& model = analysis.m_model;
    model.SelectSlot(0);
    model.SetVariable(4);
    model.SelectSlot(1);
    model.SetVariable(kVarConstant);
    // Column 0 goes to slot 2, because slots 0 and 1 hold the dependent variable and the constant.
    for (int column = 0; column < 4; ++column) {
        model.SelectSlot(2 + column);
        model.SetVariable(int16_t(column));
    }
    model.Finish();
    QVERIFY(BuildDesign(doc->m_data.theDataMatrix, model, false, analysis.m_X, analysis.m_Y));
    QVERIFY(FitRegression(analysis));
    analysis.m_nRegressionState = 4;

    CPointEstDlg dlg(*doc);
    dlg.OnInitDialog();
    QCOMPARE(dlg.State().count, 4);
    // The four means differ, so a name paired with the wrong mean is caught. They are 15/9, 19/9,
    // 36/9 and 4/9, shown with eight significant digits.
    const char* const means[4] = {"1.6666667", "2.1111111", "4", "0.44444444"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(Text(&dlg, kNameStaticIds[i]), QString(QChar('A' + i)));
        QCOMPARE(Text(&dlg, kMeanStaticIds[i]), QString::fromLatin1(means[i]));
    }
    // The remaining pairs must be blank, so that no placeholder text looks like a further variable
    // to enter.
    for (int i = 4; i < 10; ++i) {
        QVERIFY(Text(&dlg, kNameStaticIds[i]).isEmpty());
        QVERIFY(Text(&dlg, kMeanStaticIds[i]).isEmpty());
    }
    QCOMPARE(Text(&dlg, kIdPredictedLabel), QStringLiteral("Predicted E:"));
}

void RegressionDialogsTest::pointEstimateRefusesBadInput()
{
    auto doc = MakeLineDoc();
    FitSimple(*doc, 0);

    // The confidence level is checked first, then the values, then their count.
    struct Case {
        const char* level;
        const char* values;
        std::vector<int> messages;
        int focus;
    };
    // In the last case both entries are wrong: the level is below its minimum and there are two
    // values for one variable. Only the message about the level is expected, so checking stops at
    // the first error.
    const Case cases[] = {
        {"95", "1\n2", {IDS_WRONG_VALUE_COUNT}, kIdValues},
        {"95", "", {IDS_PLEASE_ENTER_DATA}, kIdValues},
        {"", "1", {IDS_PLEASE_ENTER_DATA}, kIdConfidence},
        {"45", "1\n2", {IDS_MINIMUM_VALUE_IS}, kIdConfidence},
    };
    for (const Case& c : cases) {
        CPointEstDlg dlg(*doc);
        dlg.OnInitDialog();
        // Unlike the other point estimate tests this one shows the dialog, because focusWidget
        // only reports a widget in an active window.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        FindControlAs<QLineEdit>(&dlg, kIdConfidence)->setText(QString::fromLatin1(c.level));
        FindControlAs<QPlainTextEdit>(&dlg, kIdValues)->setPlainText(QString::fromLatin1(c.values));
        m_services->Clear();
        dlg.OnCalculate();
        QCOMPARE(m_services->MessageIds(), c.messages);
        QVERIFY(Text(&dlg, kIdPredicted).isEmpty());
        QVERIFY(!RecordEnabled(&dlg));
        // After a refusal the focus must be in the field that caused it, so that the user can
        // correct it at once.
        QCOMPARE(QApplication::focusWidget(), FindControl(&dlg, c.focus));
    }
    QCOMPARE(doc->m_analysis.m_nRegressionState, 1);
}

void RegressionDialogsTest::pointEstimateReadsEachLinesNumber()
{
    // y = R on P and Q.
    std::vector<std::vector<double>> rows;
    // The last term, 0, 0.1 or 0.2 in turn, keeps the points slightly off the plane, so the fit
    // has residuals. For i = 4 the row is P = 4, Q = 1, R = 1 + 4 + 0.5 + 0.1 = 5.6.
    for (int i = 0; i < 8; ++i)
        rows.push_back({double(i), double(i * i % 5), 1 + i + 0.5 * (i * i % 5) + 0.1 * (i % 3)});
    auto doc = MakeRegDoc({"P", "Q", "R"}, rows);
    CAnalysis& analysis = doc->m_analysis;
    EquationModel& model = analysis.m_model;
    // Indexed by slot: R is the dependent variable, then come the constant, P and Q. The values
    // typed are matched in the order P, Q.
    const int16_t codes[4] = {2, kVarConstant, 0, 1};
    for (int s = 0; s < 4; ++s) {
        model.SelectSlot(s);
        model.SetVariable(codes[s]);
    }
    model.Finish();
    QVERIFY(BuildDesign(doc->m_data.theDataMatrix, model, false, analysis.m_X, analysis.m_Y));
    QVERIFY(FitRegression(analysis));
    analysis.m_nRegressionState = 2;

    // Each line holds one number, read as the checks read it: what follows a
    // character that is no separator belongs to the same number, and makes
    // it no number at all.
    struct Case {
        QString values;
        double p, q;
    };
    const Case cases[] = {
        {QStringLiteral("1.5\n2"), 1.5, 2},
        {QStringLiteral("  1.5\t\n 2 "), 1.5, 2},
    };
    for (const Case& c : cases) {
        CPointEstDlg dlg(*doc);
        dlg.OnInitDialog();
        m_services->Clear();
        Estimate(dlg, c.values);
        QCOMPARE(m_services->MessageIds(), std::vector<int>{});
        // Blanks and tabs around a number are dropped, so both cases must give the same two values
        // in the order of the lines.
        QCOMPARE(dlg.State().values[0], c.p);
        QCOMPARE(dlg.State().values[1], c.q);
    }
    CPointEstDlg dlg(*doc);
    dlg.OnInitDialog();
    m_services->Clear();
    // The form feed sits between 1.5 and 7. Splitting there would give three numbers or drop the 7
    // unnoticed, so the whole first line is refused instead.
    Estimate(dlg, QStringLiteral("1.5\f7\n2"));
    QCOMPARE(m_services->MessageIds(), std::vector<int>{IDS_NOT_A_NUMBER_ON_LINE});
    // The form feed appears as a question mark in the message, and lines are counted from 1.
    QCOMPARE(m_services->m_messages[0].text, std::string("Not a number: '1.5?7' on line 1 !"));
}

void RegressionDialogsTest::pointEstimateShowsItsResultsAndRecords()
{
    auto doc = MakeLineDoc();
    CMemoryResultsWindow results;
    CScopedResultsViewFinder finder(results);
    FitSimple(*doc, 0);

    CPointEstDlg dlg(*doc);
    dlg.OnInitDialog();
    Estimate(dlg, QStringLiteral("3"));
    QVERIFY(m_services->m_messages.empty());
    // At the mean of x the prediction is the mean of Y, 4.
    QCOMPARE(Text(&dlg, kIdPredicted), QStringLiteral("4"));
    const PointEstimateState& state = dlg.State();
    // The expected text is formatted from the stored state, so the label and the state cannot
    // drift apart.
    QCOMPARE(Text(&dlg, kIdConfidenceInterval),
             QtText(FormatString("[%-.6g, %.6g]", state.confidenceInterval[0],
                                 state.confidenceInterval[1])));
    QCOMPARE(Text(&dlg, kIdPredictionInterval),
             QtText(FormatString("[%-.6g, %.6g]", state.predictionInterval[0],
                                 state.predictionInterval[1])));
    // A prediction interval also covers the scatter of a single observation, so it must reach
    // further out than the confidence interval of the mean.
    QVERIFY(state.predictionInterval[0] < state.confidenceInterval[0]);
    QVERIFY(RecordEnabled(&dlg));

    dlg.OnRecord();
    QVERIFY(results.Text().find("POINT ESTIMATE AT THE 95% CONFIDENCE LEVEL") !=
            std::string::npos);
    QVERIFY(results.Text().find("Predicted Y = 4\r\n") != std::string::npos);
}

void RegressionDialogsTest::pointEstimateNotesTheOriginalScale()
{
    auto doc = MakeLineDoc();
    // y = ae^(bx): ln y is fitted.
    QVERIFY(FitSimple(*doc, 1));

    CPointEstDlg dlg(*doc);
    dlg.OnInitDialog();
    FindControlAs<QPlainTextEdit>(&dlg, kIdValues)->setPlainText(QStringLiteral("2.5"));
    m_services->Clear();
    dlg.OnCalculate();
    // The note is for information and does not stop the calculation: the interval is still filled
    // in and Record enabled, unlike after a refusal.
    QCOMPARE(m_services->MessageIds(), std::vector<int>{IDS_ORIGINAL_SCALE_ESTIMATE});
    QVERIFY(!Text(&dlg, kIdPredictionInterval).isEmpty());
    QVERIFY(RecordEnabled(&dlg));
}

void RegressionDialogsTest::pointEstimateSaysWhenTheSqrtScaleFallsBelowZero()
{
    // sqrt(y) on a falling line is below 0 at x = 12: Y is shown as 0, and
    // the words the report prints follow the note on the scale.
    auto doc = MakeRegDoc({"x", "y"}, {{1, 6.9}, {2, 4.7}, {3, 3.3}, {4, 1.9}, {5, 1.1}, {6, 0.3}});
    CSession session(*doc);
    const auto model = session.ParseLinearModel("sqrt(y) ~ x");
    QVERIFY(model.ok());
    // The model is fitted from a formula through the session, on the same document the dialog then
    // reads. The dialog must therefore cope with fits that are not one of the numbered simple
    // forms.
    QVERIFY(session.FitLinear(*model).ok());

    CPointEstDlg dlg(*doc);
    dlg.OnInitDialog();
    m_services->Clear();
    Estimate(dlg, QStringLiteral("12"));
    // Simply squaring the estimate of -1.8486555 would give about 3.42, a believable but
    // meaningless figure.
    QCOMPARE(Text(&dlg, kIdPredicted), QStringLiteral("0"));
    QCOMPARE(m_services->MessageIds(), (std::vector<int>{IDS_ORIGINAL_SCALE_ESTIMATE, IDS_ESTIMATE_BELOW_ZERO}));
    QCOMPARE(m_services->m_messages[1].text,
             std::string("The estimate is -1.8486555 on the scale of sqrt(y), below 0, "
                         "which no square root reaches: y is shown as 0."));
    QCOMPARE(m_services->m_messages[1].icon, MsgIcon::Information);
    QVERIFY(RecordEnabled(&dlg));
}

void RegressionDialogsTest::pointEstimateShowsSolvedValuesAndOrderedBounds()
{
    // Form 8 holds y in its term and is solved for y (its intercept alone
    // would be 2.6241498); form 6 fits 1/y, which turns the bounds round.
    // Both show and record [smaller, larger].
    auto doc = MakeRegDoc({"X", "Y"}, {{1, 2.3}, {2, 3.1}, {3, 3.6}, {4, 4.9},
                                       {5, 5.2}, {6, 6.6}, {7, 6.9}, {8, 8.4}});
    // Shared by both cases, so the second report is added to the first. The search below still
    // tells them apart, because it looks for the interval of the current case.
    CMemoryResultsWindow results;
    CScopedResultsViewFinder finder(results);
    struct Case { int form; const char* predicted; const char* confidence; };
    const Case cases[] = {
        {8, "4.4419147", "[3.85822, 5.02561]"},
        {6, "5.2704685", nullptr},
    };
    for (const Case& c : cases) {
        QVERIFY(FitSimple(*doc, c.form));
        CPointEstDlg dlg(*doc);
        dlg.OnInitDialog();
        Estimate(dlg, QStringLiteral("4.5"));
        QCOMPARE(Text(&dlg, kIdPredicted), QString::fromLatin1(c.predicted));
        const PointEstimateState& state = dlg.State();
        // The order is checked from the inside out. Turning a value on the 1/y scale back reverses
        // it: bounds of 0.16 and 0.25 become 6.25 and 4, which would be shown the wrong way round
        // unless swapped.
        QVERIFY(state.confidenceInterval[0] < state.predicted);
        QVERIFY(state.predicted < state.confidenceInterval[1]);
        QVERIFY(state.predictionInterval[0] < state.confidenceInterval[0]);
        QVERIFY(state.confidenceInterval[1] < state.predictionInterval[1]);
        const std::string confidence = FormatString("[%-.6g, %.6g]", state.confidenceInterval[0],
                                                    state.confidenceInterval[1]);
        // Only form 8 has a fixed text to compare with. For form 6 the order of the bounds and the
        // match between label, state and report are checked.
        if (c.confidence) QCOMPARE(confidence, std::string(c.confidence));
        QCOMPARE(Text(&dlg, kIdConfidenceInterval), QtText(confidence));
        dlg.OnRecord();
        QVERIFY(results.Text().find("Confidence Interval = " + confidence + "\r\n") !=
                std::string::npos);
    }
}

void RegressionDialogsTest::aPartlyComputedEstimateIsNeverRecorded()
{
    // y = ae^(bx) on a curve that doubles about every two units.
    auto doc = MakeRegDoc({"Dose", "Response"}, {{1, 2.9}, {2, 4.1}, {3, 6.2}, {4, 8.0},
                                                 {5, 11.3}, {6, 15.9}, {7, 21.4}, {8, 30.2}});
    CMemoryResultsWindow results;
    CScopedResultsViewFinder finder(results);
    FitSimple(*doc, 1);

    CPointEstDlg dlg(*doc);
    dlg.OnInitDialog();
    auto* values = FindControlAs<QPlainTextEdit>(&dlg, kIdValues);
    Estimate(dlg, QStringLiteral("2.25"));
    QVERIFY(RecordEnabled(&dlg));
    // Kept from the complete estimate, to be compared after the one that stops halfway.
    const QString interval = Text(&dlg, kIdPredictionInterval);

    // Far out the prediction is still finite but the upper confidence bound
    // overflows: the computation stops after the predicted value.
    values->setPlainText(QStringLiteral("2070"));
    m_services->Clear();
    // A double ends near 1.8e308, whose natural logarithm is about 709.8. A prediction around
    // 1e298 has a logarithm of about 686, so an upper bound some 24 higher on the fitted scale no
    // longer fits.
    dlg.OnCalculate();
    // Only the last message is compared, since others, such as the note on the original scale, may
    // come before it.
    QVERIFY(m_services->MessageIds().back() == IDS_TRANSFORM_UNSUITABLE);
    QCOMPARE(dlg.State().nResults, 1);
    QVERIFY(Text(&dlg, kIdPredicted).contains(QStringLiteral("e+298")));
    // The predicted value on screen is new but the interval still belongs to 2.25. The display is
    // therefore mixed, and the report must not be taken from it.
    QCOMPARE(Text(&dlg, kIdPredictionInterval), interval);
    // Record stays enabled because the complete estimate for 2.25 is still available to be
    // written.
    QVERIFY(RecordEnabled(&dlg));

    // Record writes the last estimate computed in full.
    dlg.OnRecord();
    QVERIFY(results.Text().find("Dose       =     2.25\r\n") != std::string::npos);
    // The overflowing attempt must leave no trace in the report, neither its input nor its
    // predicted value.
    QVERIFY(results.Text().find("e+298") == std::string::npos);
}

void RegressionDialogsTest::typedNumbersAreCheckedAsTheyAreTyped()
{
    auto doc = MakeLineDoc();
    FitSimple(*doc, 0);

    struct Case {
        int id;
        const char* typed;
        const char* kept;
        std::vector<int> messages;
    };
    // The input is refused at the character that breaks a rule and what came before is kept: 1 and
    // 10 pass, 100 does not. The two report levels both lose their sixth character, but only
    // 99.999 also brings the message about the maximum. The other refusals are silent apart from
    // the beep.
    const Case cases[] = {
        {kIdConfidence, "100", "10", {IDS_MAXIMUM_VALUE_IS}},
        {kIdConfidence, "9-", "9", {}},
        {kIdValues, "1.2345678", "1.234567", {}},
        {kIdReportConfidence, "99.999", "99.99", {IDS_MAXIMUM_VALUE_IS}},
        {kIdReportConfidence, "50.125", "50.12", {}},
    };
    for (const Case& c : cases) {
        m_services->Clear();
        // One owner for two dialog types. OnInitDialog is called on the concrete type first, then
        // the dialog is handed over and deleted at the end of the case.
        std::unique_ptr<QDialog> dlg;
        if (c.id == kIdReportConfidence) {
            auto* select = new CReportSelectDlg;
            select->OnInitDialog();
            dlg.reset(select);
        } else {
            auto* estimate = new CPointEstDlg(*doc);
            estimate->OnInitDialog();
            dlg.reset(estimate);
        }
        QWidget* field = FindControl(dlg.get(), c.id);
        // The confidence fields open with 95 in them, and typed characters would be added to that.
        // The cast gives null for the values box, which is left as it opened.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->clear();
        field->setFocus();
        // The characters arrive one at a time as key events, so the check runs on each of them,
        // whereas setText would put the whole string in at once.
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        const QString text = qobject_cast<QLineEdit*>(field)
                                 ? qobject_cast<QLineEdit*>(field)->text()
                                 : qobject_cast<QPlainTextEdit*>(field)->toPlainText();
        QCOMPARE(text, QString::fromLatin1(c.kept));
        QCOMPARE(m_services->MessageIds(), c.messages);
        // Every case contains a refused character, so a beep is due even where no message is
        // expected.
        QVERIFY(m_services->m_nBeeps > 0);
    }
}

// Supplies main with the QApplication that widgets need. The moc file is included at the end
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(RegressionDialogsTest)
#include "RegressionDialogsTest.moc"
