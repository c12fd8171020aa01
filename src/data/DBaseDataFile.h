// dBase III/IV tables whose fields are all numeric. ReadHeader checks the
// header and field list against the real size of the file, ReadRecords
// fills the data set (value mode) or makes the Edit Data text (text mode),
// Write saves revised data as a new table. All numbers in the file are
// little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Archive.h"
#include "data/DataSet.h"

// The date a written table carries in its header.
struct DBaseDate {
    int year;   // e.g. 2026
    int month;  // 1-12
    int day;    // 1-31
};

class CDBaseDataFile {
public:
    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kDescriptorSize = 32;
    static constexpr size_t kMaxEditLength = 29500;
    // Limits of the writer: one line of the values text, one value.
    static constexpr size_t kMaxWriteLine = 511;
    static constexpr size_t kMaxWriteValue = 38;
    static constexpr uint8_t kEndOfFile = 0x1A;

    explicit CDBaseDataFile(CDataSet& data);

    // Checks the header and field list; sets the names, names line and
    // counts of the data set and positions the file at its start. A
    // rejection shows its message and throws the abort exception.
    void ReadHeader(CArchive& ar);
    // After ReadHeader: value mode fills the matrix, text mode builds
    // m_strEditText. Returns 1 when the text grew too large, else 0.
    int ReadRecords(CArchive& ar, bool textMode);
    // Writes the names line and the pending values text as a new table.
    void Write(CArchive& ar);
    // 0 with the names and values text of the table m_strDataPath, read
    // afresh, or 1 after a message. The data set is left as it is.
    // A table whose text passes `maxLength` bytes gives
    // CTextDataFile::kTooLargeForEdit, with no message.
    int LoadForEdit(std::string& names, std::string& values, uint64_t maxLength = kMaxEditLength);

    std::string m_strPath;
    std::string m_strEditText;
    // Where ReadRecords stops making the text.
    uint64_t m_nMaxEditLength = kMaxEditLength;
    int64_t m_nFields = 0;
    int64_t m_nRows = 0;
    std::array<uint8_t, kHeaderSize> m_header{};
    std::vector<uint16_t> m_widths;
    // The date written into a new table; today's when not set.
    std::optional<DBaseDate> m_date;

private:
    void CheckHeaderSizes(uint64_t fileLength);
    uint32_t CountValidRecords(CArchive& ar);
    void ReadFieldDescriptors(CArchive& ar);

    CDataSet& m_data;
    uint32_t m_nRecords = 0;
    uint16_t m_nHeaderLength = 0;
    uint16_t m_nRecordLength = 0;
};

// The number of lines of a text: its line feeds, plus one if it is not empty
// and does not end with a line feed.
size_t CountLines(std::string_view text);
