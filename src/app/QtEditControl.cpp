#include "app/QtEditControl.h"

#include <algorithm>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

std::string ToCrLf(const QString& text)
{
    std::string out;
    const QByteArray bytes = text.toUtf8();
    out.reserve(size_t(bytes.size()) + size_t(text.count(QLatin1Char('\n'))));
    for (char c : bytes) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

QString FromCrLf(const std::string& text)
{
    QString out = QString::fromUtf8(text.data(), qsizetype(text.size()));
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

CQtEditControl::CQtEditControl(QLineEdit* edit) : QObject(edit), m_pLine(edit)
{
    // Only the user's edits are checked; the program's own setText is not.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (m_onChange)
            m_onChange();
    });
}

CQtEditControl::CQtEditControl(QPlainTextEdit* edit, int maxChars)
    : QObject(edit), m_pBox(edit), m_nMaxChars(maxChars)
{
    // Where the last change inserted text; it is acted on once the change
    // is complete, when textChanged follows.
    connect(edit->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) {
                m_nLastPosition = position;
                m_nLastAdded = added;
            });
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { BoxChanged(); });
}

void CQtEditControl::BoxChanged()
{
    if (m_bSetting || m_bTrimming)
        return;
    const int position = m_nLastPosition;
    const int added = m_nLastAdded;
    m_nLastAdded = 0;
    const int excess = TextLength() - m_nMaxChars;
    if (m_nMaxChars > 0 && excess > 0 && added > 0) {
        // Cut the end of what was just inserted, as far as it goes.
        const int cut = std::min(excess, added);
        QTextCursor cursor(m_pBox->document());
        cursor.setPosition(position + added - cut);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        m_bTrimming = true;
        cursor.removeSelectedText();
        m_bTrimming = false;
        if (m_onFull)
            m_onFull();
    }
    if (m_onChange)
        m_onChange();
}

std::string CQtEditControl::GetText() const
{
    if (m_pLine)
        return m_pLine->text().toStdString();
    return ToCrLf(m_pBox->toPlainText());
}

void CQtEditControl::SetText(const std::string& text)
{
    m_bSetting = true;
    if (m_pLine)
        m_pLine->setText(QString::fromStdString(text));
    else
        m_pBox->setPlainText(FromCrLf(text));
    m_bSetting = false;
}

int CQtEditControl::GetLineCount() const
{
    return m_pBox ? m_pBox->document()->blockCount() : 1;
}

int CQtEditControl::GetCaretLine() const
{
    return m_pBox ? m_pBox->textCursor().blockNumber() : 0;
}

std::string CQtEditControl::GetLine(int line) const
{
    if (m_pLine)
        return line == 0 ? GetText() : std::string();
    const QTextBlock block = m_pBox->document()->findBlockByNumber(line);
    return block.isValid() ? block.text().toStdString() : std::string();
}

void CQtEditControl::SendBackspace()
{
    if (m_pLine) {
        m_pLine->backspace();
        return;
    }
    QTextCursor cursor = m_pBox->textCursor();
    cursor.deletePreviousChar();
    m_pBox->setTextCursor(cursor);
}

void CQtEditControl::InsertText(const std::string& text)
{
    if (m_pLine) {
        m_pLine->insert(QString::fromStdString(text));
        return;
    }
    m_pBox->textCursor().insertText(FromCrLf(text));
}

int CQtEditControl::TextLength() const
{
    if (m_pLine)
        return int(m_pLine->text().size());
    const QTextDocument* doc = m_pBox->document();
    // characterCount counts one separator per block and a final one; each
    // line end counts two, as CR LF.
    return doc->characterCount() - 1 + (doc->blockCount() - 1);
}
