/*
 * Checks how delimited text is read, edited and written, from bytes spelled out or generated here.
 * The table-driven tests mostly send each case through LoadDelimitedBytes and compare the data
 * set, the dialect found, the message shown or the DescribeRead note with exact expected values;
 * two of them call the cell parsers directly. The DelimitedEdit fixture goes on to the writer:
 * Load puts the bytes in a real file, reads them and fetches the edit texts, and Save hands
 * revised texts to the writer and returns the bytes made. Load has to come before Save, since both
 * work on the same data set.
 */
#include "data/DelimitedDataFile.h"
#include "data/DelimitedValues.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/Archive.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

namespace {

struct AcceptCase {
    const char* what;
    std::string bytes;
    DelimitedOptions options;
    std::vector<std::string> names;
    std::vector<double> values;  // row-major
    char separator;
    bool decimalComma;
    // Rows the reader must report as left out; the default suits the cases that skip nothing.
    uint32_t skipped = 0;
};

DelimitedOptions Skip()
{
    DelimitedOptions o;
    o.skipMissing = true;
    return o;
}

DelimitedOptions NoHeader()
{
    DelimitedOptions o;
    o.noHeader = true;
    return o;
}

// With the decimal mark left at Auto the reader still works it out itself, so a case can force the
// separator alone.
DelimitedOptions Forced(CsvSeparator separator, CsvDecimal decimal = CsvDecimal::Auto)
{
    DelimitedOptions o;
    o.separator = separator;
    o.decimal = decimal;
    return o;
}

TEST(DelimitedDataFile, ReadsTheShapesOtherProgramsWrite)
{
    // In the case with missing values the rows 1,NA and ,3 and 5,? and 6,NaN go, which makes 4
    // skipped and leaves 1,2 and 3,4. An unnamed first column is dropped when it counts up by one
    // from 0 or 1; 5, 7 does not, so that column stays and gets the name C1.
    const AcceptCase cases[] = {
        {"LF blank-separated", "x y\n1 2\n3 4\n", {}, {"x", "y"}, {1, 2, 3, 4}, ' ', false},
        {"CR line ends", "x,y\r1,2\r3,4", {}, {"x", "y"}, {1, 2, 3, 4}, ',', false},
        {"comma, spaces after commas", "x, y\n1, 2\n3, 4\n", {}, {"x", "y"}, {1, 2, 3, 4}, ',', false},
        {"quoted names with blanks", "\"dose mg\",\"y\"\n1,2\n3,4\n", {}, {"dose mg", "y"},
         {1, 2, 3, 4}, ',', false},
        {"a quote and a comma inside a name", "\"a \"\"q\"\", b\",c\n1,2\n3,4\n", {}, {"a \"q\", b", "c"},
         {1, 2, 3, 4}, ',', false},
        {"quoted numbers", "x,y\n\"1\",\"2\"\n3,4\n", {}, {"x", "y"}, {1, 2, 3, 4}, ',', false},
        {"semicolon, decimal comma, BOM, CR LF", "\xEF\xBB\xBF" "A;B\r\n1,5;2\r\n3;-4,25\r\n", {}, {"A", "B"},
         {1.5, 2, 3, -4.25}, ';', true},
        {"tab, decimal comma", "A\tB\n1,5\t2\n3\t4,5\n", {}, {"A", "B"}, {1.5, 2, 3, 4.5}, '\t', true},
        {"semicolon with points", "A;B\n1.5;2\n3;4\n", {}, {"A", "B"}, {1.5, 2, 3, 4}, ';', false},
        {"tab names with blanks", "first x\tsecond\n1\t2\n3\t4\n", {}, {"first x", "second"},
         {1, 2, 3, 4}, '\t', false},
        {"R row names from 1, quoted", "\"\",\"x\",\"y\"\n\"1\",5,6\n\"2\",7,8\n", {}, {"x", "y"},
         {5, 6, 7, 8}, ',', false},
        {"pandas index from 0", ",x,y\n0,5,6\n1,7,8\n2,9,10\n", {}, {"x", "y"}, {5, 6, 7, 8, 9, 10}, ',',
         false},
        {"R write.table: row names without a name", "\"x\" \"y\"\n\"1\" 5 6\n\"2\" 7 8\n", {}, {"x", "y"},
         {5, 6, 7, 8}, ' ', false},
        {"an unnamed column that is no index", ",x\n5,6\n7,8\n", {}, {"C1", "x"}, {5, 6, 7, 8}, ',', false},
        {"empty lines at the end", "x,y\n1,2\n3,4\n\n\n", {}, {"x", "y"}, {1, 2, 3, 4}, ',', false},
        {"no header", "1;2\n3;4\n", NoHeader(), {"C1", "C2"}, {1, 2, 3, 4}, ';', false},
        {"missing values skipped", "x,y\n1,NA\n1,2\n,3\n3,4\n5,?\n6,NaN\n", Skip(), {"x", "y"},
         {1, 2, 3, 4}, ',', false, 4},
        {"one column", "y\n1.5\n2\n", {}, {"y"}, {1.5, 2}, ',', false},
        {"forced decimal point on semicolons", "A;B\n1;2\n3;4\n", Forced(CsvSeparator::Semicolon, CsvDecimal::Point),
         {"A", "B"}, {1, 2, 3, 4}, ';', false},
        {"numbers with exponents and signs", "x,y\n1e5,+.5\n-3,2.5E-1\n", {}, {"x", "y"},
         {100000, 0.5, -3, 0.25}, ',', false},
    };
    for (const auto& c : cases) {
        LoadOutcome out = LoadDelimitedBytes(c.bytes, c.options);
        // A fatal check, so a refused load ends the test here rather than comparing an empty data
        // set. The message text is added to show why it was refused; the empty check keeps
        // messages[0] from being read when there is none.
        ASSERT_TRUE(out.ok) << c.what << ": " << (out.messages.empty() ? "" : out.messages[0].text);
        EXPECT_TRUE(out.messages.empty()) << c.what;
        EXPECT_EQ(out.data.m_names, c.names) << c.what;
        EXPECT_EQ(out.data.m_nCols, c.names.size()) << c.what;
        // Checks the row count through the shape: 6 expected values under 2 names need 3 rows.
        EXPECT_EQ(out.data.m_nRows * c.names.size(), c.values.size()) << c.what;
        // Fatal because the loop below indexes the matrix by the expected count and would run past
        // a shorter one.
        ASSERT_EQ(out.data.theDataMatrix.Size(), c.values.size()) << c.what;
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(out.data.theDataMatrix.Data()[k], c.values[k]) << c.what << " element " << k;
        // The lines below read through m_dialect, so the test must stop here if it was not set.
        ASSERT_TRUE(out.data.m_dialect) << c.what;
        EXPECT_EQ(out.data.m_dialect->separator, c.separator) << c.what;
        EXPECT_EQ(out.data.m_dialect->decimalComma, c.decimalComma) << c.what;
        EXPECT_EQ(out.data.m_nSkippedRows, c.skipped) << c.what;
    }
}

// The id tells which message was chosen, the text shows that the row, line, column and cell were
// filled in correctly.
struct RejectCase {
    const char* what;
    std::string bytes;
    DelimitedOptions options;
    int id;
    std::string text;
};

// `rows` rows of `n` ones under the names N0, N1, ...
std::string CsvTable(size_t rows, size_t n)
{
    std::string names, row;
    for (size_t j = 0; j < n; ++j) {
        // The comma goes before every name but the first, so no separator ends the line: two rows
        // of three columns give N0,N1,N2 and then 1,1,1 twice.
        names += (j ? ",N" : "N") + std::to_string(j);
        row += j ? ",1" : "1";
    }
    std::string out = names + "\n";
    for (size_t i = 0; i < rows; ++i) out += row + "\n";
    return out;
}

TEST(DelimitedDataFile, RefusesBadInputNamingRowAndColumn)
{
    const RejectCase cases[] = {
        {"empty", "", {}, IDS_FIRST_ROW_BLANK, "Data File: first row is blank!"},
        {"ragged row", "x,y\n1,2\n3\n4,5\n", {}, IDS_FIELD_COUNT_AT,
         "Data File: row 2 (line 3) has 1 values, the first row 2!"},
        {"unbalanced quote", "x,y\n1,2\n\"3,4\n5,6\n", {}, IDS_QUOTES_AT,
         "Data File: unbalanced quotes in row 2 (line 3)!"},
        {"unbalanced quote in the names", "\"x,y\n1,2\n", {}, IDS_CSV_QUOTES_FIRST_ROW,
         "Data File: unbalanced quotes in the first row!"},
        {"separator cannot be told", "xy\n1,2\n3;4;5\n", {}, IDS_CSV_SEPARATOR_UNCLEAR,
         "Data File: cannot tell how the values are separated (tab, comma, semicolon or blanks)!"},
        {"text in a numeric column", "x,y\n1,2\n3,abc\n", {}, IDS_NOT_A_NUMBER_AT,
         "Data File: not a number in row 2 (line 3), column 2: 'abc'!"},
        {"a prefix is not a number", "x,y\n1,2.5.1\n3,4\n", {}, IDS_NOT_A_NUMBER_AT,
         "Data File: not a number in row 1 (line 2), column 2: '2.5.1'!"},
        // A lone minus is a spreadsheet's missing value.
        {"a lone minus", "x,y\n1,2\n-,4\n", {}, IDS_MISSING_VALUE_AT,
         "Data File: missing value in row 2 (line 3), column 1: '-'!"},
        // Lines as an editor counts them: CR LF, a lone CR, and a quoted
        // field across two lines.
        {"line after a quoted line break", "\"x\nx\",y\r\n1,2\r3,4\r\n5,a\r\n", {}, IDS_NOT_A_NUMBER_AT,
         "Data File: not a number in row 3 (line 5), column 2: 'a'!"},
        {"decimal comma with comma separator", "x,y\n1,2\n3,4\n", Forced(CsvSeparator::Comma, CsvDecimal::Comma),
         IDS_CSV_DECIMAL_COMMA_WITH_COMMA, "Data File: a decimal comma cannot be read in a comma-separated file!"},
        {"quoted decimal comma with commas", "x,y\n4,2\n\"1,5\",2\n3,4\n", {}, IDS_DECIMAL_COMMA_AT,
         "Data File: a decimal comma in a comma-separated file in row 2 (line 3), column 1: '1,5'!"},
        {"missing value", "x,y\n1,2\n3,\n", {}, IDS_MISSING_VALUE_AT,
         "Data File: missing value in row 2 (line 3), column 2: ''!"},
        {"NA", "x,y\n1,NA\n3,4\n", {}, IDS_MISSING_VALUE_AT,
         "Data File: missing value in row 1 (line 2), column 2: 'NA'!"},
        {"#N/A", "x,y\n1,2\n#N/A,4\n", {}, IDS_MISSING_VALUE_AT,
         "Data File: missing value in row 2 (line 3), column 1: '#N/A'!"},
        {"out of range", "x,y\n1,2\n3,1e400\n", {}, IDS_OUT_OF_RANGE_AT,
         "Data File: number out of range in row 2 (line 3), column 2: '1e400'!"},
        // A column whose first cell is text but which holds numbers too.
        {"text among numbers", "x,y\nS1,2\n3,4\n", {}, IDS_NOT_A_NUMBER_AT,
         "Data File: not a number in row 1 (line 2), column 1: 'S1'!"},
        {"no date", "d,y\n2024-01-15,2\n2024-02-30,4\n", {}, IDS_NOT_A_DATE_AT,
         "Data File: not a date in row 2 (line 3), column 1: '2024-02-30'!"},
        {"no numbers at all", "s,t\na,b\nc,d\n", {}, IDS_NO_NUMBER_COLUMN, "Data File: no column holds numbers!"},
        {"numeric names", "1,2\n3,4\n5,6\n", {}, IDS_NAMES_APPEAR_NUMERIC,
         "Data File: Column names in first row appear numeric"},
        {"one row", "x,y\n1,2\n", {}, IDS_NOT_ENOUGH_DATA, "Not enough data for calculation or graphing!"},
        {"too few rows once skipped", "x,y\n1,2\n3,NA\n", Skip(), IDS_NOT_ENOUGH_DATA,
         "Not enough data for calculation or graphing!"},
        {"value too long", "x,y\n1,2\n3," + std::string(80, '1') + "\n", {}, IDS_ENTRY_TOO_LONG,
         "Data File: entry too long in row 2!"},
        {"name too long", "x," + std::string(256, 'n') + "\n1,2\n3,4\n", {}, IDS_NAME_TOO_LONG_AT,
         "Data File: the name of column 2 is longer than 255 characters!"},
        // Text that is not what its mark says could not be written back.
        {"a UTF-8 mark over other bytes", "\xEF\xBB\xBFx,y\n1,2\n\xB0,4\n", {}, IDS_TEXT_NOT_UTF8,
         "Data File: the text is not valid UTF-8 (line 3)!"},
        {"UTF-16 cut in a character", "\xFF\xFEx\0,\0y\0\n\0" "1\0,\0" "2\0\n\0" "3\0,\0" "4", {},
         IDS_TEXT_NOT_UTF16, "Data File: the text is not valid UTF-16!"},
        {"32001 columns", CsvTable(2, 32001), {}, IDS_DATA_TOO_MANY_COLUMNS,
         "Data File: 32001 columns are more than the 32000 a data set can hold!"},
    };
    for (const auto& c : cases) {
        LoadOutcome out = LoadDelimitedBytes(c.bytes, c.options);
        EXPECT_FALSE(out.ok) << c.what;
        // Exactly one message: a refusal must neither pass silently nor be reported twice. The
        // check is fatal because messages[0] is read next.
        ASSERT_EQ(out.messages.size(), 1u) << c.what;
        EXPECT_EQ(out.messages[0].id, c.id) << c.what;
        EXPECT_EQ(out.messages[0].text, c.text) << c.what;
        // A refused file must leave no rows, names or dialect behind, even when the fault is found
        // after good rows have been parsed.
        EXPECT_EQ(out.data.m_nRows, 0) << c.what;
        EXPECT_TRUE(out.data.m_names.empty()) << c.what;
        EXPECT_FALSE(out.data.m_dialect) << c.what;
    }
}

struct HabitCase {
    const char* what;
    std::string bytes;
    DelimitedOptions options;
    std::vector<std::string> names;
    std::vector<double> values;
    // The whole DescribeRead text. It names the separator and decimal mark, so these cases do not
    // look at the dialect itself.
    std::string note;
};

// A thousands mark of 0 means that numbers are not grouped.
DelimitedOptions Habits(size_t skipLines, char thousands = 0, bool skipMissing = false)
{
    DelimitedOptions o;
    o.skipLines = skipLines;
    o.thousands = thousands;
    o.skipMissing = skipMissing;
    return o;
}

// What spreadsheets and people put into CSV files besides the table.
TEST(DelimitedDataFile, ReadsSpreadsheetHabits)
{
    // Of the eight rows with missing-value tokens, five are skipped; #N/A,n/a holds two tokens but
    // counts once. In the blank-line case one blank line follows 1,2 and two follow 3,4, which
    // makes the 3 in the note, so the one after the last row is not counted. A date with a time
    // gives a fraction of a day: noon on 2024-01-16 is 19738.5, and 18:00 on the day before 1970
    // is -0.25.
    const HabitCase cases[] = {
        {"a sep= line", "sep=;\r\nA;B\r\n1,5;2\r\n3;4\r\n", {}, {"A", "B"}, {1.5, 2, 3, 4},
         "Read as semicolon-separated with decimal comma, 2 rows"},
        {"a separator ending every line", "a;b;\n1;2;\n3;4;\n", {}, {"a", "b"}, {1, 2, 3, 4},
         "Read as semicolon-separated, 2 rows"},
        {"blank lines inside", "x,y\n1,2\n\n3,4\r\n\r\n\n5,6\n\n", {}, {"x", "y"}, {1, 2, 3, 4, 5, 6},
         "Read as comma-separated, 3 rows; blank lines skipped: 3"},
        {"missing-value tokens", "x,y\n1,2\nN/A,3\n4,NULL\n5,6\n7,-\n#N/A,n/a\n8,null\n9,10\n",
         Habits(0, 0, true), {"x", "y"}, {1, 2, 5, 6, 9, 10},
         "Read as comma-separated, 3 rows (rows with missing values skipped: 5)"},
        {"title lines above the names", "Run 4\r\nmeasured 2024-01-15, by hand\r\nx,y\r\n1,2\r\n3,4\r\n",
         Habits(2), {"x", "y"}, {1, 2, 3, 4}, "Read as comma-separated, 2 rows"},
        {"thousands by commas", "x;y\n\"1,234.5\";2\n1,000,000;4\n", Habits(0, ','), {"x", "y"},
         {1234.5, 2, 1e6, 4}, "Read as semicolon-separated, 2 rows"},
        {"thousands by points", "x;y\n1.234,5;2\n12;4\n", Habits(0, '.'), {"x", "y"}, {1234.5, 2, 12, 4},
         "Read as semicolon-separated with decimal comma, 2 rows"},
        {"a column of text", "sample,x,note\nS1,1,\nS2,2,late\n", {}, {"x"}, {1, 2},
         "Read as comma-separated, 2 rows; columns 'sample', 'note' hold text; left out"},
        {"a column of dates", "date,y\n2024-01-15,1\n2024-01-16T12:00:00Z,2\n1969-12-31 18:00,3\n", {},
         {"date", "y"}, {19737, 1, 19738.5, 2, -0.25, 3},
         "Read as comma-separated, 3 rows; column 'date' read as days since 1970-01-01"},
    };
    for (const auto& c : cases) {
        LoadOutcome out = LoadDelimitedBytes(c.bytes, c.options);
        ASSERT_TRUE(out.ok) << c.what << ": " << (out.messages.empty() ? "" : out.messages[0].text);
        EXPECT_EQ(out.data.m_names, c.names) << c.what;
        ASSERT_EQ(out.data.theDataMatrix.Size(), int64_t(c.values.size())) << c.what;
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(out.data.theDataMatrix.Data()[k], c.values[k]) << c.what << " element " << k;
        // Compared whole, so a remark too many fails just as a missing one does.
        EXPECT_EQ(DescribeRead(out.data), c.note) << c.what;
    }
}

struct NumberCase {
    const char* cell;
    // The first member tells whether the decimal mark is a comma, the second is the thousands
    // mark, with 0 for none.
    NumberFormat format;
    bool number;
    // Looked at only when number is true; the 0 in the refused cases is a filler.
    double value;
};

TEST(DelimitedValues, ReadsACellAsOneNumberOfItsFormat)
{
    // Grouping is optional but strict: after the first group every group has three digits, so 1234
    // and 1,234 pass, while 12,34 and 1,2345 and ,123 and 1,000, are refused. An exponent applies
    // to the ungrouped number: -1'000.5e1 is -1000.5 times 10, or -10005.
    const NumberCase cases[] = {
        {" 1.5 ", {}, true, 1.5},        {"1,5", {}, false, 0},
        {"1,5", {true, 0}, true, 1.5},   {"1.234,5", {true, '.'}, true, 1234.5},
        {"1,234", {false, ','}, true, 1234}, {"1234", {false, ','}, true, 1234},
        {"12,34", {false, ','}, false, 0}, {"1,2345", {false, ','}, false, 0},
        {",123", {false, ','}, false, 0},  {"1 234 567,25", {true, ' '}, true, 1234567.25},
        {"-1'000.5e1", {false, '\''}, true, -10005}, {"1,000,", {false, ','}, false, 0},
    };
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_EQ(ParseCellNumber(c.cell, c.format, value), c.number) << c.cell;
        // What the parser leaves in value for a refused cell is not tested, so callers should not
        // count on it.
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.cell;
        }
    }
}

