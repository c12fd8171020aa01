// Histogram Variable Selection (dialog 104): the column, kind and number of
// bars of a histogram.
#pragma once

#include <cstdint>

#include <QDialog>

#include "app/RememberedChoices.h"

class CKeloDoc;
class CProgramCheckBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class CHistogramDlg : public QDialog {
    Q_OBJECT
public:
    enum : uint16_t {
        IDD = 104,
        IDC_VARIABLES = 1001,
        IDC_X = 1003,
        IDC_X_NAME = 1007,
        IDC_BARS = 1034,
        IDC_NORMAL = 1035,
        IDC_FREQUENCY = 1037,
        IDC_RELATIVE = 1038,
        IDC_OGIVE = 1039,
    };

    explicit CHistogramDlg(CKeloDoc& doc, QWidget* parent = nullptr);

    int DoModal();
    void OnInitDialog();
    // Plot: the dialog ends only with a variable and a kind chosen.
    void accept() override;

    // The bar count preselected for `rows` observations.
    static int DefaultBars(int64_t rows);

    QListWidget* VariableList() const { return m_pList; }
    CProgramCheckBox* XBox() const { return m_pX; }
    QLineEdit* XName() const { return m_pXName; }
    QRadioButton* FrequencyButton() const { return m_pFrequency; }
    QRadioButton* RelativeButton() const { return m_pRelative; }
    QRadioButton* OgiveButton() const { return m_pOgive; }
    QCheckBox* NormalBox() const { return m_pNormal; }
    QComboBox* BarsList() const { return m_pBars; }
    QPushButton* PlotButton() const { return m_pPlot; }

    CKeloDoc* m_pDoc;
    int m_nSel = -1;
    int m_nVar = -1;
    bool m_bNormal = false;
    bool m_bFrequency = false;
    bool m_bRelative = false;
    bool m_bOgive = false;
    int m_nBars = 0;

    // The histogram last plotted, shown again where the data set has its
    // variable; none for a dialog that starts as the data set suggests.
    const RememberedHistogram* m_pRemembered = nullptr;
    RememberedHistogram Choices() const;

private:
    void OnSelectionChanged();
    void OnXClicked();
    void OnKindClicked(bool ogive);

    QListWidget* m_pList;
    CProgramCheckBox* m_pX;
    QLineEdit* m_pXName;
    QRadioButton* m_pFrequency;
    QRadioButton* m_pRelative;
    QRadioButton* m_pOgive;
    QCheckBox* m_pNormal;
    QComboBox* m_pBars;
    QPushButton* m_pPlot;
};

// Graphs / Histogram: the dialog; on Plot the page shows the histogram. The
// graph window is opened or activated either way.
void OnGraphHistogram(CKeloDoc& doc, QWidget& parent);
