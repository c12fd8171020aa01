// Scatter Graph Options (dialog 126): title, grid increments, point size and
// grid of the scatter graphs, the confidence level of the bands on a fitted
// curve, and the sigma of new points a weighted fit's prediction band is for.
#pragma once

#include <cstdint>
#include <string>

#include <QDialog>

#include "data/EditControl.h"

class CKeloDoc;
class CQtEditControl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CScatterOptionsDlg : public QDialog, public IEditDialog {
    Q_OBJECT
public:
    enum : uint16_t {
        IDD = 126,
        IDC_TITLE = 104,
        IDC_X_INCREMENTS = 110,
        IDC_Y_INCREMENTS = 112,
        IDC_GRID = 123,
        IDC_POINT_SIZE = 125,
        IDC_BAND_LEVEL = 127,
        IDC_BAND_SIGMA = 128,
    };
    static constexpr int kMaxTitle = 30;

    explicit CScatterOptionsDlg(QWidget* parent = nullptr);
    ~CScatterOptionsDlg() override;

    IEditControl* GetEditControl(uint16_t id) override;

    int DoModal();
    void OnInitDialog();
    // False when the band level is refused (its message shown).
    bool DoDataExchange(bool save);
    // OK: a title typed or edited is followed by " - " unless it ends in it.
    // A band level outside 50 to 99.99, or a band sigma typed that is not
    // a number above 0, keeps the dialog open.
    void accept() override;

    QLineEdit* TitleEdit() const { return m_pTitle; }
    QComboBox* XIncrementsList() const { return m_pXInc; }
    QComboBox* YIncrementsList() const { return m_pYInc; }
    QComboBox* PointSizeList() const { return m_pPointSize; }
    QCheckBox* GridBox() const { return m_pGrid; }
    QLineEdit* BandLevelEdit() const { return m_pBandLevel; }
    QLineEdit* BandSigmaEdit() const { return m_pBandSigma; }
    QPushButton* OkButton() const { return m_pOk; }

    bool m_bAddSeparator = true;
    std::string m_strTitle;
    int m_nXIncIndex = -1;
    int m_nYIncIndex = -1;
    int m_nPointSizeIndex = -1;
    bool m_bGrid = true;
    double m_dBandLevel = 95.0;
    // A weighted fit's prediction band: the sigma of Y of new points; 0
    // (left empty) draws none.
    double m_dBandSigma = 0;

private:
    void OnBandLevelChanged();
    // The band sigma as typed, into m_dBandSigma; false after its message.
    bool ReadBandSigma();

    QLineEdit* m_pTitle;
    QComboBox* m_pXInc;
    QComboBox* m_pYInc;
    QComboBox* m_pPointSize;
    QCheckBox* m_pGrid;
    QLineEdit* m_pBandLevel;
    QLineEdit* m_pBandSigma;
    CQtEditControl* m_pBandLevelControl;
    // Keystroke checks start once the controls hold their initial text.
    bool m_bChecking = false;
    QPushButton* m_pOk;
};

// Edit / Scatter Graph Options: the dialog over the document's options for
// new scatter graphs; graphs on the page keep theirs until the next Scatter
// command.
void OnScatterOptions(CKeloDoc& doc, QWidget& parent);

struct GraphDesc;
// The options new data sets start with, kept in the settings between
// sessions: read them (at start), or keep `options` as the new ones.
void LoadScatterOptions();
void StoreScatterOptions(const GraphDesc& options);
