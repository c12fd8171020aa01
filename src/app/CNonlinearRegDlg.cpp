/*
 * Lets the user type a model, fits it on a worker thread, shows and records the fit, and evaluates
 * it at a point. Typing runs OnModelChanged, which parses the text and rebuilds the parameter
 * table, while the typed starts, bounds and fixed marks live in maps keyed by parameter name.
 * OnCalculate checks the input, drops the fit held by the session and starts the worker; OnFitDone
 * takes the result back on the window thread and gives it to the session. Estimates and reports
 * are then made from that held fit, not from the text in the dialog.
 */
#include "app/CNonlinearRegDlg.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "app/CReportSelectDlg.h"
#include "app/CWeightsChoice.h"
#include "app/RegDlgLayout.h"
#include "app/RegressionControlIds.h"
#include "app/CommandGuard.h"
#include "app/RememberedChoices.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "report/NonlinearReport.h"
#include "report/ReportSink.h"

namespace {

// The document's strings are treated as Latin-1, one byte to a character. Characters outside
// Latin-1 that are typed into the dialog do not survive ToLatin1.
QString FromLatin1(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }
std::string ToLatin1(const QString& text) { return text.toLatin1().toStdString(); }

// How a column is written in a model: as it is when it reads as a plain
// name that is neither a function nor pi, else in backquotes.
std::string ColumnReference(const std::string& name)
{
    static const char* const kReserved[] = {"exp", "log", "ln", "log10", "sqrt", "abs",
                                            "sin", "cos", "tan", "atan", "pi"};
    // With the tests below, x_1 stays as it is, while 2x, net income and log come out in
    // backquotes. The reserved words are compared with case, so Log counts as plain here.
    bool plain = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            plain = false;
    for (const char* word : kReserved)
        if (name == word)
            plain = false;
    return plain ? name : "`" + name + "`";
}

ReportDocument Sink(CKeloDoc& doc) { return {doc, doc.m_data, doc.m_report, doc.m_analysis}; }

}  // namespace

