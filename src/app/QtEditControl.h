// Binds the numeric-entry checks' edit-control interface to a Qt edit:
// a QLineEdit for one number, a QPlainTextEdit for a box of lines.
#pragma once

#include <functional>

#include <QObject>

#include "data/EditControl.h"

class QLineEdit;
class QPlainTextEdit;

class CQtEditControl : public QObject, public IEditControl {
    Q_OBJECT
public:
    explicit CQtEditControl(QLineEdit* edit);
    // `maxChars` is the box's text limit, counting each line end as two
    // characters; text beyond it is cut and `onFull` is told.
    CQtEditControl(QPlainTextEdit* edit, int maxChars);

    bool IsMultiLine() const override { return m_pBox != nullptr; }
    std::string GetText() const override;
    // Sets the text without telling the change handler.
    void SetText(const std::string& text) override;
    int GetLineCount() const override;
    // The lines that hold values, for the Rows box.
    int GetValueLineCount() const;
    int GetCaretLine() const override;
    std::string GetLine(int line) const override;
    size_t GetCaretColumn() const override;
    void SendBackspace() override;

    // Inserts clipboard text (UTF-8) at the caret as typing would (line
    // ends in any form).
    void InsertText(const std::string& text);
    // The length of the text with CR LF line ends.
    int TextLength() const;

    // Bytes go in and out of the control as UTF-8 (a text that is valid
    // UTF-8 with letters beyond ASCII) or, by default, as Latin-1, one
    // character per byte; either way unedited text comes back unchanged.
    void SetUtf8(bool utf8) { m_bUtf8 = utf8; }
    bool IsUtf8() const { return m_bUtf8; }

    // Called after every change the user makes (typing, deleting, pasting).
    std::function<void()> m_onChange;
    // Called when the box's limit cut a change short.
    std::function<void()> m_onFull;

private:
    void BoxChanged();

    QLineEdit* m_pLine = nullptr;
    QPlainTextEdit* m_pBox = nullptr;
    int m_nMaxChars = 0;
    bool m_bSetting = false;
    bool m_bTrimming = false;
    int m_nLastPosition = 0;
    int m_nLastAdded = 0;
    bool m_bUtf8 = false;
};

// The bytes of a text shown in a box: only CR LF breaks a line; a bare LF
// (a separator inside a line) and a bare CR are shown as the symbols for
// them, so that they are saved as they came.
std::string ToCrLf(const QString& text, bool utf8 = false);
QString FromCrLf(const std::string& text, bool utf8 = false);

// One-line texts (the names box) to and from bytes, as above.
std::string ToBytes(const QString& text, bool utf8 = false);
QString FromBytes(const std::string& bytes, bool utf8 = false);
// Whether `bytes` is best shown as UTF-8: it has bytes beyond ASCII, reads
// as UTF-8 and back unchanged, and holds none of the arrows that stand for a
// bare LF or CR.
bool IsUtf8Text(const std::string& bytes);
