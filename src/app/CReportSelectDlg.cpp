/*
 * Lets the user choose which regression reports to record and the confidence level that goes with
 * them. The caller sets the public members, the first showing copies them into the check boxes,
 * and Record reads the boxes back and turns them into m_outputFlags before accepting. The opening
 * clears the flags, so a first showing that ends in Cancel leaves them all zero. Reports that do
 * not apply are hidden at the opening and forced off again on Record.
 */
#include "app/CReportSelectDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/QtEditControl.h"
#include "app/RegDlgLayout.h"
#include "app/RegressionControlIds.h"
#include "data/DataTable.h"

using namespace RegIds;

CReportSelectDlg::CReportSelectDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CReportSelectDlg"));
    setWindowTitle(QStringLiteral("Select Reports to Record"));
    ShowGrayedText(this);
    const CDialogUnits du(font());
    setFixedSize(du.Size(187, 111));

    auto* record = PlaceControl<QPushButton>(this, du, kIdOk, "record", 131, 6, 50, 14);
    record->setText(QStringLiteral("Record"));
    record->setDefault(true);
    auto* cancel = PlaceControl<QPushButton>(this, du, kIdCancel, "cancel", 131, 26, 50, 14);
    cancel->setText(QStringLiteral("Cancel"));

    m_pEquation = PlaceControl<QCheckBox>(this, du, kIdRegressionEquation, "regressionEquation",
                                          8, 6, 118, 12);
    m_pEquation->setText(QStringLiteral("Regression Equation"));
    m_pAnova = PlaceControl<QCheckBox>(this, du, kIdAnova, "anova", 8, 20, 118, 12);
    m_pAnova->setText(QStringLiteral("Analysis of the Variance"));
    m_pResiduals = PlaceControl<QCheckBox>(this, du, kIdResidualList, "residualList",
                                           8, 34, 118, 12);
    m_pResiduals->setText(QStringLiteral("Residual List"));
    m_pIntervals = PlaceControl<QCheckBox>(this, du, kIdIntervals, "intervals", 8, 48, 130, 12);
    m_pIntervals->setText(QStringLiteral("Confidence/Prediction Intervals "));
    auto* label = PlaceControl<QLabel>(this, du, 0, "confidenceLabel", 8, 66, 82, 9);
    label->setText(QStringLiteral("Confidence Level (%):"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pConfidence = PlaceControl<QLineEdit>(this, du, kIdReportConfidence, "confidence",
                                            93, 64, 29, 13);
    m_pCorrelation = PlaceControl<QCheckBox>(this, du, kIdCorrelationMatrix,
                                             "correlationMatrix", 8, 80, 118, 12);
    m_pCorrelation->setText(QStringLiteral("Correlation Matrix"));
    m_pInfluence = PlaceControl<QCheckBox>(this, du, kIdInfluence, "influence", 8, 94, 130, 12);
    m_pInfluence->setText(QStringLiteral("Influence Diagnostics"));

    m_pConfidenceControl = new CQtEditControl(m_pConfidence);
    m_pConfidenceControl->m_onChange = [this] { OnConfidenceChanged(); };
    SetCurrentDataTable(this, ReportSelectTable());

    connect(record, &QPushButton::clicked, this, &CReportSelectDlg::OnRecord);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CReportSelectDlg::~CReportSelectDlg()
{
    ReleaseCurrentDataTable(this);
}

// Only the confidence field has an edit control; every other id gets null.
IEditControl* CReportSelectDlg::GetEditControl(uint16_t id)
{
    return id == kIdReportConfidence ? m_pConfidenceControl : nullptr;
}

void CReportSelectDlg::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CReportSelectDlg::OnInitDialog()
{
    // Both showEvent and OnRecord call this, so the guard keeps a second run from resetting boxes
    // the user has changed.
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    // The level opens at 95 whatever the caller left in the member, unlike the check boxes, which
    // take the caller's values.
    m_dConfidence = 95.0;
    m_pEquation->setChecked(m_bRegressionEquation != 0);
    m_pAnova->setChecked(m_bAnova != 0);
    m_pResiduals->setChecked(m_bResidualList != 0);
    m_pIntervals->setChecked(m_bIntervals != 0);
    m_pCorrelation->setChecked(m_bCorrelation != 0);
    m_pInfluence->setChecked(m_bInfluence != 0);
    CDataExchange dx(*this, false);
    DDX_Number(dx, kIdReportConfidence, m_dConfidence);
    m_outputFlags.fill(0);
    // The simple forms have a single x term: no correlation matrix to offer.
    if (m_bSimpleMode)
        m_pCorrelation->hide();
    if (!m_bOfferAnova) {
        m_pAnova->setChecked(false);
        m_pAnova->hide();
    }
    RecordInitialLengths(this, ReportSelectTable());
    m_bChecking = true;
}

void CReportSelectDlg::OnConfidenceChanged()
{
    if (!m_bChecking)
        return;
    CNumberField field(kIdReportConfidence);
    CheckAsTyped(field);
}

void CReportSelectDlg::OnRecord()
{
    // Returns at once if the dialog has been shown. If Record is called on a dialog never shown,
    // it fills the controls first, so the reads below do not find them blank.
    OnInitDialog();
    CDataExchange dx(*this, true);
    // A refused level returns before any box is read: the dialog stays open, and the report
    // members and flags keep their values.
    if (!DDX_Number(dx, kIdReportConfidence, m_dConfidence)) {
        m_pConfidence->setFocus();
        m_pConfidence->selectAll();
        return;
    }
    m_bRegressionEquation = m_pEquation->isChecked();
    m_bAnova = m_bOfferAnova ? m_pAnova->isChecked() : 0;
    m_bResidualList = m_pResiduals->isChecked();
    m_bIntervals = m_pIntervals->isChecked();
    // Simple mode only hides this box, which may still be checked, as m_bCorrelation starts at 1.
    // Reading it would ask for a matrix the form does not have.
    m_bCorrelation = m_bSimpleMode ? 0 : m_pCorrelation->isChecked();
    m_bInfluence = m_pInfluence->isChecked();

    // The index order is not the order on screen: correlation is 3, ahead of residuals at 4 and
    // intervals at 5. With the default members in simple mode and no box touched, [1] and [2]
    // become 1 and the rest stay 0.
    m_outputFlags.fill(0);
    m_outputFlags[1] = m_bRegressionEquation ? 1 : 0;
    m_outputFlags[2] = m_bAnova ? 1 : 0;
    m_outputFlags[3] = m_bCorrelation ? 1 : 0;
    m_outputFlags[4] = m_bResidualList ? 1 : 0;
    m_outputFlags[5] = m_bIntervals ? 1 : 0;
    m_outputFlags[kReportInfluence] = m_bInfluence ? 1 : 0;
    accept();
}
