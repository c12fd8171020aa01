#include "app/DataView.h"

#include <algorithm>
#include <set>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStyle>

#include "app/AppHost.h"
#include "app/CommandGuard.h"
#include "app/ControlIds.h"
#include "app/DataGridModel.h"
#include "app/DocLifecycle.h"
#include "data/Archive.h"
#include "data/DBasePatch.h"
#include "data/TokenScanner.h"
#include "doc/DataSaveMode.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

// How many rows the columns are measured over: enough for their widths,
// few enough that a million rows open at once.
constexpr int kMeasuredRows = 200;

QString StringText(int id)
{
    return QString::fromStdString(LoadString(id));
}

// The texts of a data file: a dBase name for a table, a text file else.
bool IsDelimitedName(const std::string& path)
{
    return CKeloDoc::HasExtension(path, ".CSV") || CKeloDoc::HasExtension(path, ".TSV");
}

} // namespace

CDataView::CDataView(CKeloDoc& doc)
{
    setObjectName(QStringLiteral("dataView"));
    m_pModel = new CDataGridModel(doc, this);
    m_pSort = new QSortFilterProxyModel(this);
    m_pSort->setSourceModel(m_pModel);
    m_pSort->setSortRole(CDataGridModel::kSortRole);
    // The rows stay where they are while cells are edited; a click on a
    // name sorts again.
    m_pSort->setDynamicSortFilter(false);
    setModel(m_pSort);
    m_nGeneration = doc.m_data.m_nGeneration;

    setSortingEnabled(true);
    // Sorting starts from the file's order, not from the last column.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_pSort->sort(-1);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(true);
    // Rows of one height: the view then lays out a million rows as
    // quickly as ten.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setAlternatingRowColors(true);

    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int logical) { RenameColumn(logical); });
    auto changed = [this] {
        UpdateCaption();
        HostRequestUpdate();
    };
    connect(&m_pModel->UndoStack(), &QUndoStack::indexChanged, this, changed);
    connect(m_pModel, &QAbstractItemModel::modelReset, this, changed);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [] { HostRequestUpdate(); });
}

CDataView::~CDataView()
{
    // The model goes after this destructor, in QObject's: its undo stack
    // clearing must not reach a view that is no longer one.
    disconnect(&m_pModel->UndoStack(), nullptr, this, nullptr);
    disconnect(m_pModel, nullptr, this, nullptr);
}

void CDataView::OnInitialUpdate()
{
    UpdateCaption();
    FitColumns();
}

void CDataView::OnUpdate(CViewBase*, long)
{
    // Only a data set read again resets the grid; a redraw for a new fit or
    // new graph options keeps the edits.
    CKeloDoc* doc = Doc();
    if (!doc || doc->m_data.m_nGeneration == m_nGeneration) {
        UpdateCaption();
        return;
    }
    m_nGeneration = doc->m_data.m_nGeneration;
    m_pSort->sort(-1);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_pModel->Reload();
    FitColumns();
    UpdateCaption();
}

void CDataView::UpdateCaption()
{
    // An asterisk marks edits not yet in the file.
    SetFrameCaption(m_pModel->IsModified() ? " - Data *" : " - Data");
}

void CDataView::FitColumns()
{
    // Each column as wide as its name and its first rows need.
    const QFontMetrics metrics(font());
    // The name in the bold of a highlighted header, beside the sort arrow.
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics names(bold);
    const int arrow = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, horizontalHeader());
    const int rows = std::min(m_pSort->rowCount(), kMeasuredRows);
    for (int j = 0; j < m_pSort->columnCount(); ++j) {
        int width = std::max(horizontalHeader()->sectionSizeHint(j),
                             names.horizontalAdvance(m_pSort->headerData(j, Qt::Horizontal).toString()) + arrow + 24);
        for (int i = 0; i < rows; ++i)
            width = std::max(width, metrics.horizontalAdvance(m_pSort->index(i, j).data().toString()) + 16);
        setColumnWidth(j, std::min(width, 40 * metrics.averageCharWidth()));
    }
}

