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
    int GetCaretLine() const override;
    std::string GetLine(int line) const override;
    void SendBackspace() override;

    // Inserts text at the caret as typing would (line ends in any form).
    void InsertText(const std::string& text);
    // The length of the text with CR LF line ends.
    int TextLength() const;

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
};

// CR LF line ends, as the data files have them, from Qt's LF ones; and back.
std::string ToCrLf(const QString& text);
QString FromCrLf(const std::string& text);
