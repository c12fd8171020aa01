/*
 * Presents the data set's edits to Qt's table views and makes changes to cells, rows, columns and
 * names undoable. An editing method first collects all that its step needs to run and to be taken
 * back, then pushes a command; the push runs redo at once, and that is when the data changes. The
 * commands work through the small Write, Put and Take methods, which alter m_edits and notify the
 * views together. Steps address cells by position, so they hold only while the stack is run in
 * order, and Reload therefore empties it.
 */
#include "app/DataGridModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <QBrush>
#include <QColor>
#include <QUndoCommand>

#include "app/RegDlgLayout.h"
#include "doc/KeloDoc.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/Strings.h"

// One step of the undo stack: what it does and what takes it back, as two
// functions over the model. A paste is one step made of several.
class CGridCommand : public QUndoCommand {
public:
    // With a parent given, the command becomes a child that the parent owns and runs as part of
    // its own step.
    CGridCommand(const QString& text, std::function<void()> redo, std::function<void()> undo,
                 QUndoCommand* parent = nullptr)
        : QUndoCommand(text, parent), m_redo(std::move(redo)), m_undo(std::move(undo))
    {
    }
    void redo() override
    {
        // The base class runs the children in the order they were added; undo below mirrors this,
        // own work first and then the children in reverse.
        QUndoCommand::redo();
        if (m_redo) m_redo();
    }
    void undo() override
    {
        if (m_undo) m_undo();
        QUndoCommand::undo();
    }

private:
    std::function<void()> m_redo;
    std::function<void()> m_undo;
};

CDataGridModel::CDataGridModel(CKeloDoc& doc, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_edits(doc.m_data)
{
}

int CDataGridModel::rowCount(const QModelIndex& parent) const
{
    // In a table a valid parent is a cell, which has no children. The size_t count is capped
    // because Qt counts rows in int.
    return parent.isValid() ? 0 : int(std::min<size_t>(m_edits.Rows(), std::numeric_limits<int>::max()));
}

int CDataGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_edits.Cols());
}

QVariant CDataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const size_t row = size_t(index.row()), col = size_t(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const std::optional<double> value = m_edits.Value(row, col);
        // An empty cell has no value and shows as empty text, the same text that ParseCell turns
        // back into an empty cell.
        return value ? QString::fromStdString(CDataEdits::FormatValue(*value)) : QString();
    }
    case kSortRole: {
        // Empty cells sort after every number, whichever way.
        const std::optional<double> value = m_edits.Value(row, col);
        return value ? QVariant(*value) : QVariant();
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Unsaved cells are tinted; the tint lets the base show through, so
        // it reads on a light and a dark palette.
        if (m_edits.IsEdited(row, col)) return QBrush(QColor(255, 190, 0, 70));
        return {};
    default: return {};
    }
}

QVariant CDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // Rows are numbered from 1 by their place in the model, so the numbers shift when rows are
        // inserted or removed.
        if (orientation == Qt::Vertical) return section + 1;
        const QString name = QString::fromStdString(m_edits.Name(size_t(section)));
        return role == Qt::ToolTipRole ? PlainToolTip(name) : name;
    }
    if (role == Qt::TextAlignmentRole && orientation == Qt::Vertical)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CDataGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// Blank text counts as success and yields an empty cell. On failure `value` is left as it was.
bool CDataGridModel::ParseCell(const QString& text, std::optional<double>& value) const
{
    const std::string typed = text.trimmed().toStdString();
    if (typed.empty()) {
        value.reset();
        return true;
    }
    auto parse = [](const std::string& s, double& out) {
        // The number must take up the whole text, so "12abc" is refused although it starts with
        // one; infinities and NaN are refused too.
        return ParseDouble(s, out) == s.size() && std::isfinite(out);
    };
    double number = 0;
    if (parse(typed, number)) {
        value = number;
        return true;
    }
    // "1,5" where the file writes a decimal comma (or the text has no point
    // at all and one comma, as a spreadsheet of such a locale copies it).
    if (typed.find('.') == std::string::npos && std::count(typed.begin(), typed.end(), ',') == 1) {
        // "1,5" becomes "1.5". A single comma is read here as the decimal mark even in "1,234",
        // which gives 1.234; "1,234.5" and "1,2,3" do not get this far.
        std::string point = typed;
        std::replace(point.begin(), point.end(), ',', '.');
        if (parse(point, number)) {
            value = number;
            return true;
        }
    }
    return false;
}