struct DateCase {
    const char* cell;
    bool date;
    // Days from 1970-01-01, negative before it, with the time of day as the fraction.
    double days;
};

TEST(DelimitedValues, ReadsIsoDatesAsDaysSince1970)
{
    // An offset is taken off to get UTC: 02:00+02:00 is midnight, so exactly 19737, while
    // 00:00-0130 is 5400 seconds later. The calendar is checked as well as the shape: 2000-02-29
    // exists, 2023-02-29 does not. Month and day need two digits, hour 24 is refused, and so is
    // anything left over after the time.
    const DateCase cases[] = {
        {"1970-01-01", true, 0},
        {"2000-02-29", true, 11016},
        {"2024-01-15T06:00", true, 19737.25},
        {"2024-01-15 06:00:00.5", true, 19737 + 21600.5 / 86400},
        {"2024-01-15T02:00+02:00", true, 19737},
        {"2024-01-15T00:00-0130", true, 19737 + 5400.0 / 86400},
        {"1900-03-01", true, -25508},
        {"2023-02-29", false, 0},
        {"2024-13-01", false, 0},
        {"2024-1-15", false, 0},
        {"2024-01-15T24:00", false, 0},
        {"2024-01-15T10:30:00x", false, 0},
        {"15.01.2024", false, 0},
    };
    for (const auto& c : cases) {
        double days = 0;
        EXPECT_EQ(ParseCellDate(c.cell, days), c.date) << c.cell;
        if (c.date) {
            // Allows for rounding in the last places, since fractions such as 5400/86400 have no
            // exact binary form.
            EXPECT_DOUBLE_EQ(days, c.days) << c.cell;
        }
    }
}

