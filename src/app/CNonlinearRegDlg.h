// Statistics / Nonlinear Regression: a model typed in the model language,
// the start value of each of its parameters, the fit (run off the GUI
// thread, with a busy indicator and Cancel once it takes longer than half a
// second), Record of its reports and the point estimate at typed values.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include <QDialog>

#include "session/Session.h"

class CKeloDoc;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;
class QTimer;

class CNonlinearRegDlg : public QDialog {
    Q_OBJECT
public:
    // The columns of the parameter table.
    enum ParameterColumn {
        kColumnName, kColumnStart, kColumnLower, kColumnUpper, kColumnFixed, kColumnEstimate, kColumnStdError,
        kParameterColumns
    };

    explicit CNonlinearRegDlg(CKeloDoc& doc, QWidget* parent = nullptr);
    ~CNonlinearRegDlg() override;

    // How long a fit runs before the busy indicator and Cancel appear.
    int m_nBusyDelayMs = 500;
    // The fit Calculate runs on its worker thread (none: the solver); tests
    // put in one that fails as a fit may.
    NonlinearFitFunction m_pFit = nullptr;
    bool IsCalculating() const { return m_pWorker != nullptr; }

public slots:
    void OnModelChanged();
    void OnVariableActivated(QListWidgetItem* item);
    void OnCalculate();
    void OnCancel();
    void OnRecord();
    void OnEstimate();
    void OnRecordEstimate();
    // The estimates of the fit shown become the start values.
    void OnUseEstimates();

signals:
    // The fit has ended, whichever way.
    void calculationFinished();

protected:
    void reject() override;
    // Enter in the estimate values estimates rather than calculating.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFitDone();
    // The document's fit: its figures shown, Record and Estimate enabled.
    void ShowHeldFit();
    void ShowBusy(bool busy);
    bool ReadStartValues(std::vector<double>& start);
    // The Lower, Upper and Fixed columns; false after the message of a bound
    // that is not a number.
    bool ReadLimits(ParameterLimits& limits);
    void StopWorker();
    // The fit held beside its starts, while the model typed is the one fitted.
    void ShowEstimates();
    bool ShowsHeldModel() const;

    CKeloDoc& m_doc;
    QListWidget* m_pVariables;
    QLineEdit* m_pModel;
    QLabel* m_pModelMessage;
    QLabel* m_pParametersLabel;
    QTableWidget* m_pParameters;
    QPushButton* m_pCalculate;
    QPushButton* m_pCancel;
    QPushButton* m_pRecord;
    QPushButton* m_pUseEstimates;
    QCheckBox* m_pProfile;
    QProgressBar* m_pBusy;
    QLabel* m_pResult;
    QLabel* m_pEstimateLabel;
    QLineEdit* m_pEstimateValues;
    QLineEdit* m_pPointSigma;
    class CWeightsChoice* m_pWeights;
    QDoubleSpinBox* m_pEstimateLevel;
    QPushButton* m_pEstimate;
    QPushButton* m_pRecordEstimate;
    QLabel* m_pEstimateResult;
    QTimer* m_pBusyTimer;

    // Start values, bounds and fixed choices typed so far, by parameter
    // name, so that editing the model keeps them.
    std::map<std::string, QString> m_starts;
    std::map<std::string, QString> m_lower;
    std::map<std::string, QString> m_upper;
    std::map<std::string, bool> m_fixed;
    // The model the table shows (the last text that parsed).
    NonlinearModel m_model;
    bool m_bModelOk = false;

    // The fit running on the worker thread, and what it fills.
    QThread* m_pWorker = nullptr;
    std::atomic<bool> m_cancel{false};
    std::unique_ptr<Outcome<NonlinearState>> m_pRunning;
    // The estimate last computed, for Record Estimate.
    std::string m_estimateText;
};
