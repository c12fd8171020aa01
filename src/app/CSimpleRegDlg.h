// "Simple Linear Regression (X, Y)" (template 112): X and Y among the data
// set's columns, one of the twelve equation forms, the fit, the best-form
// searches, the Record button; and what tarvo-cli does with a form beside
// them: the form refined on the scale of Y, the table of every form on the
// scale of Y, the comparison of all forms.
#pragma once

#include <QDialog>

#include "session/Session.h"

class CKeloDoc;
class CProgramCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CSimpleRegDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSimpleRegDlg(CKeloDoc& doc, QWidget* parent = nullptr);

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ChooseVariable(CProgramCheckBox* box, QLineEdit* name, int& variable);
    void ShowCachedResults();
    void ShowBestForm(bool byRSquare);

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
};