TEST(DelimitedDataFile, KeepsAFirstColumnOfRowNumbersWhenAsked)
{
    // The option is tested against the default on the same bytes, so a difference in the result
    // can come only from it.
    DelimitedOptions keep;
    keep.keepFirstColumn = true;
    // pandas names the index column with an empty name; R's write.table
    // leaves its name out of the names row.
    for (const std::string bytes : {",x,y\n0,1.5,2\n1,2.5,3\n", "x y\n1 1.5 2\n2 2.5 3\n"}) {
        LoadOutcome dropped = LoadDelimitedBytes(bytes);
        ASSERT_TRUE(dropped.ok) << bytes;
        // By default the numbers go and the names fit the remaining columns, whether the index had
        // an empty name or none.
        EXPECT_EQ(dropped.data.m_names, (std::vector<std::string>{"x", "y"})) << bytes;
        EXPECT_EQ(DescribeRead(dropped.data).find("; row numbers in column 1 left out") != std::string::npos,
                  true)
            << bytes;
        LoadOutcome kept = LoadDelimitedBytes(bytes, keep);
        ASSERT_TRUE(kept.ok) << bytes;
        // A kept index needs a name of its own; without one in the file it becomes C1, and x and y
        // move one column to the right.
        EXPECT_EQ(kept.data.m_names, (std::vector<std::string>{"C1", "x", "y"})) << bytes;
        // Rows and columns count from 0 here, so this is the index cell of the second row: 1 in
        // the file that numbers from 0, 2 in the one that numbers from 1.
        EXPECT_EQ(kept.data.Value(1, 0), bytes[0] == ',' ? 1 : 2) << bytes;
        EXPECT_EQ(kept.data.Value(1, 2), 3) << bytes;
        // The note must not speak of a column left out when it was kept.
        EXPECT_EQ(DescribeRead(kept.data).find("row numbers"), std::string::npos) << bytes;
    }
}

