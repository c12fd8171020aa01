// The Results window: an editable text view holding every report recorded
// for the document, printed with a header line and page numbers.
#pragma once

#include <map>
#include <string>

#include <QPlainTextEdit>

#include "app/AppView.h"
#include "report/ResultsWindow.h"

class QPrinter;

class CKeloView : public QPlainTextEdit, public CAppView, public IResultsWindow {
    Q_OBJECT
public:
    explicit CKeloView(CKeloDoc& doc);

    // The most text the window holds; typing or pasting beyond it is refused
    // with message 32811.
    static constexpr size_t kTextLimit = 65535;

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    bool OnCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) override;
    bool ClosesDocument() const override { return true; }

    // The whole text as the file holds it: lines end with CR LF.
    std::string GetResultsText() const;
    // Replaces the text as one step that Edit / Undo takes back; does not
    // touch the document's modified flag.
    void SetResultsText(const std::string& text);
    // The report sink's view of the window.
    std::string GetText() const override { return GetResultsText(); }
    void SetText(const std::string& text) override { SetResultsText(text); }

    // Length of GetResultsText() in bytes.
    size_t ResultsLength() const;

    // Erases the text and clears the document's unsaved-Results state; Edit
    // / Undo gives the text back.
    void OnEditClearAll();
    bool CanClearAll() const;

    // Prints every page of the Results on `printer`; returns the page count.
    int PrintResults(QPrinter& printer);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    // Whether inserting `text` in place of the selection stays within the limit.
    bool Fits(const QString& text) const;
    void OnFilePrint();
    void OnFilePrintPreview();

    // After an edit, an undo or a redo: the bytes of the text when it is
    // again one that was set whole.
    void OnTextChanged();

    bool m_bLoading = false;
    // The text last set, kept byte for byte while the user has not edited it.
    std::string m_text;
    bool m_bEdited = false;
    // The text came in as Latin-1 (not valid UTF-8) and is written back so.
    bool m_bLatin1 = false;
    // The texts set whole, by the undo level they stand at, so that an undo
    // back to one of them gives back its very bytes.
    std::map<int, std::string> m_setTexts;
};
