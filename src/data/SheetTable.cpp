/*
 * Turns the loose cells of one sheet into named columns of numbers. ReadSheetTable hands the cells
 * to a CSheetTableReader, whose Read runs once: ReadNames sorts the cells and sets up the columns,
 * ClassifyColumns counts what each holds, Read picks the columns to keep, and ReadRows fills the
 * values row by row. The later steps rely on the cells being sorted by row, then column, with no
 * place given twice. UseOf judges a cell for both the classifying and the row pass, so the two
 * agree on what a number is.
 */
#include "data/SheetTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/DataSet.h"
#include "data/DelimitedDataFile.h"
#include "data/DelimitedValues.h"
#include "data/TokenScanner.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

namespace {

// Fills the message `id` printf-style, so strings have to be passed as c_str(). A temporary made
// in the call, such as Cell(r, col), lives until the whole call expression ends.
template <typename... Args>
[[noreturn]] void Reject(int id, Args... args)
{
    AbortWithText(id, FormatString(LoadString(id).c_str(), args...));
}

// What a cell gives a data column.
enum class CellUse { Value, Text, Missing, Error, NoValue };

// `date` says whether the value is a date: a cell of a date format, or an
// ISO 8601 date kept as text, as a delimited file reads it.
CellUse UseOf(const SheetCell& cell, const SheetCells& sheet, double& value, bool* date = nullptr)
{
    // `value` means something only when the result is CellUse::Value; both callers ignore it
    // otherwise.
    value = cell.value;
    if (date) *date = cell.kind == CellKind::Date;
    switch (cell.kind) {
    case CellKind::Number:
    case CellKind::Date:
    case CellKind::Boolean: return CellUse::Value;
    case CellKind::Error: return CellUse::Error;
    case CellKind::NoValue: return CellUse::NoValue;
    case CellKind::Text: break;
    }
    // The order of the tests decides: missing marks first, then numbers, then dates. Text that
    // parses to an infinite value is not taken as a number and goes on to the date test, ending as
    // Text if that fails too.
    const std::string& text = sheet.texts[cell.text];
    if (IsMissingCell(text)) return CellUse::Missing;
    // A number kept as text (a sheet filled from a CSV) is the number.
    if (ParseDelimitedNumber(text, false, value) && std::isfinite(value)) return CellUse::Value;
    if (ParseCellDate(text, value)) {
        if (date) *date = true;
        return CellUse::Value;
    }
    return CellUse::Text;
}

std::string ShortestText(double value)
{
    // Given no format, to_chars writes the shortest text that reads back as the same double, 0.1
    // as "0.1". That takes at most 24 characters, so the buffer cannot run out.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The date of `days` since 1970-01-01, for a date in the names row; a day
// past any calendar (a number in a date format) as the number.
std::string DateText(double days)
{
    // Written as a negation so that NaN, which fails every comparison, leaves here too and never
    // reaches the integer conversion.
    if (!(std::fabs(days) < 1e9)) return ShortestText(days);
    // floor drops the time of day and keeps dates before 1970 right: -0.5 becomes day -1,
    // 1969-12-31. The shift makes day 0 the first of March of year 0, which puts a leap day at the
    // end of its year.
    int64_t z = int64_t(std::floor(days)) + 719468;
    // Eras are 400 years, or 146097 days. Taking 146096 off a negative z makes the division round
    // down, so doe stays within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here, so January and February (mp 10 and 11) need one year more. Day
    // 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, d 1, m 1 and y 369 + 1600 + 1
    // = 1970.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = int64_t(yoe) + era * 400 + (m <= 2);
    return FormatString("%04lld-%02u-%02u", (long long)y, m, d);
}

} // namespace

std::string SheetCellText(const SheetCell& cell, const SheetCells& sheet)
{
    switch (cell.kind) {
    case CellKind::Text:
    case CellKind::Error: return sheet.texts[cell.text];
    case CellKind::Number: return ShortestText(cell.value);
    case CellKind::Date: return DateText(cell.value);
    case CellKind::Boolean: return cell.value != 0 ? "TRUE" : "FALSE";
    case CellKind::NoValue: break;
    }
    return std::string();
}

namespace {

// "; column 'a' ..." or "; columns 'a', 'b' ...", or nothing for no column.
std::string ColumnsNote(const std::vector<std::string>& names, int one, int several)
{
    if (names.empty()) return std::string();
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "'" : ", '") + name + "'";
    return FormatString(LoadString(names.size() == 1 ? one : several).c_str(), list.c_str());
}

// Counts over the cells below the names row. Missing and error cells raise none of them, so a
// column with nothing else stays Empty. `dates` and `booleans` are also counted in `values`: two
// dates and a plain number give values 3, dates 2.
struct Column {
    uint32_t col = 0;
    std::string name;      // empty when the names row leaves it out
    size_t values = 0, texts = 0, noValues = 0, dates = 0, booleans = 0;
    enum class Use { Data, Text, Empty } use = Use::Empty;
};

// Good for a single Read: ReadNames reorders the cells it owns, and Read moves the result out at
// the end. m_pRefusedAt may be null; otherwise it has to outlive the reader.
class CSheetTableReader {
public:
    CSheetTableReader(SheetCells cells, const std::string& sheet, const DelimitedOptions& options,
                      RefusedCell* refusedAt)
        : m_sheet(std::move(cells)), m_strSheet(sheet), m_options(options), m_pRefusedAt(refusedAt)
    {
    }
    SheetTable Read();

private:
    void ReadNames();
    void ClassifyColumns();
    bool IsIndexColumn(const Column& column) const;
    void ReadRows();
    std::string Cell(uint32_t row, uint32_t col) const { return CellReference(row, col); }
    const char* Sheet() const { return m_strSheet.c_str(); }
    // Notes the place of the refusal that follows.
    void RefuseAt(uint32_t row, uint32_t col) const
    {
        // Cells count from 0 and RefusedCell from 1, so row 4, column 1 is noted as {5, 2}.
        if (m_pRefusedAt) *m_pRefusedAt = RefusedCell{row + 1, col + 1};
    }