bool CDataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    std::optional<double> number;
    if (!ParseCell(value.toString(), number)) {
        Services().Beep();
        Services().StatusNote(FormatString(LoadString(IDS_GRID_NOT_A_NUMBER).c_str(),
                                           value.toString().trimmed().toStdString().c_str()));
        return false;
    }
    // An unchanged value, or an empty cell left empty, is accepted without adding an undo step.
    if (m_edits.Value(size_t(index.row()), size_t(index.column())) == number) return true;
    SetCells({{index.row(), index.column(), number}}, tr("Edit Cell"));
    return true;
}

// The undo stack goes with the edits, because its commands hold positions and ids that belong to
// the state being dropped.
void CDataGridModel::Reload()
{
    beginResetModel();
    m_edits.Reset();
    m_undo.clear();
    endResetModel();
}

QString CDataGridModel::FreshColumnName(int offset) const
{
    // The first "Cn" past every column, so that a name is never used twice.
    int n = int(m_edits.Cols()) + 1 + offset;
    auto used = [this](const QString& name) {
        for (size_t j = 0; j < m_edits.Cols(); ++j)
            if (QString::fromStdString(m_edits.Name(j)) == name) return true;
        return false;
    };
    while (used(QStringLiteral("C%1").arg(n))) ++n;
    return QStringLiteral("C%1").arg(n);
}

// Changes the cell without recording it, so it is meant to be called from a command; edits come in
// through SetCells or PasteBlock. The value is stored before the signal, since views read it back
// on receiving it.
void CDataGridModel::WriteCell(int row, int col, std::optional<double> value)
{
    m_edits.SetValue(size_t(row), size_t(col), value);
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at);
}

void CDataGridModel::WriteName(int col, const std::string& name)
{
    m_edits.SetName(size_t(col), name);
    emit headerDataChanged(Qt::Horizontal, col, col);
}

// Inserts the rows with these ids so that the first lands at `position`. The change to m_edits has
// to lie between the begin and end calls, or views and selections lose track of their indexes.
void CDataGridModel::PutRows(int position, const std::vector<CDataEdits::Id>& ids)
{
    if (ids.empty()) return;
    // Qt wants the last index inclusive: three ids at position 5 give 5 to 7. An empty list would
    // give a last index before the first, hence the return above.
    beginInsertRows({}, position, position + int(ids.size()) - 1);
    m_edits.PutRows(size_t(position), ids);
    endInsertRows();
}

// Returns the ids of the removed rows in a form PutRows accepts, which is how a deletion is taken
// back.
std::vector<CDataEdits::Id> CDataGridModel::TakeRows(int position, int count)
{
    if (count <= 0) return {};
    beginRemoveRows({}, position, position + count - 1);
    std::vector<CDataEdits::Id> ids = m_edits.TakeRows(size_t(position), size_t(count));
    endRemoveRows();
    return ids;
}

// The counterpart of PutRows for columns; names are not touched here, so InsertColumns and
// PasteBlock write them afterwards.
void CDataGridModel::PutCols(int position, const std::vector<CDataEdits::Id>& ids)
{
    if (ids.empty()) return;
    beginInsertColumns({}, position, position + int(ids.size()) - 1);
    m_edits.PutCols(size_t(position), ids);
    endInsertColumns();
}

// The returned ids let RemoveColumns put the same columns back on undo.
std::vector<CDataEdits::Id> CDataGridModel::TakeCols(int position, int count)
{
    if (count <= 0) return {};
    beginRemoveColumns({}, position, position + count - 1);
    std::vector<CDataEdits::Id> ids = m_edits.TakeCols(size_t(position), size_t(count));
    endRemoveColumns();
    return ids;
}

