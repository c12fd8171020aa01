#include "app/QtEditControl.h"

#include <algorithm>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "data/TokenScanner.h"

namespace {

// What a box shows for a line feed or a carriage return that does not end a
// line: arrows the usual fonts have. A Latin-1 text cannot hold them.
constexpr char16_t kBareLf = u'\u21B5';
constexpr char16_t kBareCr = u'\u2190';

} // namespace

std::string ToBytes(const QString& text, bool utf8)
{
    const QByteArray bytes = utf8 ? text.toUtf8() : text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString FromBytes(const std::string& bytes, bool utf8)
{
    return utf8 ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))
                : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

bool IsUtf8Text(const std::string& bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) return false;
    const QString text = FromBytes(bytes, true);
    // A text holding the arrows itself is shown one character per byte, so
    // that they never stand for what they do not.
    if (text.contains(QChar(kBareLf)) || text.contains(QChar(kBareCr))) return false;
    return ToBytes(text, true) == bytes;
}

std::string ToCrLf(const QString& text, bool utf8)
{
    QString lines;
    lines.reserve(text.size() + text.count(QLatin1Char('\n')));
    for (QChar c : text) {
        // A paragraph separator is how the document holds a line break.
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator)
            lines += QLatin1String("\r\n");
        else if (c == QChar(kBareLf))
            lines += QLatin1Char('\n');
        else if (c == QChar(kBareCr))
            lines += QLatin1Char('\r');
        else
            lines += c;
    }
    return ToBytes(lines, utf8);
}

QString FromCrLf(const std::string& text, bool utf8)
{
    const QString decoded = FromBytes(text, utf8);
    QString out;
    out.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QChar c = decoded[i];
        if (c == QLatin1Char('\r') && i + 1 < decoded.size() && decoded[i + 1] == QLatin1Char('\n')) {
            out += QLatin1Char('\n');
            ++i;
        } else if (c == QLatin1Char('\r')) {
            out += QChar(kBareCr);
        } else if (c == QLatin1Char('\n')) {
            out += QChar(kBareLf);
        } else {
            out += c;
        }
    }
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
        return ToBytes(m_pLine->text(), m_bUtf8);
    // The raw text: toPlainText would turn no-break spaces into blanks.
    return ToCrLf(m_pBox->document()->toRawText(), m_bUtf8);
}

void CQtEditControl::SetText(const std::string& text)
{
    m_bSetting = true;
    if (m_pLine)
        m_pLine->setText(FromBytes(text, m_bUtf8));
    else
        m_pBox->setPlainText(FromCrLf(text, m_bUtf8));
    m_bSetting = false;
}

int CQtEditControl::GetValueLineCount() const
{
    if (!m_pBox)
        return 1;
    int lines = 0;
    for (QTextBlock block = m_pBox->document()->begin(); block.isValid(); block = block.next())
        if (CountTokens(ToCrLf(block.text(), m_bUtf8)) != 0)
            ++lines;
    return lines;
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
    return block.isValid() ? ToCrLf(block.text(), m_bUtf8) : std::string();
}

size_t CQtEditControl::GetCaretColumn() const
{
    if (m_pLine)
        return ToBytes(m_pLine->text().left(m_pLine->cursorPosition()), m_bUtf8).size();
    const QTextCursor cursor = m_pBox->textCursor();
    return ToCrLf(cursor.block().text().left(cursor.positionInBlock()), m_bUtf8).size();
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
    // The clipboard's text is UTF-8, and its line ends are any of CR LF, LF
    // and CR: each one a new line, as typing it would make.
    QString typed = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (m_pLine) {
        m_pLine->insert(typed);
        return;
    }
    typed.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    typed.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_pBox->textCursor().insertText(typed);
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