CNonlinearRegDlg::CNonlinearRegDlg(CKeloDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("CNonlinearRegDlg"));
    setWindowTitle(QStringLiteral("Nonlinear Regression"));

    m_pVariables = new QListWidget(this);
    m_pVariables->setObjectName(QStringLiteral("variables"));
    for (const std::string& name : doc.m_data.m_names)
        m_pVariables->addItem(FromLatin1(name));
    m_pVariables->setMaximumWidth(160);

    m_pModel = new QLineEdit(this);
    m_pModel->setObjectName(QStringLiteral("model"));
    m_pModel->setPlaceholderText(QStringLiteral("y = b1*(1-exp(-b2*x))"));
    m_pModelMessage = new QLabel(this);
    m_pModelMessage->setObjectName(QStringLiteral("modelMessage"));
    m_pModelMessage->setWordWrap(true);

    m_pParameters = new QTableWidget(0, kParameterColumns, this);
    m_pParameters->setObjectName(QStringLiteral("parameters"));
    m_pParameters->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Start Value"),
                                              QStringLiteral("Lower"), QStringLiteral("Upper"),
                                              QStringLiteral("Fixed"), QStringLiteral("Estimate"),
                                              QStringLiteral("Std. Error")});
    // Blank bounds are open sides; "-inf" and "inf" say the same.
    m_pParameters->horizontalHeaderItem(kColumnLower)->setToolTip(QStringLiteral("Lower bound (blank: none)"));
    m_pParameters->horizontalHeaderItem(kColumnUpper)->setToolTip(QStringLiteral("Upper bound (blank: none)"));
    m_pParameters->horizontalHeaderItem(kColumnFixed)->setToolTip(QStringLiteral("Held at its start value"));
    m_pParameters->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pParameters->horizontalHeader()->setSectionResizeMode(kColumnName, QHeaderView::ResizeToContents);
    // Bounds are mostly blank: they take the room they need, the figures the rest.
    for (const int column : {int(kColumnLower), int(kColumnUpper), int(kColumnFixed)})
        m_pParameters->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_pParameters->verticalHeader()->hide();
    m_pParameters->setWordWrap(false);

    m_pCalculate = new QPushButton(QStringLiteral("&Calculate"), this);
    m_pCalculate->setObjectName(QStringLiteral("calculate"));
    m_pCalculate->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("Ca&ncel Fit"), this);
    m_pCancel->setObjectName(QStringLiteral("cancel"));
    m_pCancel->hide();
    m_pRecord = new QPushButton(QStringLiteral("&Record..."), this);
    m_pRecord->setObjectName(QStringLiteral("record"));
    m_pRecord->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    m_pUseEstimates = new QPushButton(QStringLiteral("&Use Estimates as Starts"), this);
    m_pUseEstimates->setObjectName(QStringLiteral("useEstimates"));
    m_pUseEstimates->setEnabled(false);
    m_pProfile = new QCheckBox(QStringLiteral("Pro&file likelihood intervals in the report"), this);
    m_pProfile->setObjectName(QStringLiteral("profile"));
    m_pProfile->setToolTip(QStringLiteral("Record adds each parameter's profile-likelihood interval: "
                                          "every point a refit of the others"));
    m_pBusy = new QProgressBar(this);
    m_pBusy->setObjectName(QStringLiteral("busy"));
    // An empty range makes Qt draw a moving busy bar without a percentage; the number of steps of
    // a fit is not known beforehand.
    m_pBusy->setRange(0, 0);
    m_pBusy->hide();
    m_pResult = new QLabel(this);
    m_pResult->setObjectName(QStringLiteral("result"));

    m_pEstimateLabel = new QLabel(QStringLiteral("Estimate at:"), this);
    m_pParametersLabel = new QLabel(QStringLiteral("&Parameters and start values:"), this);
    m_pParametersLabel->setBuddy(m_pParameters);
    m_pEstimateLabel->setObjectName(QStringLiteral("estimateLabel"));
    m_pEstimateValues = new QLineEdit(this);
    m_pEstimateValues->setObjectName(QStringLiteral("estimateValues"));
    m_pEstimateLevel = new QDoubleSpinBox(this);
    m_pEstimateLevel->setObjectName(QStringLiteral("estimateLevel"));
    m_pEstimateLevel->setRange(50, 99.99);
    m_pEstimateLevel->setDecimals(2);
    m_pEstimateLevel->setValue(95);
    m_pEstimateLevel->setSuffix(QStringLiteral(" %"));
    m_pEstimate = new QPushButton(QStringLiteral("&Estimate"), this);
    m_pEstimate->setObjectName(QStringLiteral("estimate"));
    m_pEstimate->setEnabled(false);
    m_pRecordEstimate = new QPushButton(QStringLiteral("Record Es&timate"), this);
    m_pRecordEstimate->setObjectName(QStringLiteral("recordEstimate"));
    m_pRecordEstimate->setEnabled(false);
    m_pEstimateResult = new QLabel(this);
    m_pEstimateResult->setObjectName(QStringLiteral("estimateResult"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_pCalculate, m_pCancel, m_pRecord, m_pUseEstimates, close})
        buttons->addWidget(b);
    buttons->addStretch();
    // What comes and goes keeps its room, so that nothing moves under the
    // pointer while a fit runs or a model is typed.
    for (QWidget* w : {static_cast<QWidget*>(m_pBusy), static_cast<QWidget*>(m_pCancel)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    m_pModelMessage->setMinimumHeight(2 * m_pModelMessage->fontMetrics().lineSpacing());
    m_pModelMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pResult->setWordWrap(true);
    m_pResult->setMinimumHeight(2 * m_pResult->fontMetrics().lineSpacing());
    m_pEstimateResult->setMinimumHeight(m_pEstimateResult->fontMetrics().lineSpacing());
    auto* middle = new QVBoxLayout;
    auto* modelLabel = new QLabel(QStringLiteral("&Model (LHS = EXPR):"), this);
    modelLabel->setBuddy(m_pModel);
    middle->addWidget(modelLabel);
    middle->addWidget(m_pModel);
    middle->addWidget(m_pModelMessage);
    middle->addWidget(m_pParametersLabel);
    middle->addWidget(m_pParameters);
    middle->addWidget(m_pProfile);
    middle->addWidget(m_pBusy);
    middle->addWidget(m_pResult);
    auto* left = new QVBoxLayout;
    auto* variablesLabel = new QLabel(QStringLiteral("&Variables:"), this);
    variablesLabel->setBuddy(m_pVariables);
    left->addWidget(variablesLabel);
    left->addWidget(m_pVariables);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(middle, 1);
    top->addLayout(buttons);
    auto* estimate = new QHBoxLayout;
    estimate->addWidget(m_pEstimateLabel);
    estimate->addWidget(m_pEstimateValues, 1);
    estimate->addWidget(m_pEstimateLevel);
    estimate->addWidget(m_pEstimate);
    estimate->addWidget(m_pRecordEstimate);
    // The weights of the fit, and the new point's sigma for its prediction
    // interval.
    m_pWeights = new CWeightsChoice(doc.m_data.m_names, true, this);
    m_pPointSigma = new QLineEdit(this);
    m_pPointSigma->setObjectName(QStringLiteral("pointSigma"));
    m_pPointSigma->setProperty(kControlIdProperty, RegIds::kIdPointSigma);
    m_pPointSigma->setPlaceholderText(QStringLiteral("sigma of the point"));
    m_pPointSigma->setToolTip(QStringLiteral("A weighted fit's prediction interval needs the new point's sigma of Y"));
    auto* pointSigmaLabel = new QLabel(QStringLiteral("&Sigma:"), this);
    pointSigmaLabel->setBuddy(m_pPointSigma);
    // The positions count the widgets already in the row: label 0, values 1, level 2. The sigma
    // label and its field thus go between the values and the level, and moving an addWidget call
    // above shifts them.
    estimate->insertWidget(2, pointSigmaLabel);
    estimate->insertWidget(3, m_pPointSigma);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(m_pWeights);
    all->addLayout(estimate);
    all->addWidget(m_pEstimateResult);
    resize(900, 460);

    // Enter in the values field would otherwise press the dialog's default button, Calculate;
    // eventFilter turns it into Estimate.
    m_pEstimateValues->installEventFilter(this);
    m_pBusyTimer = new QTimer(this);
    // OnCalculate starts this timer together with the fit, and OnFitDone stops it. A fit that ends
    // before the delay never shows the busy bar or the cancel button.
    m_pBusyTimer->setSingleShot(true);
    connect(m_pBusyTimer, &QTimer::timeout, this, [this] { ShowBusy(true); });
    connect(m_pModel, &QLineEdit::textChanged, this, &CNonlinearRegDlg::OnModelChanged);
    connect(m_pVariables, &QListWidget::itemDoubleClicked, this, &CNonlinearRegDlg::OnVariableActivated);
    // Stores what is typed under the parameter's name rather than its row, so it comes back when
    // the model changes and the parameter moves, or disappears for a while. The rows are matched
    // to m_model, so table and model must be changed together, with signals blocked, as
    // OnModelChanged does.
    connect(m_pParameters, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (row >= int(m_model.parameters.size()) || !m_pParameters->item(row, column))
            return;
        const std::string& name = m_model.parameters[size_t(row)];
        const QTableWidgetItem* cell = m_pParameters->item(row, column);
        if (column == kColumnStart)
            m_starts[name] = cell->text();
        else if (column == kColumnLower)
            m_lower[name] = cell->text();
        else if (column == kColumnUpper)
            m_upper[name] = cell->text();
        else if (column == kColumnFixed)
            m_fixed[name] = cell->checkState() == Qt::Checked;
    });
    connect(m_pCalculate, &QPushButton::clicked, this, &CNonlinearRegDlg::OnCalculate);
    connect(m_pCancel, &QPushButton::clicked, this, &CNonlinearRegDlg::OnCancel);
    connect(m_pRecord, &QPushButton::clicked, this, &CNonlinearRegDlg::OnRecord);
    connect(m_pUseEstimates, &QPushButton::clicked, this, &CNonlinearRegDlg::OnUseEstimates);
    connect(close, &QPushButton::clicked, this, &CNonlinearRegDlg::reject);
    connect(m_pEstimate, &QPushButton::clicked, this, &CNonlinearRegDlg::OnEstimate);
    connect(m_pRecordEstimate, &QPushButton::clicked, this, &CNonlinearRegDlg::OnRecordEstimate);

    m_pModel->setFocus();
    // The model and starts typed last come back, also after a Close without
    // a fit; else the document's last nonlinear fit with its own.
    const NonlinearState& held = CSession(doc).HeldNonlinearFit();
    const RememberedModel& typed = RememberedChoices().nonlinear;
    // The maps are filled before the model text is set. Setting the text runs OnModelChanged,
    // which takes the table's cells from the maps; in the other order the rows would show 1 and
    // blank bounds.
    if (!typed.text.empty()) {
        for (const auto& [name, start] : typed.starts)
            m_starts[name] = FromLatin1(start);
        for (const auto& [name, bound] : typed.lower)
            m_lower[name] = FromLatin1(bound);
        for (const auto& [name, bound] : typed.upper)
            m_upper[name] = FromLatin1(bound);
        m_fixed = typed.fixed;
        m_pModel->setText(FromLatin1(typed.text));
    } else if (!held.modelText.empty()) {
        // Seventeen significant digits bring a double back unchanged, so the starts are exactly
        // those of the earlier fit. The loop ends at the shorter of the two lists.
        for (size_t j = 0; j < held.model.parameters.size() && j < held.start.size(); ++j)
            m_starts[held.model.parameters[j]] = QString::number(held.start[j], 'g', 17);
        m_pModel->setText(FromLatin1(held.modelText));
    }
    // A remembered model can differ from the one that was fitted; the old figures are shown only
    // if the texts agree.
    if (held.HasFit() && ShowsHeldModel())
        ShowHeldFit();
}

