// The data grid's model: the document's data set as a table for Qt's views,
// read from the data set itself (never a copy of it), with the edits not yet
// saved lying over it and an undo stack of those edits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QUndoStack>

#include "data/DataEdits.h"

class CKeloDoc;

class CDataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role that gives a cell's number for sorting (empty cells last).
    static constexpr int kSortRole = Qt::UserRole;

    explicit CDataGridModel(CKeloDoc& doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A typed cell: a number, or nothing to empty it; false (with a note in
    // the status bar) for text that is not a number.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The grid shows the data set as it is now; the edits and their undo
    // steps are gone.
    void Reload();
    CDataEdits& Edits() { return m_edits; }
    const CDataEdits& Edits() const { return m_edits; }
    QUndoStack& UndoStack() { return m_undo; }
    bool IsModified() const { return m_edits.IsModified(); }

    // A cell's new value, for a block of cells set in one step.
    struct CellValue {
        int row;
        int col;
        std::optional<double> value;
    };
    // Each of these is one step of the undo stack.
    void SetCells(const std::vector<CellValue>& cells, const QString& text);
    void InsertRows(int position, int count);
    void RemoveRows(std::vector<int> rows);
    void InsertColumns(int position, int count);
    void RemoveColumns(std::vector<int> cols);
    void RenameColumn(int col, const QString& name);
    // Pastes a block of cells with its top left at (row, col), adding rows
    // and columns where it runs past the grid; `names`, when given, name the
    // columns it lands in.
    void PasteBlock(int row, int col, const std::vector<std::vector<std::optional<double>>>& block,
                    const QStringList& names);

    // The number a cell's text stands for: nothing for an empty text; false
    // when it is no number (a decimal comma is taken where the data set's
    // file writes one).
    bool ParseCell(const QString& text, std::optional<double>& value) const;
    // A name for a new column not yet used: "C4", "C5", ...
    QString FreshColumnName(int offset = 0) const;

private:
    friend class CGridCommand;
    // The raw steps the undo commands are made of; each tells the views.
    void PutRows(int position, const std::vector<CDataEdits::Id>& ids);
    std::vector<CDataEdits::Id> TakeRows(int position, int count);
    void PutCols(int position, const std::vector<CDataEdits::Id>& ids);
    std::vector<CDataEdits::Id> TakeCols(int position, int count);
    void WriteCell(int row, int col, std::optional<double> value);
    void WriteName(int col, const std::string& name);

    CKeloDoc& m_doc;
    CDataEdits m_edits;
    QUndoStack m_undo;
};
