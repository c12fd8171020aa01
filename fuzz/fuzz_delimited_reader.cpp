// Feeds bytes to the delimited reader, with reading choices taken from the
// first byte. A load that passes must leave a consistent data set, and its
// names and values, loaded for Edit Data and saved unedited in the file's
// dialect, must give back the very same bytes, which read as the same data
// set.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "data/Archive.h"
#include "data/DelimitedDataFile.h"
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

bool SameValues(const CDataSet& a, const CDataSet& b)
{
    return a.m_nRows == b.m_nRows && a.m_nCols == b.m_nCols && a.m_names == b.m_names &&
           std::memcmp(a.theDataMatrix.Data(), b.theDataMatrix.Data(),
                       a.theDataMatrix.Size() * sizeof(double)) == 0;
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
    data.m_strNamesLine = names;
    data.m_pPendingText = &values;
    CMemoryArchive saved;
    CDelimitedDataFile(data).Write(saved);
    data.m_pPendingText = nullptr;
    Check(saved.Bytes() == input);

    CDataSet reread;
    CMemoryArchive back(saved.Bytes());
    try {
        CDelimitedDataFile(reread).Read(back, data.m_readOptions);
    } catch (const CUserAbort&) {
        std::abort();
    }
    Check(SameValues(data, reread));
    return 0;
}
