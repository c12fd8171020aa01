#include "data/DelimitedDataFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "data/CsvRecords.h"
#include "data/DelimitedValues.h"
#include "data/TextDataFile.h"
#include "data/TokenScanner.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

namespace {

// Records looked at to tell the separator and the decimal mark.
constexpr size_t kSampleRecords = 50;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it must not outlive that text. Only blanks and
// tabs are taken off, not line ends.
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsMissing(std::string_view field) { return IsMissingCell(field); }

// Digits only, as row numbers are written.
bool IsRowNumber(std::string_view field, uint32_t& value)
{
    field = Trimmed(field);
    // Nine digits at most keep the value within 32 bits: 999999999 fits, while ten digits could
    // overflow.
    if (field.empty() || field.size() > 9) return false;
    value = 0;
    for (char c : field) {
        if (!IsDigit(c)) return false;
        value = value * 10 + uint32_t(c - '0');
    }
    return true;
}

[[noreturn]] void Reject(int id) { AbortWithMessage(id); }

// The message text for `id` is a format string, so the arguments must agree with it in number and
// type. Callers convert sizes to unsigned for that reason.
template <typename... Args>
[[noreturn]] void Reject(int id, Args... args)
{
    AbortWithText(id, FormatString(LoadString(id).c_str(), args...));
}

// Only the first line end counts, and a text without one is taken as CR LF. Files with mixed line
// ends still survive an edit, because each source row keeps its own.
std::string LineEndOf(std::string_view text)
{
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return "\r\n";
    if (text[end] == '\n') return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

// The length of the line at the start of `text` with its line end (LF,
// CR LF or a lone CR).
size_t LineLength(std::string_view text)
{
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return text.size();
    return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
}

// The field counts of the first records under `separator`.
std::vector<size_t> SampleCounts(std::string_view text, char separator)
{
    const CsvParse parse = ParseCsvRecords(text, separator, kSampleRecords);
    std::vector<size_t> counts;
    // Records before a quoting error still tell; the reader names the error.
    const size_t usable = parse.quoteError ? std::min(parse.errorRecord, parse.records.size()) : parse.records.size();
    // Blank records are left out, so an empty line does not spoil the agreement between the
    // others.
    for (size_t k = 0; k < usable; ++k)
        if (!parse.records[k].fields.empty()) counts.push_back(parse.records[k].fields.size());
    return counts;
}

// The separator that gives the same field count, more than one, on every
// record looked at; tab, semicolon and comma before blanks, which also pad
// values in the other kinds. When none does, the one whose first record has
// several fields and that most records agree with, so that the ragged row is
// named; with one field everywhere, a single column.
char GuessSeparator(std::string_view text)
{
    const char candidates[] = {'\t', ';', ',', ' '};
    char best = 0;
    size_t bestAgreeing = 0;
    bool singleColumn = true;
    for (char c : candidates) {
        const std::vector<size_t> counts = SampleCounts(text, c);
        if (counts.empty()) continue;
        const size_t agreeing = size_t(std::count(counts.begin(), counts.end(), counts.front()));
        if (counts.front() > 1 && agreeing == counts.size()) return c;
        if (counts.front() > 1 && agreeing > bestAgreeing) {
            best = c;
            bestAgreeing = agreeing;
        }
        for (size_t n : counts)
            if (n != 1) singleColumn = false;
    }
    if (best != 0) return best;
    if (singleColumn) return ',';
    return 0;
}

char DetectSeparator(std::string_view text)
{
    const char separator = GuessSeparator(text);
    if (separator == 0) Reject(IDS_CSV_SEPARATOR_UNCLEAR);
    return separator;
}

// A number written "1,5": digits on both sides of one comma, no point.
bool HasDecimalComma(std::string_view field)
{
    field = Trimmed(field);
    const size_t comma = field.find(',');
    return comma != std::string_view::npos && comma > 0 && IsDigit(field[comma - 1]) &&
           comma + 1 < field.size() && IsDigit(field[comma + 1]) &&
           field.find('.') == std::string_view::npos;
}

bool DetectDecimalComma(std::string_view text, char separator, bool header, char thousands)
{
    // Thousands grouped by points leave the comma to the decimals; by
    // commas, the point.
    if (thousands == '.') return true;
    if (thousands == ',') return false;
    if (separator != ';' && separator != '\t') return false;
    const CsvParse parse = ParseCsvRecords(text, separator, kSampleRecords);
    bool comma = false, point = false;
    for (size_t r = header ? 1 : 0; r < parse.records.size(); ++r)
        for (const auto& f : parse.records[r].fields) {
            double value;
            if (HasDecimalComma(f.text)) comma = true;
            else if (f.text.find('.') != std::string::npos && ParseDelimitedNumber(f.text, false, value))
                point = true;
        }
    return comma && !point;
}

// A name as the data set holds it: in full, blanks kept, other control
// characters (a line break in quotes) as blanks; "C3" for an empty one.
std::string CleanName(std::string_view field, size_t column)
{
    std::string name(field);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') c = ' ';
    name = std::string(Trimmed(name));
    if (name.empty()) name = "C" + std::to_string(column + 1);
    if (Utf8Length(name) > CDataSet::kMaxNameLength)
        Reject(IDS_NAME_TOO_LONG_AT, unsigned(column + 1), unsigned(CDataSet::kMaxNameLength));
    return name;
}

bool IsNumericHeader(const CsvRecord& header, const NumberFormat& format)
{
    bool anyNumber = false;
    for (const auto& f : header.fields) {
        double value;
        if (Trimmed(f.text).empty()) continue;
        if (!ParseCellNumber(f.text, format, value)) return false;
        anyNumber = true;
    }
    return anyNumber;
}

// What a column of the file holds, told by its first cell that is not
// missing: numbers, dates, or text (which is left out).
enum class ColumnKind { Unknown, Number, Date, Text };

ColumnKind KindOf(std::string_view cell, const NumberFormat& format)
{
    double value;
    if (ParseCellNumber(cell, format, value)) return ColumnKind::Number;
    if (ParseCellDate(cell, value)) return ColumnKind::Date;
    return ColumnKind::Text;
}

// Everything Read, LoadForEdit and the status note need of one file.
struct DelimitedTable {
    DelimitedDialect dialect;
    std::vector<std::string> names;     // of the columns kept
    std::vector<double> values;         // row-major, the rows and columns kept
    Matrix matrix;                      // or these, read straight into it
    size_t rows = 0;
    size_t skipped = 0;
    size_t blankLines = 0;
    std::vector<std::string> renamed;
    std::vector<std::string> textColumns;
    std::vector<std::string> dateColumns;
    DelimitedSource source;
};

class CTableReader {
public:
    // `where`, when given, is told where a refusal is.
    CTableReader(std::string_view bytes, const DelimitedOptions& options, RefusedCell* where = nullptr)
        : m_bytes(bytes), m_options(options), m_pWhere(where)
    {
    }

    DelimitedTable Read();
    // Only what a data set holds is wanted, not the source bytes of each row
    // that Edit Data writes back: a plain table is then read in one pass.
    void SetValuesOnly() { m_bValuesOnly = true; }

private:
    // The common table read fast: names, then lines of numbers with one
    // separator (no quotes, no missing or empty cells, no blank lines), split
    // over threads for a large file. False, having changed nothing, for
    // anything else: the general reader then reads (or refuses) it, so both
    // give the same data set.
    bool ReadPlainTable();
    void ChooseDialect();
    // The lines before the names: a "sep=;" line, and those the user asked
    // to skip.
    void SkipPreamble();
    void ReadHeader();
    void FindIndexColumn();
    void FindTrailingSeparator();
    // Whether every data row has `fields` fields and starts with its number,
    // counted from 0 or 1.
    bool HasRowNumbers(size_t fields, uint32_t& start, bool& quoted) const;
    void FindColumnKinds();
    void ReadRows();
    // The data row record `record` is: they count from 1 after the names,
    // blank lines not counted.
    uint32_t RowNumber(size_t record) const { return uint32_t(m_t.dialect.header ? record : record + 1); }
    // The line an editor shows the byte at `offset` of the table text on:
    // every LF, CR LF and lone CR before it ends a line, the lines before
    // the names included.
    uint32_t EditorLine(size_t offset) const;
    std::string Bytes(const CsvRecord& r) const { return std::string(m_text.substr(r.begin, r.end - r.begin)); }
    // The bytes between record `k` and the next one (or the end).
    std::string LineEnd(size_t k) const
    {
        return std::string(m_text.substr(m_records[k].end, m_nextBegin[k] - m_records[k].end));
    }
    NumberFormat NumbersFormat() const { return {m_t.dialect.decimalComma, m_t.dialect.thousands}; }

    std::string_view m_bytes;
    std::string m_decoded;   // the text in UTF-8 when the bytes are not
    std::string_view m_whole; // the text, UTF-8, after its byte-order mark
    std::string_view m_text;  // the table: the text after its preamble
    DelimitedOptions m_options;
    DelimitedTable m_t;
    std::vector<CsvRecord> m_records;
    std::vector<size_t> m_nextBegin;   // where the record after each one begins
    std::vector<size_t> m_dataRow;     // the data row number of each record
    size_t m_nFields = 0;      // in every record
    size_t m_nUsed = 0;        // of them, before a trailing separator's empty one
    size_t m_nFirstData = 0;
    // A first column kept whose name the names row leaves out.
    bool m_bUnnamedFirst = false;
    std::vector<ColumnKind> m_kinds;   // of each field used
    bool m_bValuesOnly = false;
    RefusedCell* m_pWhere;
    // Says where a refusal is, before it is made.
    void At(uint32_t line, uint32_t column = 0) const
    {
        if (m_pWhere) *m_pWhere = RefusedCell{line, column};
    }
};

uint32_t CTableReader::EditorLine(size_t offset) const
{
    const size_t end = size_t(m_text.data() - m_whole.data()) + std::min(offset, m_text.size());
    uint32_t line = 1;
    for (size_t i = 0; i < end; ++i)
        if (m_whole[i] == '\n' || (m_whole[i] == '\r' && (i + 1 >= m_whole.size() || m_whole[i + 1] != '\n')))
            ++line;
    return line;
}

void CTableReader::ChooseDialect()
{
    DelimitedDialect& d = m_t.dialect;
    // The text is read as UTF-8; bytes in another encoding are turned into
    // it first, and the writer turns them back.
    size_t bom = 0;
    d.encoding = DetectEncoding(m_bytes, m_options.encoding, bom);
    d.byteOrderMark = bom != 0;
    // Text that is not what its mark or the user says is refused: read as
    // something else, it could not be written back as it was.
    if (d.encoding == TextEncoding::Utf8) {
        m_whole = m_text = m_bytes.substr(bom);
        if (const size_t bad = InvalidUtf8At(m_text); bad != std::string_view::npos)
            Reject(IDS_TEXT_NOT_UTF8, EditorLine(bad));
    } else {
        bool lossless = true;
        m_decoded = DecodeText(m_bytes, d.encoding, bom, &lossless);
        m_whole = m_text = m_decoded;
        if (!lossless) Reject(IDS_TEXT_NOT_UTF16);
    }
    SkipPreamble();
    d.lineEnd = LineEndOf(m_text);
    d.header = !m_options.noHeader;
    if (m_options.separator != CsvSeparator::Auto) d.separator = SeparatorChar(m_options.separator);
    else if (!d.sepLine) d.separator = DetectSeparator(m_text);
    d.thousands = m_options.thousands;
    if (m_options.decimal == CsvDecimal::Comma && d.separator == ',')
        Reject(IDS_CSV_DECIMAL_COMMA_WITH_COMMA);
    d.decimalComma = m_options.decimal == CsvDecimal::Auto
                         ? DetectDecimalComma(m_text, d.separator, d.header, d.thousands)
                         : m_options.decimal == CsvDecimal::Comma;
    if (d.thousands != 0 && d.thousands == (d.decimalComma ? ',' : '.')) Reject(IDS_THOUSANDS_IS_DECIMAL);
}

void CTableReader::SkipPreamble()
{
    DelimitedDialect& d = m_t.dialect;
    // A spreadsheet's "sep=;" line names the separator.
    const size_t first = LineLength(m_text);
    const std::string_view line = Trimmed(m_text.substr(0, m_text.substr(0, first).find_first_of("\r\n")));
    if (line.size() == 5 && line.substr(0, 4) == "sep=" && line[4] != '"') {
        d.sepLine = true;
        d.separator = line[4] == '\t' ? '\t' : line[4];
        m_text.remove_prefix(first);
    }
    for (size_t k = 0; k < m_options.skipLines && !m_text.empty(); ++k) m_text.remove_prefix(LineLength(m_text));
    d.skippedLines = m_options.skipLines;
    m_t.source.preamble = std::string(m_whole.substr(0, size_t(m_text.data() - m_whole.data())));
}

void CTableReader::ReadHeader()
{
    // A name may be longer than a value: 255 characters of up to 4 bytes.
    CsvParse parse = ParseCsvRecords(m_text, m_t.dialect.separator, 0, 4 * CDataSet::kMaxNameLength);
    if (parse.quoteError) {
        if (parse.errorRecord == 0 && m_t.dialect.header) Reject(IDS_CSV_QUOTES_FIRST_ROW);
        // The record with the error begins after the last one parsed.
        const size_t r = std::min(parse.errorRecord, parse.records.size());
        size_t at = 0;
        if (r < parse.records.size()) at = parse.records[r].begin;
        else if (r > 0) at = parse.records[r - 1].end + LineLength(m_text.substr(parse.records[r - 1].end).substr(0, 2));
        At(EditorLine(at));
        Reject(IDS_QUOTES_AT, RowNumber(parse.errorRecord), EditorLine(at));
    }
    m_records = std::move(parse.records);
    if (parse.tooLarge) CheckDataSetShape(CDataSet::kMaxValues + 1, 1);
    if (parse.fieldTooLong) {
        const size_t r = parse.errorRecord;
        if (r == 0 && m_t.dialect.header) Reject(IDS_NAME_TOO_LONG);
        Reject(IDS_ENTRY_TOO_LONG, RowNumber(r));
    }
    // Empty lines at the end are no rows; what follows the last record is
    // given back as it was.
    size_t last = m_records.size();
    while (last > 0 && m_records[last - 1].fields.empty()) --last;
    size_t tableEnd = m_text.size();
    if (last > 0) {
        if (last < m_records.size()) tableEnd = m_records[last].begin;
        m_t.source.finalLineEnd = std::string(m_text.substr(m_records[last - 1].end, tableEnd - m_records[last - 1].end));
        m_t.source.trailer = std::string(m_text.substr(tableEnd));
    }
    m_records.resize(last);
    if (m_records.empty() || m_records.front().fields.empty()) Reject(IDS_FIRST_ROW_BLANK);
    // Blank lines among the rows are skipped (and counted); the line end of
    // the row before them keeps them for the writer.
    const size_t before = m_records.size();
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [](const CsvRecord& r) { return r.fields.empty(); }),
                    m_records.end());
    m_t.blankLines = before - m_records.size();
    for (size_t k = 0; k < m_records.size(); ++k)
        m_nextBegin.push_back(k + 1 < m_records.size() ? m_records[k + 1].begin : tableEnd);
    // Values are at most 79 characters, as in the blank-separated format.
    for (size_t r = m_t.dialect.header ? 1 : 0; r < m_records.size(); ++r)
        for (const CsvField& f : m_records[r].fields)
            if (f.text.size() > kMaxTokenLength) Reject(IDS_ENTRY_TOO_LONG, RowNumber(r));
    const CsvRecord& first = m_records.front();
    m_nFields = first.fields.size();
    if (!m_t.dialect.header) {
        m_nFirstData = 0;
        return;
    }
    if (IsNumericHeader(first, NumbersFormat())) Reject(IDS_NAMES_APPEAR_NUMERIC);
    m_nFirstData = 1;
    m_t.dialect.quotedNames = std::all_of(first.fields.begin(), first.fields.end(),
                                          [](const CsvField& f) { return f.quoted; });
    m_t.source.header = Bytes(first);
    m_t.source.headerLineEnd = LineEnd(0);
}

