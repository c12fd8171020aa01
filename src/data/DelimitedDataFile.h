// Delimited text files as spreadsheets, R, pandas and editors write them:
// separated by tab, comma, semicolon or runs of blanks, quoted as RFC 4180
// says, line ends LF, CR LF or CR, perhaps a byte-order mark and a decimal
// comma. The document tries this reader on a text file the blank-separated
// reader refused. Read checks the whole file before anything is stored;
// LoadForEdit gives Edit Data the names and values as text; Write saves
// revised data in the dialect the file was read in, giving back unchanged
// the bytes of every record the user did not edit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Archive.h"
#include "data/DataSet.h"
#include "data/DelimitedDialect.h"
#include "data/TextDataFile.h"

// A record of the file as Edit Data shows it, with the bytes it came from.
struct DelimitedSourceRow {
    std::string shown;      // the values as the values box shows them
    std::string prefix;     // the index field and its separator, if any
    std::string rest;       // the record's bytes after the prefix
    std::string lineEnd;    // the bytes that ended it
    uint32_t index = 0;     // the value of the index field
    bool skipped = false;   // a row with missing values, not in the data set
};

// A file as Edit Data loaded it, kept for the writer.
struct DelimitedSource {
    DelimitedDialect dialect;
    std::string preamble;               // the lines before the names ("sep=;", a title)
    std::string namesLine;              // as the names box shows them
    std::string header;                 // the names record's bytes
    std::string headerLineEnd;
    std::vector<DelimitedSourceRow> rows;
    std::string finalLineEnd;           // the last record's line end, if any
    std::string trailer;                // the empty lines after it
};

class CDelimitedDataFile {
public:
    explicit CDelimitedDataFile(CDataSet& data);

    // Reads the file with the given choices (Auto detects). On success the
    // data set holds the names, values, counts, the dialect and the count
    // of skipped rows; a rejection shows its message and throws the abort
    // exception, leaving the data set as it was.
    void Read(CArchive& ar, const DelimitedOptions& options);
    // Writes the names line and the pending values text in m_dialect.
    void Write(CArchive& ar);
    // 0 with the names and values text of m_strDataPath, read afresh with
    // the data set's reading choices, or 1 after a message. Keeps what the
    // writer needs to give back unedited records as they were. A file
    // longer than `maxLength` bytes gives CTextDataFile::kTooLargeForEdit.
    int LoadForEdit(std::string& names, std::string& values,
                    uint64_t maxLength = CTextDataFile::kMaxEditLength);
    // LoadForEdit on an open archive; a refusal shows its message and
    // throws the abort exception.
    void LoadForEdit(CArchive& ar, std::string& names, std::string& values);

    // After Read, passed or not: the bytes have the shape of a blank-
    // separated file (CR LF, no quotes, commas, semicolons or byte-order
    // mark), so the blank-separated reader's message describes a refusal
    // best.
    bool m_bClassicShape = false;

private:
    CDataSet& m_data;
};

// The bytes of the file `path` for the delimited reader; nothing after a
// message (it cannot be opened, or it is larger than any data set).
std::optional<std::string> ReadDelimitedBytes(const std::string& path);

// The status-bar text after a read: "Read as semicolon-separated with
// decimal comma, 120 rows", with what the reader left out or changed. Empty
// for a blank-separated file of two or more columns or a table read as it
// was.
std::string DescribeRead(const CDataSet& data);

// Lines of a text as an editor shows them, for a preview of a file that was
// refused: from line `first` (from 1), at most `count`, each split into
// cells by the separator the reader takes (the one asked for, else the one
// detected, else the comma).
struct RawLines {
    uint32_t firstLine = 1;
    char separator = ',';
    std::vector<std::vector<std::string>> cells;
};
RawLines SplitRawLines(std::string_view bytes, const DelimitedOptions& options, uint32_t first, size_t count);

// The whole-field number of a delimited file; false when `field` is not one.
bool ParseDelimitedNumber(std::string_view field, bool decimalComma, double& value);