CNonlinearRegDlg::~CNonlinearRegDlg()
{
    // The worker writes to a result this object owns and polls its cancel flag, so it must have
    // ended before the members are destroyed.
    StopWorker();
    // Kept for the next time, however the dialog ends.
    RememberedModel& typed = RememberedChoices().nonlinear;
    typed.text = ToLatin1(m_pModel->text());
    // The remembered maps are replaced, not merged, and keep the entries of parameters that are
    // not in the current model.
    typed.starts.clear();
    for (const auto& [name, start] : m_starts)
        typed.starts[name] = ToLatin1(start);
    typed.lower.clear();
    for (const auto& [name, bound] : m_lower)
        typed.lower[name] = ToLatin1(bound);
    typed.upper.clear();
    for (const auto& [name, bound] : m_upper)
        typed.upper[name] = ToLatin1(bound);
    typed.fixed = m_fixed;
}

// Compares the texts, not the parsed models: blanks at the ends do not count, but "y=a*x" and "y =
// a*x" are different. A text that does not parse never matches, as m_bModelOk is false then.
bool CNonlinearRegDlg::ShowsHeldModel() const
{
    const NonlinearState& held = CSession(m_doc).HeldNonlinearFit();
    return held.HasFit() && m_bModelOk && m_pModel->text().trimmed() == FromLatin1(held.modelText).trimmed();
}

