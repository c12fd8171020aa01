/*
 * Reads workbooks into a data set and answers smaller questions about them: their sheet names, a
 * block of cells as text, whether a file looks like one. CSpreadsheetFile::Read detects the kind,
 * opens the book, picks a sheet, has ReadSheetTable build the table and only then fills the data
 * set; what it cannot read ends in a message and an abort. WorkbookSheetNames and ReadSheetRows
 * share the detection and ReadSheetRows the sheet choice, but they give back an empty result
 * instead. DescribeSheetRead later words what Read stored in the data set.
 */
#include "data/SpreadsheetFile.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "data/SheetTable.h"
#include "data/TextDataFile.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

template <typename... Args>
[[noreturn]] void Reject(int id, Args... args)
{
    AbortWithText(id, FormatString(LoadString(id).c_str(), args...));
}

std::string ReadAllBytes(CArchive& ar)
{
    // Checked before the cast and the allocation, so a length that no string can hold ends in a
    // message.
    if (ar.Length() > std::string().max_size()) AbortWithMessage(IDS_CSV_TOO_LARGE);
    std::string bytes(static_cast<size_t>(ar.Length()), '\0');
    ar.Seek(0);
    // Shrinks the string to what was really read, so a short read leaves no zero bytes at the end.
    // The archive is then put back at its start.
    bytes.resize(ar.Read(bytes.data(), bytes.size()));
    ar.Seek(0);
    return bytes;
}

// Returns only for the kinds it does not list; the calls in the cases abort, so none falls through
// to the next.
void RefuseKind(WorkbookKind kind)
{
    switch (kind) {
    case WorkbookKind::Xls: AbortWithMessage(IDS_SHEET_XLS);
    case WorkbookKind::Encrypted: AbortWithMessage(IDS_SHEET_ENCRYPTED);
    case WorkbookKind::OtherBinary: AbortWithMessage(IDS_SHEET_OTHER_BINARY);
    case WorkbookKind::OtherZip:
    case WorkbookKind::None: AbortWithMessage(IDS_SHEET_OTHER_ZIP);
    default: break;
    }
}

bool IsNumber(const std::string& text, size_t& value)
{
    // Nine digits at most, so the value stays below 1000000000 and cannot overflow size_t.
    // from_chars takes no sign or blank for an unsigned type, and the end test turns down "2a".
    if (text.empty() || text.size() > 9) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The sheet the choice names: its own name first, then its number.
// The sheet `choice` names, by its name or by its number from 1.
std::optional<size_t> FindNamedSheet(const CWorkbook& book, const std::string& choice)
{
    // Names are compared exactly, and before any number: with sheets 'A' and '1', the choice "1"
    // gives index 1, not index 0.
    const auto& sheets = book.Sheets();
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].name == choice) return i;
    size_t number = 0;
    if (IsNumber(choice, number) && number >= 1 && number <= sheets.size()) return number - 1;
    return std::nullopt;
}

// As FindNamedSheet, but a choice that fits no sheet aborts with the names of all of them, hidden
// ones included. Reject does not return, so no return is needed at the end.
size_t NamedSheet(const CWorkbook& book, const std::string& choice)
{
    if (const auto index = FindNamedSheet(book, choice)) return *index;
    const auto& sheets = book.Sheets();
    std::string list;
    for (const WorkbookSheet& s : sheets) list += (list.empty() ? "'" : ", '") + s.name + "'";
    Reject(IDS_SHEET_NOT_FOUND, choice.c_str(), list.c_str());
}

// The first sheet holding a table, shown sheets before hidden ones; else
// the first that holds anything, so that its refusal says why.
std::optional<size_t> FindDefaultSheet(CWorkbook& book, SheetCells& cells)
{
    // `cells` is filled only when an index is returned.
    std::optional<size_t> anything;
    for (const bool hidden : {false, true})
        for (size_t i = 0; i < book.Sheets().size(); ++i) {
            if (book.Sheets()[i].hidden != hidden) continue;
            SheetCells read = book.ReadSheet(i);
            if (HoldsTable(read)) {
                cells = std::move(read);
                return i;
            }
            // Remembers the first sheet with any cell in visiting order, so a shown sheet comes
            // before a hidden one here too.
            if (!anything && !read.cells.empty()) anything = i;
        }
    // The cells seen in the loop were not kept, so the sheet is read a second time.
    if (anything) cells = book.ReadSheet(*anything);
    return anything;
}