TEST(DelimitedDataFile, ReadsPastWhatSixteenBitCountsHeld)
{
    LoadOutcome wide = LoadDelimitedBytes(CsvTable(3, 10000));
    ASSERT_TRUE(wide.ok);
    EXPECT_EQ(wide.data.m_nCols, 10000);
    // 70000 is past 65535, the largest unsigned 16-bit count; cut to 16 bits it would come out as
    // 4464.
    LoadOutcome tall = LoadDelimitedBytes(CsvTable(70000, 2));
    ASSERT_TRUE(tall.ok);
    EXPECT_EQ(tall.data.m_nRows, 70000);
}

// A table of `rows` rows of x, y, z as R and pandas write doubles (integers,
// 17 or 13 significant digits, three places), and the values row-major as the
// C library converts the cells.
struct GeneratedTable {
    std::string csv;
    std::vector<double> values;
};

// The names can be quoted but must be three, since each row gets three cells. The table is the
// same on every run, so a failure can be repeated.
GeneratedTable Generate(size_t rows, const std::string& names = "x,y,z")
{
    GeneratedTable t;
    t.csv = names + "\n";
    t.values.reserve(rows * 3);
    // A fixed start that is not zero: the shifts and exclusive ors below would turn zero into zero
    // for ever.
    uint64_t state = 88172645463325252ull;
    char cell[32];
    for (size_t i = 0; i < rows; ++i) {
        for (int j = 0; j < 3; ++j) {
            // One xorshift step for each cell, the first column included although it does not use
            // the number, so the sequence does not depend on which column needs it.
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            // The top 53 bits, as many as a double holds exactly, are scaled to 0 up to but not
            // including 1, then spread from -100 to 100.
            const double v = double(state >> 11) * 0x1p-53 * 200 - 100;
            // The first column is the row number from 0, but under a name, so it must be kept as
            // data and not dropped as an index. In the second column odd rows carry 17 digits,
            // enough to give back the same double, and even rows 13.
            if (j == 0) std::snprintf(cell, sizeof cell, "%zu", i);
            else if (j == 1) std::snprintf(cell, sizeof cell, i % 2 ? "%.17g" : "%.13g", v);
            else std::snprintf(cell, sizeof cell, "%.3f", v * 1e4);
            t.csv += cell;
            t.csv += j < 2 ? ',' : '\n';
            // Converted back from the text and not taken from v, because 13 digits or three places
            // do not give v back. The reader must match the C library to the last bit.
            t.values.push_back(std::strtod(cell, nullptr));
        }
    }
    return t;
}