    SheetCells m_sheet;
    std::string m_strSheet;
    DelimitedOptions m_options;
    RefusedCell* m_pRefusedAt;
    SheetTable m_t;
    uint32_t m_nFirstRow = 0;      // the names row, or the first data row
    uint32_t m_nFirstDataRow = 0;
    size_t m_nFirstDataCell = 0;   // the first cell below the names row
    std::vector<Column> m_columns; // every column between the first and the last cell
    std::vector<size_t> m_kept;    // the data columns, as indexes into m_columns
};

void CSheetTableReader::ReadNames()
{
    std::vector<SheetCell>& cells = m_sheet.cells;
    // The sort has to be stable: cells of the same place keep their given order, and std::unique
    // below keeps the first of them.
    std::stable_sort(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    // A cell given twice counts once, as it was given first.
    cells.erase(std::unique(cells.begin(), cells.end(),
                            [](const SheetCell& a, const SheetCell& b) { return a.row == b.row && a.col == b.col; }),
                cells.end());
    // Needs at least one cell, which Read checks before calling.
    uint32_t minCol = cells.front().col, maxCol = minCol;
    for (const SheetCell& c : cells) {
        minCol = std::min(minCol, c.col);
        maxCol = std::max(maxCol, c.col);
    }
    // Columns without any cell get an entry too, so that col - minCol indexes m_columns directly.
    // Cells in columns 2 and 5 alone make four entries, and column 5 is entry 3.
    for (uint32_t c = minCol; c <= maxCol; ++c) {
        m_columns.emplace_back();
        m_columns.back().col = c;
    }
    // After the sort the front cell lies in the topmost row that holds one, so blank rows above
    // the table do not matter.
    m_nFirstRow = cells.front().row;
    m_nFirstDataRow = m_options.noHeader ? m_nFirstRow : m_nFirstRow + 1;
    if (m_options.noHeader) return;

    bool anyName = false, allNumbers = true;
    size_t k = 0;
    for (; k < cells.size() && cells[k].row == m_nFirstRow; ++k) {
        // A part that says UTF-8 and is not holds no name that is not.
        std::string name = ValidUtf8(SheetCellText(cells[k], m_sheet));
        double value;
        // A date cell does not count as a number, so a names row made of dates is accepted.
        const bool number = cells[k].kind == CellKind::Number ||
                            (cells[k].kind == CellKind::Text && ParseDelimitedNumber(name, false, value));
        // A name as the data set holds it: control characters as blanks,
        // blanks at either end left out.
        for (char& ch : name)
            if (static_cast<unsigned char>(ch) < ' ' || ch == '\x7F') ch = ' ';
        const size_t begin = name.find_first_not_of(' ');
        name = begin == std::string::npos ? std::string() : name.substr(begin, name.find_last_not_of(' ') - begin + 1);
        if (name.empty()) continue;
        anyName = true;
        allNumbers = allNumbers && number;
        m_columns[cells[k].col - minCol].name = name;
    }
    m_nFirstDataCell = k;
    // Names "1" and "2" are refused, "1" and "b" are not. Blank names are passed over above, and
    // anyName keeps a row of nothing but blanks from being refused as numeric.
    if (anyName && allNumbers) {
        if (m_pRefusedAt) *m_pRefusedAt = RefusedCell{m_nFirstRow + 1, 0};
        AbortWithMessage(IDS_NAMES_APPEAR_NUMERIC);
    }
}

void CSheetTableReader::ClassifyColumns()
{
    const uint32_t minCol = m_columns.front().col;
    for (size_t k = m_nFirstDataCell; k < m_sheet.cells.size(); ++k) {
        const SheetCell& cell = m_sheet.cells[k];
        Column& column = m_columns[cell.col - minCol];
        double value;
        bool date = false;
        switch (UseOf(cell, m_sheet, value, &date)) {
        case CellUse::Value:
            ++column.values;
            column.dates += date;
            column.booleans += cell.kind == CellKind::Boolean;
            break;
        case CellUse::Text: ++column.texts; break;
        case CellUse::NoValue: ++column.noValues; break;
        default: break;
        }
    }
    // One value is enough to make a column Data, whatever text stands beside it. Ninety-nine
    // numbers and a word are therefore not left out as text; ReadRows refuses the word's cell.
    for (Column& column : m_columns) {
        // A column of formulas never calculated is kept, so that the
        // refusal names its first cell.
        if (column.values > 0 || column.noValues > 0) column.use = Column::Use::Data;
        else if (column.texts > 0) column.use = Column::Use::Text;
    }
}

bool CSheetTableReader::IsIndexColumn(const Column& column) const
{
    // pandas' index: no name, and 0, 1, 2, ... (or from 1) down every row
    // that holds anything.
    if (m_options.noHeader || m_options.keepFirstColumn || !column.name.empty()) return false;
    // -1 stands for no row seen yet; after that it is the number the next row has to carry.
    int64_t expected = -1;
    uint32_t lastRow = m_nFirstDataRow - 1;
    for (size_t k = m_nFirstDataCell; k < m_sheet.cells.size();) {
        const uint32_t row = m_sheet.cells[k].row;
        // With the cells sorted, a row's first cell lies in the leftmost column if the row has one
        // there. Any other column means the row has no number.
        const SheetCell& first = m_sheet.cells[k];
        if (first.col != column.col || first.kind != CellKind::Number || first.value != std::floor(first.value))
            return false;
        // The first number may stand some rows below the names, but later ones must follow without
        // a gap: 0, 1, 2 in adjoining rows pass, while 0, 1, 3 or an empty row in between do not.
        if (expected < 0) {
            if (first.value != 0 && first.value != 1) return false;
            expected = int64_t(first.value);
        } else if (first.value != double(expected) || row != lastRow + 1) {
            return false;
        }
        ++expected;
        lastRow = row;
        while (k < m_sheet.cells.size() && m_sheet.cells[k].row == row) ++k;
    }
    // Still -1, and so false, when no cell lies below the names row.
    return expected >= 0;
}

void CSheetTableReader::ReadRows()
{
    const uint32_t minCol = m_columns.front().col;
    // Maps each column of the sheet to its place among the kept ones; -1 makes the row loop pass
    // over the cells of columns left out.
    std::vector<int> keptIndex(m_columns.size(), -1);
    for (size_t j = 0; j < m_kept.size(); ++j) keptIndex[m_kept[j]] = int(j);
    const size_t nCols = m_kept.size();
    CheckDataSetShape(0, int64_t(nCols));
    // Points into m_sheet.cells, which must not change while the rows are read.
    std::vector<const SheetCell*> row(nCols);
    size_t emptyRows = 0;
    // Without a names row and with data in row 0 this wraps to the largest uint32_t, and r -
    // previous - 1 wraps back to 0, so no empty row is counted.
    uint32_t previous = m_nFirstDataRow - 1;
    for (size_t k = m_nFirstDataCell; k < m_sheet.cells.size();) {
        const uint32_t r = m_sheet.cells[k].row;
        // Going from row 4 to row 7 adds 2, for rows 5 and 6. A gap between the names and the
        // first data row counts as well.
        emptyRows += r - previous - 1;
        previous = r;
        std::fill(row.begin(), row.end(), nullptr);
        for (; k < m_sheet.cells.size() && m_sheet.cells[k].row == r; ++k) {
            const int j = keptIndex[m_sheet.cells[k].col - minCol];
            if (j >= 0) row[size_t(j)] = &m_sheet.cells[k];
        }
        bool missing = false;
        // Marks where the row begins, so that the values already pushed can be cut off again if a
        // later cell turns out missing.
        const size_t start = m_t.values.size();
        for (size_t j = 0; j < nCols && !missing; ++j) {
            const SheetCell* cell = row[j];
            const uint32_t col = m_columns[m_kept[j]].col;
            double value = 0;
            const CellUse use = cell ? UseOf(*cell, m_sheet, value) : CellUse::Missing;
            if (use == CellUse::Value) {
                m_t.values.push_back(value);
                continue;
            }
            // Set ahead of the tests because Reject does not return; cleared again below when the
            // row is merely skipped.
            RefuseAt(r, col);
            // Text is refused even with skipMissing, while an error cell then counts as missing.
            // `cell` is not null here, since an absent cell gives Missing.
            if (use == CellUse::Text || (use == CellUse::Error && !m_options.skipMissing))
                Reject(IDS_SHEET_NOT_A_NUMBER, Cell(r, col).c_str(), Sheet(),
                       QuotedCellText(m_sheet.texts[cell->text]).c_str());
            // skipMissing does not help here: a formula without a value stops the read instead of
            // quietly costing a row.
            if (use == CellUse::NoValue) Reject(IDS_SHEET_FORMULA_NO_VALUE, Cell(r, col).c_str(), Sheet());
            if (!m_options.skipMissing) Reject(IDS_SHEET_MISSING, Cell(r, col).c_str(), Sheet());
            if (m_pRefusedAt) *m_pRefusedAt = RefusedCell{};
            missing = true;
        }
        if (missing) {
            m_t.values.resize(start);
            ++m_t.skipped;
            continue;
        }
        ++m_t.rows;
    }
    CheckDataSetShape(int64_t(m_t.rows), int64_t(nCols));
    // Counts the rows kept, so skipping can also bring a table below the two rows required.
    if (m_t.rows < 2) AbortWithMessage(IDS_NOT_ENOUGH_DATA);
    if (emptyRows != 0) m_t.notes += FormatString(LoadString(IDS_SHEET_EMPTY_ROWS).c_str(), unsigned(emptyRows));
}

SheetTable CSheetTableReader::Read()
{
    if (m_sheet.cells.empty()) Reject(IDS_SHEET_EMPTY, Sheet());
    ReadNames();
    ClassifyColumns();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& column = m_columns[i];
        if (column.use == Column::Use::Data) {
            // Only the leftmost column can be the index. It gets no text note; indexColumn alone
            // reports it.
            if (i == 0 && IsIndexColumn(column)) {
                m_t.indexColumn = true;
                continue;
            }
            m_kept.push_back(i);
        }
    }
    if (m_t.indexColumn && m_kept.empty()) {
        // Row numbers alone are the data.
        m_t.indexColumn = false;
        m_kept.push_back(0);
    }
    // The names of the data columns; the columns each note names, in
    // column order.
    std::vector<std::string> booleans, empty;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& column = m_columns[i];
        const bool kept = std::find(m_kept.begin(), m_kept.end(), i) != m_kept.end();
        if (kept) {
            // The number is the place among the kept columns, not in the sheet: an unnamed column
            // after one kept column becomes "C2".
            std::string name = column.name.empty() ? "C" + std::to_string(m_t.names.size() + 1) : column.name;
            if (Utf8Length(name) > CDataSet::kMaxNameLength)
                Reject(IDS_NAME_TOO_LONG_AT, unsigned(m_t.names.size() + 1), unsigned(CDataSet::kMaxNameLength));
            if (column.dates > 0) m_t.dateColumns.push_back(name);
            if (column.booleans > 0) booleans.push_back(name);
            m_t.names.push_back(std::move(name));
        } else if (column.use == Column::Use::Text) {
            std::string name = column.name;
            if (name.empty()) {
                // Row 0 is printed as the single digit 1, so dropping one character leaves the
                // letters: "C1" becomes "C".
                name = CellReference(0, column.col);
                name.pop_back();   // the column's letters
            }
            m_t.textColumns.push_back(std::move(name));
        } else if (column.use == Column::Use::Empty && !column.name.empty()) {
            empty.push_back(column.name);
        }
    }
    if (m_kept.empty()) Reject(IDS_SHEET_NO_NUMBERS, Sheet());
    ReadRows();
    // The notes as a delimited file's say them, then a workbook's own.
    std::string notes = ColumnsNote(m_t.textColumns, IDS_TEXT_COLUMN_LEFT_OUT, IDS_TEXT_COLUMNS_LEFT_OUT) +
                        ColumnsNote(m_t.dateColumns, IDS_DATE_COLUMN_READ, IDS_DATE_COLUMNS_READ) +
                        ColumnsNote(booleans, IDS_SHEET_BOOLEAN_COLUMN, IDS_SHEET_BOOLEAN_COLUMNS) +
                        ColumnsNote(empty, IDS_SHEET_EMPTY_COLUMN, IDS_SHEET_EMPTY_COLUMNS);
    // ReadRows has already put its note on empty rows into m_t.notes, so the column notes go in
    // front of it.
    m_t.notes = notes + m_t.notes;
    // A member is not moved from implicitly, so without std::move the whole table would be copied.
    return std::move(m_t);
}

} // namespace

// Looks at the cell kinds only. A sheet whose numbers are all kept as text gives false here,
// though ReadSheetTable can still read it.
bool HoldsTable(const SheetCells& sheet)
{
    return std::any_of(sheet.cells.begin(), sheet.cells.end(), [](const SheetCell& c) {
        return c.kind == CellKind::Number || c.kind == CellKind::Date || c.kind == CellKind::Boolean;
    });
}

// `refusedAt` is written only where a cell or the names row is at issue. Refusals such as a sheet
// without numbers do not set a place, so the caller should pass it in reset.
SheetTable ReadSheetTable(SheetCells cells, const std::string& sheet, const DelimitedOptions& options,
                          RefusedCell* refusedAt)
{
    return CSheetTableReader(std::move(cells), sheet, options, refusedAt).Read();
}