namespace {

// Runs of consecutive indexes, last run first, so that removing one leaves
// the earlier runs' places as they were.
std::vector<std::pair<int, int>> RunsFromTheEnd(std::vector<int> indexes)
{
    // For {7, 2, 3, 3} the runs are (2, 2) and (7, 1) as first index and count, returned as (7,
    // 1), (2, 2). Duplicates have to go first, as a repeated index would start a run of its own
    // and be removed twice.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::vector<std::pair<int, int>> runs;
    for (int i : indexes) {
        if (!runs.empty() && runs.back().first + runs.back().second == i) ++runs.back().second;
        else runs.push_back({i, 1});
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

} // namespace

void CDataGridModel::SetCells(const std::vector<CellValue>& cells, const QString& text)
{
    std::vector<CellValue> before;
    before.reserve(cells.size());
    // The old values must be read before the push, which already writes the new ones. The cells
    // have to exist, as nothing here checks their range.
    for (const CellValue& c : cells) before.push_back({c.row, c.col, m_edits.Value(size_t(c.row), size_t(c.col))});
    m_undo.push(new CGridCommand(
        text,
        [this, cells] {
            for (const CellValue& c : cells) WriteCell(c.row, c.col, c.value);
        },
        [this, before] {
            for (auto it = before.rbegin(); it != before.rend(); ++it) WriteCell(it->row, it->col, it->value);
        }));
}

void CDataGridModel::InsertRows(int position, int count)
{
    if (count <= 0) return;
    // A position equal to the row count appends.
    position = std::clamp(position, 0, rowCount());
    // The ids are drawn once, outside the command, so each redo puts in the same rows; undo can
    // therefore ignore what TakeRows returns.
    const std::vector<CDataEdits::Id> ids = m_edits.NewRowIds(size_t(count));
    m_undo.push(new CGridCommand(
        count == 1 ? tr("Insert Row") : tr("Insert Rows"), [this, position, ids] { PutRows(position, ids); },
        [this, position, count] { TakeRows(position, count); }));
}

void CDataGridModel::RemoveRows(std::vector<int> rows)
{
    const auto runs = RunsFromTheEnd(std::move(rows));
    if (runs.empty()) return;
    // The ids taken, run by run, for the undo to put back.
    auto taken = std::make_shared<std::vector<std::vector<CDataEdits::Id>>>();
    m_undo.push(new CGridCommand(
        tr("Delete Rows"),
        [this, runs, taken] {
            taken->clear();
            // Deleting rows 2, 3 and 7 takes row 7 first and then rows 2 and 3, so each position
            // is still right when it is used. The list is shared by pointer because redo fills it
            // and undo reads it.
            for (const auto& [first, count] : runs) taken->push_back(TakeRows(first, count));
        },
        [this, runs, taken] {
            // Goes the other way, lowest run first: rows 2 and 3 return to place 2, after which 7
            // is again the right place for the last one.
            for (size_t k = runs.size(); k-- > 0;) PutRows(runs[k].first, (*taken)[k]);
        }));
}

void CDataGridModel::InsertColumns(int position, int count)
{
    if (count <= 0) return;
    position = std::clamp(position, 0, columnCount());
    const std::vector<CDataEdits::Id> ids = m_edits.NewColIds(size_t(count));
    std::vector<std::string> names;
    // Names are settled before the push, so a redo brings back the same names.
    for (int k = 0; k < count; ++k) names.push_back(FreshColumnName(k).toStdString());
    m_undo.push(new CGridCommand(
        count == 1 ? tr("Insert Column") : tr("Insert Columns"),
        [this, position, ids, names] {
            // The columns must be in place before their names can be written.
            PutCols(position, ids);
            for (size_t k = 0; k < names.size(); ++k) WriteName(position + int(k), names[k]);
        },
        [this, position, count] { TakeCols(position, count); }));
}

void CDataGridModel::RemoveColumns(std::vector<int> cols)
{
    // Works as RemoveRows does: runs are taken from the right and put back from the left.
    const auto runs = RunsFromTheEnd(std::move(cols));
    if (runs.empty()) return;
    auto taken = std::make_shared<std::vector<std::vector<CDataEdits::Id>>>();
    m_undo.push(new CGridCommand(
        tr("Delete Columns"),
        [this, runs, taken] {
            taken->clear();
            for (const auto& [first, count] : runs) taken->push_back(TakeCols(first, count));
        },
        [this, runs, taken] {
            for (size_t k = runs.size(); k-- > 0;) PutCols(runs[k].first, (*taken)[k]);
        }));
}

void CDataGridModel::RenameColumn(int col, const QString& name)
{
    if (col < 0 || col >= columnCount()) return;
    const std::string before = m_edits.Name(size_t(col));
    const std::string after = name.toStdString();
    // Renaming to the same name adds no undo step, and a column out of range is ignored.
    if (before == after) return;
    m_undo.push(new CGridCommand(
        tr("Rename Column"), [this, col, after] { WriteName(col, after); },
        [this, col, before] { WriteName(col, before); }));
}

// Builds one parent command whose children add rows, add columns, write names and write cells, in
// that order. Nothing changes until the final push, so the counts and old values read along the
// way are those from before the paste. Undo runs the children in reverse: cells and names are
// restored while the added rows and columns still exist, then those are removed.
void CDataGridModel::PasteBlock(int row, int col, const std::vector<std::vector<std::optional<double>>>& block,
                                const QStringList& names)
{
    if (block.empty() && names.isEmpty()) return;
    size_t width = size_t(names.size());
    // Lines may differ in length; the widest one, or the names, sets how many columns are needed,
    // and cells past the end of a shorter line stay untouched.
    for (const auto& line : block) width = std::max(width, line.size());
    // A block of three lines at row 8 of a ten-row grid needs 8 + 3 - 10 = 1 more row.
    const int addRows = std::max(0, row + int(block.size()) - rowCount());
    const int addCols = std::max(0, col + int(width) - columnCount());
    auto* paste = new QUndoCommand(tr("Paste"));
    // Rows and columns the block runs into are added first, in the same step.
    if (addRows > 0) {
        const int at = rowCount();
        const std::vector<CDataEdits::Id> ids = m_edits.NewRowIds(size_t(addRows));
        new CGridCommand({}, [this, at, ids] { PutRows(at, ids); }, [this, at, addRows] { TakeRows(at, addRows); },
                         paste);
    }
    if (addCols > 0) {
        const int at = columnCount();
        const std::vector<CDataEdits::Id> ids = m_edits.NewColIds(size_t(addCols));
        std::vector<std::string> fresh;
        for (int k = 0; k < addCols; ++k) fresh.push_back(FreshColumnName(k).toStdString());
        new CGridCommand(
            {},
            [this, at, ids, fresh] {
                PutCols(at, ids);
                for (size_t k = 0; k < fresh.size(); ++k) WriteName(at + int(k), fresh[k]);
            },
            [this, at, addCols] { TakeCols(at, addCols); }, paste);
    }
    for (int k = 0; k < names.size(); ++k) {
        const int c = col + k;
        const std::string after = names[k].toStdString();
        // A column that this paste will add has no name yet; undo writes the empty one just before
        // the column is removed.
        const std::string before = c < columnCount() ? m_edits.Name(size_t(c)) : std::string();
        new CGridCommand({}, [this, c, after] { WriteName(c, after); }, [this, c, before] { WriteName(c, before); },
                         paste);
    }
    std::vector<CellValue> cells, before;
    for (size_t i = 0; i < block.size(); ++i)
        for (size_t j = 0; j < block[i].size(); ++j) {
            const int r = row + int(i), c = col + int(j);
            // A block entry without a value clears the cell it falls on.
            cells.push_back({r, c, block[i][j]});
            // Cells in rows or columns still to be added cannot be read yet, so their old value is
            // taken as empty.
            const bool existing = r < rowCount() && c < columnCount();
            before.push_back({r, c, existing ? m_edits.Value(size_t(r), size_t(c)) : std::nullopt});
        }
    new CGridCommand(
        {},
        [this, cells] {
            for (const CellValue& c : cells) WriteCell(c.row, c.col, c.value);
        },
        [this, before] {
            for (auto it = before.rbegin(); it != before.rend(); ++it) WriteCell(it->row, it->col, it->value);
        },
        paste);
    // The stack takes ownership of the parent, and with it the children, and carries out the whole
    // paste here.
    m_undo.push(paste);
}
