#include "app/KeloView.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QUrl>

#include "app/AppHost.h"
#include "app/ControlIds.h"
#include "app/ResultsPrinting.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"

CKeloView::CKeloView(CKeloDoc&)
{
    setObjectName("resultsView");
    setLineWrapMode(QPlainTextEdit::NoWrap);
    int dpi = QApplication::primaryScreen() ? QApplication::primaryScreen()->logicalDotsPerInchY() : 96;
    setFont(ResultsFont(dpi));
    connect(this, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
    // Clear All, Cut, Copy and Undo follow the text and the selection.
    auto update = [] {
        HostRequestUpdate();
    };
    connect(this, &QPlainTextEdit::textChanged, this, update);
    connect(this, &QPlainTextEdit::selectionChanged, this, update);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, update);
}

void CKeloView::OnInitialUpdate()
{
    SetFrameCaption(" - Results");
}

std::string CKeloView::GetResultsText() const
{
    // Until the user edits it the window gives back the very bytes it was
    // given: the text document would turn a lone CR or a paragraph
    // separator in a report into a line break.
    if (!m_bEdited) return m_text;
    // The raw text keeps a no-break space and a line separator as they are;
    // only the document's own block breaks become line ends.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, '\n');
    QByteArray bytes = m_bLatin1 ? text.toLatin1() : text.toUtf8();
    std::string out;
    out.reserve(static_cast<size_t>(bytes.size()) + static_cast<size_t>(blockCount()));
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

namespace {

// The text a file's bytes show as, with CR LF as one line end. Bytes that are
// not UTF-8 (a data file written on an old system) are shown as Latin-1, so
// that saving gives back the same bytes; `latin1` says which.
QString DecodeResults(const std::string& text, bool& latin1)
{
    std::string lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lf += text[i];
    }
    QByteArray bytes(lf.data(), static_cast<qsizetype>(lf.size()));
    QString decoded = QString::fromUtf8(bytes);
    latin1 = decoded.contains(QChar::ReplacementCharacter) && !lf.empty();
    return latin1 ? QString::fromLatin1(bytes) : decoded;
}

// A text as the editor holds it: every kind of line break one and the same.
QString LineBreaksAlike(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

void CKeloView::OnTextChanged()
{
    // Typing, an undo or a redo changes the Results like a report does;
    // loading a report sets the flag itself.
    if (m_bLoading) return;
    if (Doc()) Doc()->SetModifiedFlag(true);
    m_bEdited = true;
    const int level = document()->availableUndoSteps();
    // A new edit after undos: the texts set above this level cannot come back.
    if (!document()->isRedoAvailable()) m_setTexts.erase(m_setTexts.upper_bound(level), m_setTexts.end());
    // Back (or forward again) at a text that was set whole: its very bytes,
    // provided the editor shows exactly that text.
    auto it = m_setTexts.find(level);
    if (it == m_setTexts.end()) return;
    bool latin1 = false;
    const QString decoded = DecodeResults(it->second, latin1);
    if (LineBreaksAlike(decoded) != LineBreaksAlike(document()->toRawText())) return;
    m_text = it->second;
    m_bLatin1 = latin1;
    m_bEdited = false;
}

void CKeloView::SetResultsText(const std::string& text)
{
    // The bytes of the text being replaced, for an undo back to it.
    m_setTexts[document()->availableUndoSteps()] = GetResultsText();
    const QString decoded = DecodeResults(text, m_bLatin1);
    m_bLoading = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.insertText(decoded);
    cursor.endEditBlock();
    m_bLoading = false;
    m_text = text;
    m_bEdited = false;
    m_setTexts[document()->availableUndoSteps()] = m_text;
    moveCursor(QTextCursor::End);
}

size_t CKeloView::ResultsLength() const
{
    return GetResultsText().size();
}

bool CKeloView::CanClearAll() const
{
    if (document()->blockCount() > 1) return true;
    return !textCursor().block().text().isEmpty();
}

void CKeloView::OnEditClearAll()
{
    SetResultsText(std::string());
    if (CKeloDoc* doc = Doc()) {
        doc->SetModifiedFlag(false);
        doc->m_report.m_bResultsChanged = false;
    }
}

bool CKeloView::OnCommand(int id)
{
    switch (id) {
    case ID_EDIT_CLEAR_ALL: OnEditClearAll(); return true;
    case ID_EDIT_CUT: cut(); return true;
    case ID_EDIT_COPY: copy(); return true;
    case ID_EDIT_PASTE: paste(); return true;
    case ID_EDIT_UNDO: undo(); return true;
    case ID_EDIT_REDO: redo(); return true;
    case ID_FILE_PRINT: OnFilePrint(); return true;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return true;
    default: return false;
    }
}

std::optional<bool> CKeloView::CommandEnabled(int id)
{
    switch (id) {
    case ID_EDIT_CLEAR_ALL: return CanClearAll();
    case ID_EDIT_CUT:
    case ID_EDIT_COPY: return textCursor().hasSelection();
    case ID_EDIT_PASTE: return canPaste();
    case ID_EDIT_UNDO: return document()->isUndoAvailable();
    case ID_EDIT_REDO: return document()->isRedoAvailable();
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW: return true;
    default: return std::nullopt;
    }
}

bool CKeloView::Fits(const QString& text) const
{
    QByteArray bytes = m_bLatin1 ? text.toLatin1() : text.toUtf8();
    size_t added = static_cast<size_t>(bytes.size()) + static_cast<size_t>(text.count('\n'));
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, '\n');
    QByteArray removedBytes = m_bLatin1 ? selected.toLatin1() : selected.toUtf8();
    size_t removed = static_cast<size_t>(removedBytes.size()) + static_cast<size_t>(selected.count('\n'));
    size_t now = ResultsLength();
    return now - std::min(now, removed) + added <= kTextLimit;
}

void CKeloView::keyPressEvent(QKeyEvent* event)
{
    QString typed = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) typed = "\n";
    bool inserts = !typed.isEmpty() && (typed.at(0).isPrint() || typed == "\n" || typed == "\t");
    if (inserts && !Fits(typed)) {
        ShowMessage(IDS_RESULTS_FULL, MsgIcon::Stop);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CKeloView::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed characters (accents, other scripts) arrive here, not as keys.
    if (!event->commitString().isEmpty() && !Fits(event->commitString())) {
        ShowMessage(IDS_RESULTS_FULL, MsgIcon::Stop);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool CKeloView::canInsertFromMimeData(const QMimeData* source) const
{
    // A dropped data file is not text for the Results.
    if (source && source->hasUrls()) {
        bool files = true;
        for (const QUrl& url : source->urls()) files = files && url.isLocalFile();
        if (files) return false;
    }
    return QPlainTextEdit::canInsertFromMimeData(source);
}

void CKeloView::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText() && !Fits(source->text())) {
        ShowMessage(IDS_RESULTS_FULL, MsgIcon::Stop);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void CKeloView::OnFilePrint()
{
    QPrinter& printer = HostPrinter();
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintResults(printer);
}

void CKeloView::OnFilePrintPreview()
{
    QPrintPreviewDialog preview(&HostPrinter(), this);
    if (Frame()) preview.setWindowTitle(Frame()->windowTitle());
    FitToScreen(preview, QSize(800, 900));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintResults(*printer); });
    preview.exec();
}

int CKeloView::PrintResults(QPrinter& printer)
{
    if (!Doc()) return 0;
    return ::PrintResultsText(*Doc(), GetResultsText(), printer);
}