// The common table is read in one pass over pieces read side by side; any
// table that is not plain goes to the general reader. Both must give the
// same data set, and a cell that is no number anywhere in a large file
// (here in its last piece) is handled as in a small one.
TEST(DelimitedDataFile, LargeTablesReadExactlyByEitherReader)
{
    const GeneratedTable million = Generate(1000000);
    LoadOutcome plain = LoadDelimitedBytes(million.csv);
    ASSERT_TRUE(plain.ok) << (plain.messages.empty() ? "" : plain.messages[0].text);
    EXPECT_EQ(plain.data.m_nRows, 1000000);
    EXPECT_EQ(plain.data.m_names, (std::vector<std::string>{"x", "y", "z"}));
    // Must come before the comparison: std::equal takes its length from the expected values and
    // would read past a shorter matrix.
    ASSERT_EQ(plain.data.theDataMatrix.Size(), int64_t(million.values.size()));
    // Exact equality with no tolerance, so a single cell rounded differently fails.
    EXPECT_TRUE(std::equal(million.values.begin(), million.values.end(), plain.data.theDataMatrix.Data()));
    EXPECT_EQ(DescribeRead(plain.data), "Read as comma-separated, 1000000 rows");

    // Quoted names take the general reader: the same values.
    const GeneratedTable quoted = Generate(100000, "\"x\",\"y\",\"z\"");
    LoadOutcome general = LoadDelimitedBytes(quoted.csv);
    ASSERT_TRUE(general.ok);
    EXPECT_EQ(general.data.m_names, (std::vector<std::string>{"x", "y", "z"}));
    ASSERT_EQ(general.data.theDataMatrix.Size(), int64_t(quoted.values.size()));
    EXPECT_TRUE(std::equal(quoted.values.begin(), quoted.values.end(), general.data.theDataMatrix.Data()));

    // The values list is not extended for the row added below: read with Skip the result must
    // equal the generated rows alone.
    GeneratedTable last = Generate(100000);
    last.csv += "1,NA,2\n";
    LoadOutcome skipped = LoadDelimitedBytes(last.csv, Skip());
    ASSERT_TRUE(skipped.ok);
    EXPECT_EQ(skipped.data.m_nRows, 100000);
    EXPECT_EQ(skipped.data.m_nSkippedRows, 1u);
    EXPECT_TRUE(std::equal(last.values.begin(), last.values.end(), skipped.data.theDataMatrix.Data()));
    LoadOutcome refused = LoadDelimitedBytes(last.csv);
    EXPECT_FALSE(refused.ok);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_EQ(refused.messages[0].text, "Data File: missing value in row 100001 (line 100002), column 2: 'NA'!");
}

