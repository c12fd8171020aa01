// Descriptive Statistics (dialog 103): the summary statistics of one column,
// shown in read-only fields, and Record for the full report.
#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

class CKeloDoc;
class CProgramCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CDescStatsDlg : public QDialog {
    Q_OBJECT
public:
    enum : uint16_t {
        IDD = 103,
        IDC_VARIABLES = 1001,
        IDC_CALCULATE = 1003,
        IDC_VARIABLE = 1007,
        IDC_COUNT = 1031,
        IDC_MINIMUM = 102,
        IDC_MEAN = 104,
        IDC_MEDIAN = 105,
        IDC_MAXIMUM = 103,
        IDC_VARIANCE = 106,
        IDC_STD_DEV = 107,
        IDC_RECORD = 3,
    };
    // The result fields, top to bottom.
    static constexpr std::array<uint16_t, 7> kResultIds = {
        IDC_COUNT, IDC_MINIMUM, IDC_MEAN, IDC_MEDIAN, IDC_MAXIMUM, IDC_VARIANCE, IDC_STD_DEV};

    explicit CDescStatsDlg(CKeloDoc& doc, QWidget* parent = nullptr);

    int DoModal();
    void OnInitDialog();

    QListWidget* VariableList() const { return m_pList; }
    CProgramCheckBox* CalculateBox() const { return m_pCalculate; }
    QLineEdit* VariableEdit() const { return m_pVariable; }
    QLineEdit* ResultEdit(uint16_t id) const;
    QPushButton* RecordButton() const { return m_pRecord; }
    QPushButton* OkButton() const { return m_pOk; }

    CKeloDoc* m_pDoc;
    int m_nSel = -1;

private:
    void OnSelectionChanged();
    void OnCalculateClicked();
    // The selected column's figures in the panel; Record enabled.
    void ShowSummary();
    void OnRecord();

    QListWidget* m_pList;
    CProgramCheckBox* m_pCalculate;
    QLineEdit* m_pVariable;
    std::array<QLineEdit*, 7> m_results{};
    QPushButton* m_pRecord;
    QPushButton* m_pOk;
};

// Statistics / Descriptive: runs the dialog on the document.
void OnStatDescriptive(CKeloDoc& doc, QWidget& parent);
