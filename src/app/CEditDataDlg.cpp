#include "app/CEditDataDlg.h"

#include <algorithm>
#include <optional>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppView.h"
#include "app/ControlIds.h"
#include "app/DataView.h"
#include "app/DocLifecycle.h"
#include "app/ModalDialog.h"
#include "app/QtEditControl.h"
#include "data/Archive.h"
#include "data/DataTable.h"
#include "data/FileLineReader.h"
#include "data/TextDataFile.h"
#include "data/TokenScanner.h"
#include "doc/DataSaveMode.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

QLabel* CenteredLabel(const char* text, uint16_t id, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("controlId", id);
    return label;
}

QLineEdit* CountBox(uint16_t id, const char* role, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setObjectName(QString::fromLatin1(role));
    edit->setProperty("controlId", id);
    edit->setFixedWidth(QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("000000")) + 12);
    return edit;
}

} // namespace

CEditDataDlg::CEditDataDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Data"));
    setProperty("controlId", int(IDD));
    setObjectName(QStringLiteral("editDataDialog"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        CenteredLabel("Note: Put a 'Space' between each Name and variable", IDC_NOTE, this));
    layout->addWidget(
        CenteredLabel("Enter variable NAMES as follows:  X1  X2  X3...  Y", IDC_NAMES_LABEL, this));
    m_pNames = new QLineEdit(this);
    m_pNames->setObjectName(QStringLiteral("names"));
    m_pNames->setProperty("controlId", int(IDC_NAMES));
    m_pNames->setMaxLength(kMaxNames);
    layout->addWidget(m_pNames);
    layout->addWidget(CenteredLabel("Enter VARIABLES as follows:        x1  x2   x3...  y",
                                    IDC_VALUES_LABEL, this));
    m_pValues = new QPlainTextEdit(this);
    m_pValues->setObjectName(QStringLiteral("values"));
    m_pValues->setProperty("controlId", int(IDC_VALUES));
    m_pValues->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pValues->setTabChangesFocus(true);
    m_pValues->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pValues->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_pValues, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Rows:"), this));
    m_pRows = CountBox(IDC_ROWS, "rows", this);
    row->addWidget(m_pRows);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Columns:"), this));
    m_pCols = CountBox(IDC_COLS, "columns", this);
    row->addWidget(m_pCols);
    row->addStretch(1);
    m_pPaste = new QPushButton(QStringLiteral("Paste"), this);
    m_pPaste->setObjectName(QStringLiteral("paste"));
    m_pPaste->setProperty("controlId", int(IDC_PASTE));
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("cancel"));
    m_pCancel->setProperty("controlId", 2);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setObjectName(QStringLiteral("ok"));
    m_pOk->setProperty("controlId", 1);
    m_pOk->setDefault(true);
    row->addWidget(m_pPaste);
    row->addWidget(m_pCancel);
    row->addWidget(m_pOk);
    layout->addLayout(row);

    // 259 x 202 dialog units of an 8-point dialog font.
    const QFontMetrics metrics(font());
    resize(259 * metrics.averageCharWidth() / 4, 202 * metrics.height() / 8);

    m_pValuesControl = new CQtEditControl(m_pValues, kMaxValues);
    m_pValuesControl->m_onChange = [this] { OnValuesChanged(); };
    m_pValuesControl->m_onFull = [] { ShowMessage(IDS_EDIT_FULL, MsgIcon::Stop); };
    connect(m_pNames, &QLineEdit::textEdited, this, [this] { OnNamesChanged(); });
    connect(m_pPaste, &QPushButton::clicked, this, [this] { OnPaste(); });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pOk, &QPushButton::clicked, this, &CEditDataDlg::accept);

    SetCurrentDataTable(this, EditDataTable());
}

CEditDataDlg::~CEditDataDlg()
{
    ReleaseCurrentDataTable(this);
}

IEditControl* CEditDataDlg::GetEditControl(uint16_t id)
{
    return id == IDC_VALUES ? m_pValuesControl : nullptr;
}

int CEditDataDlg::DoModal()
{
    OnInitDialog();
    return RunModalDialog(*this);
}

