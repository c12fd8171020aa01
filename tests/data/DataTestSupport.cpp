/*
 * Runs a byte string through one of three readers and returns what came of it, and builds dBase
 * tables as input. Each loader sets up recording services for its own scope, reads from an
 * in-memory archive and treats CUserAbort as a refused load: ok stays false, and the messages are
 * copied out either way. Any other exception reaches the calling test. Put16 and Put32 write low
 * byte first over bytes that are already there.
 */
#include "DataTestSupport.h"

#include "data/Archive.h"
#include "data/DBaseDataFile.h"
#include "data/DelimitedDataFile.h"
#include "data/TextDataFile.h"
#include "platform/Abort.h"

LoadOutcome LoadTextBytes(const std::string& bytes)
{
    LoadOutcome out;
    CRecordingServices rec;
    CScopedServices scope(rec);
    CMemoryArchive ar(bytes);
    CTextDataFile file(out.data);
    try {
        file.Validate(ar);
        file.Read(ar);
        out.ok = true;
    } catch (const CUserAbort&) {
    }
    out.messages = rec.m_messages;
    return out;
}

LoadOutcome LoadDelimitedBytes(const std::string& bytes, const DelimitedOptions& options)
{
    LoadOutcome out;
    CRecordingServices rec;
    CScopedServices scope(rec);
    CMemoryArchive ar(bytes);
    try {
        CDelimitedDataFile(out.data).Read(ar, options);
        out.ok = true;
    } catch (const CUserAbort&) {
    }
    out.messages = rec.m_messages;
    return out;
}

LoadOutcome LoadDBaseBytes(const std::string& bytes)
{
    LoadOutcome out;
    CRecordingServices rec;
    CScopedServices scope(rec);
    CMemoryArchive ar(bytes);
    CDBaseDataFile file(out.data);
    try {
        file.ReadHeader(ar);
        file.ReadRecords(ar, false);
        out.ok = true;
    } catch (const CUserAbort&) {
    }
    out.messages = rec.m_messages;
    return out;
}

// Bits above the sixteenth are dropped, which Put32 relies on for its low half; 300 is stored as
// 2C 01.
void Put16(std::string& bytes, size_t offset, int64_t value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

void Put32(std::string& bytes, size_t offset, uint32_t value)
{
    Put16(bytes, offset, int64_t(value));
    Put16(bytes, offset + 2, int64_t(value >> 16));
}

std::string MakeDBaseTable(const std::vector<DBaseField>& fields,
                           const std::vector<std::string>& records)
{
    std::string bytes(32, '\0');
    bytes[0] = 3;
    bytes[1] = 126;
    bytes[2] = 12;
    bytes[3] = 22;
    // Starts at 1 for the deletion flag ahead of the fields.
    size_t recordLength = 1;
    for (const auto& f : fields) recordLength += f.width;
    Put32(bytes, 4, uint32_t(records.size()));
    // Header length: 32 fixed bytes, 32 per field and 1 for the terminator, so two fields give 97.
    Put16(bytes, 8, int64_t(32 * fields.size() + 33));
    Put16(bytes, 10, int64_t(recordLength));
    for (const auto& f : fields) {
        std::string d(32, '\0');
        d.replace(0, f.name.size(), f.name);
        d[11] = f.type;
        d[16] = char(f.width);
        bytes += d;
    }
    bytes += '\r';
    for (const auto& r : records) bytes += r;
    return bytes;
}