bool CDataView::OnCommand(int id)
{
    switch (id) {
    case ID_EDIT_COPY: CopySelection(false); return true;
    case ID_GRID_COPY_WITH_NAMES: CopySelection(true); return true;
    case ID_EDIT_CUT: CutSelection(); return true;
    case ID_EDIT_PASTE:
        if (const std::optional<std::string> text = Services().ClipboardText())
            PasteText(QString::fromStdString(*text));
        return true;
    case ID_EDIT_UNDO: CommitEditor(); m_pModel->UndoStack().undo(); return true;
    case ID_EDIT_REDO: CommitEditor(); m_pModel->UndoStack().redo(); return true;
    case ID_FILE_SAVE: SaveData(false); return true;
    case ID_FILE_SAVE_AS: SaveData(true); return true;
    case ID_GRID_INSERT_ROW_ABOVE: InsertRows(false); return true;
    case ID_GRID_INSERT_ROW_BELOW: InsertRows(true); return true;
    case ID_GRID_DELETE_ROWS: DeleteRows(); return true;
    case ID_GRID_INSERT_COL_LEFT: InsertColumns(false); return true;
    case ID_GRID_INSERT_COL_RIGHT: InsertColumns(true); return true;
    case ID_GRID_DELETE_COLS: DeleteColumns(); return true;
    case ID_GRID_RENAME_COL: RenameColumn(currentIndex().isValid() ? currentIndex().column() : -1); return true;
    case ID_GRID_ORIGINAL_ORDER: OriginalOrder(); return true;
    default: return false;
    }
}

std::optional<bool> CDataView::CommandEnabled(int id)
{
    const bool cells = selectionModel() && selectionModel()->hasSelection();
    switch (id) {
    case ID_EDIT_COPY:
    case ID_GRID_COPY_WITH_NAMES:
    case ID_EDIT_CUT: return cells;
    case ID_EDIT_PASTE: {
        const std::optional<std::string> text = Services().ClipboardText();
        return text && !text->empty();
    }
    case ID_EDIT_UNDO: return m_pModel->UndoStack().canUndo();
    case ID_EDIT_REDO: return m_pModel->UndoStack().canRedo();
    case ID_FILE_SAVE: return m_pModel->IsModified();
    case ID_FILE_SAVE_AS: return m_pModel->columnCount() > 0;
    case ID_GRID_INSERT_ROW_ABOVE:
    case ID_GRID_INSERT_ROW_BELOW: return m_pModel->columnCount() > 0;
    case ID_GRID_DELETE_ROWS: return cells && m_pModel->rowCount() > 0;
    case ID_GRID_INSERT_COL_LEFT:
    case ID_GRID_INSERT_COL_RIGHT: return true;
    case ID_GRID_DELETE_COLS: return cells && m_pModel->columnCount() > 0;
    case ID_GRID_RENAME_COL: return currentIndex().isValid();
    case ID_GRID_ORIGINAL_ORDER: return horizontalHeader()->sortIndicatorSection() >= 0;
    // The Results window's own commands.
    case ID_EDIT_CLEAR_ALL:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW: return false;
    default: return std::nullopt;
    }
}

std::optional<QString> CDataView::CommandText(int id)
{
    // File's Save commands save what the active window holds.
    switch (id) {
    case ID_FILE_SAVE: return StringText(IDS_GRID_SAVE_DATA_ITEM);
    case ID_FILE_SAVE_AS: return StringText(IDS_GRID_SAVE_DATA_AS_ITEM);
    default: return std::nullopt;
    }
}

