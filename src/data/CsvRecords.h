// The records of a delimited text under RFC 4180's quoting rules, through
// libcsv: fields separated by one character (or, for ' ', by runs of blanks
// and tabs), double-quoted fields with "" inside, line ends LF, CR LF or CR.
// Each record keeps the span of bytes it came from, so that a writer can
// give back a record the user did not change byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CsvField {
    std::string text;
    bool quoted = false;
};

struct CsvRecord {
    std::vector<CsvField> fields;   // none for an empty line
    size_t begin = 0;               // the record's bytes, without its line end
    size_t end = 0;
};

struct CsvParse {
    std::vector<CsvRecord> records;
    bool quoteError = false;        // unbalanced or stray quotes
    size_t errorRecord = 0;         // the record (from 0) holding an error
    bool fieldTooLong = false;      // a field longer than the limit given
    bool tooLarge = false;          // more fields than any data set can use
};

// Fields beyond this many end the parse: no data set holds more values, so
// a file holding more is refused before it fills the memory.
constexpr size_t kMaxCsvFields = size_t(2147483647);

// Parses `text` with `separator`, stopping after `maxRecords` non-empty
// records (0: no limit) or at the first field longer than `maxField` bytes.
CsvParse ParseCsvRecords(std::string_view text, char separator, size_t maxRecords = 0,
                         size_t maxField = 1 << 20);

// `text` in double quotes, with each quote doubled.
std::string QuoteCsvField(std::string_view text);
