// Feeds workbooks to the spreadsheet reader. The first byte chooses the
// reading choices and the shape of the rest: a whole file (zip or compound
// bytes as they come), or the XML parts of an .xlsx or an .ods separated by
// NUL bytes, zipped here, so that the XML itself is fuzzed and not only
// deflated streams that rarely survive a mutation. A load that passes must
// leave a consistent data set that Edit Data can show, and the same when
// the sheet is read a few rows at a time; a refusal exactly one message and
// an empty data set. The limits are small, so that a repeat
// count or a zip bomb is refused rather than filling the memory.
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"
#include "data/Archive.h"
#include "data/SpreadsheetFile.h"
#include "data/TokenScanner.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"

namespace {

const char* const kXlsxParts[] = {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                  "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml"};
const char* const kOdsParts[] = {"mimetype", "content.xml", "META-INF/manifest.xml"};

// The parts zipped with libzip in memory (stored, so the bytes are the XML).
std::string ZipParts(const std::vector<std::string_view>& data, const char* const* names, size_t count)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer) return std::string();
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (!archive) {
        zip_source_free(buffer);
        return std::string();
    }
    for (size_t k = 0; k < count && k < data.size(); ++k) {
        if (data[k].empty()) continue;
        zip_source_t* part = zip_source_buffer(archive, data[k].data(), data[k].size(), 0);
        const zip_int64_t index = part ? zip_file_add(archive, names[k], part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) zip_source_free(part);
        else zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    std::string out;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
    } else if (zip_source_open(buffer) == 0) {
        // An archive of no parts leaves no bytes: the buffer will not open.
        char chunk[65536];
        zip_int64_t got;
        while ((got = zip_source_read(buffer, chunk, sizeof chunk)) > 0) out.append(chunk, size_t(got));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}

std::vector<std::string_view> SplitAtNul(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t nul = text.find('\0');
        parts.push_back(text.substr(0, nul));
        if (nul == std::string_view::npos) return parts;
        text.remove_prefix(nul + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    const uint8_t mode = bytes[0];
    DelimitedOptions options;
    options.noHeader = (mode & 0x04) != 0;
    options.skipMissing = (mode & 0x08) != 0;
    options.keepFirstColumn = (mode & 0x10) != 0;
    if (mode & 0x20) options.sheet = (mode & 0x40) ? "2" : "Sheet1";
    const std::string_view rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    std::string file;
    switch (mode & 0x03) {
    case 1: file = ZipParts(SplitAtNul(rest), kXlsxParts, std::size(kXlsxParts)); break;
    case 2: file = ZipParts(SplitAtNul(rest), kOdsParts, std::size(kOdsParts)); break;
    default: file = std::string(rest); break;
    }

    WorkbookLimits limits;
    limits.maxPartBytes = 1 << 22;
    limits.maxCells = 1 << 18;
    CDataSet data;
    CMemoryArchive ar(file);
    try {
        CSpreadsheetFile(data).Read(ar, options, limits);
    } catch (const CUserAbort&) {
        Check(quiet.m_messages.size() == 1);
        Check(data.m_nRows == 0 && data.m_names.empty() && !data.m_sheet);
        // The Import preview of the refusal: the rows about the refused
        // cell, bounded, whatever the sheet holds.
        const RefusedCell at = data.m_refusedAt;
        const uint32_t first = at.line > 10 ? at.line - 10 : (at.line ? 1 : 0);
        const SheetRows rows = ReadSheetRows(file, options, first, 20, limits);
        Check(rows.cells.size() <= 20 && rows.firstRow >= 1);
        if (at.line != 0 && !rows.cells.empty()) Check(rows.firstRow <= at.line && at.line < rows.firstRow + 20);
        for (const auto& row : rows.cells) Check(row.size() <= kMaxSheetRowsColumns);
        return 0;
    }
    Check(quiet.m_messages.empty());
    CheckLoaded(data);

    // A sheet read a few rows at a time is the sheet read whole.
    {
        CRecordingServices quietToo;
        CScopedServices scopeToo(quietToo);
        WorkbookLimits pieces = limits;
        pieces.sheetPieceBytes = 1 + (mode >> 5);
        CDataSet again;
        CMemoryArchive arToo(file);
        try {
            CSpreadsheetFile(again).Read(arToo, options, pieces);
        } catch (const CUserAbort&) {
            Check(false);
        }
        Check(again.m_names == data.m_names && again.m_nRows == data.m_nRows && again.m_nCols == data.m_nCols);
        Check(std::memcmp(again.theDataMatrix.Data(), data.theDataMatrix.Data(),
                          size_t(data.m_nRows * data.m_nCols) * sizeof(double)) == 0);
        Check(DescribeSheetRead(again) == DescribeSheetRead(data));
    }
    Check(data.m_sheet.has_value() && !DescribeSheetRead(data).empty());
    for (const auto& name : data.m_names) Check(!name.empty());
    Check(CountTokens(data.m_strNamesLine) == size_t(data.m_nCols));

    // Edit Data shows every value, one line a row, one token a value.
    std::string names, values;
    Check(CSpreadsheetFile(data).LoadForEdit(names, values, UINT64_MAX) == 0);
    Check(names == data.m_strNamesLine);
    Check(CountTokens(values) == size_t(data.m_nRows * data.m_nCols));
    return 0;
}