TEST(DelimitedDataFile, SaysHowItReadTheFile)
{
    LoadOutcome out = LoadDelimitedBytes("A;B\r\n1,5;2\r\n3;4\r\n");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(DescribeRead(out.data), "Read as semicolon-separated with decimal comma, 2 rows");
    // The tab at the end of the first row leaves an empty second cell, which counts as missing, so
    // two of three rows remain.
    out = LoadDelimitedBytes("x\ty\n1\t\n1\t2\n3\t4\n", Skip());
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(DescribeRead(out.data),
              "Read as tab-separated, 2 rows (rows with missing values skipped: 1)");
}

// A delimited file in a temporary folder, read as Open Data reads it and
// loaded for Edit Data.
class DelimitedEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char dir[] = "/tmp/tarvo-delimited-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
    }
    void TearDown() override
    {
        // The file goes first, since rmdir removes only an empty folder.
        std::remove((m_dir + "/data.csv").c_str());
        rmdir(m_dir.c_str());
    }

    // Loads `bytes` for editing: names and values as the dialog shows them.
    void Load(const std::string& bytes, const DelimitedOptions& options = {})
    {
        const std::string path = m_dir + "/data.csv";
        // The unnamed stream is closed at the end of this statement, so the whole file is on disk
        // before LoadForEdit is called. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        CScopedServices scope(m_rec);
        // A test may call Load several times; a fresh data set keeps the names, dialect and source
        // of the last file out of this one.
        m_data = CDataSet{};
        // The options are stored as well as passed on, as later steps look at the stored copy: a
        // test below checks its noHeader after saving.
        m_data.m_readOptions = options;
        CMemoryArchive ar(bytes);
        // Nothing here catches CUserAbort, so a refused file fails the test instead of leaving
        // half-loaded texts to compare.
        CDelimitedDataFile(m_data).Read(ar, options);
        m_data.m_strDataPath = path;
        ASSERT_EQ(CDelimitedDataFile(m_data).LoadForEdit(m_names, m_values), 0);
    }

    // The file the writer makes of the revised texts.
    std::string Save(const std::string& names, const std::string& values)
    {
        m_data.m_strNamesLine = names;
        // The data set borrows the caller's string and does not own it. Tests pass literals, whose
        // temporary string ends with the calling statement, so the pointer is cleared again below.
        m_data.m_pPendingText = &values;
        CMemoryArchive out;
        CDelimitedDataFile(m_data).Write(out);
        m_data.m_pPendingText = nullptr;
        return out.Bytes();
    }

    CRecordingServices m_rec;
    std::string m_dir;
    CDataSet m_data;
    // Texts in the dialog's form: names parted by blanks, with blanks inside a name turned to
    // underscores; values with decimal points, tabs between them and CR LF between rows, none
    // after the last.
    std::string m_names, m_values;
};

TEST_F(DelimitedEdit, ShowsValuesWithPointsTabSeparated)
{
    // The zero at the end of 20,50 has to survive as 20.50, so the text must come from the cell
    // and not from the number parsed out of it.
    Load("\xEF\xBB\xBFTemp C;Druck\r\n20,50;1,013\r\n21;1,02\r\n");
    EXPECT_EQ(m_names, "Temp_C Druck");
    EXPECT_EQ(m_values, "20.50\t1.013\r\n21\t1.02");
}

TEST_F(DelimitedEdit, GivesBackUneditedFilesByteForByte)
{
    const std::string files[] = {
        "\xEF\xBB\xBF\"Temp C\";\"Druck\"\r\n20,50;1,013\r\n21;  1,02\r\n22;1,03\r\n\r\n",
        "\"\",\"x\",\"y\"\n\"1\",5,6\n\"2\",7,NA\n\"3\",9,10\n",
        ",x,y\n0,5.0,6.0\n1,7.0,8.0",
        "\"x\" \"y\"\n\"1\" 5 6\n\"2\" 7 NA\n\"3\" 9 10\n",
        "a b\r1 2\r3 4\r",
        // Mixed line ends, each kept where it was.
        "x;y\r\n1;2\n3;4\r\n5;6",
        // What spreadsheets save as Unicode text, and Windows-1252.
        std::string(kUtf16LeBom) + Utf8ToUtf16("T (\xC2\xB0" "C)\tp\r\n1,5\t2\r\n3\t4\r\n", false),
        std::string(kUtf16BeBom) + Utf8ToUtf16("T (\xC2\xB0" "C),p\n1.5,2\n3,4\n", true),
        "T (\xB0" "C);p\r\n1,5;2\r\n3;4\r\n",
        // Spreadsheet habits: a sep= line, a separator ending each line,
        // blank lines inside, title lines.
        "sep=;\r\na;b;\r\n1;2;\r\n\r\n3;4;\r\n",
    };
    for (const auto& bytes : files) {
        // Skip is for the files that hold NA: their rows are missing from the edit text and still
        // have to be in the saved file.
        Load(bytes, Skip());
        // The edit text has lost the quotes, padding, index column and names with blanks, so equal
        // bytes show that the writer goes back to the source for whatever did not change.
        EXPECT_EQ(Save(m_names, m_values), bytes);
    }
}