// One row that breaks the sequence settles the matter, so an ordinary column of whole numbers is
// seldom mistaken for row numbers. Rows starting 0, 1, 2 or 1, 2, 3 pass; 1, 2, 4 and 5, 6, 7 do
// not. The outputs mean something only when the result is true.
bool CTableReader::HasRowNumbers(size_t fields, uint32_t& start, bool& quoted) const
{
    if (m_records.size() <= m_nFirstData) return false;
    quoted = true;
    for (size_t r = m_nFirstData; r < m_records.size(); ++r) {
        const auto& record = m_records[r].fields;
        uint32_t value;
        if (record.size() != fields || !IsRowNumber(record[0].text, value)) return false;
        if (r == m_nFirstData) start = value;
        if ((start != 0 && start != 1) || value != start + (r - m_nFirstData)) return false;
        // Stays true only while every number so far was quoted.
        quoted = quoted && record[0].quoted;
    }
    return true;
}

void CTableReader::FindIndexColumn()
{
    DelimitedDialect& d = m_t.dialect;
    if (!d.header) return;
    uint32_t start = 0;
    bool quoted = false;
    if (m_nFields >= 2 && Trimmed(m_records[0].fields[0].text).empty() && HasRowNumbers(m_nFields, start, quoted)) {
        d.indexNamed = true;
    } else if (HasRowNumbers(m_nFields + 1, start, quoted)) {
        // Every row holds one field more than the names row: its number.
        d.indexNamed = false;
        ++m_nFields;
    } else {
        return;
    }
    if (m_options.keepFirstColumn) {
        m_bUnnamedFirst = !d.indexNamed;
        d.indexNamed = true;
        return;
    }
    d.indexColumn = true;
    d.indexStart = start;
    d.quotedIndex = quoted;
}