void CEditDataDlg::OnInitDialog()
{
    DoDataExchange(false);
    const std::optional<std::string> clip = Services().ClipboardText();
    m_pPaste->setEnabled(clip && clip->size() >= kMinPaste && clip->size() <= kMaxPaste);
    RecordInitialLengths(this, EditDataTable());
}

bool CEditDataDlg::DoDataExchange(bool save)
{
    if (!save) {
        m_pCols->setText(QString::number(m_nColsShown));
        m_pRows->setText(QString::number(m_nRowsShown));
        // The file's bytes come back as they were: UTF-8 where the texts
        // read as UTF-8, else one character per byte.
        m_pValuesControl->SetUtf8(IsUtf8Text(m_strNames + m_strValues));
        // A names line read from a file may be longer than typing allows;
        // it is shown whole rather than cut.
        const QString names = FromBytes(m_strNames, m_pValuesControl->IsUtf8());
        m_pNames->setMaxLength(std::max<int>(kMaxNames, int(names.size())));
        m_pNames->setText(names);
    } else {
        m_nColsShown = m_pCols->text().toLongLong();
        m_nRowsShown = m_pRows->text().toLongLong();
        m_strNames = ToBytes(m_pNames->text(), m_pValuesControl->IsUtf8());
    }
    CDataExchange dx(*this, save);
    if (!DDX_NumberList(dx, IDC_VALUES, m_strValues, m_nRowsShown, m_nColsShown)) {
        m_pValues->setFocus();
        return false;
    }
    return true;
}

void CEditDataDlg::accept()
{
    if (m_nColsShown < 1) {
        ShowMessage(IDS_ENTER_COLUMN_NAMES, MsgIcon::Stop);
        m_pNames->setFocus();
        return;
    }
    if (!DoDataExchange(true))
        return;
    if (m_nRowsShown < 2) {
        ShowMessage(IDS_NOT_ENOUGH_DATA, MsgIcon::Stop);
        m_pValues->setFocus();
        return;
    }
    QDialog::accept();
}

void CEditDataDlg::reject()
{
    if (m_bChanged && ShowMessage(IDS_DISCARD_DATA_EDITS, MsgIcon::Question, MsgButtons::YesNo) !=
                          MsgAnswer::Yes)
        return;
    QDialog::reject();
}

void CEditDataDlg::OnNamesChanged()
{
    m_nColsShown = int64_t(CountTokens(ToBytes(m_pNames->text(), m_pValuesControl->IsUtf8())));
    m_pCols->setText(QString::number(m_nColsShown));
    m_bChanged = true;
}

void CEditDataDlg::OnValuesChanged()
{
    CNumberListField field(IDC_VALUES, m_nColsShown);
    field.m_bAllowExponent = true;
    CheckCaretLineAsTyped(field);
    m_pRows->setText(QString::number(m_pValuesControl->GetValueLineCount()));
    m_bChanged = true;
}

void CEditDataDlg::OnPaste()
{
    if (const std::optional<std::string> clip = Services().ClipboardText())
        m_pValuesControl->InsertText(*clip);
    m_pValues->setFocus();
}

namespace {

// Save As for revised data: proposes the data file's name; the chosen file
// becomes the document's data file and its windows are re-captioned.
bool SaveRevisedDataAs(CKeloDoc& doc)
{
    const FilePrompt prompt = SaveAsPrompt(doc, doc.m_data.m_strDataPath);
    const std::optional<std::string> chosen = Services().PromptFileName(prompt);
    if (!chosen)
        return false;
    if (!doc.OnSaveDocument(*chosen))
        return false;
    doc.m_data.m_strDataPath = *chosen;
    doc.SetPathName(*chosen);
    for (CViewBase* view : doc.Views())
        if (auto* appView = dynamic_cast<CAppView*>(view))
            appView->OnInitialUpdate();
    return true;
}

// A data file the reader refused leaves no names line in the document; the
// names are those typed into the file's first line, which the user is about
// to mend. The counts shown are those of the texts, as typing them would
// have made them.
void ShowRefusedFileText(CEditDataDlg& dialog, const std::string& path, bool dBase)
{
    if (!dBase && dialog.m_strNames.empty()) {
        // The values were taken from after the first line feed.
        if (auto file = CFileArchive::Open(path, CArchive::Mode::Load)) {
            std::string first(static_cast<size_t>(std::min<uint64_t>(file->Length(), 4096)), '\0');
            first.resize(file->Read(first.data(), first.size()));
            first = first.substr(0, first.find('\n'));
            if (!first.empty() && first.back() == '\r') first.pop_back();
            dialog.m_strNames = first.substr(0, CEditDataDlg::kMaxNames);
        }
    }
    dialog.m_nColsShown = int64_t(CountTokens(dialog.m_strNames));
    CMemoryArchive text(dialog.m_strValues);
    CFileLineReader lines(text);
    std::string line;
    int64_t rows = 0;
    while (lines.ReadLine(line) != 0) ++rows;
    dialog.m_nRowsShown = rows;
}

} // namespace