TEST_F(DelimitedEdit, ChangesOnlyTheEditedRecords)
{
    // Both saves below start from the file as loaded: the second has 21;  1,02 again, although the
    // first wrote 21,5 there. The edited row keeps the two blanks before 1,02, since that value
    // did not change.
    Load("\xEF\xBB\xBF\"Temp C\";\"Druck\"\r\n20,50;1,013\r\n21;  1,02\r\n22;1,03\r\n");
    // The second row edited, a row added; the names and the other rows stay.
    EXPECT_EQ(Save(m_names, "20.50\t1.013\r\n21.5 1.02\r\n22\t1.03\r\n23 1.04\r\n"),
              "\xEF\xBB\xBF\"Temp C\";\"Druck\"\r\n20,50;1,013\r\n21,5;  1,02\r\n22;1,03\r\n23;1,04\r\n");
    // New names are quoted as the file quoted its names.
    EXPECT_EQ(Save("T P", m_values),
              "\xEF\xBB\xBF\"T\";\"P\"\r\n20,50;1,013\r\n21;  1,02\r\n22;1,03\r\n");
}

TEST_F(DelimitedEdit, KeepsTheBytesOfTheValuesNotEditedInAnEditedRecord)
{
    struct Case {
        const char* file;
        const char* edited;     // the values text after the edit
        const char* saved;
    };
    // The edited texts mix blanks and tabs, and both part values. A value counts as unedited when
    // its text is the same as the one shown, so its quotes and spacing are copied from the file.
    const Case cases[] = {
        // A quoted number beside the edited one keeps its quotes; the edited
        // one is quoted as the value it replaces was.
        {"\"x\",\"y\"\r\n\"1.5\",2\r\n\"3\",\"4\"\r\n", "1.5\t2.5\r\n3\t4.5",
         "\"x\",\"y\"\r\n\"1.5\",2.5\r\n\"3\",\"4.5\"\r\n"},
        // Spacing and a decimal comma in quotes, in a semicolon file.
        {"a;b;c\n \"1,5\" ; 2 ;3\n4;5;6\n", "1.5 7 3\r\n4\t5\t6", "a;b;c\n \"1,5\" ; 7 ;3\n4;5;6\n"},
        // Blank-separated with quotes and aligned columns.
        {"\"x\"  \"y\"\n\"1\"   10\n\"2\"   20\n", "1\t11\r\n2\t20", "\"x\"  \"y\"\n\"1\"   11\n\"2\"   20\n"},
        // Two records edited one after the other, then a row added: each
        // edited record is written over its own, the new one fresh.
        {"x,y\n\"1\",\"2\"\n\"3\",\"4\"\n", "1\t9\r\n8\t4\r\n5\t6",
         "x,y\n\"1\",\"9\"\n\"8\",\"4\"\n5,6\n"},
        // A separator ending each line stays on the edited one.
        {"x;y;\r\n\"1\";2;\r\n3;4;\r\n", "1\t5\r\n3\t4", "x;y;\r\n\"1\";5;\r\n3;4;\r\n"},
        // A row inserted above: the rows below are found as they were.
        {"x,y\n\"1\",\"2\"\n\"3\",\"4\"\n", "7\t8\r\n1\t2\r\n3\t4", "x,y\n7,8\n\"1\",\"2\"\n\"3\",\"4\"\n"},
    };
    for (const auto& c : cases) {
        Load(c.file);
        EXPECT_EQ(Save(m_names, c.edited), c.saved) << c.file;
    }
}

TEST_F(DelimitedEdit, RenumbersTheIndexColumnAndKeepsSkippedRows)
{
    // The user sees two rows of two values; neither the index column nor the row with NA is in the
    // text, so the writer has to put both back.
    Load("\"\",\"x\",\"y\"\n\"1\",5,6\n\"2\",7,NA\n\"3\",9,10\n", Skip());
    EXPECT_EQ(m_values, "5\t6\r\n9\t10");
    // A row inserted at the top: the rows below get their new numbers, and
    // the row with the missing value still follows the row it followed.
    EXPECT_EQ(Save(m_names, "1 2\r\n5\t6\r\n9\t10"),
              "\"\",\"x\",\"y\"\n\"1\",1,2\n\"2\",5,6\n\"3\",7,NA\n\"4\",9,10\n");
    // With that row edited, the skipped row still follows its edit.
    EXPECT_EQ(Save(m_names, "5 6.5\r\n9\t10"),
              "\"\",\"x\",\"y\"\n\"1\",5,6.5\n\"2\",7,NA\n\"3\",9,10\n");
    // With that row deleted, it comes last rather than being lost.
    EXPECT_EQ(Save(m_names, "9\t10"), "\"\",\"x\",\"y\"\n\"1\",9,10\n\"2\",7,NA\n");
}

TEST_F(DelimitedEdit, KeepsAFileWithoutNamesWithoutNames)
{
    Load("1;2\n3;4\n", NoHeader());
    EXPECT_EQ(m_names, "C1 C2");
    // C1 and C2 were made up by the reader; saved unchanged, they must not turn into a names row.
    EXPECT_EQ(Save(m_names, m_values), "1;2\n3;4\n");
    EXPECT_TRUE(m_data.m_readOptions.noHeader);
    // Names of the user's own make a names row, and the file is read with it.
    EXPECT_EQ(Save("a b", m_values), "a;b\n1;2\n3;4\n");
    EXPECT_FALSE(m_data.m_readOptions.noHeader);
}