void CTableReader::FindTrailingSeparator()
{
    // A spreadsheet's habit: a separator after the last value of every line,
    // the names line too, so every record ends with an empty field.
    m_nUsed = m_nFields;
    const size_t firstColumn = m_t.dialect.indexColumn ? 1 : 0;
    if (m_nFields < firstColumn + 2 || m_records.size() <= m_nFirstData) return;
    const auto emptyLast = [&](const CsvRecord& r) {
        return r.fields.size() == m_nFields && !r.fields.back().quoted && r.fields.back().text.empty();
    };
    if (m_t.dialect.header && (m_bUnnamedFirst || !m_t.dialect.indexNamed)) return;
    if (!std::all_of(m_records.begin(), m_records.end(), emptyLast)) return;
    m_t.dialect.trailingSeparator = true;
    m_nUsed = m_nFields - 1;
}

void CTableReader::FindColumnKinds()
{
    const size_t firstColumn = m_t.dialect.indexColumn ? 1 : 0;
    m_kinds.assign(m_nUsed, ColumnKind::Unknown);
    size_t open = m_nUsed - firstColumn;
    for (size_t r = m_nFirstData; r < m_records.size() && open > 0; ++r) {
        const CsvRecord& record = m_records[r];
        if (record.fields.size() != m_nFields) break;
        for (size_t j = firstColumn; j < m_nUsed; ++j) {
            if (m_kinds[j] != ColumnKind::Unknown || IsMissing(record.fields[j].text)) continue;
            m_kinds[j] = KindOf(record.fields[j].text, NumbersFormat());
            --open;
        }
    }
    // A column of text holds no number or date at all: one that does is a
    // column of numbers with a cell that is none, which is refused.
    for (size_t j = firstColumn; j < m_nUsed; ++j) {
        if (m_kinds[j] != ColumnKind::Text) continue;
        for (size_t r = m_nFirstData; r < m_records.size(); ++r) {
            const CsvRecord& record = m_records[r];
            if (record.fields.size() != m_nFields) break;
            if (!IsMissing(record.fields[j].text) && KindOf(record.fields[j].text, NumbersFormat()) != ColumnKind::Text) {
                m_kinds[j] = ColumnKind::Number;
                break;
            }
        }
    }
}

