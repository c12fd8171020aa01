// Edit Data (dialog 101): type, paste or revise a data set as text, one
// line of variable names and one line of numbers per observation.
#pragma once

#include <cstdint>
#include <string>

#include <QDialog>

#include "data/EditControl.h"

class CKeloDoc;
class CQtEditControl;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CEditDataDlg : public QDialog, public IEditDialog {
    Q_OBJECT
public:
    enum : uint16_t {
        IDD = 101,
        IDC_NOTE = 127,
        IDC_NAMES_LABEL = 103,
        IDC_NAMES = 1124,
        IDC_VALUES_LABEL = 102,
        IDC_VALUES = 101,
        IDC_ROWS = 1122,
        IDC_COLS = 1123,
        IDC_PASTE = 57637,
    };
    // The names box takes at most this many characters as typed.
    static constexpr int kMaxNames = 511;
    // The values box's text limit; line ends count two characters.
    static constexpr int kMaxValues = 32750;
    // Clipboard texts outside these lengths are not offered for pasting.
    static constexpr size_t kMinPaste = 15;
    static constexpr size_t kMaxPaste = 29500;

    explicit CEditDataDlg(QWidget* parent = nullptr);
    ~CEditDataDlg() override;

    IEditControl* GetEditControl(uint16_t id) override;

    // Initializes the dialog and runs it modally.
    int DoModal();
    void OnInitDialog();
    // Moves the members into the controls, or (with `save`) checks the
    // controls and moves them into the members; false when a check failed.
    bool DoDataExchange(bool save);
    // OK: the dialog ends only when names and values pass their checks.
    void accept() override;
    // Cancel, Escape or the close button: changed data is given up only
    // when the user says so; otherwise the dialog stays.
    void reject() override;

    QLineEdit* NamesEdit() const { return m_pNames; }
    QPlainTextEdit* ValuesBox() const { return m_pValues; }
    QLineEdit* RowsEdit() const { return m_pRows; }
    QLineEdit* ColsEdit() const { return m_pCols; }
    QPushButton* PasteButton() const { return m_pPaste; }
    QPushButton* OkButton() const { return m_pOk; }
    CQtEditControl& ValuesControl() const { return *m_pValuesControl; }

    int64_t m_nColsShown = 0;
    int64_t m_nRowsShown = 0;
    std::string m_strNames;
    CKeloDoc* m_pDoc = nullptr;
    bool m_bChanged = false;
    std::string m_strValues;

private:
    void OnNamesChanged();
    void OnValuesChanged();
    void OnPaste();

    QLineEdit* m_pNames;
    QPlainTextEdit* m_pValues;
    QLineEdit* m_pRows;
    QLineEdit* m_pCols;
    QPushButton* m_pPaste;
    QPushButton* m_pCancel;
    QPushButton* m_pOk;
    CQtEditControl* m_pValuesControl;
};

// The Edit Data command of a document: fills the dialog from the current data
// file, and on confirmation saves the revised text to a data file and reads
// that file back as the new data set. A new document without data is closed
// again when the dialog is cancelled or its file is not chosen.
void OnEditData(CKeloDoc& doc, QWidget& parent);