size_t DefaultSheet(CWorkbook& book, SheetCells& cells)
{
    if (const auto index = FindDefaultSheet(book, cells)) return *index;
    AbortWithMessage(IDS_SHEET_NO_TABLE);
}

// Shortest text that reads back as the same double, so a value left alone in the editor does not
// lose precision.
std::string ShortestText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

void CSpreadsheetFile::Read(CArchive& ar, const DelimitedOptions& options, const WorkbookLimits& limits)
{
    const std::string bytes = ReadAllBytes(ar);
    const WorkbookKind kind = DetectWorkbookKind(bytes, limits);
    if (kind != WorkbookKind::Xlsx && kind != WorkbookKind::Ods) RefuseKind(kind);
    SheetTable table;
    std::string sheetName;
    // Opening, choosing and reading all happen inside the try, so a damaged or oversized workbook
    // found at any of these steps ends as a message for the user.
    try {
        const std::unique_ptr<CWorkbook> book = CWorkbook::Open(bytes, kind, limits);
        if (book->Sheets().empty()) AbortWithMessage(IDS_SHEET_NO_TABLE);
        SheetCells cells;
        size_t index = 0;
        if (options.sheet.empty()) {
            index = DefaultSheet(*book, cells);
        } else {
            index = NamedSheet(*book, options.sheet);
            cells = book->ReadSheet(index);
        }
        // Taken from the book, not from options.sheet, which may be a number.
        sheetName = book->Sheets()[index].name;
        // Cleared first, because a refusal that concerns no single cell leaves the place as it
        // was, and one from an earlier read would remain.
        m_data.m_refusedAt = RefusedCell{};
        table = ReadSheetTable(std::move(cells), sheetName, options, &m_data.m_refusedAt);
    } catch (const CWorkbookDamaged& e) {
        Reject(IDS_SHEET_DAMAGED, e.what());
    } catch (const CWorkbookTooLarge& e) {
        Reject(IDS_SHEET_TOO_LARGE, e.what());
    }

    // Up to here only m_refusedAt has changed, so a refused workbook leaves the matrix and names
    // of the data set as they were.
    const size_t nCols = table.names.size();
    m_data.m_nRows = int64_t(table.rows);
    m_data.m_nCols = int64_t(nCols);
    m_data.theDataMatrix.Resize(m_data.m_nRows, m_data.m_nCols);
    // table.values holds exactly rows * nCols numbers, as rows skipped were cut off again, so the
    // copy fills the matrix row by row.
    std::copy(table.values.begin(), table.values.end(), m_data.theDataMatrix.Data());
    m_data.ClearNames();
    m_data.m_names = table.names;
    // Has to come before the names line is joined, so that the line carries the names as the data
    // set ends up with them.
    m_data.m_renamed = MakeNamesUnique(m_data.m_names);
    m_data.m_strNamesLine = JoinNamesLine(m_data.m_names);
    // A data set read from a workbook has no delimited dialect; m_sheet below tells how it was
    // read, and DescribeSheetRead depends on it.
    m_data.m_dialect.reset();
    m_data.m_nSkippedRows = int64_t(table.skipped);
    m_data.m_textColumns = table.textColumns;
    m_data.m_dateColumns = table.dateColumns;
    m_data.m_sheet = SheetRead{kind == WorkbookKind::Ods, sheetName, table.indexColumn, table.notes};
}

int CSpreadsheetFile::LoadForEdit(std::string& names, std::string& values, uint64_t maxLength) const
{
    std::string text;
    // Two rows of two give "1\t2\r\n3\t4", with no line end after the last row. The length is
    // tested after each row, so the text outgrows maxLength by one row at most.
    for (int64_t i = 0; i < m_data.m_nRows; ++i) {
        if (i) text += "\r\n";
        for (int64_t j = 0; j < m_data.m_nCols; ++j) {
            if (j) text += '\t';
            text += ShortestText(m_data.Value(i, j));
        }
        // The caller says so and offers the data grid.
        if (text.size() > maxLength) return CTextDataFile::kTooLargeForEdit;
    }
    // Set only on success; when the text is too large, both outputs keep what the caller had in
    // them.
    names = m_data.m_strNamesLine;
    values = std::move(text);
    return 0;
}

std::vector<std::string> WorkbookSheetNames(std::string_view bytes)
{
    std::vector<std::string> names;
    const WorkbookKind kind = DetectWorkbookKind(bytes);
    if (kind != WorkbookKind::Xlsx && kind != WorkbookKind::Ods) return names;
    try {
        const std::unique_ptr<CWorkbook> book = CWorkbook::Open(bytes, kind);
        for (const WorkbookSheet& s : book->Sheets()) names.push_back(s.name);
    } catch (const std::runtime_error&) {
        // Drops names gathered before the failure, so the caller gets all of them or none.
        names.clear();
    }
    return names;
}