TEST_F(DelimitedEdit, WritesEditedRecordsInTheFilesOwnEncoding)
{
    // The edit texts are UTF-8 whatever the file's encoding is; the writer turns them back and
    // puts the mark in front again.
    Load(std::string(kUtf16LeBom) + Utf8ToUtf16("T (\xC2\xB0" "C)\tp\r\n1\t2\r\n3\t4\r\n", false));
    EXPECT_EQ(m_names, "T_(\xC2\xB0" "C) p");
    EXPECT_EQ(Save("T\xC2\xB0 p", "1 2\r\n5 6"),
              std::string(kUtf16LeBom) + Utf8ToUtf16("T\xC2\xB0\tp\r\n1\t2\r\n5\t6\r\n", false));
    // A lone B0 byte is not valid UTF-8, so this file without a mark is read as Windows-1252, and
    // the degree sign must be saved as that one byte, not as C2 B0.
    Load("T\xB0;p\r\n1;2\r\n3;4\r\n");
    EXPECT_EQ(Save("T\xC2\xB0 p", "1 2\r\n5 6"), "T\xB0;p\r\n1;2\r\n5;6\r\n");
}

struct EncodingCase {
    const char* what;
    std::string bytes;
    DelimitedOptions options;
    // UTF-8 in every case, as the reader converts names whatever the bytes were.
    std::vector<std::string> names;
    TextEncoding encoding;
};

DelimitedOptions Encoded(TextEncoding encoding)
{
    DelimitedOptions o;
    o.encoding = encoding;
    return o;
}

TEST(DelimitedDataFile, ReadsTheEncodingsFilesComeIn)
{
    // The literals are split before C and e because a hex escape takes in every hex digit after
    // it: B0 followed directly by C would be read as one number.
    const std::string text = "T (\xC2\xB0" "C)\tGr\xC3\xB6\xC3\x9F" "e\r\n1\t2\r\n3\t4\r\n";
    // Where Windows-1252 is asked for, each byte of a UTF-8 pair becomes a character of its own:
    // C2 B0 turns into two characters, stored as C3 82 and C2 B0. This shows that the option wins
    // over what the bytes look like.
    const EncodingCase cases[] = {
        {"UTF-8", text, {}, {"T (\xC2\xB0" "C)", "Gr\xC3\xB6\xC3\x9F" "e"}, TextEncoding::Utf8},
        {"UTF-8 with mark", std::string(kUtf8Bom) + text, {}, {"T (\xC2\xB0" "C)", "Gr\xC3\xB6\xC3\x9F" "e"},
         TextEncoding::Utf8},
        {"UTF-16 LE", std::string(kUtf16LeBom) + Utf8ToUtf16(text, false), {},
         {"T (\xC2\xB0" "C)", "Gr\xC3\xB6\xC3\x9F" "e"}, TextEncoding::Utf16Le},
        {"UTF-16 BE", std::string(kUtf16BeBom) + Utf8ToUtf16(text, true), {},
         {"T (\xC2\xB0" "C)", "Gr\xC3\xB6\xC3\x9F" "e"}, TextEncoding::Utf16Be},
        {"Windows-1252", Utf8ToWindows1252(text), {}, {"T (\xC2\xB0" "C)", "Gr\xC3\xB6\xC3\x9F" "e"},
         TextEncoding::Windows1252},
        // Asked for: valid UTF-8 read as Windows-1252 is what the user says.
        {"UTF-8 read as Windows-1252", text, Encoded(TextEncoding::Windows1252),
         {"T (\xC3\x82\xC2\xB0" "C)", "Gr\xC3\x83\xC2\xB6\xC3\x83\xC5\xB8" "e"}, TextEncoding::Windows1252},
        {"UTF-16 LE without a mark", Utf8ToUtf16(text, false), Encoded(TextEncoding::Utf16Le),
         {"T (\xC2\xB0" "C)", "Gr\xC3\xB6\xC3\x9F" "e"}, TextEncoding::Utf16Le},
    };
    for (const auto& c : cases) {
        LoadOutcome out = LoadDelimitedBytes(c.bytes, c.options);
        ASSERT_TRUE(out.ok) << c.what << ": " << (out.messages.empty() ? "" : out.messages[0].text);
        EXPECT_EQ(out.data.m_names, c.names) << c.what;
        // The last cell of the table, so a conversion that lost or shifted characters on the way
        // would show here.
        EXPECT_EQ(out.data.Value(1, 1), 4) << c.what;
        ASSERT_TRUE(out.data.m_dialect) << c.what;
        EXPECT_EQ(out.data.m_dialect->encoding, c.encoding) << c.what;
        EXPECT_EQ(out.data.m_dialect->separator, '\t') << c.what;
    }
}

TEST(DelimitedDataFile, WritesRfc4180WithoutASource)
{
    CDataSet data;
    // No file is read, so the dialect is set by hand and there are no source bytes to copy from.
    data.m_dialect = Rfc4180Dialect();
    data.m_strNamesLine = "x a,b q\"";
    // Line breaks part values like blanks and tabs do; the names decide the rows. Six values under
    // three names make two records, so 4, 5 and 6 form one although they stand on two lines.
    const std::string values = "1.5 2\t3\r\n4\n5 6\r\n";
    data.m_pPendingText = &values;
    CMemoryArchive out;
    CDelimitedDataFile(data).Write(out);
    // Quotes appear only where needed: around a,b for its comma and around the third name for its
    // quote, which is doubled.
    EXPECT_EQ(out.Bytes(), "x,\"a,b\",\"q\"\"\"\r\n1.5,2,3\r\n4,5,6\r\n");
}

} // namespace
