/*
 * Shows how a delimited text or a workbook would be read and returns the reading choices the user
 * settles on. Every change of a control leads to UpdatePreview, which reads all the bytes again
 * into a scratch document with the choices from Options. A successful read fills the table with
 * the first rows; a refused one shows the raw cells around the refusal and disables OK. The two
 * menu functions run the dialog on bytes in memory and then pass a path and the choices to the
 * caller's open function, which does the real opening.
 */
#include "app/CImportDlg.h"

#include <algorithm>
#include <optional>

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ModalDialog.h"
#include "data/Archive.h"
#include "data/DelimitedDataFile.h"
#include "data/SpreadsheetFile.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/MutedMessages.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

namespace {

// The separator and decimal choices in box order; Auto first.
const CsvSeparator kSeparators[] = {CsvSeparator::Auto, CsvSeparator::Comma, CsvSeparator::Semicolon,
                                    CsvSeparator::Tab, CsvSeparator::Blank};
// Indexed in two ways: by box position, parallel to kSeparators, and in UpdatePreview by the
// numeric value of CsvSeparator. The array, the names and the enum must therefore keep the same
// order.
const char* const kSeparatorNames[] = {"Detect", "Comma", "Semicolon", "Tab", "Blanks"};
const CsvDecimal kDecimals[] = {CsvDecimal::Auto, CsvDecimal::Point, CsvDecimal::Comma};
const char* const kDecimalNames[] = {"Detect", "Point (1.5)", "Comma (1,5)"};
// Parallel to kEncodingNames. Auto must stay at index 0, because UpdatePreview looks for the
// detected encoding from index 1 on.
const TextEncoding kEncodings[] = {TextEncoding::Auto, TextEncoding::Utf8, TextEncoding::Utf16Le,
                                   TextEncoding::Utf16Be, TextEncoding::Windows1252};
const char* const kEncodingNames[] = {"Detect", "UTF-8", "UTF-16 LE", "UTF-16 BE", "Windows-1252"};
// The character itself goes into the options; 0 stands for no thousands separator. The order is
// that of kThousandsNames.
const char kThousands[] = {0, ',', '.', ' ', '\''};
const char* const kThousandsNames[] = {"None", "Comma (1,234)", "Point (1.234)", "Space (1 234)",
                                       "Apostrophe (1'234)"};

// The caller passes the length of the names by hand, so a choice added to one of the arrays also
// needs the new count here and in the loops of SetOptions.
QComboBox* ChoiceBox(const char* role, const char* const* names, int count, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(role));
    for (int i = 0; i < count; ++i) box->addItem(QString::fromLatin1(names[i]));
    return box;
}

// What the reader made of the text: the data set, or the message that
// refused it.
struct PreviewRead {
    bool ok = false;
    std::string text;   // the status note or the refusal
    CKeloDoc doc;
};

void ReadForPreview(const std::string& bytes, const DelimitedOptions& options, PreviewRead& out)
{
    // Messages and notes raised by the read are collected instead of shown, as this runs on each
    // change of a control. The object must live to the end of the function, because the status
    // text is taken from it.
    CMutedMessages quiet(CMutedMessages::Notes::Hold);
    out.doc.m_data.m_bDBase = false;
    out.doc.m_data.m_readOptions = options;
    CMemoryArchive ar(bytes);
    // The preview goes through the document's own Serialize, so the table holds what that reader
    // produces. A refusal arrives as CUserAbort, and what the reader noted about it stays in
    // out.doc for ShowRefusedLines.
    try {
        out.doc.Serialize(ar);
        out.ok = true;
    } catch (const CUserAbort&) {
        out.ok = false;
    }
    // A refusal shows the first message collected, or nothing if there was none. A successful read
    // shows the first note held.
    if (!out.ok) {
        out.text = quiet.Messages().empty() ? std::string() : quiet.Messages().front().text;
    } else if (!quiet.HeldNotes().empty()) {
        out.text = quiet.HeldNotes().front();
    } else {
        // The blank-separated reader took it, as Open Data would.
        out.text = FormatString(LoadString(IDS_CSV_READ_AS).c_str(), LoadString(IDS_CSV_BLANK).c_str(),
                                unsigned(out.doc.m_data.m_nRows));
    }
}

} // namespace

