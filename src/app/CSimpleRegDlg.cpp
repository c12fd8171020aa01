#include "app/CSimpleRegDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "app/CFormsOnYScaleDlg.h"
#include "app/CReportSelectDlg.h"
#include "app/CWeightsChoice.h"
#include "app/CommandGuard.h"
#include "app/ProgramCheckBox.h"
#include "app/RegDlgLayout.h"
#include "app/RegReports.h"
#include "app/RegressionControlIds.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "report/WeightsReport.h"

using namespace RegIds;

CSimpleRegDlg::CSimpleRegDlg(CKeloDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("CSimpleRegDlg"));
    setWindowTitle(QStringLiteral("Simple Linear Regression (X, Y)"));
    ShowGrayedText(this);
    const CDialogUnits du(font());
    // The template's size is the least it takes; larger, the list of
    // variables grows and the rest moves along.
    setMinimumSize(du.Size(283, 246));
    resize(minimumSize());
    setSizeGripEnabled(true);

    auto* variablesLabel = PlaceControl<QLabel>(this, du, 0, "variablesLabel", 10, 7, 47, 9);
    variablesLabel->setText(QStringLiteral("Variables"));
    m_pVariables = PlaceControl<QListWidget>(this, du, kIdVariableList, "variables",
                                             10, 17, 47, 135);

    auto* selectGroup = PlaceControl<QGroupBox>(this, du, 0, "selectGroup", 64, 13, 212, 34);
    selectGroup->setTitle(QStringLiteral("Select Regression Variables X and Y"));
    selectGroup->lower();
    m_pXCheck = PlaceControl<CProgramCheckBox>(this, du, kIdXCheck, "xCheck", 70, 28, 20, 10);
    m_pXCheck->setText(QStringLiteral(" X"));
    m_pYCheck = PlaceControl<CProgramCheckBox>(this, du, kIdYCheck, "yCheck", 161, 28, 20, 10);
    m_pYCheck->setText(QStringLiteral(" Y"));
    m_pXName = PlaceControl<QLineEdit>(this, du, kIdXName, "xName", 92, 27, 53, 13);
    MakeEchoField(m_pXName);
    m_pYName = PlaceControl<QLineEdit>(this, du, kIdYName, "yName", 183, 27, 53, 13);
    MakeEchoField(m_pYName);

    auto* formLabel = PlaceControl<QLabel>(this, du, 0, "formLabel", 66, 57, 98, 9);
    formLabel->setText(QStringLiteral("Select an Equation to fit:"));
    m_pForms = PlaceControl<QComboBox>(this, du, kIdFormList, "forms", 166, 55, 109, 14);
    m_pForms->setMaxVisibleItems(kSimpleForms);

    auto* resultsGroup = PlaceControl<QGroupBox>(this, du, 0, "resultsGroup", 62, 78, 112, 76);
    resultsGroup->setTitle(QStringLiteral("Results Summary"));
    resultsGroup->lower();
    auto* stdErrLabel = PlaceControl<QLabel>(this, du, 0, "stdErrorLabel", 68, 91, 104, 9);
    stdErrLabel->setText(QStringLiteral("Standard Error of Estimate:"));
    m_pStdError = PlaceControl<QLineEdit>(this, du, kIdStdError, "stdError", 70, 102, 49, 13);
    m_pStdError->setReadOnly(true);
    auto* rSquareLabel = PlaceControl<QLabel>(this, du, 0, "rSquareLabel", 68, 122, 104, 9);
    rSquareLabel->setText(QStringLiteral("Coef. of Determination - R^2:"));
    m_pRSquare = PlaceControl<QLineEdit>(this, du, kIdRSquare, "rSquare", 70, 133, 49, 13);
    // The figures are for reading and copying, not for typing over.
    m_pRSquare->setReadOnly(true);

    auto* calculate = PlaceControl<QPushButton>(this, du, kIdCalculate, "calculate",
                                                235, 80, 41, 14);
    calculate->setText(QStringLiteral("Calculate"));
    auto* bestR2 = PlaceControl<QPushButton>(this, du, kIdBestRSquare, "bestRSquare",
                                             178, 80, 45, 14);
    bestR2->setText(QStringLiteral("Best R^2"));
    auto* bestSe = PlaceControl<QPushButton>(this, du, kIdBestStdErr, "bestStdErr",
                                             178, 109, 45, 14);
    bestSe->setText(QStringLiteral("Best Std Err"));
    // A row of its own under both button columns: the template grows by it.
    auto* compare = PlaceControl<QPushButton>(this, du, kIdCompareForms, "compareForms",
                                              178, 158, 98, 14);
    compare->setText(QStringLiteral("Compare Forms"));
    // The form refined, beside Record, and the table of the forms on the
    // scale of Y in a row of its own below Compare Forms.
    auto* refine = PlaceControl<QPushButton>(this, du, kIdRefine, "refine", 178, 138, 45, 14);
    refine->setText(QStringLiteral("Refine"));
    auto* yScale = PlaceControl<QPushButton>(this, du, kIdFormsOnYScale, "formsOnYScale",
                                             178, 176, 98, 14);
    yScale->setText(QStringLiteral("Forms on Y Scale..."));
    m_pRecord = PlaceControl<QPushButton>(this, du, kIdOk, "record", 235, 138, 41, 14);
    m_pRecord->setText(QStringLiteral("Record"));
    auto* close = PlaceControl<QPushButton>(this, du, kIdCancel, "close", 235, 109, 41, 14);
    close->setText(QStringLiteral("Close"));
    // Return presses the focused button, and Calculate from anywhere else.
    calculate->setDefault(true);
    // Compare Forms runs beside the window; after half a second a busy bar
    // and Cancel show in the row kept for them.
    m_pCompare = compare;
    m_pBusy = PlaceControl<QProgressBar>(this, du, 0, "busy", 62, 198, 166, 10);
    m_pBusy->setRange(0, 0);
    m_pBusy->hide();
    m_pCancelCompare = PlaceControl<QPushButton>(this, du, 0, "cancelCompare", 235, 196, 41, 14);
    m_pCancelCompare->setText(QStringLiteral("Cancel"));
    m_pCancelCompare->hide();
    m_pBusyTimer = new QTimer(this);
    m_pBusyTimer->setSingleShot(true);
    connect(m_pBusyTimer, &QTimer::timeout, this, [this] { ShowBusy(true); });
    connect(m_pCancelCompare, &QPushButton::clicked, this, [this] { m_cancel = true; });
    // A row of its own below: the weights of every fit the dialog makes, and
    // for Refine and Compare Forms the sigma of X.
    m_pWeights = new CWeightsChoice(doc.m_data.m_names, true, this);
    m_pWeights->setGeometry(du.Rect(10, 214, 266, 28));
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        m_placed.emplace_back(child, child->geometry());
    m_placedList = m_pVariables->geometry();

    // The selection, not the current row: a list that gets the focus makes
    // its first row current without selecting it.
    connect(m_pVariables, &QListWidget::itemSelectionChanged, this,
            &CSimpleRegDlg::OnVariableSelChange);
    connect(m_pXCheck, &QCheckBox::clicked, this, &CSimpleRegDlg::OnXClicked);
    connect(m_pYCheck, &QCheckBox::clicked, this, &CSimpleRegDlg::OnYClicked);
    // Only the user's choices: the program's own selections change no state.
    connect(m_pForms, &QComboBox::activated, this, &CSimpleRegDlg::OnFormSelChange);
    connect(calculate, &QPushButton::clicked, this, &CSimpleRegDlg::OnCalculate);
    connect(bestR2, &QPushButton::clicked, this, &CSimpleRegDlg::OnBestRSquare);
    connect(bestSe, &QPushButton::clicked, this, &CSimpleRegDlg::OnBestStdErr);
    connect(compare, &QPushButton::clicked, this, &CSimpleRegDlg::OnCompareForms);
    connect(refine, &QPushButton::clicked, this, &CSimpleRegDlg::OnRefine);
    connect(yScale, &QPushButton::clicked, this, &CSimpleRegDlg::OnFormsOnYScale);
    connect(m_pRecord, &QPushButton::clicked, this, &CSimpleRegDlg::OnRecord);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CSimpleRegDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int dw = std::max(0, width() - minimumWidth());
    const int dh = std::max(0, height() - minimumHeight());
    const int listRight = m_placedList.right();
    for (const auto& [widget, rect] : m_placed) {
        if (!widget) continue;
        if (widget == m_pVariables)
            widget->setGeometry(rect.adjusted(0, 0, dw, dh));
        else if (widget == m_pWeights)
            widget->setGeometry(rect.translated(0, dh).adjusted(0, 0, dw, 0));
        else if (rect.left() > listRight)
            widget->setGeometry(rect.translated(dw, 0));
    }
}

