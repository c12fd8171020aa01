#include "data/DBaseDataFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string_view>

#include "data/FileLineReader.h"
#include "data/TextDataFile.h"
#include "data/TokenScanner.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

namespace {

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// Reads exactly `count` bytes at `offset`; a short read means the file is
// not what its header says.
void ReadAt(CArchive& ar, uint64_t offset, void* buffer, size_t count)
{
    if (!ar.Seek(offset) || ar.Read(buffer, count) != count) AbortWithMessage(IDS_DBASE_DAMAGED);
}

// A field's value into `value`: its bytes without blanks, up to the first
// zero byte. The caller keeps one string for all fields, so no field costs
// an allocation. False when the field is not a number, as a text file's
// token would not be: a character no value holds, or zero bytes with no
// digit before them (a field of blanks alone is empty, and reads as 0).
bool FieldValue(const char* bytes, size_t width, std::string& value)
{
    value.clear();
    size_t k = 0;
    for (; k < width && bytes[k] != '\0'; ++k)
        if (bytes[k] != ' ') value += bytes[k];
    if (value.size() > kMaxTokenLength) AbortWithMessage(IDS_DBASE_VALUE_TOO_LONG);
    if (value.empty() && k < width) return false;
    return IsNumericToken(value);
}

DBaseDate Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace

size_t CountLines(std::string_view text)
{
    size_t n = size_t(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n') ++n;
    return n;
}

CDBaseDataFile::CDBaseDataFile(CDataSet& data) : m_strPath(data.m_strDataPath), m_data(data)
{
}

void CDBaseDataFile::CheckHeaderSizes(uint64_t fileLength)
{
    if (m_nHeaderLength < kHeaderSize || m_nHeaderLength > fileLength)
        AbortWithMessage(IDS_DBASE_DAMAGED);
    if (m_nRecordLength == 0) AbortWithMessage(IDS_DBASE_DAMAGED);
    const uint64_t end = m_nHeaderLength + uint64_t(m_nRecords) * m_nRecordLength;
    if (end > fileLength) AbortWithMessage(IDS_DBASE_DAMAGED);
    // The records end the file, with at most an end-of-file byte after
    // them: a file that runs on is not the table its header describes.
    if (fileLength > end + 1) AbortWithMessage(IDS_DBASE_SIZE_MISMATCH);
}

uint32_t CDBaseDataFile::CountValidRecords(CArchive& ar)
{
    uint32_t rows = 0;
    for (uint32_t i = 0; i < m_nRecords; ++i) {
        char flag = 0;
        ReadAt(ar, m_nHeaderLength + uint64_t(i) * m_nRecordLength, &flag, 1);
        if (flag != '*') ++rows;
    }
    return rows;
}

void CDBaseDataFile::ReadFieldDescriptors(CArchive& ar)
{
    m_data.m_strNamesLine.clear();
    m_data.ClearNames();
    m_widths.clear();
    uint32_t fieldBytes = 0;
    for (int64_t k = 0; k < m_nFields; ++k) {
        uint8_t descriptor[kDescriptorSize];
        ReadAt(ar, kHeaderSize + uint64_t(k) * kDescriptorSize, descriptor, sizeof descriptor);
        if (descriptor[11] != 'N') AbortWithMessage(IDS_DBASE_NON_NUMERIC_FIELD);
        m_widths.push_back(descriptor[16]);
        fieldBytes += descriptor[16];
        // The name ends at its first zero byte, then at its first blank.
        std::string name(reinterpret_cast<const char*>(descriptor),
                         strnlen(reinterpret_cast<const char*>(descriptor), 11));
        name = name.substr(0, name.find(' '));
        m_data.m_names.push_back(ValidUtf8(name));
        m_data.m_strNamesLine += name;
        if (k + 1 < m_nFields) m_data.m_strNamesLine += ' ';
    }
    m_data.m_renamed = MakeNamesUnique(m_data.m_names);
    // Every field must lie inside the record, after its deletion flag.
    if (m_nRecordLength < 1 + fieldBytes) AbortWithMessage(IDS_DBASE_DAMAGED);
}

void CDBaseDataFile::ReadHeader(CArchive& ar)
{
    m_header.fill(0);
    const size_t got = ar.Seek(0) ? ar.Read(m_header.data(), m_header.size()) : 0;
    if (got == 0 || m_header[0] != 3) AbortWithMessage(IDS_NOT_DBASE_FILE);
    if (got < kHeaderSize) AbortWithMessage(IDS_DBASE_DAMAGED);

    m_nRecords = Get32(&m_header[4]);
    m_nHeaderLength = Get16(&m_header[8]);
    m_nRecordLength = Get16(&m_header[10]);
    CheckHeaderSizes(ar.Length());
    m_nFields = (m_nHeaderLength - kHeaderSize) / kDescriptorSize;

    const uint32_t rows = CountValidRecords(ar);
    CheckDataSetShape(rows, m_nFields);
    if (rows < 2) AbortWithMessage(IDS_NOT_ENOUGH_DATA);

    ReadFieldDescriptors(ar);

    ar.Seek(0);
    m_nRows = rows;
    m_data.m_nRows = m_nRows;
    m_data.m_nCols = m_nFields;
}

int CDBaseDataFile::ReadRecords(CArchive& ar, bool textMode)
{
    Matrix& matrix = m_data.theDataMatrix;
    if (textMode) {
        m_strEditText.clear();
    } else {
        matrix.Resize(m_nRows, m_nFields);
        matrix.Fill(0.0);
    }
    std::vector<char> record(m_nRecordLength);
    std::string value;
    int64_t r = 0;
    for (uint32_t i = 0; i < m_nRecords; ++i) {
        ReadAt(ar, m_nHeaderLength + uint64_t(i) * m_nRecordLength, record.data(), record.size());
        if (record[0] == '*') continue;
        // The file may have changed on disk since ReadHeader counted the rows.
        if (!textMode && r >= m_nRows) AbortWithMessage(IDS_DBASE_DAMAGED);
        size_t offset = 1;
        for (int64_t j = 0; j < m_nFields; ++j) {
            if (!FieldValue(record.data() + offset, m_widths[j], value))
                AbortWithText(IDS_ROW_NON_NUMERIC,
                              FormatString(LoadString(IDS_ROW_NON_NUMERIC).c_str(), unsigned(r) + 1));
            // Its characters may all be a number's and still not make one
            // ("1.2.3", "-").
            if (!value.empty() && !IsWholeNumber(value))
                AbortWithText(IDS_NOT_A_NUMBER_CELL,
                              FormatString(LoadString(IDS_NOT_A_NUMBER_CELL).c_str(), unsigned(r) + 1,
                                           unsigned(j) + 1, QuotedCellText(value).c_str()));
            offset += m_widths[j];
            if (textMode) {
                m_strEditText += value;
                if (j + 1 < m_nFields) m_strEditText += '\t';
            } else {
                matrix(r, j) = ConvertToken(value);
            }
        }
        ++r;
        if (textMode) {
            if (i + 1 < m_nRecords) m_strEditText += "\r\n";
            if (m_strEditText.size() >= m_nMaxEditLength) return 1;
        }
    }
    if (!textMode) CheckValuesInRange(matrix);
    return 0;
}

int CDBaseDataFile::LoadForEdit(std::string& names, std::string& values, uint64_t maxLength)
{
    auto file = CFileArchive::Open(m_strPath, CArchive::Mode::Load);
    if (!file) {
        ReportOpenFailure(m_strPath);
        return 1;
    }
    // The table is read into a data set of its own: if it changed on disk
    // since it was loaded, the document's counts and names must still match
    // its matrix, whether or not the edit is confirmed.
    CDataSet table;
    CDBaseDataFile reader(table);
    reader.m_nMaxEditLength = maxLength;
    reader.ReadHeader(*file);
    if (reader.ReadRecords(*file, true) == 1)
        return CTextDataFile::kTooLargeForEdit;
    values = reader.m_strEditText;
    names = table.m_strNamesLine;
    return 0;
}

namespace {

// The widths and decimal counts of the fields, measured over the values text
// as the writer will lay it out; also the number of records it gives.
struct FieldLayout {
    std::vector<size_t> widths;
    std::vector<size_t> decimals;
    uint32_t records = 0;
};

FieldLayout MeasureFields(const std::string& values, size_t fields)
{
    FieldLayout layout;
    layout.widths.assign(fields, 1);
    layout.decimals.assign(fields, 0);
    CMemoryArchive text(values);
    CFileLineReader reader(text);
    std::string line;
    while (reader.ReadLine(line) != 0) {
        if (reader.LineTooLong() || line.size() > CDBaseDataFile::kMaxWriteLine)
            AbortWithMessage(IDS_DATA_TOO_WIDE_FOR_DBASE);
        CTokenScanner scanner(line);
        std::string_view token;
        for (size_t j = 0; j < fields && scanner.NextToken(token); ++j) {
            if (token.size() > CDBaseDataFile::kMaxWriteValue)
                AbortWithMessage(IDS_DATA_TOO_WIDE_FOR_DBASE);
            layout.widths[j] = std::max(layout.widths[j], token.size() + 1);
            const size_t point = token.find('.');
            if (point != std::string_view::npos)
                layout.decimals[j] = std::max(layout.decimals[j], token.size() - point - 1);
        }
        ++layout.records;
    }
    return layout;
}

} // namespace

void CDBaseDataFile::Write(CArchive& ar)
{
    static const std::string kNoValues;
    const std::string& values = m_data.m_pPendingText ? *m_data.m_pPendingText : kNoValues;
    const std::string& namesLine = m_data.m_strNamesLine;
    const size_t fields = CountTokens(namesLine);
    // The header length and the record length are 16-bit.
    const size_t maxFields = (0xFFFF - kHeaderSize - 1) / kDescriptorSize;
    if (fields > maxFields) AbortWithMessage(IDS_DATA_TOO_WIDE_FOR_DBASE);

    // First pass: field widths and decimals. The record count is the number
    // of lines written below, which is CountLines of a CR LF text.
    const FieldLayout layout = MeasureFields(values, fields);
    size_t recordLength = 1;
    for (size_t w : layout.widths) recordLength += w;
    if (recordLength > 0xFFFF) AbortWithMessage(IDS_DATA_TOO_WIDE_FOR_DBASE);

    // The header.
    const DBaseDate date = m_date ? *m_date : Today();
    m_header.fill(0);
    m_header[0] = 3;
    m_header[1] = uint8_t(date.year - 1900);
    m_header[2] = uint8_t(date.month);
    m_header[3] = uint8_t(date.day);
    Put32(&m_header[4], layout.records);
    Put16(&m_header[8], uint32_t(kDescriptorSize * fields + kHeaderSize + 1));
    Put16(&m_header[10], uint32_t(recordLength));
    ar.Write(m_header.data(), m_header.size());

    // The field descriptors and the header terminator.
    CTokenScanner names(namesLine);
    for (size_t j = 0; j < fields; ++j) {
        std::string_view name;
        names.NextToken(name);
        uint8_t descriptor[kDescriptorSize] = {};
        // At most 10 bytes, never the start of a UTF-8 character without the rest.
        size_t length = std::min<size_t>(name.size(), 10);
        if (length < name.size())
            while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
        std::memcpy(descriptor, name.data(), length);
        descriptor[11] = 'N';
        descriptor[16] = uint8_t(layout.widths[j]);
        descriptor[17] = uint8_t(layout.decimals[j]);
        ar.Write(descriptor, sizeof descriptor);
    }
    ar.Write("\r", 1);

    // The records: not deleted, each value left-aligned in its field and
    // padded with blanks, which other programs read as well as this one.
    CMemoryArchive text(values);
    CFileLineReader reader(text);
    std::string line;
    std::string record;
    while (reader.ReadLine(line) != 0) {
        record.assign(1, ' ');
        CTokenScanner scanner(line);
        for (size_t j = 0; j < fields; ++j) {
            std::string_view token;
            if (!scanner.NextToken(token)) token = {};
            record.append(token);
            record.append(layout.widths[j] - token.size(), ' ');
        }
        ar.Write(record);
    }
    const char endOfFile = char(kEndOfFile);
    ar.Write(&endOfFile, 1);
    m_nFields = fields;
    m_nRows = layout.records;
}