void OnEditData(CKeloDoc& doc, QWidget& parent)
{
    // The data set is read again from its file at the end: edits in the
    // Data window are saved or given up first.
    for (CViewBase* view : std::vector<CViewBase*>(doc.Views()))
        if (auto* grid = dynamic_cast<CDataView*>(view); grid && !grid->ConfirmEdits()) return;
    CEditDataDlg dialog(&parent);
    const std::string path = doc.GetPathName();
    dialog.m_pDoc = &doc;
    if (!path.empty()) {
        dialog.m_nColsShown = doc.m_data.m_nCols;
        dialog.m_nRowsShown = doc.m_data.m_nRows;
        // A saved file the reader then refused leaves the document without
        // a data file but with its path: the file is loaded from there, so
        // what was typed into it can be mended rather than typed again.
        const std::string dataPath = doc.m_data.m_strDataPath;
        if (dataPath.empty())
            doc.m_data.m_strDataPath = path;
        const int failed = doc.LoadForEdit(dialog.m_strNames, dialog.m_strValues);
        doc.m_data.m_strDataPath = dataPath;
        // The box cannot hold it; the data grid can.
        if (failed == CTextDataFile::kTooLargeForEdit) {
            const std::string text = FormatString(LoadString(IDS_TOO_LARGE_OPEN_DATA_WINDOW).c_str(),
                                                  static_cast<long long>(doc.m_data.m_nRows));
            if (ShowText(IDS_TOO_LARGE_OPEN_DATA_WINDOW, text, MsgIcon::Question, MsgButtons::YesNo) ==
                MsgAnswer::Yes)
                Services().SendFrameCommand(ID_VIEW_DATA);
            return;
        }
        // Its message has been shown; the data set stays as it is.
        if (failed != 0)
            return;
        if (dataPath.empty())
            ShowRefusedFileText(dialog, path, doc.m_data.m_bDBase);
    }
    for (;;) {
        if (dialog.DoModal() != QDialog::Accepted || !dialog.m_bChanged) {
            // A new document that never got data closes again; the close is
            // posted, so it happens once this command has ended.
            if (path.empty())
                Services().SendFrameCommand(ID_FILE_CLOSE);
            return;
        }
        bool saved = false;
        bool toCurrentFile = false;
        {
            CDataSaveMode mode(doc, dialog.m_strNames, dialog.m_strValues);
            // A workbook is never written over: the data goes to a file named anew.
            toCurrentFile = !path.empty() && !doc.m_data.m_sheet &&
                            ShowMessage(IDS_SAVE_TO_CURRENT_FILE, MsgIcon::Question, MsgButtons::YesNo) ==
                                MsgAnswer::Yes;
            saved = toCurrentFile ? doc.OnSaveDocument(path) : SaveRevisedDataAs(doc);
            if (saved)
                mode.Keep();
        }
        if (!saved) {
            // Nothing was written (the save failed, or no file was chosen)
            // and the typed text is still in the dialog: the user can try
            // again, choose another file, or give the edits up there.
            dialog.m_bChanged = true;
            continue;
        }
        break;
    }
    // The data set is always what a reader makes of the saved file.
    const std::string newPath = doc.GetPathName();
    doc.DeleteContents();
    if (!newPath.empty())
        doc.OnOpenDocument(newPath);
    doc.UpdateAllViews(nullptr);
}