void CNonlinearRegDlg::StopWorker()
{
    if (!m_pWorker)
        return;
    // The flag asks the solver to stop, and wait blocks the window until the thread has returned;
    // a running QThread must not be deleted. A finished signal that still arrives later finds
    // m_pWorker null in OnFitDone and is ignored.
    m_cancel = true;
    m_pWorker->wait();
    delete m_pWorker;
    m_pWorker = nullptr;
}

void CNonlinearRegDlg::reject()
{
    // Close, and Escape through QDialog, come here, so a running fit is stopped before the dialog
    // is left.
    StopWorker();
    QDialog::reject();
}

bool CNonlinearRegDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pEstimateValues && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key is consumed even while Estimate is disabled, so that Enter in this field does
        // not start a new fit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_pEstimate->isEnabled())
                OnEstimate();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CNonlinearRegDlg::OnModelChanged()
{
    const Outcome<NonlinearModel> parsed = CSession(m_doc).ParseNonlinear(ToLatin1(m_pModel->text()));
    // On a failed parse m_model and the rows stay those of the last good model, so edits there
    // would still go to the right names. An empty line shows no error text.
    if (!parsed.ok()) {
        m_pModelMessage->setText(m_pModel->text().trimmed().isEmpty() ? QString()
                                                                       : FromLatin1(parsed.failure->text));
        m_bModelOk = false;
        // The table still lists the last model that parsed: it is shown as
        // stale until the model reads again.
        m_pParameters->setEnabled(false);
        m_pParametersLabel->setText(QStringLiteral("&Parameters of the last model that parsed:"));
        // With m_bModelOk false no model counts as the held one, so this call blanks the estimates
        // and disables their use as starts.
        ShowEstimates();
        return;
    }
    m_pModelMessage->clear();
    m_bModelOk = true;
    m_pParameters->setEnabled(true);
    m_pParametersLabel->setText(QStringLiteral("&Parameters and start values:"));
    const NonlinearModel& model = parsed.figures;
    m_model = model;
    // Without the blocker each setItem below would run the cellChanged handler and store defaults
    // such as "1" in the maps as if they had been typed.
    const QSignalBlocker block(m_pParameters);
    m_pParameters->setRowCount(int(model.parameters.size()));
    // New items replace those in the rows, and the table deletes the old ones. A name met before
    // gets back its start, bounds and mark; a new one begins at 1, unbounded and not fixed.
    for (size_t j = 0; j < model.parameters.size(); ++j) {
        auto* name = new QTableWidgetItem(FromLatin1(model.parameters[j]));
        name->setFlags(Qt::ItemIsEnabled);
        m_pParameters->setItem(int(j), 0, name);
        const std::string& parameter = model.parameters[j];
        auto found = m_starts.find(parameter);
        m_pParameters->setItem(int(j), kColumnStart,
                               new QTableWidgetItem(found != m_starts.end() ? found->second : QStringLiteral("1")));
        const auto lower = m_lower.find(parameter), upper = m_upper.find(parameter);
        m_pParameters->setItem(int(j), kColumnLower,
                               new QTableWidgetItem(lower != m_lower.end() ? lower->second : QString()));
        m_pParameters->setItem(int(j), kColumnUpper,
                               new QTableWidgetItem(upper != m_upper.end() ? upper->second : QString()));
        auto* fixed = new QTableWidgetItem;
        fixed->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        const auto held = m_fixed.find(parameter);
        fixed->setCheckState(held != m_fixed.end() && held->second ? Qt::Checked : Qt::Unchecked);
        m_pParameters->setItem(int(j), kColumnFixed, fixed);
        for (int column : {int(kColumnEstimate), int(kColumnStdError)}) {
            auto* figure = new QTableWidgetItem;
            figure->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            figure->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_pParameters->setItem(int(j), column, figure);
        }
    }
    // Runs after the rows exist, since it fills the estimate cells made just above and skips rows
    // without them.
    ShowEstimates();
    // The label lists the model's columns in the order of model.columns, to tell the user which
    // value stands for which.
    QStringList columns;
    for (unsigned column : model.columns)
        columns << FromLatin1(m_doc.m_data.VariableName(column));
    m_pEstimateLabel->setText(QStringLiteral("Estimate at %1:").arg(columns.join(QStringLiteral(", "))));
}

