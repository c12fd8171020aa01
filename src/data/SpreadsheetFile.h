// Workbooks as data files: a .xlsx or .ods file is read by its content
// (whatever its name), one sheet of it becoming the data set: the sheet the
// reading choices name, by name or by number from 1, or else the first
// sheet holding a table. Other kinds of workbook (.xls, a password, a zip
// of something else) are refused naming their kind. Revised data is never
// written into a workbook; Edit Data saves it to a text or CSV file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/Archive.h"
#include "data/DataSet.h"
#include "data/DelimitedDialect.h"
#include "data/Workbook.h"

class CSpreadsheetFile {
public:
    explicit CSpreadsheetFile(CDataSet& data) : m_data(data) {}

    // Reads the workbook in `ar` with the reading choices (the sheet, no
    // header, skip missing, keep the first column). On success the data set
    // holds the sheet's table and m_sheet says what was read; a refusal
    // shows its message and throws the abort exception, leaving the data
    // set as it was.
    void Read(CArchive& ar, const DelimitedOptions& options, const WorkbookLimits& limits = {});
    // The names and values of the data set as Edit Data shows them (values
    // tab-separated, each at full precision): 0, or
    // CTextDataFile::kTooLargeForEdit, with no message, when the values text
    // is longer than `maxLength`.
    int LoadForEdit(std::string& names, std::string& values, uint64_t maxLength) const;

private:
    CDataSet& m_data;
};

// The sheets of the workbook in `bytes` by name, in order; empty for bytes
// that are no readable .xlsx or .ods workbook.
std::vector<std::string> WorkbookSheetNames(std::string_view bytes);

// Cells of the sheet the reading choices name (or of the first holding a
// table) as a spreadsheet shows them, for the preview of a sheet that was
// refused: rows from `first` (from 1; 0 for the sheet's first row holding
// a cell), at most `count`, from the sheet's first column holding a cell,
// at most kMaxSheetRowsColumns of them. Empty for a workbook that cannot
// be read; no message is shown.
inline constexpr uint32_t kMaxSheetRowsColumns = 256;
struct SheetRows {
    uint32_t firstRow = 1;   // from 1
    uint32_t firstCol = 0;   // from 0 (A)
    std::vector<std::vector<std::string>> cells;
};
SheetRows ReadSheetRows(std::string_view bytes, const DelimitedOptions& options, uint32_t first, size_t count,
                        const WorkbookLimits& limits = {});

// Whether the file `path` exists and is a workbook (or any zip archive or
// compound file) by its first bytes.
bool IsWorkbookFile(const std::string& path);
// Whether `path` ends in .xlsx, .xlsm, .ods or .xls, in any letter case.
bool HasWorkbookExtension(const std::string& path);

// The status-bar text after a workbook was read: "Read as sheet 'Data' of an
// xlsx workbook, 120 rows; column 'sample' holds text; left out". Empty for
// any other file.
std::string DescribeSheetRead(const CDataSet& data);