void CSimpleRegDlg::FitToNames()
{
    // Wide enough that the list shows its longest name whole, as far as the
    // screen allows; the rest of the dialog keeps its size.
    const int wanted = m_pVariables->minimumWidth() - m_placedList.width();
    if (wanted > 0) resize(std::max(width(), minimumWidth() + wanted), height());
}

void CSimpleRegDlg::showEvent(QShowEvent* event)
{
    // Lists are filled before the dialog appears; a later show finds them filled and leaves the
    // choices alone.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CSimpleRegDlg::OnInitDialog()
{
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    // Only the data columns: the derived variables are not regressed on.
    const CDataSet& data = m_doc.m_data;
    m_nVariables = data.m_nCols;
    for (int column = 0; column < m_nVariables && size_t(column) < data.m_names.size(); ++column)
        m_pVariables->addItem(QtText(data.m_names[size_t(column)]));
    m_pVariables->setCurrentRow(-1);
    m_nSelected = -1;
    m_state = SimpleRegressionState();
    // Numbered as the form comparison and tarvo-cli's --form number them.
    for (int i = 0; i < kSimpleForms; ++i)
        m_pForms->addItem(QtText(FormatString("%d  %s", i, kSimpleFormTable[i].name)));
    FitListToNames(m_pVariables, kNamesListWidth * fontMetrics().averageCharWidth());
    FitToNames();
    m_pForms->setCurrentIndex(-1);
    ResetFormResults(m_state);
    m_pRecord->setEnabled(false);
}

void CSimpleRegDlg::OnVariableSelChange()
{
    const QList<QListWidgetItem*> selected = m_pVariables->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_pVariables->row(selected.first());
    // When the selection is cleared, the last row chosen is kept and the X and Y boxes go on using
    // it.
    if (row >= 0)
        m_nSelected = row;
}

void CSimpleRegDlg::ChooseVariable(CProgramCheckBox* box, QLineEdit* name, int& variable)
{
    if (m_nSelected < 0)
        return;
    if (box->isChecked()) {
        box->setChecked(false);
        name->clear();
        variable = -1;
    } else {
        box->setChecked(true);
        ShowName(name, m_pVariables->item(m_nSelected)->text());
        variable = m_nSelected;
    }
    ResetFormResults(m_state);
}

void CSimpleRegDlg::OnXClicked()
{
    ChooseVariable(m_pXCheck, m_pXName, m_state.xVariable);
}

void CSimpleRegDlg::OnYClicked()
{
    ChooseVariable(m_pYCheck, m_pYName, m_state.yVariable);
}

// Indexes the figures by the current form, which must not be negative; both callers make sure of
// that.
void CSimpleRegDlg::ShowCachedResults()
{
    const int form = m_state.currentForm;
    m_pRecord->setEnabled(false);
    m_pStdError->setText(QtText(FormatString("%g", m_state.stdError[form])));
    m_pRSquare->setText(QtText(FormatString("%g", m_state.rSquare[form])));
    // After form 2 is calculated, picking form 0 shows the figures stored for 0 with Record
    // disabled, because the document still holds the fit of form 2. Going back to 2 enables it
    // again.
    m_pRecord->setEnabled(form == m_state.lastCalculatedForm);
}

void CSimpleRegDlg::OnFormSelChange(int index)
{
    // Keeps an index outside the table from reaching the arrays of figures.
    if (index < 0 || index >= kSimpleForms)
        return;
    m_state.currentForm = index;
    ShowCachedResults();
}

void CSimpleRegDlg::OnCalculate()
{
    if (m_state.currentForm < 0) {
        ShowMessage(IDS_SELECT_EQUATION, MsgIcon::Stop);
        return;
    }
    m_pRecord->setEnabled(false);
    m_pStdError->clear();
    m_pRSquare->clear();
    const Outcome<LinearFitFigures> fit = CSession(m_doc).CalculateForm(m_state, LinearOptions());
    ShowOutcome(fit);
    if (fit.ok()) {
        m_pRecord->setEnabled(true);
        m_pStdError->setText(QtText(FormatString("%g", fit->stdError)));
        m_pRSquare->setText(QtText(FormatString("%g", fit->rSquare)));
        m_pForms->setFocus();
    }
    m_doc.UpdateAllViews(nullptr);
}

void CSimpleRegDlg::ShowBestForm(bool byRSquare)
{
    const Outcome<BestFormChoice> best = CSession(m_doc).ChooseBestForm(m_state, byRSquare, LinearOptions());
    ShowOutcome(best);
    if (best->finished) {
        m_pForms->setCurrentIndex(m_state.currentForm);
        // With no qualifying form the list has no selection and the fields
        // keep their text.
        if (m_state.currentForm >= 0)
            ShowCachedResults();
        m_pRecord->setEnabled(best->canRecord);
        m_pForms->setFocus();
    }
    // A search leaves the document without a fit: the graphs must not go on
    // showing the one calculated before.
    m_doc.UpdateAllViews(nullptr);
}

void CSimpleRegDlg::OnBestRSquare()
{
    ShowBestForm(true);
}

void CSimpleRegDlg::OnBestStdErr()
{
    ShowBestForm(false);
}

CSimpleRegDlg::~CSimpleRegDlg()
{
    StopComparison();
}

void CSimpleRegDlg::StopComparison()
{
    if (!m_pWorker)
        return;
    m_cancel = true;
    m_pWorker->wait();
    // Given up: its end is not shown.
    disconnect(m_pWorker, nullptr, this, nullptr);
    delete m_pWorker;
    m_pWorker = nullptr;
    m_pComparison.reset();
    m_pBusyTimer->stop();
    ShowBusy(false);
    m_pCompare->setEnabled(true);
}

void CSimpleRegDlg::reject()
{
    StopComparison();
    QDialog::reject();
}

void CSimpleRegDlg::ShowBusy(bool busy)
{
    m_pBusy->setVisible(busy);
    m_pCancelCompare->setVisible(busy);
    m_pCancelCompare->setEnabled(busy);
    if (busy)
        m_pCancelCompare->setFocus();
}

void CSimpleRegDlg::OnCompareForms()
{
    if (m_pWorker)
        return;
    // Twelve nonlinear fits may take seconds: they run on a thread of their
    // own, reading only the data set, while the dialog stays alive.
    m_pComparison = std::make_unique<Outcome<FormComparison>>();
    Outcome<FormComparison>* comparison = m_pComparison.get();
    m_cancel = false;
    NonlinearFitOptions options = ScaleOptions();
    options.solver.cancel = &m_cancel;
    const CDataSet* data = &m_doc.m_data;
    const int x = m_state.xVariable, y = m_state.yVariable;
    const CompareFunction compare = m_compare ? m_compare : CompareFunction(&CSession::CompareForms);
    // Without two different columns nothing is fitted: the session's refusal
    // is shown at once.
    if (x < 0 || y < 0 || x == y) {
        *comparison = compare(*data, x, y, options);
        OnComparisonDone();
        return;
    }
    m_pWorker = QThread::create([comparison, data, x, y, options, compare] {
        try {
            *comparison = compare(*data, x, y, options);
        } catch (...) {
            comparison->failure.emplace();
            comparison->failure->id = IDS_OUT_OF_MEMORY;
        }
    });
    connect(m_pWorker, &QThread::finished, this, &CSimpleRegDlg::OnComparisonDone);
    m_pCompare->setEnabled(false);
    m_pBusyTimer->start(m_nBusyDelayMs);
    m_pWorker->start();
}

void CSimpleRegDlg::OnComparisonDone()
{
    m_pBusyTimer->stop();
    ShowBusy(false);
    m_pCompare->setEnabled(true);
    if (m_pWorker) {
        m_pWorker->wait();
        delete m_pWorker;
        m_pWorker = nullptr;
    }
    std::unique_ptr<Outcome<FormComparison>> comparison = std::move(m_pComparison);
    const bool cancelled = m_cancel.exchange(false);
    emit comparisonFinished();
    // Cancelled: the user knows, and nothing is recorded.
    if (cancelled || !comparison)
        return;
    ShowOutcome(*comparison);
    if (comparison->ok())
        RunGuarded([&] { RecordFormComparisonReport(m_doc, comparison->figures); });
}

void CSimpleRegDlg::OnRefine()
{
    RunGuarded([&] {
        RecordRefinedForm(m_doc, m_state.xVariable, m_state.yVariable, m_state.currentForm, ScaleOptions());
    });
}

void CSimpleRegDlg::OnFormsOnYScale()
{
    Outcome<std::vector<FormOnYScale>> rows;
    {
        CWaitCursor wait;
        rows = CSession(m_doc).FormsOnYScale(m_state.xVariable, m_state.yVariable, m_pWeights->Chosen());
    }
    ShowOutcome(rows);
    if (!rows.ok())
        return;
    CFormsOnYScaleDlg table(rows.figures, this, FormsTableWeightsNote(m_pWeights->Chosen(), m_doc.m_data.m_names));
    if (table.exec() != QDialog::Accepted || table.ChosenForm() < 0)
        return;
    // As if the user had picked it in the list of equations.
    m_pForms->setCurrentIndex(table.ChosenForm());
    OnFormSelChange(table.ChosenForm());
    m_pForms->setFocus();
}

LinearFitOptions CSimpleRegDlg::LinearOptions() const
{
    LinearFitOptions options;
    options.weights = m_pWeights->Chosen();
    return options;
}

NonlinearFitOptions CSimpleRegDlg::ScaleOptions() const
{
    NonlinearFitOptions options;
    options.weights = m_pWeights->Chosen();
    options.sigmaXColumn = m_pWeights->SigmaXColumn();
    return options;
}

void CSimpleRegDlg::OnRecord()
{
    CReportSelectDlg select(this);
    // Has to be set before exec, since the dialog reads it once when it is first shown. It takes
    // the correlation matrix off the list of reports.
    select.m_bSimpleMode = true;
    if (select.exec() != QDialog::Accepted)
        return;
    // The flags and the level are read from the dialog object, which outlives its window until
    // this method returns.
    RunGuarded([&] { RecordRegressionReports(m_doc, select.m_outputFlags, select.m_dConfidence); });
}