CImportDlg::CImportDlg(std::string bytes, const QString& source, QWidget* parent)
    : QDialog(parent), m_bytes(std::move(bytes))
{
    setWindowTitle(QStringLiteral("Import - %1").arg(source));
    setObjectName(QStringLiteral("importDialog"));

    auto* layout = new QVBoxLayout(this);
    auto* choices = new QFormLayout;
    m_pSeparator = ChoiceBox("separator", kSeparatorNames, 5, this);
    m_pDecimal = ChoiceBox("decimal", kDecimalNames, 3, this);
    choices->addRow(QStringLiteral("&Separator:"), m_pSeparator);
    choices->addRow(QStringLiteral("&Decimal mark:"), m_pDecimal);
    m_pEncoding = ChoiceBox("encoding", kEncodingNames, 5, this);
    choices->addRow(QStringLiteral("&Encoding:"), m_pEncoding);
    m_pThousands = ChoiceBox("thousands", kThousandsNames, 5, this);
    choices->addRow(QStringLiteral("&Thousands separator:"), m_pThousands);
    m_pSkipLines = new QSpinBox(this);
    m_pSkipLines->setObjectName(QStringLiteral("skipLines"));
    m_pSkipLines->setRange(0, 1000000);
    choices->addRow(QStringLiteral("Lines &above the names:"), m_pSkipLines);
    // A workbook's sheets; the separator, the decimal mark, the encoding,
    // the thousands separator and the title lines are a text's.
    m_pSheet = new QComboBox(this);
    m_pSheet->setObjectName(QStringLiteral("sheet"));
    // The member is used because the parameter was moved from in the initializer list. An empty
    // result is what marks the bytes as a text from here on.
    const std::vector<std::string> sheets = WorkbookSheetNames(m_bytes);
    // This entry is added for a text too, so a count above 1 means a workbook; ShowRefusedLines
    // tests just that.
    m_pSheet->addItem(QStringLiteral("First holding a table"));
    for (const std::string& sheet : sheets) m_pSheet->addItem(QString::fromStdString(sheet));
    choices->addRow(QStringLiteral("S&heet:"), m_pSheet);
    if (sheets.empty()) {
        m_pSheet->hide();
        choices->labelForField(m_pSheet)->hide();
    } else {
        m_pSeparator->setEnabled(false);
        m_pDecimal->setEnabled(false);
        m_pEncoding->setEnabled(false);
        m_pThousands->setEnabled(false);
        m_pSkipLines->setEnabled(false);
    }
    m_pHeader = new QCheckBox(QStringLiteral("First row holds the &names"), this);
    m_pHeader->setObjectName(QStringLiteral("header"));
    m_pHeader->setChecked(true);
    m_pSkipMissing = new QCheckBox(QStringLiteral("S&kip rows with missing values (empty, NA, NaN, N/A, NULL, -, ?)"), this);
    m_pSkipMissing->setObjectName(QStringLiteral("skipMissing"));
    m_pKeepFirstColumn = new QCheckBox(QStringLiteral("Keep an unnamed first column of &row numbers"), this);
    m_pKeepFirstColumn->setObjectName(QStringLiteral("keepFirstColumn"));
    choices->addRow(QString(), m_pHeader);
    choices->addRow(QString(), m_pSkipMissing);
    choices->addRow(QString(), m_pKeepFirstColumn);
    layout->addLayout(choices);

    m_pPreview = new QTableWidget(this);
    m_pPreview->setObjectName(QStringLiteral("preview"));
    m_pPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pPreview->setSelectionMode(QAbstractItemView::NoSelection);
    m_pPreview->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_pPreview, 1);

    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("status"));
    m_pStatus->setWordWrap(true);
    layout->addWidget(m_pStatus);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    m_pOk->setObjectName(QStringLiteral("ok"));
    m_pOk->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    // The flag that enables OK is tested again here, so the dialog cannot be accepted by this
    // signal while the last read was refused.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_bReadable) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The signals are connected after the controls have their first values, so building the dialog
    // causes no reads; the call at the end makes the first one.
    const auto changed = [this] { UpdatePreview(); };
    connect(m_pSeparator, &QComboBox::currentIndexChanged, this, changed);
    connect(m_pDecimal, &QComboBox::currentIndexChanged, this, changed);
    connect(m_pEncoding, &QComboBox::currentIndexChanged, this, changed);
    connect(m_pThousands, &QComboBox::currentIndexChanged, this, changed);
    connect(m_pSkipLines, &QSpinBox::valueChanged, this, changed);
    connect(m_pSheet, &QComboBox::currentIndexChanged, this, changed);
    connect(m_pHeader, &QCheckBox::toggled, this, changed);
    connect(m_pSkipMissing, &QCheckBox::toggled, this, changed);
    connect(m_pKeepFirstColumn, &QCheckBox::toggled, this, changed);
    resize(640, 600);
    UpdatePreview();
}