void CNonlinearRegDlg::OnVariableActivated(QListWidgetItem* item)
{
    if (!item)
        return;
    const int row = m_pVariables->row(item);
    if (row < 0 || size_t(row) >= m_doc.m_data.m_names.size())
        return;
    // The text goes in at the cursor in place of any selection. The change signal then parses the
    // model again.
    m_pModel->insert(FromLatin1(ColumnReference(m_doc.m_data.m_names[size_t(row)])));
    m_pModel->setFocus();
}

// Reads one start for each parameter, fixed ones included, as those are held at this value. The
// first bad cell is reported, gets the focus and ends the read, so the vector is complete only
// when true is returned.
bool CNonlinearRegDlg::ReadStartValues(std::vector<double>& start)
{
    start.clear();
    for (size_t j = 0; j < m_model.parameters.size(); ++j) {
        const QTableWidgetItem* cell = m_pParameters->item(int(j), kColumnStart);
        const std::string text = cell ? ToLatin1(cell->text().trimmed()) : std::string();
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // The number must use up the whole cell: for "1.5x" the conversion stops at the x and the
        // cell is refused. "inf" does convert, but fails the test for a finite value.
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
            ShowText(IDS_NLS_NO_START, FormatString(LoadString(IDS_NLS_NO_START).c_str(),
                                                    m_model.parameters[j].c_str()));
            m_pParameters->setCurrentCell(int(j), kColumnStart);
            m_pParameters->setFocus();
            return false;
        }
        start.push_back(value);
    }
    return true;
}

bool CNonlinearRegDlg::ReadLimits(ParameterLimits& limits)
{
    const size_t p = m_model.parameters.size();
    limits = ParameterLimits();
    // All sides start open, so a blank cell needs no entry of its own.
    limits.lower.assign(p, -HUGE_VAL);
    limits.upper.assign(p, HUGE_VAL);
    limits.fixed.assign(p, false);
    for (size_t j = 0; j < p; ++j) {
        for (const int column : {int(kColumnLower), int(kColumnUpper)}) {
            const QTableWidgetItem* cell = m_pParameters->item(int(j), column);
            const std::string text = cell ? ToLatin1(cell->text().trimmed()) : std::string();
            if (text.empty())
                continue;
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // Infinity is accepted here, unlike for a start value: "-inf" in the lower column
            // gives the same open side as a blank. Not-a-number is refused.
            if (end != text.c_str() + text.size() || std::isnan(value)) {
                ShowText(IDS_NLS_BAD_BOUND, FormatString(LoadString(IDS_NLS_BAD_BOUND).c_str(),
                                                         column == kColumnLower ? "lower" : "upper",
                                                         m_model.parameters[j].c_str()));
                m_pParameters->setCurrentCell(int(j), column);
                m_pParameters->setFocus();
                return false;
            }
            (column == kColumnLower ? limits.lower : limits.upper)[j] = value;
        }
        const QTableWidgetItem* fixed = m_pParameters->item(int(j), kColumnFixed);
        limits.fixed[j] = fixed && fixed->checkState() == Qt::Checked;
    }
    return true;
}