// The index field of a record and the separator after it, as written.
size_t PrefixLength(std::string_view record, char separator)
{
    // For "1;2.5;3" the result is 2, which splits the record into "1;" and "2.5;3". With blanks as
    // separator a whole run of them belongs to the prefix; otherwise exactly one separator does,
    // so an empty cell after it is not lost.
    size_t i = 0;
    const auto blank = [&](char c) { return separator == ' ' ? IsBlank(c) : c == ' '; };
    while (i < record.size() && blank(record[i])) ++i;
    while (i < record.size() && record[i] != separator && !(separator == ' ' && IsBlank(record[i]))) ++i;
    if (separator == ' ') {
        while (i < record.size() && IsBlank(record[i])) ++i;
    } else if (i < record.size()) {
        ++i;
    }
    return i;
}

void CTableReader::ReadRows()
{
    const DelimitedDialect& d = m_t.dialect;
    const size_t firstColumn = d.indexColumn ? 1 : 0;
    FindColumnKinds();
    // The names row's field over the file's field j.
    const size_t nameOffset = d.indexColumn && !d.indexNamed ? 1 : 0;
    std::vector<size_t> kept;
    for (size_t j = firstColumn; j < m_nUsed; ++j) {
        const size_t c = j - firstColumn;
        std::string name;
        if (!d.header || (m_bUnnamedFirst && j == 0))
            name = "C" + std::to_string(c + 1);
        else
            name = CleanName(m_records[0].fields[j - nameOffset - (m_bUnnamedFirst ? 1 : 0)].text, c);
        if (m_kinds[j] == ColumnKind::Text) {
            m_t.textColumns.push_back(name);
            continue;
        }
        if (m_kinds[j] == ColumnKind::Date) m_t.dateColumns.push_back(name);
        m_t.names.push_back(name);
        kept.push_back(j);
    }
    if (kept.empty()) Reject(IDS_NO_NUMBER_COLUMN);
    const size_t nCols = kept.size();
    CheckDataSetShape(0, int64_t(nCols));
    const NumberFormat format = NumbersFormat();

    std::vector<double> values;
    for (size_t r = m_nFirstData; r < m_records.size(); ++r) {
        const CsvRecord& record = m_records[r];
        const uint32_t row = uint32_t(r - m_nFirstData + 1);
        if (record.fields.size() != m_nFields) {
            At(EditorLine(record.begin));
            Reject(IDS_FIELD_COUNT_AT, row, EditorLine(record.begin), unsigned(record.fields.size()),
                   unsigned(m_records[0].fields.size()));
        }
        DelimitedSourceRow source;
        const std::string bytes = Bytes(record);
        const size_t prefix = d.indexColumn ? PrefixLength(bytes, d.separator) : 0;
        source.prefix = bytes.substr(0, prefix);
        source.rest = bytes.substr(prefix);
        source.lineEnd = LineEnd(r);
        if (d.indexColumn) IsRowNumber(record.fields[0].text, source.index);
        bool missing = false;
        values.clear();
        for (size_t j : kept) {
            const std::string& text = record.fields[j].text;
            const unsigned column = unsigned(j + 1);
            const auto cell = [&](int id) {
                At(EditorLine(record.begin), column);
                Reject(id, row, EditorLine(record.begin), column, QuotedCellText(text).c_str());
            };
            if (IsMissing(text)) {
                if (!m_options.skipMissing) cell(IDS_MISSING_VALUE_AT);
                missing = true;
                continue;
            }
            double value;
            if (m_kinds[j] == ColumnKind::Date) {
                if (!ParseCellDate(text, value)) cell(IDS_NOT_A_DATE_AT);
            } else if (!ParseCellNumber(text, format, value)) {
                // "1,5" quoted in a comma-separated file cannot be told from 1 and 5.
                if (d.separator == ',' && ParseDelimitedNumber(text, true, value)) cell(IDS_DECIMAL_COMMA_AT);
                cell(IDS_NOT_A_NUMBER_AT);
            }
            if (std::isinf(value)) cell(IDS_OUT_OF_RANGE_AT);
            values.push_back(value);
            std::string shown(Trimmed(text));
            if (d.thousands != 0) shown.erase(std::remove(shown.begin(), shown.end(), d.thousands), shown.end());
            if (d.decimalComma) std::replace(shown.begin(), shown.end(), ',', '.');
            if (!source.shown.empty() || j != kept.front()) source.shown += '\t';
            source.shown += shown;
        }
        source.skipped = missing;
        if (missing) {
            ++m_t.skipped;
        } else {
            ++m_t.rows;
            CheckDataSetShape(int64_t(m_t.rows), int64_t(nCols));
            m_t.values.insert(m_t.values.end(), values.begin(), values.end());
        }
        m_t.source.rows.push_back(std::move(source));
    }
    if (m_t.rows < 2) Reject(IDS_NOT_ENOUGH_DATA);
}