bool CDataView::QueryClose()
{
    CommitEditor();
    if (!m_pModel->IsModified()) return true;
    switch (ShowMessage(IDS_GRID_SAVE_EDITS, MsgIcon::Question, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Cancel: return false;
    case MsgAnswer::No: return true;
    default: return SaveData(false);
    }
}

bool CDataView::ConfirmEdits()
{
    CommitEditor();
    if (!m_pModel->IsModified()) return true;
    switch (ShowMessage(IDS_GRID_SAVE_EDITS, MsgIcon::Question, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Cancel: return false;
    case MsgAnswer::No:
        m_pModel->Reload();
        return true;
    default: return SaveData(false);
    }
}

void CDataView::CommitEditor()
{
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == this || !isAncestorOf(editor)) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString CDataView::SelectionText(bool names) const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    // The block from the first selected row and column to the last, in the
    // order the view shows them; cells inside it not selected stay empty.
    std::set<int> rows, cols;
    for (const QModelIndex& index : selected) {
        rows.insert(index.row());
        cols.insert(index.column());
    }
    QStringList lines;
    if (names) {
        QStringList header;
        for (int c : cols) header << m_pSort->headerData(c, Qt::Horizontal).toString();
        lines << header.join('\t');
    }
    const QItemSelectionModel& selection = *selectionModel();
    for (int r : rows) {
        QStringList fields;
        for (int c : cols) {
            const QModelIndex index = m_pSort->index(r, c);
            fields << (selection.isSelected(index) ? index.data().toString() : QString());
        }
        lines << fields.join('\t');
    }
    return lines.join('\n') + '\n';
}

void CDataView::CopySelection(bool names)
{
    CommitEditor();
    const QString text = SelectionText(names);
    if (!text.isEmpty()) Services().SetClipboardText(text.toStdString());
}

void CDataView::ClearSelection()
{
    std::vector<CDataGridModel::CellValue> cells;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        const QModelIndex source = m_pSort->mapToSource(index);
        cells.push_back({source.row(), source.column(), std::nullopt});
    }
    if (!cells.empty()) m_pModel->SetCells(cells, tr("Clear"));
}

void CDataView::CutSelection()
{
    CopySelection(false);
    ClearSelection();
}

bool CDataView::PasteText(const QString& text)
{
    CommitEditor();
    // Lines end at LF, CR LF or CR; a last line end adds no empty line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) return false;
    // A spreadsheet's block is tab-separated; other text blank-separated.
    const bool tabs = text.contains('\t');
    auto fieldsOf = [tabs](const QString& line) {
        return tabs ? line.split('\t') : line.split(QRegularExpression(QStringLiteral("[ ]+")), Qt::SkipEmptyParts);
    };
    std::vector<std::vector<std::optional<double>>> block;
    QStringList names;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = fieldsOf(lines[i]);
        std::vector<std::optional<double>> values;
        bool numbers = true;
        QString refused;
        for (const QString& field : fields) {
            std::optional<double> value;
            if (!m_pModel->ParseCell(field, value)) {
                numbers = false;
                if (refused.isEmpty()) refused = field.trimmed();
            }
            values.push_back(value);
        }
        // A first line of words above numbers names the columns it lands in.
        if (!numbers && i == 0 && lines.size() > 1) {
            bool words = true;
            for (const QString& field : fields) {
                std::optional<double> value;
                words = words && !field.trimmed().isEmpty() && !m_pModel->ParseCell(field, value) &&
                        CountTokens(field.trimmed().toStdString()) == 1;
            }
            if (words) {
                for (const QString& field : fields) names << field.trimmed();
                continue;
            }
        }
        if (!numbers) {
            ShowText(IDS_GRID_PASTE_NOT_A_NUMBER,
                     FormatString(LoadString(IDS_GRID_PASTE_NOT_A_NUMBER).c_str(), refused.toStdString().c_str(),
                                  unsigned(i + 1)),
                     MsgIcon::Exclamation);
            return false;
        }
        block.push_back(std::move(values));
    }
    // The block lands at the current cell, in the rows the view shows from
    // there; past the last it adds rows at the end.
    QModelIndex current = currentIndex();
    if (!current.isValid()) current = m_pSort->index(0, 0);
    const int top = current.isValid() ? current.row() : m_pSort->rowCount();
    const int left = current.isValid() ? current.column() : 0;
    const bool sorted = horizontalHeader()->sortIndicatorSection() >= 0;
    if (!sorted || top + int(block.size()) <= 0) {
        const int sourceTop = current.isValid() ? m_pSort->mapToSource(current).row() : m_pModel->rowCount();
        m_pModel->PasteBlock(sourceTop, left, block, names);
    } else {
        // In a sorted view the rows shown one below the other are scattered
        // through the data: each line goes to the row it is shown on.
        std::vector<CDataGridModel::CellValue> cells;
        std::vector<std::vector<std::optional<double>>> rest;
        for (size_t i = 0; i < block.size(); ++i) {
            const int viewRow = top + int(i);
            if (viewRow >= m_pSort->rowCount()) {
                rest.push_back(block[i]);
                continue;
            }
            const int row = m_pSort->mapToSource(m_pSort->index(viewRow, 0)).row();
            for (size_t j = 0; j < block[i].size(); ++j)
                if (left + int(j) < m_pModel->columnCount()) cells.push_back({row, left + int(j), block[i][j]});
        }
        m_pModel->UndoStack().beginMacro(tr("Paste"));
        if (!names.isEmpty()) m_pModel->PasteBlock(0, left, {}, names);
        if (!cells.empty()) m_pModel->SetCells(cells, tr("Paste"));
        if (!rest.empty()) m_pModel->PasteBlock(m_pModel->rowCount(), left, rest, {});
        m_pModel->UndoStack().endMacro();
    }
    return true;
}

