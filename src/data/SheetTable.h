// A sheet's cells as a table of the data set: the first row holding a cell
// gives the names, as the names row of a delimited file does; each column
// below it is a data column when it holds numbers (dates as days since
// 1970-01-01, TRUE and FALSE as 1 and 0). A column of text or one left
// empty under its name is left out with a note; an unnamed first column of
// row numbers (pandas' index) is left out as the delimited reader leaves it
// out. Empty rows are skipped and counted; a row with a missing value is
// refused naming the cell, or skipped on request.
#pragma once

#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/DelimitedDialect.h"
#include "data/Workbook.h"

struct SheetTable {
    std::vector<std::string> names;
    std::vector<double> values;   // row-major, the rows kept
    size_t rows = 0;
    size_t skipped = 0;           // rows with a missing value, left out on request
    bool indexColumn = false;     // a first column of row numbers left out
    std::vector<std::string> textColumns;   // left out
    std::vector<std::string> dateColumns;   // read as days
    std::string notes;            // what was left out or converted, each "; ..."
};

// Whether a sheet holds a table: a number, a date or a boolean anywhere.
bool HoldsTable(const SheetCells& sheet);

// The table of sheet `sheet` read with the reading choices (no header,
// skip missing, keep the first column). A refusal shows its message, which
// names the cell, and throws the abort exception; `refusedAt` then holds the
// refused cell's row and column (from 1; column 0 for the names row).
SheetTable ReadSheetTable(SheetCells cells, const std::string& sheet, const DelimitedOptions& options,
                          RefusedCell* refusedAt = nullptr);

// A cell as a spreadsheet shows it: its text, a number at full precision, a
// date as 2024-01-15, TRUE or FALSE; empty for a formula without a value.
std::string SheetCellText(const SheetCell& cell, const SheetCells& sheet);
