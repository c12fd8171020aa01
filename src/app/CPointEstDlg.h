// "Point Estimate" (template 111): values of the current regression's
// independent variables and a confidence level in, the predicted value and
// its confidence and prediction intervals out, and the Record button.
#pragma once

#include <string>

#include <QDialog>

#include "data/EditControl.h"
#include "session/Session.h"

class CKeloDoc;
class QLabel;
class CQtEditControl;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CPointEstDlg : public QDialog, public IEditDialog {
    Q_OBJECT
public:
    explicit CPointEstDlg(CKeloDoc& doc, QWidget* parent = nullptr);
    ~CPointEstDlg() override;

    IEditControl* GetEditControl(uint16_t id) override;
    const PointEstimateState& State() const { return m_state; }
    const PointEstimateState& RecordedState() const { return m_recorded; }

public slots:
    // The dialog's opening; runs once, when it is first shown.
    void OnInitDialog();
    void OnConfidenceChanged();
    void OnValuesChanged();
    void OnCalculate();
    void OnRecord();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowResults();

    CKeloDoc& m_doc;
    bool m_bInitialized = false;
    bool m_bChecking = false;
    // What the fit held asks for: its model, independent variables, means.
    EstimateInputs m_inputs;
    PointEstimateState m_state;
    // The last estimate computed in full: what Record writes, so a later
    // Calculate that stops part way never mixes its figures with older ones.
    PointEstimateState m_recorded;
    double m_dConfidence = 95.0;
    std::string m_strValues;
    int64_t m_nValues = 0;
    int m_bMultiValue = 0;

    QLineEdit* m_pConfidence;
    // A weighted fit's new point: its sigma of Y, for the prediction interval.
    QLineEdit* m_pPointSigma;
    QPlainTextEdit* m_pValues;
    QLabel* m_pNames[kMaxIndependent];
    QLabel* m_pMeans[kMaxIndependent];
    QLabel* m_pPredictedLabel;
    QLineEdit* m_pPredicted;
    QLineEdit* m_pConfidenceInterval;
    QLineEdit* m_pPredictionInterval;
    QPushButton* m_pRecord;
    CQtEditControl* m_pConfidenceControl;
    CQtEditControl* m_pValuesControl;
};