namespace {

// A piece of whole lines of a plain table.
struct PlainPiece {
    std::string_view text;
    size_t firstRow = 0;
    size_t rows = 0;     // its line ends, and a last line without one
    bool plain = false;
};

size_t CountLines(std::string_view text)
{
    size_t n = 0;
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', size_t(text.data() + text.size() - p))));
         ++p)
        ++n;
    return n + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The values of the lines of one piece, row after row from `out`; false at
// the first line that is not `fields` numbers.
bool ReadPlainLines(std::string_view text, char separator, size_t fields, const NumberFormat& format, double* out)
{
    while (!text.empty()) {
        const size_t length = text.find('\n');
        std::string_view line = text.substr(0, length);
        text.remove_prefix(length == std::string_view::npos ? text.size() : length + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (size_t n = 0;; ++n) {
            if (n == fields) return false;
            const size_t cut = line.find(separator);
            const std::string_view cell = line.substr(0, cut);
            double value;
            if (cell.size() > kMaxTokenLength || !ParseCellNumber(cell, format, value) || std::isinf(value))
                return false;
            *out++ = value;
            if (cut == std::string_view::npos) {
                if (n + 1 != fields) return false;
                break;
            }
            line.remove_prefix(cut + 1);
        }
    }
    return true;
}

// Runs work(k) for each k below n, side by side.
template <typename Work>
void SideBySide(size_t n, const Work& work)
{
    std::vector<std::jthread> workers;
    for (size_t k = 1; k < n; ++k) workers.emplace_back(work, k);
    if (n > 0) work(0);
}

} // namespace

bool CTableReader::ReadPlainTable()
{
    const DelimitedDialect& d = m_t.dialect;
    if (!m_bValuesOnly || !d.header || d.sepLine || d.thousands != 0 ||
        (d.separator != ',' && d.separator != ';' && d.separator != '\t'))
        return false;
    const size_t headerEnd = m_text.find('\n');
    if (headerEnd == std::string_view::npos) return false;
    std::string_view header = m_text.substr(0, headerEnd);
    if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
    // Quotes or a CR that ends no line: for the general reader. In the rows
    // they are in a cell, which is then no number.
    if (header.find_first_of("\"\r") != std::string_view::npos) return false;
    // One line end after the last row; more (or a blank line) is for the
    // general reader to count.
    std::string_view body = m_text.substr(headerEnd + 1);
    if (!body.empty() && body.back() == '\n') body.remove_suffix(body.size() >= 2 && body[body.size() - 2] == '\r' ? 2 : 1);
    if (body.empty()) return false;

    std::vector<std::string_view> names;
    for (std::string_view rest = header;;) {
        const size_t end = rest.find(d.separator);
        const std::string_view name = Trimmed(rest.substr(0, end));
        // An unnamed column may be R's row numbers.
        if (name.empty() || name.size() > 4 * CDataSet::kMaxNameLength) return false;
        names.push_back(name);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    const NumberFormat format = NumbersFormat();
    double number;
    if (std::any_of(names.begin(), names.end(),
                    [&](std::string_view name) { return ParseCellNumber(name, format, number); }))
        return false;
    const size_t nCols = names.size();

    // Pieces of whole lines, one a thread for a large file: their lines are
    // counted first, so that each piece is read straight into its rows.
    constexpr size_t kPieceBytes = size_t(1) << 20;
    const size_t threads = std::clamp<size_t>(body.size() / kPieceBytes, 1,
                                              std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    std::vector<PlainPiece> pieces;
    for (size_t t = 0, begin = 0; t < threads && begin < body.size(); ++t) {
        size_t end = t + 1 == threads ? body.size() : std::max(begin, body.size() * (t + 1) / threads);
        if (end < body.size()) {
            end = body.find('\n', end);
            end = end == std::string_view::npos ? body.size() : end + 1;
        }
        pieces.push_back({body.substr(begin, end - begin)});
        begin = end;
    }
    SideBySide(pieces.size(), [&](size_t k) { pieces[k].rows = CountLines(pieces[k].text); });
    size_t rows = 0;
    for (PlainPiece& piece : pieces) {
        piece.firstRow = rows;
        rows += piece.rows;
    }
    if (rows < 2 || !FitsMatrix(int64_t(rows), int64_t(nCols)) || int64_t(rows * nCols) > CDataSet::kMaxValues)
        return false;
    Matrix matrix{int64_t(rows), int64_t(nCols)};
    SideBySide(pieces.size(), [&](size_t k) {
        PlainPiece& piece = pieces[k];
        piece.plain = ReadPlainLines(piece.text, d.separator, nCols, format, matrix.Data() + piece.firstRow * nCols);
    });
    if (!std::all_of(pieces.begin(), pieces.end(), [](const PlainPiece& piece) { return piece.plain; })) return false;

    for (size_t j = 0; j < nCols; ++j) m_t.names.push_back(CleanName(names[j], j));
    CheckDataSetShape(int64_t(rows), int64_t(nCols));
    m_t.rows = rows;
    m_t.matrix = std::move(matrix);
    m_t.source.header = std::string(m_text.substr(0, header.size()));
    m_t.source.headerLineEnd = std::string(m_text.substr(header.size(), headerEnd + 1 - header.size()));
    return true;
}

DelimitedTable CTableReader::Read()
{
    ChooseDialect();
    if (!ReadPlainTable()) {
        ReadHeader();
        FindIndexColumn();
        FindTrailingSeparator();
        ReadRows();
    }
    m_t.source.dialect = m_t.dialect;
    m_t.renamed = MakeNamesUnique(m_t.names);
    m_t.source.namesLine = JoinNamesLine(m_t.names);
    return std::move(m_t);
}

std::string ReadAll(CArchive& ar)
{
    if (ar.Length() > std::string().max_size()) Reject(IDS_CSV_TOO_LARGE);
    std::string bytes(static_cast<size_t>(ar.Length()), '\0');
    ar.Seek(0);
    bytes.resize(ar.Read(bytes.data(), bytes.size()));
    ar.Seek(0);
    return bytes;
}

bool HasClassicShape(std::string_view bytes)
{
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) return false;
    if (bytes.find_first_of(",;\"") != std::string_view::npos) return false;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
    return true;
}

} // namespace

std::string DescribeDialect(const DelimitedDialect& dialect, bool oneColumn)
{
    int kind = IDS_CSV_COMMA;
    if (oneColumn) kind = IDS_CSV_ONE_COLUMN;
    else if (dialect.separator == ';') kind = IDS_CSV_SEMICOLON;
    else if (dialect.separator == '\t') kind = IDS_CSV_TAB;
    else if (dialect.separator == ' ') kind = IDS_CSV_BLANK;
    std::string text = LoadString(kind);
    if (dialect.decimalComma) text += LoadString(IDS_CSV_WITH_DECIMAL_COMMA);
    if (!dialect.header) text += LoadString(IDS_CSV_WITHOUT_HEADER);
    return text;
}

CsvSeparator SeparatorOf(char c)
{
    switch (c) {
    case ',': return CsvSeparator::Comma;
    case ';': return CsvSeparator::Semicolon;
    case '\t': return CsvSeparator::Tab;
    case ' ': return CsvSeparator::Blank;
    default: return CsvSeparator::Auto;
    }
}

// The reverse of SeparatorOf for the four real separators. Auto has no character of its own and
// gives a comma, so callers that want detection must test for it first.
char SeparatorChar(CsvSeparator separator)
{
    switch (separator) {
    case CsvSeparator::Semicolon: return ';';
    case CsvSeparator::Tab: return '\t';
    case CsvSeparator::Blank: return ' ';
    default: return ',';
    }
}

bool ParseDelimitedNumber(std::string_view field, bool decimalComma, double& value)
{
    return ParseFormattedNumber(field, NumberFormat{decimalComma, 0}, value);
}

// Gives no value both when the file cannot be opened and when reading it is aborted.
std::optional<std::string> ReadDelimitedBytes(const std::string& path)
{
    auto file = CFileArchive::Open(path, CArchive::Mode::Load);
    if (!file) {
        ReportOpenFailure(path);
        return std::nullopt;
    }
    try {
        return ReadAll(*file);
    } catch (const CUserAbort&) {
        return std::nullopt;
    }
}

RawLines SplitRawLines(std::string_view bytes, const DelimitedOptions& options, uint32_t first, size_t count)
{
    RawLines out;
    out.firstLine = std::max<uint32_t>(first, 1);
    size_t bom = 0;
    const TextEncoding encoding = DetectEncoding(bytes, options.encoding, bom);
    const std::string text = DecodeText(bytes, encoding, bom);
    std::string_view rest = text;
    for (uint32_t line = 1; line < out.firstLine && !rest.empty(); ++line) rest.remove_prefix(LineLength(rest));
    out.separator = options.separator != CsvSeparator::Auto ? SeparatorChar(options.separator) : GuessSeparator(rest);
    if (out.separator == 0) out.separator = ',';
    while (!rest.empty() && out.cells.size() < count) {
        const size_t length = LineLength(rest);
        const std::string_view line = rest.substr(0, std::min(length, rest.find_first_of("\r\n")));
        rest.remove_prefix(length);
        // Each line alone: a quoted line break shows as two lines, as in an editor.
        const CsvParse parse = ParseCsvRecords(line, out.separator, 1);
        std::vector<std::string> cells;
        if (parse.quoteError || parse.records.empty()) {
            cells.emplace_back(line);
        } else {
            for (const CsvField& f : parse.records.front().fields) cells.push_back(f.text);
        }
        out.cells.push_back(std::move(cells));
    }
    return out;
}

std::string DescribeRead(const CDataSet& data)
{
    // A file of one field a line reads the same in every text format, the
    // blank-separated one too, and says so whichever reader took it.
    const DelimitedDialect* dialect = data.m_dialect ? &*data.m_dialect : nullptr;
    const int64_t fields = data.m_nCols + int64_t(data.m_textColumns.size()) + (dialect && dialect->indexColumn ? 1 : 0);
    const bool oneColumn =
        !data.m_bDBase && fields == 1 && !(dialect && (dialect->trailingSeparator || dialect->sepLine));
    if (!dialect && data.m_renamed.empty() && !oneColumn) return std::string();
    const std::string kind = dialect     ? DescribeDialect(*dialect, oneColumn)
                             : oneColumn ? LoadString(IDS_CSV_ONE_COLUMN)
                                         : LoadString(data.m_bDBase ? IDS_READ_DBASE_TABLE : IDS_CSV_BLANK);
    std::string text = FormatString(LoadString(IDS_CSV_READ_AS).c_str(), kind.c_str(), unsigned(data.m_nRows));
    if (data.m_nSkippedRows != 0)
        text += FormatString(LoadString(IDS_CSV_ROWS_SKIPPED).c_str(), unsigned(data.m_nSkippedRows));
    if (data.m_dialect && data.m_dialect->indexColumn) text += LoadString(IDS_CSV_ROW_NUMBERS_LEFT_OUT);
    if (data.m_nBlankLines != 0)
        text += FormatString(LoadString(IDS_BLANK_LINES_SKIPPED).c_str(), unsigned(data.m_nBlankLines));
    const auto quotedList = [](const std::vector<std::string>& names) {
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "'" : ", '") + name + "'";
        return list;
    };
    if (!data.m_textColumns.empty())
        text += FormatString(LoadString(data.m_textColumns.size() == 1 ? IDS_TEXT_COLUMN_LEFT_OUT
                                                                       : IDS_TEXT_COLUMNS_LEFT_OUT).c_str(),
                             quotedList(data.m_textColumns).c_str());
    if (!data.m_dateColumns.empty())
        text += FormatString(LoadString(data.m_dateColumns.size() == 1 ? IDS_DATE_COLUMN_READ
                                                                       : IDS_DATE_COLUMNS_READ).c_str(),
                             quotedList(data.m_dateColumns).c_str());
    if (!data.m_renamed.empty()) {
        std::string list;
        for (const std::string& name : data.m_renamed) list += (list.empty() ? "" : ", ") + name;
        text += FormatString(LoadString(IDS_NAMES_MADE_UNIQUE).c_str(), list.c_str());
    }
    return text;
}