// Shows the cells as they stand: the first row is not treated as names, and no column is left out
// for its content. An unreadable workbook or an unknown sheet gives an empty result.
SheetRows ReadSheetRows(std::string_view bytes, const DelimitedOptions& options, uint32_t first, size_t count,
                        const WorkbookLimits& limits)
{
    SheetRows rows;
    const WorkbookKind kind = DetectWorkbookKind(bytes, limits);
    if (kind != WorkbookKind::Xlsx && kind != WorkbookKind::Ods) return rows;
    try {
        const std::unique_ptr<CWorkbook> book = CWorkbook::Open(bytes, kind, limits);
        SheetCells cells;
        if (options.sheet.empty()) {
            if (!FindDefaultSheet(*book, cells)) return rows;
        } else {
            const auto index = FindNamedSheet(*book, options.sheet);
            if (!index) return rows;
            cells = book->ReadSheet(*index);
        }
        if (cells.cells.empty()) return rows;
        // The cells are not assumed to be sorted here, so the bounds come from a pass over all of
        // them.
        uint32_t top = UINT32_MAX, left = UINT32_MAX, right = 0;
        for (const SheetCell& c : cells.cells) {
            top = std::min(top, c.row);
            left = std::min(left, c.col);
            right = std::max(right, c.col);
        }
        // 0 asks for the first row that holds a cell. Rows are counted from 1 here, so a topmost
        // cell in row 2 gives firstRow 3, while firstCol stays counted from 0.
        rows.firstRow = first == 0 ? top + 1 : first;
        rows.firstCol = left;
        const uint32_t width = std::min(right - left + 1, kMaxSheetRowsColumns);
        rows.cells.assign(count, std::vector<std::string>(width));
        for (const SheetCell& c : cells.cells) {
            if (c.row + 1 < rows.firstRow || c.row + 1 - rows.firstRow >= count || c.col - left >= width) continue;
            rows.cells[c.row + 1 - rows.firstRow][c.col - left] = ValidUtf8(SheetCellText(c, cells));
        }
        // No empty rows past the sheet's last.
        while (!rows.cells.empty() &&
               std::all_of(rows.cells.back().begin(), rows.cells.back().end(), [](const std::string& t) { return t.empty(); }))
            rows.cells.pop_back();
    } catch (const std::runtime_error&) {
        // A failure halfway gives up the lines already filled.
        rows = SheetRows{};
    }
    return rows;
}

bool IsWorkbookFile(const std::string& path)
{
    const auto file = CFileArchive::Open(path, CArchive::Mode::Load);
    if (!file) return false;
    char start[8];
    // A file shorter than 8 bytes gives a shorter view, not stale bytes from the buffer.
    const size_t got = file->Read(start, sizeof start);
    return HasWorkbookSignature(std::string_view(start, got));
}

bool HasWorkbookExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/file" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = path.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    // ".xls" counts as a workbook although Read refuses the Xls kind; such a file then gets that
    // kind's own message.
    return extension == ".xlsx" || extension == ".xlsm" || extension == ".ods" || extension == ".xls";
}

// Empty for a data set that was not read from a sheet. The parts follow a fixed order: sheet and
// rows, skipped rows, index column, the table's notes, then the names made unique.
std::string DescribeSheetRead(const CDataSet& data)
{
    if (!data.m_sheet) return std::string();
    const SheetRead& sheet = *data.m_sheet;
    std::string text = FormatString(LoadString(IDS_SHEET_READ_AS).c_str(), sheet.sheet.c_str(),
                                    LoadString(sheet.ods ? IDS_SHEET_ODS : IDS_SHEET_XLSX).c_str(),
                                    unsigned(data.m_nRows));
    if (data.m_nSkippedRows != 0)
        text += FormatString(LoadString(IDS_CSV_ROWS_SKIPPED).c_str(), unsigned(data.m_nSkippedRows));
    if (sheet.indexColumn) text += LoadString(IDS_CSV_ROW_NUMBERS_LEFT_OUT);
    text += sheet.notes;
    std::string renamed;
    for (const std::string& name : data.m_renamed) renamed += (renamed.empty() ? "" : ", ") + name;
    if (!renamed.empty()) text += FormatString(LoadString(IDS_NAMES_MADE_UNIQUE).c_str(), renamed.c_str());
    return text;
}