void CNonlinearRegDlg::OnCalculate()
{
    // One fit runs at a time: the worker, its result and the cancel flag exist once in the dialog.
    if (m_pWorker)
        return;
    CSession session(m_doc);
    // The text is parsed again, because m_model may still be an earlier model when the present
    // text does not parse.
    const Outcome<NonlinearModel> parsed = session.ParseNonlinear(ToLatin1(m_pModel->text()));
    if (!parsed.ok()) {
        ShowOutcome(parsed);
        m_pModel->setFocus();
        return;
    }
    m_model = parsed.figures;
    std::vector<double> start;
    // Starts and bounds are checked before the held fit is dropped, so a typing mistake does not
    // cost the user the last result.
    if (!ReadStartValues(start))
        return;
    ParameterLimits limits;
    if (!ReadLimits(limits))
        return;

    // A new fit replaces the one held, linear or nonlinear: nothing of the
    // old one may be recorded or drawn while this one runs or after it fails.
    session.DropHeldFit();
    m_doc.UpdateAllViews(nullptr);
    m_pRecord->setEnabled(false);
    m_pEstimate->setEnabled(false);
    m_pRecordEstimate->setEnabled(false);
    m_pResult->clear();
    m_pEstimateResult->clear();
    ShowEstimates();

    // Holds the request and later the answer. The worker has a plain pointer to it, so from the
    // thread's start until OnFitDone it must be neither read nor replaced here.
    m_pRunning = std::make_unique<Outcome<NonlinearState>>();
    NonlinearState& request = m_pRunning->figures;
    request.modelText = ToLatin1(m_pModel->text());
    request.model = m_model;
    request.start = start;
    // Clears the flag an earlier cancelled fit left set; otherwise the new fit would be told to
    // stop at once.
    m_cancel = false;
    NonlinearFitOptions options;
    options.solver.cancel = &m_cancel;
    options.solver.limits = limits;
    options.fit = m_pFit;
    // The weights are read now because widgets may be used on the window thread only; the worker
    // gets a copy of the options.
    options.weights = m_pWeights->Chosen();
    options.sigmaXColumn = m_pWeights->SigmaXColumn();
    Outcome<NonlinearState>* running = m_pRunning.get();
    // The worker reads the document's data in place, not a copy, so the data must stay unchanged
    // until the fit has ended.
    const CDataSet* data = &m_doc.m_data;
    // The session returns every way the fit can end, so nothing is shown off
    // the window thread; OnFitDone shows it.
    m_pWorker = QThread::create([running, data, options] {
        try {
            *running = CSession::RunNonlinearFit(*data, std::move(running->figures), options);
        } catch (...) {
            // An exception that left the thread function would end the program, so it becomes a
            // failure with an id and no text; OnFitDone loads the text.
            running->failure.emplace();
            running->failure->id = IDS_OUT_OF_MEMORY;
        }
    });
    // The receiver lives on the window thread, so Qt queues the signal and OnFitDone runs there,
    // where widgets and the session may be used.
    connect(m_pWorker, &QThread::finished, this, &CNonlinearRegDlg::OnFitDone);
    m_pCalculate->setEnabled(false);
    m_pBusyTimer->start(m_nBusyDelayMs);
    m_pWorker->start();
}

void CNonlinearRegDlg::ShowBusy(bool busy)
{
    m_pBusy->setVisible(busy);
    m_pCancel->setVisible(busy);
    // This also makes the cancel button usable again after OnCancel disabled it in an earlier fit.
    m_pCancel->setEnabled(busy);
}

void CNonlinearRegDlg::OnCancel()
{
    // Only asks the fit to stop. The worker stays alive until the solver sees the flag, and the
    // dialog returns to rest in OnFitDone as after any other fit.
    m_cancel = true;
    m_pCancel->setEnabled(false);
}

