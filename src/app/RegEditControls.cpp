/*
 * Lets code written against IEditControl work on Qt edits, looked up by control id. A box's whole
 * text leaves with CR LF line ends and comes in with every CR removed, while single lines carry no
 * line end. The map owns the adapters it creates.
 */
#include "app/RegEditControls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

std::string CLineEditControl::GetText() const
{
    return m_pEdit->text().toStdString();
}

void CLineEditControl::SetText(const std::string& text)
{
    m_pEdit->setText(QString::fromStdString(text));
}

std::string CLineEditControl::GetLine(int line) const
{
    return line == 0 ? GetText() : std::string();
}

void CLineEditControl::SendBackspace()
{
    m_pEdit->backspace();
}

std::string CTextEditControl::GetText() const
{
    QString text = m_pEdit->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

void CTextEditControl::SetText(const std::string& text)
{
    QString plain = QString::fromStdString(text);
    // "a\r\nb" becomes two lines, but a CR without a line feed vanishes and joins its neighbours.
    plain.remove(QLatin1Char('\r'));
    m_pEdit->setPlainText(plain);
}

int CTextEditControl::GetLineCount() const
{
    return m_pEdit->document()->blockCount();
}

int CTextEditControl::GetCaretLine() const
{
    return m_pEdit->textCursor().blockNumber();
}

std::string CTextEditControl::GetLine(int line) const
{
    const QTextBlock block = m_pEdit->document()->findBlockByNumber(line);
    return block.isValid() ? block.text().toStdString() : std::string();
}

void CTextEditControl::SendBackspace()
{
    QTextCursor cursor = m_pEdit->textCursor();
    cursor.deletePreviousChar();
    // textCursor returns a copy, so the moved caret has to be handed back to the edit.
    m_pEdit->setTextCursor(cursor);
}

void CEditControlMap::Add(uint16_t id, QLineEdit* edit)
{
    m_controls[id] = std::make_unique<CLineEditControl>(edit);
}

void CEditControlMap::Add(uint16_t id, QPlainTextEdit* edit)
{
    // Adding an id again destroys its earlier adapter, and pointers that Find returned for it
    // become invalid.
    m_controls[id] = std::make_unique<CTextEditControl>(edit);
}

IEditControl* CEditControlMap::Find(uint16_t id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.get();
}
