/*
 * Shows summary figures of one data column at a time in a modal dialog and writes them to the
 * report on request. Choosing a row stores its index in m_nSel, which the check box, the panel and
 * Record all work from. The figures come from CSession each time they are needed; the dialog keeps
 * none of them except as text in its fields. The list is filled just before the dialog runs, not
 * in the constructor.
 */
#include "app/CDescStatsDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CommandGuard.h"
#include "app/ModalDialog.h"
#include "app/ProgramCheckBox.h"
#include "app/RegDlgLayout.h"
#include "doc/KeloDoc.h"
#include "report/DescriptiveReport.h"
#include "report/ReportSink.h"
#include "session/Session.h"

namespace {

// Read by the same index as kResultRoles and kResultIds, so the three must keep one order and one
// length; otherwise a label would stand beside another figure.
const char* const kResultLabels[] = {
    "Number of variables:", "Minimum:", "Mean (Average):", "Median:",
    "Maximum:", "Variance:", "Standard Deviation:",
};
const char* const kResultRoles[] = {
    "count", "minimum", "mean", "median", "maximum", "variance", "stdDev",
};

// Returns the widget in its own type, so that it can be made, tagged and stored in one expression.
template <typename Widget>
Widget* Tagged(Widget* widget, uint16_t id, const char* role)
{
    widget->setObjectName(QString::fromLatin1(role));
    widget->setProperty("controlId", id);
    return widget;
}

// Nine significant digits without trailing zeros: 1234.567891 shows as 1234.56789, and 2.50 as
// 2.5.
QString Figure(double value)
{
    return QString::asprintf("%.9g", value);
}

// The list's selected row, or -1. The current row is not used: a list that
// gets the focus makes its first row current without selecting it.
int SelectedRow(const QListWidget& list)
{
    const QList<QListWidgetItem*> items = list.selectedItems();
    return items.isEmpty() ? -1 : list.row(items.first());
}

} // namespace