std::vector<int> CDataView::SelectedSourceRows() const
{
    std::set<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.insert(m_pSort->mapToSource(index).row());
    if (rows.empty() && currentIndex().isValid()) rows.insert(m_pSort->mapToSource(currentIndex()).row());
    return {rows.begin(), rows.end()};
}

std::vector<int> CDataView::SelectedColumns() const
{
    std::set<int> cols;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) cols.insert(index.column());
    if (cols.empty() && currentIndex().isValid()) cols.insert(currentIndex().column());
    return {cols.begin(), cols.end()};
}

void CDataView::InsertRows(bool below)
{
    CommitEditor();
    const std::vector<int> rows = SelectedSourceRows();
    const int count = std::max<int>(1, int(rows.size()));
    const int at = rows.empty() ? m_pModel->rowCount() : (below ? rows.back() + 1 : rows.front());
    m_pModel->InsertRows(at, count);
    const QModelIndex first = m_pSort->mapFromSource(m_pModel->index(at, std::max(0, currentIndex().column())));
    if (first.isValid()) setCurrentIndex(first);
}

void CDataView::DeleteRows()
{
    CommitEditor();
    m_pModel->RemoveRows(SelectedSourceRows());
}

void CDataView::InsertColumns(bool right)
{
    CommitEditor();
    const std::vector<int> cols = SelectedColumns();
    const int count = std::max<int>(1, int(cols.size()));
    const int at = cols.empty() ? m_pModel->columnCount() : (right ? cols.back() + 1 : cols.front());
    m_pModel->InsertColumns(at, count);
    FitColumns();
}

void CDataView::DeleteColumns()
{
    CommitEditor();
    m_pModel->RemoveColumns(SelectedColumns());
}

