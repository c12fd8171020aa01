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
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Typing changes the Results like a report does; loading a report
        // sets the flag itself.
        if (m_bLoading) return;
        m_bEdited = true;
        if (Doc()) Doc()->SetModifiedFlag(true);
    });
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

void CKeloView::SetResultsText(const std::string& text)
{
    std::string lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lf += text[i];
    }
    QByteArray bytes(lf.data(), static_cast<qsizetype>(lf.size()));
    QString decoded = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 (a data file written on an old system) are
    // shown as Latin-1 so that saving gives back the same bytes.
    m_bLatin1 = decoded.contains(QChar::ReplacementCharacter) && !lf.empty();
    if (m_bLatin1) decoded = QString::fromLatin1(bytes);
    m_bLoading = true;
    setPlainText(decoded);
    m_bLoading = false;
    m_text = text;
    m_bEdited = false;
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
    m_bLoading = true;
    clear();
    m_bLoading = false;
    m_text.clear();
    m_bEdited = false;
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