CDescStatsDlg::CDescStatsDlg(CKeloDoc& doc, QWidget* parent) : QDialog(parent), m_pDoc(&doc)
{
    setWindowTitle(QStringLiteral("Descriptive Statistics"));
    setObjectName(QStringLiteral("descStatsDialog"));
    setProperty("controlId", int(IDD));

    m_pList = Tagged(new QListWidget(this), IDC_VARIABLES, "variables");
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Variables"), this));
    left->addWidget(m_pList, 1);

    auto* prompt = new QLabel(
        QStringLiteral("Select Variable to calculate, then click on check box below:"), this);
    prompt->setWordWrap(true);
    m_pCalculate = Tagged(new CProgramCheckBox(QStringLiteral(" "), this), IDC_CALCULATE, "calculate");
    m_pVariable = Tagged(new QLineEdit(this), IDC_VARIABLE, "variable");
    MakeEchoField(m_pVariable);
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(m_pCalculate);
    chosen->addWidget(m_pVariable, 1);

    auto* summary = new QGroupBox(QStringLiteral("Summary of Results"), this);
    auto* form = new QFormLayout(summary);
    for (size_t i = 0; i < kResultIds.size(); ++i) {
        m_results[i] = Tagged(new QLineEdit(summary), kResultIds[i], kResultRoles[i]);
        m_results[i]->setReadOnly(true);
        // Room for the longest text Figure normally gives: a sign, nine digits and a three-digit
        // exponent, with 12 pixels to spare.
        m_results[i]->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(
                                          QStringLiteral("-1.23456789e+300")) + 12);
        form->addRow(QString::fromLatin1(kResultLabels[i]), m_results[i]);
    }

    auto* right = new QVBoxLayout;
    right->addWidget(prompt);
    right->addLayout(chosen);
    right->addWidget(summary, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);

    m_pRecord = Tagged(new QPushButton(QStringLiteral("Record"), this), IDC_RECORD, "record");
    auto* cancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 2, "cancel");
    m_pOk = Tagged(new QPushButton(QStringLiteral("OK"), this), 1, "ok");
    m_pOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pRecord);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_pOk);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    // The signal is clicked, not toggled: setChecked in the handler does not emit it, so the
    // handler cannot call itself again.
    connect(m_pCalculate, &QCheckBox::clicked, this,
            [this] { RunGuarded([this] { OnCalculateClicked(); }); });
    connect(m_pRecord, &QPushButton::clicked, this, [this] { RunGuarded([this] { OnRecord(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Searches kResultIds for the field's index. An id that is not there gives nullptr, which
// ShowSummary does not test for, so each id used there must be in the array.
QLineEdit* CDescStatsDlg::ResultEdit(uint16_t id) const
{
    for (size_t i = 0; i < kResultIds.size(); ++i)
        if (kResultIds[i] == id)
            return m_results[i];
    return nullptr;
}

int CDescStatsDlg::DoModal()
{
    OnInitDialog();
    return RunModalDialog(*this);
}

void CDescStatsDlg::OnInitDialog()
{
    m_pList->clear();
    // Data columns only: the derived variables are not summarised here.
    for (const std::string& name : m_pDoc->m_data.m_names)
        m_pList->addItem(QString::fromStdString(name));
    FitListToNames(m_pList, kNamesListWidth * fontMetrics().averageCharWidth());
    m_pRecord->setEnabled(false);
    // No row chosen yet; the handlers return early while this is negative.
    m_nSel = -1;
}

// Losing the selection leaves m_nSel at the last row chosen, so the check box and Record go on
// working with that column.
void CDescStatsDlg::OnSelectionChanged()
{
    const int selection = SelectedRow(*m_pList);
    if (selection < 0)
        return;
    m_nSel = selection;
    // While the box is ticked the panel follows the selection, so that what
    // Record writes is what the panel shows.
    if (m_pCalculate->isChecked())
        ShowSummary();
}

// Sets the tick itself, taking the state it finds as the one to leave: a ticked box is unticked
// and the panel emptied, an unticked one is ticked and the panel filled. Without a chosen row
// neither the tick nor the panel changes.
void CDescStatsDlg::OnCalculateClicked()
{
    if (m_nSel < 0)
        return;
    if (m_pCalculate->isChecked()) {
        m_pCalculate->setChecked(false);
        m_pVariable->clear();
        for (QLineEdit* field : m_results)
            field->clear();
        return;
    }
    m_pCalculate->setChecked(true);
    ShowSummary();
}

// Needs m_nSel to be a valid row, which both callers make sure of. The row number doubles as the
// column index given to Describe, since OnInitDialog adds the names in column order.
void CDescStatsDlg::ShowSummary()
{
    ShowName(m_pVariable, m_pList->item(m_nSel)->text());
    const Outcome<DescriptiveStatistics> described = CSession(*m_pDoc).Describe(m_nSel);
    ShowOutcome(described);
    if (!described.ok())
        return;
    const DescriptiveStatistics& stats = described.figures;
    ResultEdit(IDC_COUNT)->setText(QString::asprintf("%u", unsigned(stats.n)));
    ResultEdit(IDC_MINIMUM)->setText(Figure(stats.minimum));
    ResultEdit(IDC_MEAN)->setText(Figure(stats.mean));
    ResultEdit(IDC_MEDIAN)->setText(Figure(stats.median));
    ResultEdit(IDC_MAXIMUM)->setText(Figure(stats.maximum));
    ResultEdit(IDC_VARIANCE)->setText(Figure(stats.variance));
    ResultEdit(IDC_STD_DEV)->setText(Figure(stats.stdDev));
    // Nothing else enables Record, so it stays unavailable until a first summary has succeeded.
    m_pRecord->setEnabled(true);
}

void CDescStatsDlg::OnRecord()
{
    if (m_nSel < 0)
        return;
    // Computed again from the column rather than read back from the fields, whose text is rounded
    // to nine digits.
    const Outcome<DescriptiveStatistics> described = CSession(*m_pDoc).Describe(m_nSel);
    ShowOutcome(described);
    if (!described.ok())
        return;
    const DescriptiveStatistics& stats = described.figures;
    ReportDocument report{*m_pDoc, m_pDoc->m_data, m_pDoc->m_report, m_pDoc->m_analysis};
    WriteDescriptiveReport(report, stats);
}

// The dialog's result is not looked at: Record writes to the report at once, so closing with OK or
// Cancel makes no difference to what was recorded.
void OnStatDescriptive(CKeloDoc& doc, QWidget& parent)
{
    CDescStatsDlg dialog(doc, &parent);
    dialog.DoModal();
}