void CDataView::RenameColumn(int column)
{
    if (column < 0 || column >= m_pModel->columnCount()) return;
    const QString old = m_pModel->headerData(column, Qt::Horizontal).toString();
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Column"), tr("Name:"), QLineEdit::Normal, old, &ok)
                             .trimmed();
    if (!ok || name == old) return;
    // A name is one token that does not read as a number, as the files
    // hold names.
    std::optional<double> number;
    if (name.isEmpty() || CountTokens(name.toStdString()) != 1 || m_pModel->ParseCell(name, number)) {
        ShowText(IDS_GRID_BAD_NAME, FormatString(LoadString(IDS_GRID_BAD_NAME).c_str(), name.toStdString().c_str()),
                 MsgIcon::Exclamation);
        return;
    }
    m_pModel->RenameColumn(column, name);
}

void CDataView::OriginalOrder()
{
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_pSort->sort(-1);
}

bool CDataView::SaveData(bool as)
{
    CommitEditor();
    CKeloDoc* doc = Doc();
    if (!doc) return false;
    if (const auto empty = m_pModel->Edits().FirstEmptyCell()) {
        ShowText(IDS_GRID_CELL_EMPTY,
                 FormatString(LoadString(IDS_GRID_CELL_EMPTY).c_str(), unsigned(empty->first + 1),
                              m_pModel->Edits().Name(empty->second).c_str()),
                 MsgIcon::Exclamation);
        const QModelIndex cell = m_pSort->mapFromSource(m_pModel->index(int(empty->first), int(empty->second)));
        setCurrentIndex(cell);
        scrollTo(cell);
        return false;
    }
    std::string path = doc->m_data.m_strDataPath;
    // Data read from a workbook is saved to a text or CSV file named anew.
    if (as || path.empty() || doc->m_data.m_sheet) {
        const std::optional<std::string> chosen = Services().PromptFileName(SaveAsPrompt(*doc, path));
        if (!chosen) return false;
        path = *chosen;
    }
    // A table whose values alone changed keeps every other byte, each value
    // in its own field; one that does not fit its field has the table
    // written afresh.
    if (doc->m_data.m_bDBase && path == doc->m_data.m_strDataPath && m_pModel->Edits().OnlyValuesEdited()) {
        switch (SaveTableValues(path)) {
        case TableSave::Saved: ReadBack(*doc, path); return true;
        case TableSave::Failed: return false;
        case TableSave::NotInPlace: break;
        }
    }
    // The file as its loader gives it, so that what was not edited is
    // written back as it was. A file that cannot be read now is written
    // from what the grid shows.
    std::string names, values;
    if (!doc->m_data.m_strDataPath.empty()) {
        CWaitCursor wait;
        if (doc->LoadForEdit(names, values, UINT64_MAX) != 0) {
            names.clear();
            values.clear();
        }
    }
    const std::string namesLine = m_pModel->Edits().NamesLine(names);
    const std::string valuesText = m_pModel->Edits().ValuesText(values);
    // A new name ending in .csv or .tsv is written as such a file.
    if (path != doc->m_data.m_strDataPath && IsDelimitedName(path) && !doc->m_data.m_dialect) {
        DelimitedDialect dialect = Rfc4180Dialect();
        if (CKeloDoc::HasExtension(path, ".TSV")) dialect.separator = '\t';
        doc->m_data.m_dialect = dialect;
        doc->m_data.m_pDelimitedSource.reset();
    }
    bool saved = false;
    {
        CWaitCursor wait;
        RunGuarded([&] { saved = SaveRevisedData(*doc, path, namesLine, valuesText); });
    }
    if (!saved) return false;
    ReadBack(*doc, path);
    return true;
}

CDataView::TableSave CDataView::SaveTableValues(const std::string& path)
{
    CWaitCursor wait;
    auto file = CFileArchive::Open(path, CArchive::Mode::Load);
    if (!file) return TableSave::NotInPlace;
    std::string bytes(size_t(file->Length()), '\0');
    bytes.resize(file->Read(bytes.data(), bytes.size()));
    file.reset();
    std::vector<DBaseCellEdit> edits;
    for (const CDataEdits::ValueEdit& e : m_pModel->Edits().EditedValues())
        edits.push_back({int64_t(e.row), int64_t(e.col), e.value});
    const std::optional<std::string> patched = PatchDBaseCells(std::move(bytes), edits);
    if (!patched) return TableSave::NotInPlace;
    if (const SaveResult result = WriteFileSafely(path, *patched); !result) {
        ShowText(IDS_DATA_SAVE_FAILED, LoadString(IDS_DATA_SAVE_FAILED) + "\r\n" + DescribeSaveFailure(result));
        return TableSave::Failed;
    }
    return TableSave::Saved;
}

