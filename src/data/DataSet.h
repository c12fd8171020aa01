// The data set of the document: names, counts, the values and the data
// file they came from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DelimitedDialect.h"

#include "numeric/Matrix.h"

struct DelimitedSource;

// What the spreadsheet reader read: which sheet of which kind of workbook,
// and what it left out or converted, for its note.
struct SheetRead {
    bool ods = false;
    std::string sheet;
    bool indexColumn = false;   // a first column of row numbers left out
    std::string notes;          // "; column 'sample' holds text; left out" ...
};

// Where a reader found what it refused: the line an editor shows it on
// and the column (from 1; 0 when the refusal is of the whole line). Line 0:
// no such place.
struct RefusedCell {
    uint32_t line = 0;
    uint32_t column = 0;
};

class CDataSet {
public:
    // The most columns a data set holds: variable codes are 16-bit and
    // signed, with the four derived variables after the columns.
    static constexpr int64_t kMaxColumns = 32000;
    // The most values, rows x columns: what one Matrix holds.
    static constexpr int64_t kMaxValues = Matrix::kMaxElements;
    // The longest name, in characters.
    static constexpr size_t kMaxNameLength = 255;

    // Empties the data set (everything but m_bDBase, m_readOptions and
    // m_pPendingText).
    void DeleteContents();
    void ClearNames();

    double Value(int64_t row, int64_t col) const { return theDataMatrix(row, col); }

    // Variable `index`: a data column below m_nCols, then the four derived
    // variables of a fit ("Predicted Y", "Residuals", "Std. Residuals",
    // "Normal Z"); an empty name past them.
    const std::string& VariableName(unsigned index) const;
    static constexpr unsigned kDerivedVariables = 4;

    std::string m_strNamesLine;
    std::vector<std::string> m_names;
    int64_t m_nRows = 0;
    int64_t m_nCols = 0;
    std::string m_strDataPath;
    bool m_bDBase = false;
    bool m_bSavingData = false;
    // Text waiting for the next save (revised values) or report (a prepared report).
    const std::string* m_pPendingText = nullptr;
    // How text files are read: the user's choices, Auto where none.
    DelimitedOptions m_readOptions;
    // The dialect of a file the delimited reader read; none for a
    // blank-separated text file or a table.
    std::optional<DelimitedDialect> m_dialect;
    // The sheet a workbook was read from; none for any other file.
    std::optional<SheetRead> m_sheet;
    // Rows with missing values left out on request.
    int64_t m_nSkippedRows = 0;
    // Names the reader changed to make them unique ("x_2"), for its note.
    std::vector<std::string> m_renamed;
    // What the delimited reader left out or read otherwise, for its note:
    // blank lines among the rows, columns of text, columns of dates (read as
    // days since 1970-01-01).
    int64_t m_nBlankLines = 0;
    std::vector<std::string> m_textColumns;
    std::vector<std::string> m_dateColumns;
    // Where the last read was refused, for a preview to mark it.
    RefusedCell m_refusedAt;
    // The file as Edit Data loaded it, for saving the revised data.
    std::shared_ptr<const DelimitedSource> m_pDelimitedSource;
    // The values, m_nRows x m_nCols, row-major. One data set exists at a
    // time, so the program-wide matrix is kept here.
    Matrix theDataMatrix;
    // Counts the times the data set was emptied, so that a view over it can
    // tell a data set read again from one merely redrawn.
    uint64_t m_nGeneration = 0;
};

// Refuses a data set of `rows` x `cols` values that no data set can hold,
// with the message that names the limit it passes, then the abort exception.
void CheckDataSetShape(int64_t rows, int64_t cols);

// Makes every name unique, in column order: a name met before becomes
// "name_2", "name_3", ..., the first suffix no column has. Returns the new
// names, in column order.
std::vector<std::string> MakeNamesUnique(std::vector<std::string>& names);

// A name as a blank-separated names line holds it: its blanks (and any
// other white space) as "_".
std::string BlankFreeName(std::string_view name);
// The names joined by single blanks, each blank-free.
std::string JoinNamesLine(const std::vector<std::string>& names);

// Refuses values too large for a double, which read as infinite and would
// turn every figure computed from them into inf or nan: message 41100 with
// the first such row (counted from 1), then the abort exception.
void CheckValuesInRange(const Matrix& values);
