// How a delimited text file is written: what the user may choose when it is
// read (separator, decimal mark, header, missing values) and what the reader
// found (the dialect), so that revised data is written back the same way.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TextEncoding.h"

enum class CsvSeparator : uint8_t { Auto, Comma, Semicolon, Tab, Blank };
enum class CsvDecimal : uint8_t { Auto, Point, Comma };

// The reading choices; Auto detects from the file.
struct DelimitedOptions {
    CsvSeparator separator = CsvSeparator::Auto;
    CsvDecimal decimal = CsvDecimal::Auto;
    bool noHeader = false;
    bool skipMissing = false;
    // An unnamed first column of row numbers stays a column of the data set.
    bool keepFirstColumn = false;
    TextEncoding encoding = TextEncoding::Auto;
    // Lines above the names (a title), left out.
    size_t skipLines = 0;
    // The character between groups of three digits ("1,234.5"); 0 for none.
    char thousands = 0;
    // The sheet of a workbook, by name or by number from 1; empty for the
    // first sheet holding a table.
    std::string sheet;

    // Whether the blank-separated text reader may be tried first: only when
    // nothing is asked of the file that it cannot mean.
    bool AllowsClassic() const
    {
        return !noHeader && decimal != CsvDecimal::Comma &&
               (separator == CsvSeparator::Auto || separator == CsvSeparator::Blank) &&
               encoding != TextEncoding::Utf16Le && encoding != TextEncoding::Utf16Be && skipLines == 0 &&
               thousands == 0;
    }
    bool operator==(const DelimitedOptions&) const = default;
};

// What a delimited file looked like; the writer follows it.
struct DelimitedDialect {
    char separator = ',';        // ',', ';', '\t', or ' ' for runs of blanks
    bool decimalComma = false;
    bool header = true;
    bool byteOrderMark = false;
    // What the file's bytes were; the text is read and written as UTF-8
    // and encoded back on saving.
    TextEncoding encoding = TextEncoding::Utf8;
    std::string lineEnd = "\r\n";
    // The names were written in double quotes (R, LibreOffice).
    bool quotedNames = false;
    // A first column of row numbers without a name (R's row names from 1,
    // pandas' index from 0), not part of the data set.
    bool indexColumn = false;
    uint32_t indexStart = 1;
    bool quotedIndex = false;
    // The names row holds an empty name over the index column; R's
    // write.table leaves it out.
    bool indexNamed = true;
    // A spreadsheet's first line "sep=;" named the separator.
    bool sepLine = false;
    // Lines above the names left out (a title).
    size_t skippedLines = 0;
    // Every line ends with a separator: an empty last field, no column.
    bool trailingSeparator = false;
    char thousands = 0;

    bool operator==(const DelimitedDialect&) const = default;
};

// RFC 4180: comma, point, a header, quotes where needed, CR LF.
inline DelimitedDialect Rfc4180Dialect() { return DelimitedDialect{}; }

// "comma-separated", "semicolon-separated with decimal comma", ...; for a
// file of one field a line, which shows no separator, "one column".
std::string DescribeDialect(const DelimitedDialect& dialect, bool oneColumn = false);

CsvSeparator SeparatorOf(char c);
char SeparatorChar(CsvSeparator separator);
