// "Select Reports to Record" (template 114): which regression reports the
// Record buttons write, and the confidence level of the interval listing.
#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

#include "data/EditControl.h"
#include "report/ReportState.h"

class QCheckBox;
class CQtEditControl;
class QLineEdit;

class CReportSelectDlg : public QDialog, public IEditDialog {
    Q_OBJECT
public:
    explicit CReportSelectDlg(QWidget* parent = nullptr);
    ~CReportSelectDlg() override;

    IEditControl* GetEditControl(uint16_t id) override;

    // What the dialog opens with; the caller sets simple mode before showing it.
    int m_bRegressionEquation = 1;
    int m_bAnova = 1;
    int m_bResidualList = 0;
    int m_bIntervals = 0;
    int m_bCorrelation = 1;
    int m_bInfluence = 0;
    double m_dConfidence = 95.0;
    bool m_bSimpleMode = false;
    // A nonlinear fit has no analysis of variance table to offer.
    bool m_bOfferAnova = true;
    // One-to-one with the document's report flags; only [1] to [5] and the
    // influence diagnostics are set.
    std::array<uint8_t, kReportFlagCount> m_outputFlags{};

public slots:
    // The dialog's opening; runs once, when it is first shown.
    void OnInitDialog();
    void OnRecord();
    void OnConfidenceChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialized = false;
    // Keystroke checks start once the controls hold their initial text.
    bool m_bChecking = false;
    QCheckBox* m_pEquation;
    QCheckBox* m_pAnova;
    QCheckBox* m_pResiduals;
    QCheckBox* m_pIntervals;
    QCheckBox* m_pCorrelation;
    QCheckBox* m_pInfluence;
    QLineEdit* m_pConfidence;
    CQtEditControl* m_pConfidenceControl;
};