DelimitedOptions CImportDlg::Options() const
{
    DelimitedOptions o;
    // A box without a current item reports -1; the clamp then takes entry 0, which is Auto or
    // None.
    o.separator = kSeparators[std::max(0, m_pSeparator->currentIndex())];
    o.decimal = kDecimals[std::max(0, m_pDecimal->currentIndex())];
    o.encoding = kEncodings[std::max(0, m_pEncoding->currentIndex())];
    o.thousands = kThousands[std::max(0, m_pThousands->currentIndex())];
    o.skipLines = size_t(m_pSkipLines->value());
    o.noHeader = !m_pHeader->isChecked();
    o.skipMissing = m_pSkipMissing->isChecked();
    o.keepFirstColumn = m_pKeepFirstColumn->isChecked();
    // Entry 0 is a description, not a sheet name, so it leaves the sheet option as it was
    // constructed.
    if (m_pSheet->currentIndex() > 0) o.sheet = m_pSheet->currentText().toStdString();
    return o;
}

void CImportDlg::SetOptions(const DelimitedOptions& options)
{
    // Each setter below may emit a change signal and so start a full read with half of the options
    // applied. The flag makes UpdatePreview return at once, and a single read follows when all
    // controls are set.
    m_bUpdating = true;
    // A value that is not in a list leaves its box where it was; this holds for the four loops.
    for (int i = 0; i < 5; ++i)
        if (kSeparators[i] == options.separator) m_pSeparator->setCurrentIndex(i);
    for (int i = 0; i < 3; ++i)
        if (kDecimals[i] == options.decimal) m_pDecimal->setCurrentIndex(i);
    for (int i = 0; i < 5; ++i)
        if (kEncodings[i] == options.encoding) m_pEncoding->setCurrentIndex(i);
    for (int i = 0; i < 5; ++i)
        if (kThousands[i] == options.thousands) m_pThousands->setCurrentIndex(i);
    // The limit is applied while the value is still a size_t, so a huge count cannot wrap in the
    // conversion to int. It equals the upper end of the spin box.
    m_pSkipLines->setValue(int(std::min<size_t>(options.skipLines, 1000000)));
    m_pHeader->setChecked(!options.noHeader);
    m_pSkipMissing->setChecked(options.skipMissing);
    m_pKeepFirstColumn->setChecked(options.keepFirstColumn);
    // A sheet name the workbook does not have gives -1, which the next line turns into entry 0.
    const int sheet = options.sheet.empty() ? 0 : m_pSheet->findText(QString::fromStdString(options.sheet));
    m_pSheet->setCurrentIndex(std::max(0, sheet));
    m_bUpdating = false;
    UpdatePreview();
}