CDelimitedDataFile::CDelimitedDataFile(CDataSet& data) : m_data(data)
{
}

void CDelimitedDataFile::Read(CArchive& ar, const DelimitedOptions& options)
{
    const std::string bytes = ReadAll(ar);
    m_bClassicShape = HasClassicShape(bytes);
    m_data.m_refusedAt = RefusedCell{};
    CTableReader reader(bytes, options, &m_data.m_refusedAt);
    reader.SetValuesOnly();
    DelimitedTable table = reader.Read();

    const size_t nCols = table.names.size();
    m_data.m_nRows = table.rows;
    m_data.m_nCols = nCols;
    if (table.matrix.Rows() == int64_t(table.rows)) {
        m_data.theDataMatrix = std::move(table.matrix);
    } else {
        m_data.theDataMatrix.Resize(m_data.m_nRows, nCols);
        std::copy(table.values.begin(), table.values.end(), m_data.theDataMatrix.Data());
    }
    m_data.ClearNames();
    m_data.m_names = table.names;
    m_data.m_renamed = table.renamed;
    m_data.m_nBlankLines = int64_t(table.blankLines);
    m_data.m_textColumns = table.textColumns;
    m_data.m_dateColumns = table.dateColumns;
    m_data.m_strNamesLine = table.source.namesLine;
    m_data.m_dialect = table.dialect;
    m_data.m_nSkippedRows = table.skipped;
}

