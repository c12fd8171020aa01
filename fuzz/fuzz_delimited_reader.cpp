// Feeds bytes to the delimited reader, with reading choices taken from the
// first byte. A load that passes must leave a consistent data set, and its
// names and values, loaded for Edit Data and saved unedited in the file's
// dialect, must give back the very same bytes, which read as the same data
// set; with one value edited, the saved file reads back as the data set
// with that value changed.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "data/Archive.h"
#include "data/DelimitedDataFile.h"
#include "data/TokenScanner.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"

namespace {

// The first byte chooses the separator, the decimal mark, the header and
// missing values, the second the encoding and whether a column of row
// numbers is kept.
DelimitedOptions OptionsOf(uint8_t b, uint8_t c)
{
    DelimitedOptions o;
    o.separator = static_cast<CsvSeparator>(b % 5);
    o.decimal = static_cast<CsvDecimal>((b / 5) % 3);
    o.noHeader = (b & 0x40) != 0;
    o.skipMissing = (b & 0x80) != 0;
    o.encoding = static_cast<TextEncoding>(c % 5);
    o.keepFirstColumn = (c & 0x80) != 0;
    o.skipLines = (c >> 3) % 3;
    static const char kThousands[] = {0, 0, ',', '.', ' ', '\''};
    o.thousands = kThousands[(c >> 5) % 4 + ((c & 0x40) ? 2 : 0)];
    return o;
}

// Whether the values text Edit Data is given (by the general reader, which
// keeps every row's bytes) holds the data set's values, in order: a plain
// table is read by a faster path of its own.
bool ShowsTheValues(const std::string& values, const CDataSet& data)
{
    int64_t k = 0;
    for (size_t begin = 0; begin < values.size();) {
        size_t end = values.find("\r\n", begin);
        if (end == std::string::npos) end = values.size();
        CTokenScanner scanner(std::string_view(values).substr(begin, end - begin));
        std::string_view token;
        while (scanner.NextToken(token)) {
            double value;
            if (!ParseNumberToken(token, value) || k >= data.theDataMatrix.Size() ||
                value != data.theDataMatrix.Data()[k])
                return false;
            ++k;
        }
        begin = end + 2;
    }
    return k == data.theDataMatrix.Size();
}

bool SameValues(const CDataSet& a, const CDataSet& b)
{
    return a.m_nRows == b.m_nRows && a.m_nCols == b.m_nCols && a.m_names == b.m_names &&
           std::memcmp(a.theDataMatrix.Data(), b.theDataMatrix.Data(),
                       a.theDataMatrix.Size() * sizeof(double)) == 0;
}

// `values` saved in the data set's dialect (into `bytes`), and read back: a
// file the writer made must always read.
CDataSet SaveAndReadBack(CDataSet& data, const std::string& values, std::string& bytes)
{
    data.m_pPendingText = &values;
    CMemoryArchive saved;
    CDelimitedDataFile(data).Write(saved);
    data.m_pPendingText = nullptr;
    bytes = saved.Bytes();
    CDataSet reread;
    CMemoryArchive back(bytes);
    try {
        CDelimitedDataFile(reread).Read(back, data.m_readOptions);
    } catch (const CUserAbort&) {
        std::abort();
    }
    return reread;
}

// The first row's value in column `choice` (modulo the columns) typed anew,
// as the grid gives an edited row: the other values as they were shown.
void CheckOneValueEdited(CDataSet& data, const std::string& values, uint8_t choice)
{
    // A first column of row numbers kept as data is read as such only
    // while it holds row numbers: it is left alone.
    const size_t first = data.m_readOptions.keepFirstColumn ? 1 : 0;
    if (data.m_nRows == 0 || size_t(data.m_nCols) <= first) return;
    const size_t col = first + choice % (size_t(data.m_nCols) - first);
    const double typed = data.Value(0, int64_t(col)) == 0.5 ? 0.25 : 0.5;
    std::string edited;
    size_t token = 0, i = 0;
    for (; i < values.size() && values.compare(i, 2, "\r\n") != 0; ++i) {
        if (values[i] == '\t') {
            ++token;
        } else if (token == col) {
            if (edited.empty() || edited.back() == '\t') edited += typed == 0.5 ? "0.5" : "0.25";
            continue;
        }
        edited += values[i];
    }
    edited += values.substr(i);
    std::string bytes;
    const CDataSet reread = SaveAndReadBack(data, edited, bytes);
    Check(reread.m_nRows == data.m_nRows && reread.m_nCols == data.m_nCols && reread.m_names == data.m_names);
    for (int64_t r = 0; r < data.m_nRows; ++r)
        for (int64_t c = 0; c < data.m_nCols; ++c) {
            const double expected = r == 0 && c == int64_t(col) ? typed : data.Value(r, c);
            const double read = reread.Value(r, c);
            Check(std::memcmp(&expected, &read, sizeof(double)) == 0);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 2) return 0;
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    const DelimitedOptions options = OptionsOf(bytes[0], bytes[1]);
    const std::string_view input(reinterpret_cast<const char*>(bytes) + 2, size - 2);

    CDataSet data;
    data.m_readOptions = options;
    CMemoryArchive ar(input);
    try {
        CDelimitedDataFile(data).Read(ar, options);
    } catch (const CUserAbort&) {
        Check(quiet.m_messages.size() == 1);
        Check(data.m_nRows == 0 && data.m_names.empty());
        return 0;
    }
    Check(quiet.m_messages.empty());
    CheckLoaded(data);
    for (const auto& name : data.m_names) Check(!name.empty());

    std::string names, values;
    CMemoryArchive again(input);
    // Edit Data shows numbers only: a file with text or dates is refused.
    if (!data.m_textColumns.empty() || !data.m_dateColumns.empty()) {
        try {
            CDelimitedDataFile(data).LoadForEdit(again, names, values);
        } catch (const CUserAbort&) {
            return 0;
        }
        std::abort();
    }
    CDelimitedDataFile(data).LoadForEdit(again, names, values);
    Check(ShowsTheValues(values, data));
    data.m_strNamesLine = names;
    std::string saved;
    const CDataSet reread = SaveAndReadBack(data, values, saved);
    Check(saved == input);
    Check(SameValues(data, reread));
    CheckOneValueEdited(data, values, bytes[1]);
    return 0;
}