void CDataView::ReadBack(CKeloDoc& doc, const std::string& path)
{
    // The data set is always what a reader makes of the saved file.
    const bool recaption = path != doc.m_data.m_strDataPath;
    doc.DeleteContents();
    doc.SetPathName(path);
    {
        CWaitCursor wait;
        RunGuarded([&] { doc.OnOpenDocument(path); });
    }
    doc.UpdateAllViews(nullptr);
    if (recaption)
        for (CViewBase* view : doc.Views())
            if (auto* appView = dynamic_cast<CAppView*>(view)) appView->OnInitialUpdate();
    Services().StatusNote(FormatString(LoadString(IDS_GRID_SAVED).c_str(), path.c_str()));
}

void CDataView::keyPressEvent(QKeyEvent* event)
{
    // The clipboard and undo keys are the program's commands (the table's
    // own copy would take one cell only, past the services).
    const struct {
        QKeySequence::StandardKey key;
        int id;
    } commands[] = {{QKeySequence::Copy, ID_EDIT_COPY}, {QKeySequence::Cut, ID_EDIT_CUT},
                    {QKeySequence::Paste, ID_EDIT_PASTE}, {QKeySequence::Undo, ID_EDIT_UNDO},
                    {QKeySequence::Redo, ID_EDIT_REDO}};
    for (const auto& c : commands)
        if (event->matches(c.key) && state() != QAbstractItemView::EditingState) {
            RunGuarded([&] { OnCommand(c.id); });
            HostRequestUpdate();
            return;
        }
    // Delete empties the selected cells, as in a spreadsheet.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState) {
        ClearSelection();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)) {
        InsertRows(true);
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_Minus) {
        DeleteRows();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CDataView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    auto add = [&](int id, const QString& text, const QKeySequence& key = {}) {
        QAction* action = menu.addAction(text, this, [this, id] { RunGuarded([&] { OnCommand(id); }); });
        action->setEnabled(CommandEnabled(id).value_or(false));
        if (!key.isEmpty()) action->setShortcut(key);
    };
    add(ID_EDIT_UNDO, tr("&Undo"), QKeySequence::Undo);
    add(ID_EDIT_REDO, tr("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    menu.addSeparator();
    add(ID_EDIT_CUT, tr("Cu&t"), QKeySequence::Cut);
    add(ID_EDIT_COPY, tr("&Copy"), QKeySequence::Copy);
    add(ID_GRID_COPY_WITH_NAMES, tr("Copy &with Names"));
    add(ID_EDIT_PASTE, tr("&Paste"), QKeySequence::Paste);
    menu.addSeparator();
    add(ID_GRID_INSERT_ROW_ABOVE, tr("Insert Row &Above"));
    add(ID_GRID_INSERT_ROW_BELOW, tr("Insert Row &Below"), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    add(ID_GRID_DELETE_ROWS, tr("&Delete Rows"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    menu.addSeparator();
    add(ID_GRID_INSERT_COL_LEFT, tr("Insert Column &Left"));
    add(ID_GRID_INSERT_COL_RIGHT, tr("Insert Column &Right"));
    add(ID_GRID_DELETE_COLS, tr("Delete C&olumns"));
    add(ID_GRID_RENAME_COL, tr("Re&name Column..."));
    menu.addSeparator();
    add(ID_GRID_ORIGINAL_ORDER, tr("&File Order"));
    menu.exec(event->globalPos());
}