int CDelimitedDataFile::LoadForEdit(std::string& names, std::string& values, uint64_t maxLength)
{
    auto file = CFileArchive::Open(m_data.m_strDataPath, CArchive::Mode::Load);
    if (!file) {
        ReportOpenFailure(m_data.m_strDataPath);
        return 1;
    }
    if (file->Length() > maxLength)
        return CTextDataFile::kTooLargeForEdit;
    try {
        LoadForEdit(*file, names, values);
    } catch (const CUserAbort&) {
        return 1;
    }
    return 0;
}

void CDelimitedDataFile::LoadForEdit(CArchive& ar, std::string& names, std::string& values)
{
    DelimitedTable table = CTableReader(ReadAll(ar), m_data.m_readOptions).Read();
    // The values box holds numbers: a column of text or dates could not be
    // shown, and a row written back without it would lose its cells.
    if (!table.textColumns.empty() || !table.dateColumns.empty())
        Reject(IDS_EDIT_NUMBERS_ONLY,
               (table.textColumns.empty() ? table.dateColumns : table.textColumns).front().c_str());
    names = table.source.namesLine;
    values.clear();
    for (const auto& row : table.source.rows) {
        if (row.skipped) continue;
        if (!values.empty()) values += "\r\n";
        values += row.shown;
    }
    m_data.m_pDelimitedSource = std::make_shared<const DelimitedSource>(std::move(table.source));
}

namespace {

// The fields of a record as spans of its bytes: each field's text with its
// quotes, without the blanks around it, so that a field replaced in place
// leaves the record's spacing as it was.
std::vector<std::string_view> FieldSpans(std::string_view record, char separator)
{
    std::vector<std::string_view> spans;
    const auto isSeparator = [&](char c) { return separator == ' ' ? IsBlank(c) : c == separator; };
    size_t i = 0;
    while (i <= record.size()) {
        // The field's raw bytes run to the next separator outside quotes.
        size_t end = i;
        bool quoted = false;
        while (end < record.size() && (quoted || !isSeparator(record[end]))) {
            if (record[end] == '"') quoted = !quoted;
            ++end;
        }
        const std::string_view field = Trimmed(record.substr(i, end - i));
        if (separator != ' ' || !field.empty()) spans.push_back(field);
        if (end >= record.size()) break;
        i = end + 1;
    }
    return spans;
}

// Writes revised data in a dialect, taking the bytes of unedited records
// from the source the dialog was loaded from.
class CDelimitedWriter {
public:
    // A source in another dialect is ignored, because its bytes would mix two formats in one file;
    // every record is then written afresh. The dialect is held by reference and must outlive the
    // writer.
    CDelimitedWriter(CArchive& ar, const DelimitedDialect& dialect, const DelimitedSource* source)
        : m_ar(ar), m_d(dialect), m_pSource(source && source->dialect == dialect ? source : nullptr)
    {
    }

    // Returns whether a names record was written.
    bool Write(const std::string& namesLine, const std::string& values);

private:
    std::string Field(std::string_view text, bool quote) const;
    std::string FreshRecord(std::string_view line, bool names) const;
    std::string EditedRecord(std::string_view line, const DelimitedSourceRow& source) const;
    std::string FieldText(std::string_view token) const;
    std::string IndexPrefix(const DelimitedSourceRow* row, uint32_t position) const;
    // Writes a record; its line end follows once the next record comes.
    void Record(const std::string& bytes, const std::string& lineEnd = std::string());