void CImportDlg::UpdatePreview()
{
    if (m_bUpdating) return;
    PreviewRead read;
    ReadForPreview(m_bytes, Options(), read);
    // The read decides three things together: whether the dialog may be accepted, whether OK is
    // enabled and what the status line says.
    m_bReadable = read.ok;
    m_pOk->setEnabled(read.ok);
    m_pStatus->setText(QString::fromStdString(read.text));

    // The detected choices are shown beside "Detect".
    const std::optional<DelimitedDialect>& dialect = read.doc.m_data.m_dialect;
    QString separator = QStringLiteral("Detect");
    QString decimal = QStringLiteral("Detect");
    QString encoding = QStringLiteral("Detect");
    // A workbook sheet has no separator, decimal mark or encoding to report, and a refused read
    // has none that held, so the entries go back to plain "Detect".
    if (read.ok && !read.doc.m_data.m_sheet) {
        // A read that succeeded without a dialect was taken by the blank-separated reader. For a
        // semicolon file the entry becomes "Detect (semicolon)".
        const int kind = dialect ? int(SeparatorOf(dialect->separator)) : int(CsvSeparator::Blank);
        separator += QStringLiteral(" (%1)").arg(QString::fromLatin1(kSeparatorNames[kind]).toLower());
        decimal += (dialect && dialect->decimalComma) ? QStringLiteral(" (comma)") : QStringLiteral(" (point)");
        // A blank-separated file is single bytes: UTF-8 when its names are.
        TextEncoding found = dialect ? dialect->encoding : TextEncoding::Utf8;
        if (!dialect && !IsValidUtf8(read.doc.m_data.m_strNamesLine)) found = TextEncoding::Windows1252;
        for (int i = 1; i < 5; ++i)
            if (kEncodings[i] == found) encoding += QStringLiteral(" (%1)").arg(QString::fromLatin1(kEncodingNames[i]));
    }
    // Only the text of entry 0 changes, not the current index, so these calls do not start another
    // read.
    m_pSeparator->setItemText(0, separator);
    m_pDecimal->setItemText(0, decimal);
    m_pEncoding->setItemText(0, encoding);

    if (!read.ok) {
        ShowRefusedLines(read.doc.m_data.m_refusedAt);
        return;
    }
    const CDataSet& data = read.doc.m_data;
    const int rows = std::min<int>(data.m_nRows, kPreviewRows);
    const int cols = data.m_nCols;
    // Clearing also removes the header labels, such as the line numbers left by ShowCells, but
    // keeps the table's size; hence the counts are set again.
    m_pPreview->clear();
    m_pPreview->setRowCount(rows);
    m_pPreview->setColumnCount(cols);
    QStringList names;
    for (int j = 0; j < cols; ++j) names << QString::fromStdString(data.m_names[size_t(j)]);
    m_pPreview->setHorizontalHeaderLabels(names);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // Values are shown with at most nine significant digits, so 0.1234567891 appears as
            // 0.123456789. The table takes ownership of the item.
            auto* item = new QTableWidgetItem(QString::fromStdString(
                FormatString("%.9g", data.Value(i, j))));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_pPreview->setItem(i, j, item);
        }
}

void CImportDlg::ShowRefusedLines(const RefusedCell& at)
{
    // The text as it is, the lines about the refused one, its cell marked.
    const uint32_t first = at.line > kPreviewRows / 2 ? at.line - kPreviewRows / 2 : 1;
    if (m_pSheet->count() > 1) {
        // A workbook: its rows numbered and its columns lettered as the
        // spreadsheet program shows them.
        const SheetRows rows = ReadSheetRows(m_bytes, Options(), at.line ? first : 0, kPreviewRows);
        // The sheet's first column counts from 0 while ShowCells counts from 1, so 1 is added here
        // and taken off again in the label function. That function builds the reference of a cell
        // in the first row, such as C1, and drops its last character to keep the letters.
        ShowCells(rows.cells, rows.firstRow, rows.firstCol + 1, [](uint32_t column) {
            std::string letters = CellReference(0, column - 1);
            letters.pop_back();
            return QString::fromStdString(letters);
        }, at);
        return;
    }
    const RawLines lines = SplitRawLines(m_bytes, Options(), first, kPreviewRows);
    ShowCells(lines.cells, lines.firstLine, 1, [](uint32_t column) { return QString::number(column); }, at);
}