void CNonlinearRegDlg::OnFitDone()
{
    if (!m_pWorker)
        return;
    // The finished signal is sent while the thread is still ending, so it is waited for before the
    // object is deleted.
    m_pWorker->wait();
    delete m_pWorker;
    m_pWorker = nullptr;
    m_pBusyTimer->stop();
    ShowBusy(false);
    m_pCalculate->setEnabled(true);
    // Moving the result out leaves m_pRunning empty for the next fit; the local pointer frees the
    // result on both ways out.
    std::unique_ptr<Outcome<NonlinearState>> done = std::move(m_pRunning);
    if (done->failure && done->failure->text.empty())
        done->failure->text = LoadString(done->failure->id);
    if (!done->ok()) {
        // A cancelled fit is what the user asked for, so it is stated in the result line rather
        // than shown like the other failures.
        if (done->failure->id == IDS_NLS_CANCELLED)
            m_pResult->setText(FromLatin1(done->failure->text));
        else
            ShowOutcome(*done);
        emit calculationFinished();
        return;
    }
    ShowMessages(done->messages);
    // The session must hold the fit before ShowHeldFit, which reads the figures back from there.
    CSession(m_doc).HoldNonlinearFit(std::move(done->figures));
    ShowHeldFit();
    m_doc.UpdateAllViews(nullptr);
    emit calculationFinished();
}

void CNonlinearRegDlg::ShowEstimates()
{
    // Beside the starts, the estimates of the fit held and their standard
    // errors, while the table is of the model that was fitted.
    const NonlinearState& held = CSession(m_doc).HeldNonlinearFit();
    const bool shown = ShowsHeldModel();
    // Blocks the cellChanged handler while figures are written, because these are results and not
    // input.
    const QSignalBlocker block(m_pParameters);
    for (int row = 0; row < m_pParameters->rowCount(); ++row) {
        QTableWidgetItem* estimate = m_pParameters->item(row, kColumnEstimate);
        QTableWidgetItem* error = m_pParameters->item(row, kColumnStdError);
        if (!estimate || !error)
            continue;
        const size_t j = size_t(row);
        // The row number is the parameter's index in the fit, which holds only while the table
        // shows the fitted model; otherwise all figures are blanked.
        const bool known = shown && j < held.fit.estimates.size() && j < held.fit.stdErrors.size();
        estimate->setText(known ? QString::number(held.fit.estimates[j], 'g', 8) : QString());
        // The cell shows eight digits, and the full double is kept as item data, from which
        // OnUseEstimates takes it. An invalid variant marks a row without an estimate.
        estimate->setData(Qt::UserRole, known ? QVariant(held.fit.estimates[j]) : QVariant());
        estimate->setToolTip(known ? QString::number(held.fit.estimates[j], 'g', 17) : QString());
        // A parameter fixed or held at a bound has no standard error.
        const bool isHeld = known && j < held.fit.roles.size() && held.fit.Held(unsigned(j));
        error->setText(!known ? QString()
                       : isHeld ? FromLatin1(ParameterRoleText(held.fit.roles[j]))
                                : QString::number(held.fit.stdErrors[j], 'g', 6));
    }
    m_pUseEstimates->setEnabled(shown && m_pParameters->rowCount() > 0);
}

void CNonlinearRegDlg::OnUseEstimates()
{
    for (int row = 0; row < m_pParameters->rowCount(); ++row) {
        const QTableWidgetItem* estimate = m_pParameters->item(row, kColumnEstimate);
        QTableWidgetItem* start = m_pParameters->item(row, kColumnStart);
        // Signals are not blocked in this loop, so each new start also passes through the
        // cellChanged handler into m_starts and survives a change of the model.
        if (!estimate || !start || !estimate->data(Qt::UserRole).isValid())
            continue;
        // Every digit, so that a fit from them starts exactly there.
        start->setText(QString::number(estimate->data(Qt::UserRole).toDouble(), 'g', 17));
    }
}

// Needs a fit in the session. The result line is filled from it in any case, while the columns in
// the table follow only if the model text still matches, for example when it was edited during the
// fit.
void CNonlinearRegDlg::ShowHeldFit()
{
    const NonlinearFit& fit = CSession(m_doc).HeldNonlinearFit().fit;
    m_pResult->setText(QStringLiteral("Standard Error = %1   R Square = %2   Iterations = %3")
                           .arg(fit.s, 0, 'g', 8)
                           .arg(fit.rSquare, 0, 'g', 8)
                           .arg(fit.iterations));
    m_pRecord->setEnabled(true);
    m_pEstimate->setEnabled(true);
    ShowEstimates();
}

