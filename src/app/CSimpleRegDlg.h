// "Simple Linear Regression (X, Y)" (template 112): X and Y among the data
// set's columns, one of the twelve equation forms, the fit, the best-form
// searches, the Record button; and what tarvo-cli does with a form beside
// them: the form refined on the scale of Y, the table of every form on the
// scale of Y, the comparison of all forms.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "session/Session.h"

class CKeloDoc;
class CProgramCheckBox;
class CWeightsChoice;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

class CSimpleRegDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSimpleRegDlg(CKeloDoc& doc, QWidget* parent = nullptr);
    ~CSimpleRegDlg() override;

    // How long Compare Forms runs before the busy bar and Cancel appear.
    int m_nBusyDelayMs = 500;
    // The comparison Compare Forms runs on its thread (none: the session's);
    // tests put in one that takes its time.
    using CompareFunction =
        std::function<Outcome<FormComparison>(const CDataSet&, int, int, const NonlinearFitOptions&)>;
    CompareFunction m_compare;
    bool IsComparing() const { return m_pWorker != nullptr; }

    const SimpleRegressionState& State() const { return m_state; }

public slots:
    // The dialog's opening; runs once, when it is first shown.
    void OnInitDialog();
    void OnVariableSelChange();
    void OnXClicked();
    void OnYClicked();
    void OnFormSelChange(int index);
    void OnCalculate();
    void OnBestRSquare();
    void OnBestStdErr();
    // Every form refined on the scale of Y and ranked by AICc, recorded as
    // the FORM COMPARISON report; the dialog's fit and results stay.
    void OnCompareForms();
    // The current form fitted by nonlinear least squares on the scale of Y,
    // recorded as its NONLINEAR REGRESSION report; the fit held stays.
    void OnRefine();
    // Every form on the linearized scale and on Y's own, in a table; a form
    // chosen there becomes the current form.
    void OnFormsOnYScale();
    void OnRecord();

signals:
    // Compare Forms has ended, whichever way.
    void comparisonFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    // What the Weights choice asks of a linear fit and of a fit on Y's scale.
    LinearFitOptions LinearOptions() const;
    NonlinearFitOptions ScaleOptions() const;
    void ChooseVariable(CProgramCheckBox* box, QLineEdit* name, int& variable);
    void ShowCachedResults();
    void ShowBestForm(bool byRSquare);
    void FitToNames();
    void ShowBusy(bool busy);
    void OnComparisonDone();
    void StopComparison();

    CKeloDoc& m_doc;
    bool m_bInitialized = false;
    // The variable selected in the list, -1 when none.
    int m_nSelected = -1;
    int m_nVariables = 0;
    SimpleRegressionState m_state;

    QListWidget* m_pVariables;
    CProgramCheckBox* m_pXCheck;
    CProgramCheckBox* m_pYCheck;
    QLineEdit* m_pXName;
    QLineEdit* m_pYName;
    QComboBox* m_pForms;
    QLineEdit* m_pStdError;
    QLineEdit* m_pRSquare;
    QPushButton* m_pRecord;
    QPushButton* m_pCompare;
    CWeightsChoice* m_pWeights;
    QProgressBar* m_pBusy;
    QPushButton* m_pCancelCompare;
    QTimer* m_pBusyTimer;
    QThread* m_pWorker = nullptr;
    std::atomic<bool> m_cancel{false};
    std::unique_ptr<Outcome<FormComparison>> m_pComparison;
    // Where the template puts each control; a larger dialog is laid out from
    // these.
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_placed;
    QRect m_placedList;
};