void CImportDlg::ShowCells(const std::vector<std::vector<std::string>>& cells, uint32_t firstLine,
                           uint32_t firstColumn, const std::function<QString(uint32_t)>& columnLabel,
                           const RefusedCell& at)
{
    // Rows may differ in length; the longest sets the width, and at least one column remains when
    // there are no cells. Short rows leave their last places without an item.
    size_t cols = 1;
    for (const auto& row : cells) cols = std::max(cols, row.size());
    m_pPreview->clear();
    m_pPreview->setRowCount(int(cells.size()));
    m_pPreview->setColumnCount(int(cols));
    QStringList lineNumbers;
    for (size_t i = 0; i < cells.size(); ++i) lineNumbers << QString::number(firstLine + i);
    m_pPreview->setVerticalHeaderLabels(lineNumbers);
    QStringList columns;
    for (size_t j = 0; j < cols; ++j) columns << columnLabel(firstColumn + uint32_t(j));
    m_pPreview->setHorizontalHeaderLabels(columns);
    for (size_t i = 0; i < cells.size(); ++i) {
        const uint32_t line = firstLine + uint32_t(i);
        for (size_t j = 0; j < cells[i].size(); ++j) {
            // A refused text can hold bytes that are not valid UTF-8, so each cell passes through
            // ValidUtf8 before it becomes a QString.
            auto* item = new QTableWidgetItem(QString::fromStdString(ValidUtf8(cells[i][j])));
            // Column 0 means the line as a whole was refused, and all its cells are marked.
            // Otherwise the column is compared in the numbering of the labels: with firstColumn 3,
            // a refusal in column 5 marks j = 2.
            const bool refused = line == at.line && (at.column == 0 || at.column == firstColumn + j);
            if (refused) {
                item->setBackground(QColor(255, 200, 200));
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setData(Qt::UserRole, QStringLiteral("refused"));
            }
            m_pPreview->setItem(int(i), int(j), item);
            // Scrolling comes after setItem because the table can only scroll to an item it holds.
            if (refused) m_pPreview->scrollToItem(item);
        }
    }
}

namespace {

// Runs the dialog on `bytes`; the choices on OK.
std::optional<DelimitedOptions> ChooseOptions(const std::string& bytes, const QString& source, QWidget* parent)
{
    CImportDlg dialog(bytes, source, parent);
    if (RunModalDialog(dialog) != QDialog::Accepted) return std::nullopt;
    // The choices are read from the controls, which still exist after the dialog has closed.
    return dialog.Options();
}

} // namespace

void OnFileImport(QWidget* parent, const OpenDataFile& open)
{
    FilePrompt prompt;
    prompt.title = "Import";
    prompt.filters = {"Text Files (.csv .txt .tsv .dat)|*.csv *.txt *.tsv *.dat", "Workbooks (.xlsx .ods)|*.xlsx *.ods",
                      "All Files (*.*)|*.*"};
    const std::optional<std::string> path = Services().PromptFileName(prompt);
    if (!path) return;
    // These bytes serve the preview alone; open receives the path and the choices, not the bytes.
    // A file that gives no bytes ends the command here.
    const std::optional<std::string> bytes = ReadDelimitedBytes(*path);
    if (!bytes) return;
    // The caption shows just the file name: the part after the last slash, or the whole path if it
    // has none.
    const size_t slash = path->find_last_of('/');
    const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
    if (const auto options = ChooseOptions(*bytes, QString::fromStdString(name), parent)) open(*path, *options);
}

void OnFileNewFromClipboard(QWidget* parent, const OpenDataFile& open)
{
    const std::optional<std::string> text = Services().ClipboardText();
    if (!text || text->empty()) return;
    // The reading choices come first and the file name second, so cancelling at either step leaves
    // nothing written.
    const auto options = ChooseOptions(*text, QStringLiteral("Clipboard"), parent);
    if (!options) return;
    // Data is always read from a file: the text is saved as it came.
    FilePrompt prompt;
    prompt.save = true;
    prompt.title = "Save As";
    prompt.defaultName = "Clipboard.txt";
    prompt.filters = {"Data Files (.txt)|*.txt", "CSV Files (.csv)|*.csv", "All Files (*.*)|*.*"};
    const std::optional<std::string> path = Services().PromptFileName(prompt);
    if (!path) return;
    // The text written is the one the preview read, so the choices made there fit the file. If
    // writing fails, the reason is shown and open is not called.
    if (const SaveResult saved = WriteFileSafely(*path, *text); !saved) {
        ShowText(IDS_DATA_SAVE_FAILED, LoadString(IDS_DATA_SAVE_FAILED) + "\r\n" + DescribeSaveFailure(saved));
        return;
    }
    open(*path, *options);
}
