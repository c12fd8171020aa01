// The Figure window (Graphs > Figure...): a publication figure of the data
// and the fit held, drawn live as its choices change, with Export to PNG,
// PDF or SVG and Copy to the clipboard. The choices of style (axes, legend,
// size, fonts, resolution) are kept between sessions.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "figure/FigureOptions.h"

class CFigure;
class CKeloDoc;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;

class CFigureDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFigureDlg(CKeloDoc& doc, QWidget* parent = nullptr);
    ~CFigureDlg() override;

    int DoModal();

    // The choices as the panel shows them; what is wrong with them in
    // `problem` (nothing drawn then).
    FigureOptions Options(std::string& problem) const;
    // The figure of the choices now made; none when they cannot be drawn.
    const CFigure* Figure() const { return m_pFigure.get(); }
    // What the status line says: the notes of the figure, or why it could
    // not be drawn.
    QString StatusText() const;

    // Export to `path` (by its extension; PNG at the panel's resolution);
    // false after the message.
    bool ExportTo(const std::string& path);

    // Closes the window, keeping its choices of style for the next time.
    void done(int result) override;

public slots:
    // Draws the figure again from the panel, at once.
    void Redraw();
    void OnExport();
    void OnCopy();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildPanel();
    void FillColumns();
    void LoadChoices();
    void SaveChoices() const;
    void ScheduleRedraw();
    void UpdateEnabling();
    void ShowPreview();
    void OnPresetChosen(int index);

    CKeloDoc& m_doc;
    std::unique_ptr<CFigure> m_pFigure;
    QTimer* m_pRedraw = nullptr;
    QLabel* m_pPreview = nullptr;
    QLabel* m_pStatus = nullptr;
    QComboBox* m_pX = nullptr;
    QListWidget* m_pSeries = nullptr;
    QCheckBox* m_pFit = nullptr;
    QCheckBox* m_pBands = nullptr;
    QDoubleSpinBox* m_pLevel = nullptr;
    QLineEdit* m_pBandSigma = nullptr;   // a weighted fit's new points' sigma of Y
    QComboBox* m_pYError = nullptr;
    QComboBox* m_pXError = nullptr;
    QCheckBox* m_pLogX = nullptr;
    QCheckBox* m_pLogY = nullptr;
    QLineEdit* m_pXLow = nullptr;
    QLineEdit* m_pXHigh = nullptr;
    QLineEdit* m_pYLow = nullptr;
    QLineEdit* m_pYHigh = nullptr;
    QLineEdit* m_pXLabel = nullptr;
    QLineEdit* m_pYLabel = nullptr;
    QLineEdit* m_pTitle = nullptr;
    QComboBox* m_pLegend = nullptr;
    QCheckBox* m_pAnnotate = nullptr;
    QCheckBox* m_pResiduals = nullptr;
    QComboBox* m_pPreset = nullptr;
    QDoubleSpinBox* m_pWidth = nullptr;
    QDoubleSpinBox* m_pHeight = nullptr;
    QComboBox* m_pUnit = nullptr;
    QFontComboBox* m_pFont = nullptr;
    QDoubleSpinBox* m_pFontSize = nullptr;
    QDoubleSpinBox* m_pLineWidth = nullptr;
    QSpinBox* m_pDpi = nullptr;
    QPushButton* m_pExport = nullptr;
    QPushButton* m_pCopy = nullptr;
    QString m_strStatus;
    bool m_bError = false;
    bool m_bLoading = false;
};

// Graphs > Figure...: the Figure window on the document.
void OnGraphFigure(CKeloDoc& doc, QWidget& parent);