void CNonlinearRegDlg::OnRecord()
{
    const NonlinearState& held = CSession(m_doc).HeldNonlinearFit();
    // The report is made from the held fit, so it describes the model that was fitted even if the
    // text has been changed since.
    if (!held.HasFit())
        return;
    CReportSelectDlg select(this);
    // Correlation here is that of the estimates (CORRELATION OF ESTIMATES).
    select.m_bSimpleMode = false;
    select.m_bOfferAnova = false;
    if (select.exec() != QDialog::Accepted)
        return;
    NonlinearReportChoice choice;
    choice.equation = select.m_outputFlags[kReportEquation] != 0;
    choice.correlation = select.m_outputFlags[kReportCorrelation] != 0;
    choice.residuals = select.m_outputFlags[kReportResiduals] != 0;
    choice.intervals = select.m_outputFlags[kReportIntervals] != 0;
    choice.influence = select.m_outputFlags[kReportInfluence] != 0;
    RunGuarded([&] {
        std::vector<ProfileInterval> profile;
        // Profile intervals are calculated only when the equation report is also chosen; the tick
        // alone does not start the refits.
        const bool profiled = m_pProfile->isChecked() && choice.equation;
        if (profiled) {
            // Each point of a profile is a refit: this may take a moment.
            Services().BeginWaitCursor();
            const Outcome<std::vector<ProfileInterval>> found =
                CSession(m_doc).ProfileNonlinear(select.m_dConfidence);
            // The wait cursor ends before the outcome is looked at, so that a failure is not shown
            // under it.
            Services().EndWaitCursor();
            if (!found.ok()) {
                // Leaves the lambda without recording anything: a report that lacks the requested
                // intervals is not written.
                ShowOutcome(found);
                return;
            }
            profile = found.figures;
        }
        // A null pointer, not an empty list, tells the formatter that no profile was asked for.
        const std::string text = FormatNonlinearReports(held.model, held.fit, m_doc.m_data, choice,
                                                        select.m_dConfidence, profiled ? &profile : nullptr);
        ReportDocument sink = Sink(m_doc);
        RecordPreparedText(sink, kReportPreparedEstimate, text);
    });
}

void CNonlinearRegDlg::OnEstimate()
{
    const NonlinearState& held = CSession(m_doc).HeldNonlinearFit();
    if (!held.HasFit())
        return;
    // The previous estimate is withdrawn first, so that after a refusal below the record button
    // cannot write a text that belongs to other values.
    m_pRecordEstimate->setEnabled(false);
    m_estimateText.clear();
    std::vector<double> values;
    // Blanks and commas both separate values, in any run: "1.5, 2 3" gives three. A decimal comma
    // is therefore not possible, as "1,5" reads as 1 and 5.
    const QStringList items =
        m_pEstimateValues->text().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        bool ok = false;
        const double value = item.toDouble(&ok);
        if (!ok) {
            ShowMessage(IDS_WRONG_VALUE_COUNT);
            m_pEstimateValues->setFocus();
            return;
        }
        values.push_back(value);
    }
    const double level = m_pEstimateLevel->value();
    RunGuarded([&] {
        PointWeight point;
        // A blank field leaves the point weight as constructed; any other text makes it a sigma,
        // whatever the weights of the fit are.
        if (!m_pPointSigma->text().trimmed().isEmpty()) {
            bool ok = false;
            point = {WeightKind::Sigma, m_pPointSigma->text().trimmed().toDouble(&ok)};
            // Not a number: refused as a sigma not above 0 is.
            if (!ok) point.value = 0;
        }
        // The number of values is not checked here; a refusal comes back as a failed outcome and
        // puts the focus on the values.
        const Outcome<NonlinearPointEstimate> estimated = CSession(m_doc).EstimateNonlinear(values, level, point);
        if (!estimated.ok()) {
            ShowOutcome(estimated);
            m_pEstimateValues->setFocus();
            return;
        }
        const NonlinearPointEstimate& estimate = estimated.figures;
        m_pEstimateResult->setText(
            QStringLiteral("Predicted = %1   Confidence %2   Prediction %3")
                .arg(estimate.predicted, 0, 'g', 8)
                .arg(QString::fromStdString(FormatScaledInterval(estimate.confidence, "%.6g", "%.6g")))
                .arg(QString::fromStdString(FormatScaledInterval(estimate.prediction, "%.6g", "%.6g"))));
        // The report text is made now, with the fit, values and level in use, and stored. Later
        // edits of the fields do not change what is recorded.
        m_estimateText = FormatNonlinearPointEstimate(held.model, m_doc.m_data, values, level, estimate, &held.fit);
        m_pRecordEstimate->setEnabled(true);
        ShowMessages(estimated.messages);
    });
}

void CNonlinearRegDlg::OnRecordEstimate()
{
    if (m_estimateText.empty())
        return;
    // Writes the stored text as OnEstimate left it; nothing is calculated again.
    RunGuarded([&] {
        ReportDocument sink = Sink(m_doc);
        RecordPreparedText(sink, kReportPreparedEstimate, m_estimateText);
    });
}
