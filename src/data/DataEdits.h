// Edits of a data set not yet saved, as the data grid makes them: cells
// changed, rows and columns added, removed or renamed. The data set itself
// is never touched; until it is saved, the edits lie over it. Saving goes
// the way Edit Data's revised data goes: a names line and a values text,
// in which every row the user did not touch is the very line the file's
// loader gave for it, so the writers give its record back byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/DataSet.h"

class CDataEdits {
public:
    // A row or column as the edits know it: the data set's own (below its
    // count) or one added since, numbered on from there. Ids stay with their
    // row or column while others come and go, so an undo finds them again.
    using Id = uint32_t;

    explicit CDataEdits(const CDataSet& data);

    // Forgets every edit: the grid shows the data set as it is now.
    void Reset();
    // Whether the grid differs from the data set.
    bool IsModified() const;

    size_t Rows() const { return m_rows.size(); }
    size_t Cols() const { return m_cols.size(); }
    // The value shown at a cell; nothing for a cell added and not yet typed.
    std::optional<double> Value(size_t row, size_t col) const;
    const std::string& Name(size_t col) const;
    // Whether the cell differs from the data set: typed, or in a row or
    // column added.
    bool IsEdited(size_t row, size_t col) const;
    // The data set's row of grid row `row`, or nothing for a row added.
    std::optional<size_t> SourceRow(size_t row) const;

    void SetValue(size_t row, size_t col, std::optional<double> value);
    void SetName(size_t col, const std::string& name);

    // New ids for rows or columns about to be added.
    std::vector<Id> NewRowIds(size_t count);
    std::vector<Id> NewColIds(size_t count);
    // Puts rows (columns) with the given ids at `position`; the inverse of
    // Take.
    void PutRows(size_t position, const std::vector<Id>& ids);
    void PutCols(size_t position, const std::vector<Id>& ids);
    // Removes `count` rows (columns) from `position` and returns their ids;
    // what they held is kept for a later Put.
    std::vector<Id> TakeRows(size_t position, size_t count);
    std::vector<Id> TakeCols(size_t position, size_t count);

    // Whether only values of the data set's own rows and columns changed:
    // nothing added, taken, moved or renamed.
    bool OnlyValuesEdited() const;
    // The values typed into the data set's own cells, by its rows and
    // columns; a cell emptied has none.
    struct ValueEdit {
        size_t row;
        size_t col;
        double value;
    };
    std::vector<ValueEdit> EditedValues() const;

    // The first cell (row, column) without a value, if any: a file cannot
    // hold it.
    std::optional<std::pair<size_t, size_t>> FirstEmptyCell() const;

    // The names line to save: `loadedNames` (what the loader gave) when no
    // column was added, removed, moved or renamed.
    std::string NamesLine(std::string_view loadedNames) const;
    // The values text to save, from `loadedValues` (what the loader gave,
    // one line per row of the data set, in order). A row not touched is its
    // loaded line as it was; a touched one keeps the text of every value not
    // edited and gives the others in the shortest form that reads back
    // exactly. Where the loaded text does not match the data set (the file
    // changed since it was read) rows are written from their values alone.
    std::string ValuesText(std::string_view loadedValues) const;

    // The shortest text of `value` that reads back as the same double.
    static std::string FormatValue(double value);

private:
    static uint64_t Key(Id row, Id col) { return (uint64_t(row) << 32) | col; }
    bool IsSourceRow(Id id) const { return id < m_nSourceRows; }
    bool IsSourceCol(Id id) const { return id < m_nSourceCols; }
    // The columns are the data set's, in its order (perhaps renamed).
    bool ColumnsAsLoaded() const;
    std::string FreshLine(size_t row, const std::vector<std::string_view>& tokens, char separator) const;

    const CDataSet& m_data;
    size_t m_nSourceRows = 0;
    size_t m_nSourceCols = 0;
    std::vector<Id> m_rows;
    std::vector<Id> m_cols;
    Id m_nNextRow = 0;
    Id m_nNextCol = 0;
    // Cells typed, by row and column id; nothing for a cell emptied.
    std::unordered_map<uint64_t, std::optional<double>> m_cells;
    // How many cells of each row are edited.
    std::unordered_map<Id, size_t> m_rowEdits;
    std::unordered_map<Id, std::string> m_names;
    // Rows were added or taken since the data set was read.
    bool m_bRowsMoved = false;
};
