#include "data/TextDataFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include <sys/stat.h>

#include "data/FileLineReader.h"
#include "data/TokenScanner.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

namespace {

[[noreturn]] void RejectRow(int id, int64_t row)
{
    AbortWithText(id, FormatString(LoadString(id).c_str(), unsigned(row)));
}

[[noreturn]] void RejectLoneCr(int64_t editorLine)
{
    AbortWithText(IDS_LINE_ENDS_WITH_CR, FormatString(LoadString(IDS_LINE_ENDS_WITH_CR).c_str(), unsigned(editorLine)));
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The lines an editor counts in `line`: a line feed inside a line of this
// format separates values, but an editor starts a new line there.
int64_t EditorLines(std::string_view line)
{
    return 1 + int64_t(std::count(line.begin(), line.end(), '\n'));
}

} // namespace

void ReportOpenFailure(const std::string& path)
{
    // What the path names, to say why it was refused; the open itself has
    // already failed, so nothing is read from it.
    struct stat st;
    const int id = stat(path.c_str(), &st) == 0 && !IsReadableFileKind(st.st_mode) ? IDS_NOT_REGULAR_FILE
                                                                                   : IDS_CANNOT_OPEN_FILE;
    ShowText(id, FormatString(LoadString(id).c_str(), path.c_str()));
}

CTextDataFile::CTextDataFile(CDataSet& data) : m_strPath(data.m_strDataPath), m_data(data)
{
}

void CTextDataFile::ValidateNames(const std::string& line)
{
    // CountNames: names count as numeric when they hold fewer letters
    // altogether than there are names.
    CTokenScanner scanner(line);
    std::string_view name;
    size_t nNames = 0, nLetters = 0;
    while (scanner.NextToken(name)) {
        if (name.size() > kMaxTokenLength) AbortWithMessage(IDS_NAME_TOO_LONG);
        ++nNames;
        for (char c : name)
            if (IsLetter(c)) ++nLetters;
    }
    if (nLetters < nNames) AbortWithMessage(IDS_NAMES_APPEAR_NUMERIC);
    if (nNames > kMaxNames) AbortWithMessage(IDS_TOO_MANY_COLUMNS);
    m_nCols = int64_t(nNames);
}

void CTextDataFile::ValidateRow(const std::string& line, int64_t row, int64_t editorLine)
{
    if (line.empty()) RejectRow(IDS_ROW_BLANK, row);
    CTokenScanner scanner(line);
    std::string_view token;
    size_t nTokens = 0;
    while (scanner.NextToken(token)) {
        if (token.size() > kMaxTokenLength) RejectRow(IDS_ENTRY_TOO_LONG, row);
        ++nTokens;
        // A value is one whole number: "2024-01-15" is not 2024, nor a lone
        // minus 0.
        double value;
        if (!ParseNumberToken(token, value)) {
            const int64_t tokenLine = editorLine + EditorLines(line.substr(0, size_t(token.data() - line.data()))) - 1;
            m_data.m_refusedAt = RefusedCell{uint32_t(tokenLine), uint32_t(nTokens)};
            AbortWithText(IDS_NOT_A_NUMBER_AT, FormatString(LoadString(IDS_NOT_A_NUMBER_AT).c_str(), unsigned(row),
                                                            unsigned(tokenLine), unsigned(nTokens),
                                                            QuotedCellText(token).c_str()));
        }
        m_values.push_back(value);
    }
    if (int64_t(nTokens) != m_nCols) {
        m_data.m_refusedAt = RefusedCell{uint32_t(editorLine), 0};
        RejectRow(IDS_ROW_COLUMN_COUNT, row);
    }
}

void CTextDataFile::Validate(CArchive& ar)
{
    m_data.m_refusedAt = RefusedCell{};
    m_values.clear();
    // A value takes two bytes of the file at least (a digit and a blank).
    m_values.reserve(size_t(std::min<uint64_t>(ar.Length() / 2, uint64_t(1) << 22)));
    CFileLineReader reader(ar);
    std::string line;
    // An empty file counts as a blank line 1.
    reader.ReadLine(line);
    if (reader.LineTooLong()) AbortWithMessage(IDS_FIRST_ROW_TOO_LONG);
    // A line that ends with a CR alone loses the first byte of the next one:
    // such a file is not of this format, and the delimited reader takes it.
    int64_t editorLine = 1;
    if (reader.EndedByLoneCr()) RejectLoneCr(editorLine);
    if (line.empty()) AbortWithMessage(IDS_FIRST_ROW_BLANK);
    ValidateNames(line);

    int64_t nRows = 0;
    while (true) {
        editorLine += EditorLines(line);
        if (reader.ReadLine(line) == 0) break;
        ++nRows;
        if (reader.LineTooLong()) RejectRow(IDS_ROW_TOO_LONG, nRows);
        if (reader.EndedByLoneCr()) RejectLoneCr(editorLine);
        ValidateRow(line, nRows, editorLine);
    }
    if (nRows < 2) AbortWithMessage(IDS_NOT_ENOUGH_DATA);
    CheckDataSetShape(nRows, m_nCols);

    m_nRows = nRows;
    m_data.m_nRows = m_nRows;
    m_data.m_nCols = m_nCols;
    reader.Rewind();
}

void CTextDataFile::Read(CArchive& ar)
{
    m_nRows = m_data.m_nRows;
    m_nCols = m_data.m_nCols;
    Matrix& matrix = m_data.theDataMatrix;
    matrix.Resize(m_nRows, m_nCols);
    // Validate has passed, so it read every element (zeros stand in should
    // this reader not have validated the file).
    if (int64_t(m_values.size()) != matrix.Size()) matrix.Fill(0.0);
    std::copy_n(m_values.begin(), std::min(m_values.size(), size_t(matrix.Size())), matrix.Data());
    m_values = std::vector<double>();

    CFileLineReader reader(ar);
    std::string line;
    reader.ReadLine(line);
    m_data.m_strNamesLine = line;
    m_data.ClearNames();
    // The names line is kept as its bytes, to be written back as it was; the
    // names are UTF-8, from Windows-1252 when the line is no valid UTF-8.
    const TextEncoding asked = m_data.m_readOptions.encoding;
    const bool cp1252 = asked == TextEncoding::Windows1252 || (asked == TextEncoding::Auto && !IsValidUtf8(line));
    CTokenScanner names(line);
    std::string_view name;
    while (names.NextToken(name) && std::ssize(m_data.m_names) < m_nCols)
        m_data.m_names.push_back(cp1252 ? Windows1252ToUtf8(name) : std::string(name));
    while (std::ssize(m_data.m_names) < m_nCols) m_data.m_names.emplace_back();
    m_data.m_renamed = MakeNamesUnique(m_data.m_names);
    CheckValuesInRange(matrix);
    reader.Rewind();
}

void CTextDataFile::Write(CArchive& ar)
{
    ar.Write(m_data.m_strNamesLine);
    ar.Write("\r\n");
    // CDataSaveMode points this at the caller's text for the length of a save; when it is null,
    // only the names line is written.
    if (m_data.m_pPendingText) ar.Write(*m_data.m_pPendingText);
}

int CTextDataFile::LoadForEdit(std::string& names, std::string& values, uint64_t maxLength)
{
    auto file = CFileArchive::Open(m_strPath, CArchive::Mode::Load);
    if (!file) {
        ReportOpenFailure(m_strPath);
        return 1;
    }
    m_nFileLength = file->Length();
    if (m_nFileLength > maxLength)
        return kTooLargeForEdit;
    names = m_data.m_strNamesLine;
    std::string text(static_cast<size_t>(m_nFileLength), '\0');
    text.resize(file->Read(text.data(), text.size()));
    const size_t lf = text.find('\n');
    values = lf == std::string::npos ? text : text.substr(lf + 1);
    return 0;
}