    CArchive& m_ar;
    const DelimitedDialect& m_d;
    const DelimitedSource* m_pSource;
    bool m_bFirstRecord = true;
    std::string m_strPendingEnd;
};

std::string CDelimitedWriter::Field(std::string_view text, bool quote) const
{
    const bool needed = text.find(m_d.separator) != std::string_view::npos ||
                        text.find_first_of("\"\r\n") != std::string_view::npos ||
                        (m_d.separator == ' ' && text.find('\t') != std::string_view::npos);
    return quote || needed ? QuoteCsvField(text) : std::string(text);
}

std::string CDelimitedWriter::FieldText(std::string_view token) const
{
    std::string text(token);
    if (m_d.decimalComma) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string CDelimitedWriter::FreshRecord(std::string_view line, bool names) const
{
    std::string out;
    CTokenScanner scanner(line);
    std::string_view token;
    bool first = true;
    while (scanner.NextToken(token)) {
        if (!first) out += m_d.separator;
        first = false;
        out += Field(names ? std::string(token) : FieldText(token), names && m_d.quotedNames);
    }
    // A file whose lines end with a separator gets it on new lines too.
    if (m_d.trailingSeparator) out += m_d.separator;
    return out;
}

// A record the user edited, written over the record it came from: a value
// shown as it was keeps its bytes (its quotes, its spacing), an edited one
// is written in its place, quoted when the value it replaces was. Written
// fresh when the fields no longer line up with the source's.
std::string CDelimitedWriter::EditedRecord(std::string_view line, const DelimitedSourceRow& source) const
{
    std::vector<std::string_view> tokens;
    CTokenScanner scanner(line);
    for (std::string_view token; scanner.NextToken(token);) tokens.push_back(token);
    std::vector<std::string_view> shown;
    for (std::string_view rest = source.shown; !rest.empty() || shown.empty();) {
        const size_t tab = rest.find('\t');
        shown.push_back(rest.substr(0, tab));
        if (tab == std::string_view::npos) break;
        rest.remove_prefix(tab + 1);
    }
    std::vector<std::string_view> spans = FieldSpans(source.rest, m_d.separator);
    // The separator that ends each line of such a file leaves an empty field.
    if (m_d.trailingSeparator && !spans.empty() && spans.back().empty()) spans.pop_back();
    if (tokens.size() != shown.size() || spans.size() != shown.size()) return FreshRecord(line, false);
    std::string out;
    size_t copied = 0;
    for (size_t j = 0; j < tokens.size(); ++j) {
        if (tokens[j] == shown[j]) continue;
        const size_t begin = size_t(spans[j].data() - source.rest.data());
        out.append(source.rest, copied, begin - copied);
        out += Field(FieldText(tokens[j]), spans[j].size() > 1 && spans[j].front() == '"');
        copied = begin + spans[j].size();
    }
    out.append(source.rest, copied, std::string::npos);
    return out;
}

std::string CDelimitedWriter::IndexPrefix(const DelimitedSourceRow* row, uint32_t position) const
{
    if (!m_d.indexColumn) return std::string();
    const uint32_t index = m_d.indexStart + position;
    // The original prefix is reused only while its number is still right. If a line is inserted
    // above row 3, that row becomes 4 and its prefix is made new, though the rest of its bytes
    // stay.
    if (row && row->index == index && !row->prefix.empty()) return row->prefix;
    const std::string number = std::to_string(index);
    return (m_d.quotedIndex ? QuoteCsvField(number) : number) + m_d.separator;
}

void CDelimitedWriter::Record(const std::string& bytes, const std::string& lineEnd)
{
    // The line end is held back until another record follows, so the last record's is never
    // written here. Write decides how the file ends.
    if (!m_bFirstRecord) m_ar.Write(m_strPendingEnd);
    m_bFirstRecord = false;
    m_ar.Write(bytes);
    // A record keeps the line end it had, unless it had none (it was last).
    m_strPendingEnd = lineEnd.empty() ? m_d.lineEnd : lineEnd;
}

bool CDelimitedWriter::Write(const std::string& namesLine, const std::string& values)
{
    // The lines above the names ("sep=;", a title) as they were.
    if (m_pSource) m_ar.Write(m_pSource->preamble);
    else if (m_d.sepLine) m_ar.Write("sep=" + std::string(1, m_d.separator) + m_d.lineEnd);
    // A file without names keeps none while its names are the made-up ones.
    std::string madeUp;
    for (size_t j = 0, n = CountTokens(namesLine); j < n; ++j)
        madeUp += (j ? " C" : "C") + std::to_string(j + 1);
    bool header = m_d.header;
    if (!header) {
        std::string canonical;
        CTokenScanner scanner(namesLine);
        std::string_view token;
        while (scanner.NextToken(token)) canonical += (canonical.empty() ? "" : " ") + std::string(token);
        header = canonical != madeUp;
    }
    if (header) {
        if (m_pSource && m_d.header && namesLine == m_pSource->namesLine)
            Record(m_pSource->header, m_pSource->headerLineEnd);
        else
            Record((m_d.indexColumn && m_d.indexNamed ? (m_d.quotedNames ? "\"\"" : "") + std::string(1, m_d.separator)
                                                      : std::string()) +
                   FreshRecord(namesLine, true));
    }

    // The lines of the values text: only CR LF ends one.
    std::vector<std::string_view> lines;
    std::string_view rest = values;
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    }

    // Unedited lines are found among the source's rows by what they show,
    // each source row used once. A skipped row follows the row it followed
    // in the file, or comes at the end when that row was edited away, so
    // nothing the user could not see is lost.
    std::multimap<std::string_view, const DelimitedSourceRow*> unused;
    std::multimap<const DelimitedSourceRow*, const DelimitedSourceRow*> skippedAfter;
    if (m_pSource) {
        const DelimitedSourceRow* previous = nullptr;
        for (const auto& row : m_pSource->rows) {
            if (row.skipped) {
                skippedAfter.emplace(previous, &row);
            } else {
                unused.emplace(row.shown, &row);
                previous = &row;
            }
        }
    }
    // Each line is its source row when it shows what the row showed;
    // otherwise it is taken for an edit of the next row not yet used, when
    // there is one, so that the values it still shows as they were keep
    // their bytes.
    std::vector<const DelimitedSourceRow*> matched(lines.size(), nullptr);
    std::set<const DelimitedSourceRow*> used;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto found = unused.lower_bound(lines[i]);
        if (found == unused.end() || found->first != lines[i]) continue;
        matched[i] = found->second;
        used.insert(found->second);
        unused.erase(found);
    }
    const auto nextEdited = [&](size_t from) -> const DelimitedSourceRow* {
        for (size_t k = from; m_pSource && k < m_pSource->rows.size(); ++k) {
            const DelimitedSourceRow& row = m_pSource->rows[k];
            if (row.skipped) continue;
            return used.count(&row) ? nullptr : &row;
        }
        return nullptr;
    };
    size_t after = 0;
    uint32_t position = 0;
    const auto writeSkippedAfter = [&](const DelimitedSourceRow* anchor) {
        const auto [first, last] = skippedAfter.equal_range(anchor);
        for (auto it = first; it != last; ++it)
            Record(IndexPrefix(it->second, position++) + it->second->rest, it->second->lineEnd);
        skippedAfter.erase(first, last);
    };
    writeSkippedAfter(nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
        const DelimitedSourceRow* row = matched[i];
        if (!row) {
            const DelimitedSourceRow* edited = nextEdited(after);
            if (edited) {
                used.insert(edited);
                after = size_t(edited - m_pSource->rows.data()) + 1;
            }
            // An edited record keeps what ended it: its line end and the
            // blank lines after it, which are no row of the data set.
            Record(IndexPrefix(nullptr, position++) +
                       (edited ? EditedRecord(lines[i], *edited) : FreshRecord(lines[i], false)),
                   edited ? edited->lineEnd : std::string());
            // The skipped rows that followed it still follow its edit.
            if (edited) writeSkippedAfter(edited);
            continue;
        }
        after = size_t(row - m_pSource->rows.data()) + 1;
        Record(IndexPrefix(row, position++) + row->rest, row->lineEnd);
        writeSkippedAfter(row);
    }
    std::vector<const DelimitedSourceRow*> left;
    for (const auto& [anchor, row] : skippedAfter) left.push_back(row);
    std::sort(left.begin(), left.end());
    for (const DelimitedSourceRow* row : left) Record(IndexPrefix(row, position++) + row->rest, row->lineEnd);
    // The file ends as it ended: with or without a last line end, and the
    // empty lines after it.
    if (m_pSource) {
        m_ar.Write(m_pSource->finalLineEnd);
        m_ar.Write(m_pSource->trailer);
    } else {
        m_ar.Write(m_d.lineEnd);
    }
    return header;
}

} // namespace

void CDelimitedDataFile::Write(CArchive& ar)
{
    const DelimitedDialect dialect = m_data.m_dialect.value_or(Rfc4180Dialect());
    static const std::string kNone;
    // Written in UTF-8, then in the file's own encoding after its mark.
    CMemoryArchive text;
    const bool header = CDelimitedWriter(text, dialect, m_data.m_pDelimitedSource.get())
                            .Write(m_data.m_strNamesLine, m_data.m_pPendingText ? *m_data.m_pPendingText : kNone);
    if (dialect.byteOrderMark) {
        switch (dialect.encoding) {
        case TextEncoding::Utf16Le: ar.Write(kUtf16LeBom); break;
        case TextEncoding::Utf16Be: ar.Write(kUtf16BeBom); break;
        case TextEncoding::Windows1252: break;
        default: ar.Write(kUtf8Bom); break;
        }
    }
    ar.Write(EncodeText(text.Bytes(), dialect.encoding));
    // The file is read back the way it is now written.
    if (header) m_data.m_readOptions.noHeader = false;
}
