// Graph Variable Selection (dialog 102): the X and Y variables, trend line
// and fitted curve of each graph of a page of one, two or four graphs.
#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

#include "app/RememberedChoices.h"

class CKeloDoc;
class CProgramCheckBox;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CGraphSelectDlg : public QDialog {
    Q_OBJECT
public:
    enum : uint16_t {
        IDD = 102,
        IDC_VARIABLES = 1001,
        IDC_HELP = 1010,
        IDC_LAYOUT_LABEL = 1029,
    };
    // Control ids of each graph's group, graph 1 first.
    struct GraphIds {
        uint16_t x, xName, y, yName, fitted, trend, group, bands;
    };
    static constexpr GraphIds kGraphIds[4] = {
        {1003, 1007, 1004, 1002, 1005, 1008, 0, 1031},
        {1006, 1013, 1009, 1014, 1011, 1012, 1015, 1032},
        {1016, 1024, 1017, 1025, 1018, 1019, 1030, 1033},
        {1020, 1026, 1021, 1027, 1022, 1023, 1028, 1034},
    };
    // Layouts of one or two graphs show this share of the dialog's width.
    static constexpr double kNarrowWidth = 0.655;

    struct GraphChoice {
        int16_t nX = -1;
        int16_t nY = -1;
        int16_t bTrend = 0;
        int16_t bFitted = 0;
        int16_t bBands = 0;
    };

    explicit CGraphSelectDlg(QWidget* parent = nullptr);

    int DoModal();
    void OnInitDialog();
    // Plot: refused while the page would show no complete graph.
    void accept() override;

    struct GraphControls {
        CProgramCheckBox* x;
        QLineEdit* xName;
        CProgramCheckBox* y;
        QLineEdit* yName;
        QCheckBox* fitted;
        QCheckBox* trend;
        QGroupBox* group;
        // Offered while Fitted Curve is ticked.
        QCheckBox* bands;
    };
    const GraphControls& Graph(int g) const { return m_controls[size_t(g)]; }
    QListWidget* VariableList() const { return m_pList; }
    QPushButton* PlotButton() const { return m_pPlot; }
    QPushButton* HelpButton() const { return m_pHelp; }
    // The full width the dialog is laid out for.
    int FullWidth() const { return m_nFullWidth; }

    CKeloDoc* m_pDoc = nullptr;
    int16_t m_nSel = -1;
    int16_t m_nCols = 0;
    int16_t m_nFitY = -2;
    int16_t m_nLayout = 1;
    int16_t m_nFitX = -2;
    // Whether the fitted equation transforms its Y: the graphs are then
    // drawn in the original scale, which Plot points out.
    bool m_bFitYTransformed = false;
    // The X and Y of the document's nonlinear fit with one X (-2 when there
    // is none), whose curve the Fitted Curve box also offers.
    int16_t m_nCurveX = -2;
    int16_t m_nCurveY = -2;
    bool m_bCurveYTransformed = false;
    std::array<GraphChoice, 4> m_graph{};
    // The page last plotted with this layout, shown again where the data
    // set has its variables; none for a dialog that starts empty.
    const std::array<RememberedGraph, 4>* m_pRemembered = nullptr;
    // The choices as names, for the next run.
    std::array<RememberedGraph, 4> Choices() const;

private:
    void RestoreChoices(const std::array<RememberedGraph, 4>& page);
    void OnSelectionChanged();
    void OnAxisClicked(int g, bool xAxis);
    void OnFittedToggled(int g);

    QListWidget* m_pList;
    QPushButton* m_pPlot;
    QPushButton* m_pHelp;
    std::array<GraphControls, 4> m_controls{};
    int m_nFullWidth = 0;
};

// Graphs / Scatter One, Two and Four: the dialog for a page of 1, 2 or 4
// graphs; on Plot the page is set up from its choices. The graph window is
// opened or activated either way.
void OnGraphScatterOne(CKeloDoc& doc, QWidget& parent);
void OnGraphScatterTwo(CKeloDoc& doc, QWidget& parent);
void OnGraphScatterFour(CKeloDoc& doc, QWidget& parent);
