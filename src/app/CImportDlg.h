// Import: how a delimited text (a file, or the clipboard's text) or a
// workbook's sheet is read,
// with a live preview of the first rows as the reader makes them. The
// choices start at "Detect"; what was detected is shown beside them.
#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "data/DataSet.h"
#include "data/DelimitedDialect.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CImportDlg : public QDialog {
    Q_OBJECT
public:
    // Rows of the preview table.
    static constexpr int kPreviewRows = 20;

    // `bytes` is the text to read; `source` names it in the caption.
    CImportDlg(std::string bytes, const QString& source, QWidget* parent = nullptr);

    // The choices as the reader takes them.
    DelimitedOptions Options() const;
    void SetOptions(const DelimitedOptions& options);
    // Whether the text reads with the current choices (OK is enabled).
    bool Readable() const { return m_bReadable; }

    QComboBox* SeparatorBox() const { return m_pSeparator; }
    QComboBox* DecimalBox() const { return m_pDecimal; }
    QComboBox* EncodingBox() const { return m_pEncoding; }
    QComboBox* ThousandsBox() const { return m_pThousands; }
    QSpinBox* SkipLinesBox() const { return m_pSkipLines; }
    QCheckBox* HeaderBox() const { return m_pHeader; }
    QCheckBox* SkipMissingBox() const { return m_pSkipMissing; }
    QCheckBox* KeepFirstColumnBox() const { return m_pKeepFirstColumn; }
    // The sheets of a workbook, "First holding a table" first; hidden for
    // a text.
    QComboBox* SheetBox() const { return m_pSheet; }
    QTableWidget* Preview() const { return m_pPreview; }
    QLabel* StatusLabel() const { return m_pStatus; }
    QPushButton* OkButton() const { return m_pOk; }

private:
    // Reads the text with the current choices and fills the preview.
    void UpdatePreview();
    // The preview of a text the reader refused: its lines about the refused
    // one as they are, split into cells, the refused cell marked; for a
    // workbook, the sheet's rows about the refused one as the spreadsheet
    // shows them.
    void ShowRefusedLines(const RefusedCell& at);
    // Fills the preview with `cells`, row i labelled firstLine + i, column j
    // by `columnLabel`; the cell at `at` (line and column from 1, as the
    // labels count) marked.
    void ShowCells(const std::vector<std::vector<std::string>>& cells, uint32_t firstLine, uint32_t firstColumn,
                   const std::function<QString(uint32_t)>& columnLabel, const RefusedCell& at);

    std::string m_bytes;
    bool m_bReadable = false;
    bool m_bUpdating = false;
    QComboBox* m_pSeparator;
    QComboBox* m_pDecimal;
    QComboBox* m_pEncoding;
    QComboBox* m_pThousands;
    QSpinBox* m_pSkipLines;
    QCheckBox* m_pHeader;
    QCheckBox* m_pSkipMissing;
    QCheckBox* m_pKeepFirstColumn;
    QComboBox* m_pSheet;
    QTableWidget* m_pPreview;
    QLabel* m_pStatus;
    QPushButton* m_pOk;
};

class CKeloDoc;

// Opens a data file as the document with the given reading choices.
using OpenDataFile = std::function<CKeloDoc*(const std::string& path, const DelimitedOptions& options)>;

// File > Import...: a file chosen by the user, read as the dialog says.
void OnFileImport(QWidget* parent, const OpenDataFile& open);
// File > New Data from Clipboard: the clipboard's text in the same dialog;
// on OK it is saved as it is to a file the user names, which is then read.
void OnFileNewFromClipboard(QWidget* parent, const OpenDataFile& open);
