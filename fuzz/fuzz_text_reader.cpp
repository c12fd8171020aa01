// Feeds bytes to the document's load path as a text data file. A load that
// passes must leave a consistent data set; its names and values text must
// then go through the dBase writer and reader unharmed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "data/Archive.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"

namespace {

void CheckTextLoaded(const CDataSet& data)
{
    CheckLoaded(data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);

    CKeloDoc doc;
    doc.m_data.m_bDBase = false;
    CMemoryArchive ar(input);
    try {
        doc.Serialize(ar);
    } catch (const CUserAbort&) {
        Check(!quiet.m_messages.empty());
        return 0;
    }
    Check(quiet.m_messages.empty());
    CheckTextLoaded(doc.m_data);

    // Edit Data's values text (everything after the first line feed) saved
    // under the names line as a dBase table, as convert does, and read back.
    const size_t lf = input.find('\n');
    const std::string values(lf == std::string_view::npos ? input : input.substr(lf + 1));
    doc.m_data.m_bSavingData = true;
    doc.m_data.m_bDBase = true;
    doc.m_data.m_pPendingText = &values;
    CMemoryArchive saved;
    try {
        doc.Serialize(saved);
    } catch (const CUserAbort&) {
        return 0;  // too wide for a table
    }
    doc.m_data.m_pPendingText = nullptr;
    CKeloDoc table;
    table.m_data.m_bDBase = true;
    CMemoryArchive reread(saved.Bytes());
    try {
        table.Serialize(reread);
    } catch (const CUserAbort&) {
        return 0;
    }
    Check(table.m_data.m_nCols == doc.m_data.m_nCols);
    return 0;
}
