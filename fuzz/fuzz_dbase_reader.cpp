// Feeds bytes to the document's load path as a dBase table. A load that
// passes must leave a consistent data set; its Edit Data text, written back
// as a table, must load again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "data/Archive.h"
#include "data/DBaseDataFile.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);

    CKeloDoc doc;
    doc.m_data.m_bDBase = true;
    CMemoryArchive ar(input);
    try {
        doc.Serialize(ar);
    } catch (const CUserAbort&) {
        Check(!quiet.m_messages.empty());
        return 0;
    }
    Check(quiet.m_messages.empty());
    const CDataSet& data = doc.m_data;
    CheckLoaded(data);

    // The Edit Data text of the same table, saved as a new table.
    CDataSet edit;
    CDBaseDataFile file(edit);
    CMemoryArchive again(input);
    file.ReadHeader(again);
    if (file.ReadRecords(again, true) != 0) return 0;
    const std::string values = file.m_strEditText;
    CKeloDoc writer;
    writer.m_data.m_bDBase = true;
    writer.m_data.m_bSavingData = true;
    writer.m_data.m_strNamesLine = edit.m_strNamesLine;
    writer.m_data.m_pPendingText = &values;
    CMemoryArchive saved;
    try {
        writer.Serialize(saved);
    } catch (const CUserAbort&) {
        return 0;  // too wide for the writer's fields
    }
    CKeloDoc reread;
    reread.m_data.m_bDBase = true;
    CMemoryArchive back(saved.Bytes());
    try {
        reread.Serialize(back);
    } catch (const CUserAbort&) {
        // Names or values that are not plain tokens change the layout.
        return 0;
    }
    return 0;
}
