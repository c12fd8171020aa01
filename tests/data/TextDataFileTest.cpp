/*
 * Checks the reader and writer of the blank-separated data format against exact results. Most
 * tests hand a whole file to LoadTextBytes as a string and look at the outcome it returns: a flag,
 * the data set and the recorded messages. An accepted file must give its names and values with no
 * message, a refused one exactly one message with the expected id and text. The tests of Validate,
 * Write and LoadForEdit work on a CDataSet of their own instead, where fields set by hand show
 * which of them the call reads or leaves alone. Tests that look at messages themselves install a
 * CRecordingServices through CScopedServices before the call.
 */
#include "data/TextDataFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/FileLineReader.h"
#include "data/TokenScanner.h"
#include "data/Archive.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

struct AcceptCase {
    const char* what;
    // The whole file, zero bytes included. A literal with a zero byte inside needs an explicit
    // length, or the string would stop there: the 19 in the zero byte case counts up to the final
    // 4.
    std::string bytes;
    int64_t rows, cols;
    std::vector<std::string> names;
    std::vector<double> values;  // row-major
};

TEST(TextDataFile, LoadsWhatItAccepts)
{
    const AcceptCase cases[] = {
        {"plain", "X1 X2 Y\r\n1 2 3\r\n4 5 6", 2, 3, {"X1", "X2", "Y"}, {1, 2, 3, 4, 5, 6}},
        {"trailing CR LF", "X1 X2 Y\r\n1 2 3\r\n4 5 6\r\n", 2, 3, {"X1", "X2", "Y"}, {1, 2, 3, 4, 5, 6}},
        {"four letters for three names", "AB CD 3\r\n1 2 3\r\n4 5 6", 2, 3, {"AB", "CD", "3"},
         {1, 2, 3, 4, 5, 6}},
        {"number forms", "A B C D\r\n1e5 +.5 -3 5.\r\n1.5e3 2.5E-1 -.25e+2 5", 2, 4, {"A", "B", "C", "D"},
         {100000, 0.5, -3, 5, 1500, 0.25, -25, 5}},
        // Skipping a CR, a blank or a tab after a CR loses nothing.
        {"CR CR LF", "X Y\r\r\n1 2\r\r\n3 4", 2, 2, {"X", "Y"}, {1, 2, 3, 4}},
        {"CR then blank", "X Y\r 1 2\r 3 4", 2, 2, {"X", "Y"}, {1, 2, 3, 4}},
        {"tabs and line feeds separate", "X\tY\r\n1\n2\r\n \t3   4 ", 2, 2, {"X", "Y"}, {1, 2, 3, 4}},
        {"a line ends at its zero byte", std::string("X Y\r\n1 2\0 junk\r\n3 4", 19), 2, 2,
         {"X", "Y"}, {1, 2, 3, 4}},
        // The largest double stays; a value below the smallest reads as 0.
        {"the ends of the double range", "X Y\r\n1.7976931348623157e308 1e-400\r\n-4.9e-324 2", 2,
         2, {"X", "Y"}, {1.7976931348623157e308, 0, -4.9e-324, 2}},
    };
    for (const auto& c : cases) {
        LoadOutcome out = LoadTextBytes(c.bytes);
        // ASSERT leaves the whole test, so the cases after a refused one do not run. The message
        // is looked up only when there is one, because a failed load with an empty list would
        // otherwise index past its end.
        ASSERT_TRUE(out.ok) << c.what << ": " << (out.messages.empty() ? "" : out.messages[0].text);
        EXPECT_TRUE(out.messages.empty()) << c.what;
        EXPECT_EQ(out.data.m_nRows, c.rows) << c.what;
        EXPECT_EQ(out.data.m_nCols, c.cols) << c.what;
        EXPECT_EQ(out.data.m_names, c.names) << c.what;
        // The size must match before the loop below indexes the matrix. Element k is row k / cols,
        // column k % cols: in the plain case k = 4 is row 1, column 1, counted from 0, and holds
        // 5. Values are compared exactly, without a tolerance.
        ASSERT_EQ(out.data.theDataMatrix.Size(), c.values.size()) << c.what;
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(out.data.theDataMatrix.Data()[k], c.values[k]) << c.what << " element " << k;
    }
}

struct RejectCase {
    const char* what;
    std::string bytes;
    int id;
    std::string text;
};

std::string Repeat(const std::string& s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// A names line of `n` names N1 N2 ..., then `rows` rows of n ones.
std::string Table(size_t rows, size_t n)
{
    std::string names, row;
    for (size_t j = 0; j < n; ++j) {
        // The blank goes before each name but the first, so the line has no trailing separator.
        // Table(2, 2) gives "N0 N1", "1 1" and "1 1", each ended by CR LF. The letter N gives the
        // line as many letters as names, enough to pass as names rather than numbers.
        names += (j ? " N" : "N") + std::to_string(j);
        row += j ? " 1" : "1";
    }
    return names + "\r\n" + Repeat(row + "\r\n", rows);
}

// Where a file breaks two rules, the expected message shows which check wins. "3 a 5" under two
// names has a bad value and one value too many, and the bad value is reported; -1e400 in row 1 is
// reported, not the 1.8e308 in row 3. The letter cases mark a threshold: "AB 2 3" has two letters
// for three names and is refused, while "X1 X2 Y" in the test above has three and loads.
TEST(TextDataFile, RejectsWithOneMessageInTheOrderOfTheChecks)
{
    const std::string longLine(CFileLineReader::kMaxLineLength + 1, 'X');
    const std::string longToken(kMaxTokenLength + 1, '1');
    const RejectCase cases[] = {
        {"empty file", "", IDS_FIRST_ROW_BLANK, "Data File: first row is blank!"},
        {"blank first line", "\r\n1 2\r\n3 4", IDS_FIRST_ROW_BLANK, "Data File: first row is blank!"},
        {"numeric names", "1 2 3\r\n1 2 3\r\n4 5 6", IDS_NAMES_APPEAR_NUMERIC,
         "Data File: Column names in first row appear numeric"},
        {"one letter for three names", "A1 2 3\r\n1 2 3\r\n4 5 6", IDS_NAMES_APPEAR_NUMERIC,
         "Data File: Column names in first row appear numeric"},
        {"two letters for three names", "AB 2 3\r\n1 2 3\r\n4 5 6", IDS_NAMES_APPEAR_NUMERIC,
         "Data File: Column names in first row appear numeric"},
        // Lines ending in LF only make one line of names.
        {"LF-only lines, numeric", "X Y\n1 2\n3 4\n", IDS_NAMES_APPEAR_NUMERIC,
         "Data File: Column names in first row appear numeric"},
        {"LF-only lines, lettered", "AB CD\nEF GH\n", IDS_NOT_ENOUGH_DATA,
         "Not enough data for calculation or graphing!"},
        {"extra empty line", "X Y\r\n1 2\r\n3 4\r\n\r\n", IDS_ROW_BLANK, "Data File: row 3 is blank!"},
        {"blank row before good ones", "X\r\n1\r\n\r\n2\r\n3", IDS_ROW_BLANK, "Data File: row 2 is blank!"},
        {"commas", "X Y\r\n1,2\r\n3 4", IDS_NOT_A_NUMBER_AT,
         "Data File: not a number in row 1 (line 2), column 1: '1,2'!"},
        {"non-numeric before the count", "X Y\r\n1 2\r\n3 a 5", IDS_NOT_A_NUMBER_AT,
         "Data File: not a number in row 2 (line 3), column 2: 'a'!"},
        // Bytes above 127 are characters too, not indexes past the table.
        {"non-ASCII byte", "X Y\r\n1 2\r\n3 4\xb5", IDS_NOT_A_NUMBER_AT,
         "Data File: not a number in row 2 (line 3), column 2: '4\xb5'!"},
        // A line feed inside a line separates values, and an editor counts
        // a line there.
        {"line of a value after a line feed", "X Y\r\n1\n2\r\n3\n-", IDS_NOT_A_NUMBER_AT,
         "Data File: not a number in row 2 (line 5), column 2: '-'!"},
        {"column count", "X Y\r\n1 2\r\n3\r\n", IDS_ROW_COLUMN_COUNT,
         "Data File: number of columns different in row 2\n"},
        // The byte after the stray CR ('3') would be skipped, leaving " 4":
        // the file is not read by this reader at all.
        {"stray CR", "X Y\r\n1 2\r3 4\r\n", IDS_LINE_ENDS_WITH_CR,
         "Data File: line 2 ends with a carriage return alone!"},
        {"CR-only lines", "x\ty\r-1.5\t2\r-3.25\t4\r-7\t8\r", IDS_LINE_ENDS_WITH_CR,
         "Data File: line 1 ends with a carriage return alone!"},
        {"one data row", "X Y\r\n1 2\r\n", IDS_NOT_ENOUGH_DATA, "Not enough data for calculation or graphing!"},
        {"names line too long", longLine + "\r\n1\r\n2", IDS_FIRST_ROW_TOO_LONG,
         "Data File: first row is too long!"},
        {"row too long", "X\r\n1\r\n" + std::string(4095, ' ') + "\r\n3", IDS_ROW_TOO_LONG,
         "Data File: row 2 is too long!"},
        {"name too long", "X " + std::string(80, 'N') + "\r\n1 2\r\n3 4", IDS_NAME_TOO_LONG,
         "Data File: a name in the first row is too long!"},
        {"value too long", "X\r\n1\r\n" + longToken, IDS_ENTRY_TOO_LONG,
         "Data File: entry too long in row 2!"},
        {"128 names", Table(2, 128), IDS_TOO_MANY_COLUMNS, "Data File: too many columns (at most 127)!"},
        // Blanks as names give no columns; blank rows then pass, but the
        // matrix cannot be dimensioned.
        {"no names at all", "   \r\n \r\n \r\n", IDS_MATRIX_INDEX, "Matrix: index is minus or zero"},
        // Too large for a double: it would read as infinite.
        {"1e400", "X Y\r\n1 2\r\n3 1e400\r\n", IDS_NUMBER_OUT_OF_RANGE, "number out of range in row 2!"},
        {"-1e400 before a bad row", "X Y\r\n-1e400 2\r\n3 4\r\n1.8e308 5", IDS_NUMBER_OUT_OF_RANGE,
         "number out of range in row 1!"},
    };
    for (const auto& c : cases) {
        LoadOutcome out = LoadTextBytes(c.bytes);
        EXPECT_FALSE(out.ok) << c.what;
        // Exactly one message: a refusal reported twice fails here, and an empty list stops the
        // test before messages[0] is read.
        ASSERT_EQ(out.messages.size(), 1u) << c.what;
        EXPECT_EQ(out.messages[0].id, c.id) << c.what;
        EXPECT_EQ(out.messages[0].text, c.text) << c.what;
        EXPECT_EQ(out.messages[0].icon, MsgIcon::Stop) << c.what;
    }
}

// Tokens of the characters "0123456789.-+eE" that are no number: each was
// read by its numeric start (2024, 15.01, 10, 1.2, 1, 0, 0, 0, 0, 1e5).
TEST(TextDataFile, RefusesATokenThatIsNotOneWholeNumberQuotingIt)
{
    for (const char* token : {"2024-01-15", "15.01.2024", "10-20", "1.2.3", "1e", "e5", "-", "--", ".", "+",
                              "1e5e3", "1e+", ".e1"}) {
        // The row before the token is good and the 4 after it makes the column count right, so the
        // token is the one thing to refuse. It must be quoted whole, not just the part after its
        // numeric start.
        LoadOutcome out = LoadTextBytes(std::string("X Y\r\n1 2\r\n") + token + " 4\r\n");
        EXPECT_FALSE(out.ok) << token;
        ASSERT_EQ(out.messages.size(), 1u) << token;
        EXPECT_EQ(out.messages[0].id, IDS_NOT_A_NUMBER_AT) << token;
        EXPECT_EQ(out.messages[0].text,
                  std::string("Data File: not a number in row 2 (line 3), column 1: '") + token + "'!");
    }
}

TEST(TextDataFile, AcceptsTheLimitsThemselves)
{
    // 127 columns is the most allowed; the table above refuses 128. With 517 rows the matrix holds
    // 65659 values, just past 65535, whereas 516 rows would give 65532.
    LoadOutcome big = LoadTextBytes(Table(517, 127));
    ASSERT_TRUE(big.ok);
    EXPECT_EQ(big.data.m_nRows, 517);
    EXPECT_EQ(big.data.m_nCols, 127);
    // Past what 16-bit counts held: the values of a file, not a 16-bit
    // matrix, limit the data set.
    LoadOutcome tall = LoadTextBytes(Table(65537, 1));
    ASSERT_TRUE(tall.ok);
    EXPECT_EQ(tall.data.m_nRows, 65537);

    const std::string name79(kMaxTokenLength, 'N');
    // A 1 followed by 78 zeros fills the 79 characters a token may have, which is why the value
    // read must equal 1e78. One character more is refused as too long in the table above.
    const std::string value79 = "1" + std::string(kMaxTokenLength - 1, '0');
    // The names line is filled up with blanks, so it reaches the line limit while its one name
    // stays short and the token limit plays no part.
    std::string line4094 = "X" + std::string(CFileLineReader::kMaxLineLength - 1, ' ');
    LoadOutcome wide = LoadTextBytes(line4094 + "\r\n" + value79 + "\r\n2");
    ASSERT_TRUE(wide.ok);
    EXPECT_EQ(wide.data.theDataMatrix(0, 0), 1e78);
    LoadOutcome longName = LoadTextBytes(name79 + "\r\n1\r\n2");
    EXPECT_TRUE(longName.ok);
}

TEST(TextDataFile, HoldsNamesInFullAndKeepsTheNamesLineAsItWas)
{
    // The tab and the two trailing blanks separate names but belong to none. They must survive in
    // m_strNamesLine, which stops before the CR LF.
    LoadOutcome out = LoadTextBytes("ABCDEFGHIJKLMNOPQ\tY  \r\n1 2\r\n3 4");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.data.m_names, (std::vector<std::string>{"ABCDEFGHIJKLMNOPQ", "Y"}));
    EXPECT_EQ(out.data.m_strNamesLine, "ABCDEFGHIJKLMNOPQ\tY  ");
    EXPECT_TRUE(out.data.m_renamed.empty());
}

struct NameCase {
    std::string namesLine;
    // Here renamed lists the new names alone, not the ones they replace.
    std::vector<std::string> names, renamed;
};

TEST(TextDataFile, MakesNamesUniqueAndReadsThemAsUtf8)
{
    const NameCase cases[] = {
        {"x x y", {"x", "x_2", "y"}, {"x_2"}},
        // A suffix a later column already has is passed over.
        {"x x x_2", {"x", "x_3", "x_2"}, {"x_3"}},
        {"T\xC2\xB0 y", {"T\xC2\xB0", "y"}, {}},
        // Not UTF-8: Windows-1252.
        {"T\xB0 y\x80", {"T\xC2\xB0", "y\xE2\x82\xAC"}, {}},
    };
    for (const auto& c : cases) {
        // Builds two rows of ones, the fewest that load, with as many values as names: three names
        // give "1 1 1 " twice. The trailing blank adds no column.
        LoadOutcome out = LoadTextBytes(c.namesLine + "\r\n" + Repeat(Repeat("1 ", c.names.size()) + "\r\n", 2));
        ASSERT_TRUE(out.ok) << c.namesLine;
        EXPECT_EQ(out.data.m_names, c.names) << c.namesLine;
        EXPECT_EQ(out.data.m_renamed, c.renamed) << c.namesLine;
        // The line stays byte for byte as read, even where m_names holds a suffixed or re-encoded
        // name.
        EXPECT_EQ(out.data.m_strNamesLine, c.namesLine);
    }
}

TEST(TextDataFile, ValidateStoresNothingBeforeItHasPassed)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CDataSet data;
    // Two good rows come before the short third one, so a Validate that stored rows or names as it
    // went would leave traces in the data set. The checks after the throw expect it as empty as it
    // was created.
    CMemoryArchive ar("X Y\r\n1 2\r\n3 4\r\n5");
    CTextDataFile file(data);
    EXPECT_THROW(file.Validate(ar), CUserAbort);
    EXPECT_EQ(data.m_nRows, 0);
    EXPECT_EQ(data.m_nCols, 0);
    EXPECT_TRUE(data.m_names.empty());
    EXPECT_TRUE(data.m_strNamesLine.empty());
}

TEST(TextDataFile, WritesNamesLineCrLfAndTheValuesTextAsTyped)
{
    CDataSet data;
    data.m_strNamesLine = "X Y";
    const std::string values = "1 2\r\n3 4\r\n";
    // The data set holds a pointer to the text, so values must stay alive until Write returns.
    // Names and matrix are left unset: the output has to come from the names line, a CR LF put
    // after it, and this text unchanged, with no line end added at the close.
    data.m_pPendingText = &values;
    CMemoryArchive ar;
    CTextDataFile(data).Write(ar);
    EXPECT_EQ(ar.Bytes(), "X Y\r\n1 2\r\n3 4\r\n");
}

class TextLoadForEdit : public ::testing::Test {
protected:
    // Tests run in parallel processes: each gets a file of its own.
    void SetUp() override
    {
        m_path = testing::TempDir() + "tarvo_text_edit_" + std::to_string(getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    }
    void TearDown() override { std::remove(m_path.c_str()); }
    void WriteFile(const std::string& bytes)
    {
        // Binary mode keeps CR LF as given on platforms that translate line ends. The stream is a
        // temporary and closes at the end of the statement, so the bytes are in the file before a
        // test opens it.
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    std::string m_path;
};

TEST_F(TextLoadForEdit, GivesTheNamesLineAndEverythingAfterTheFirstLineFeed)
{
    WriteFile("X Y\r\n1 2\r\n3 4\r\n");
    CRecordingServices rec;
    CScopedServices scope(rec);
    CDataSet data;
    data.m_strDataPath = m_path;
    // Differs on purpose from the "X Y" in the file, to show that the names come from the data set
    // and just the values from disk.
    data.m_strNamesLine = "names as loaded";
    std::string names, values;
    EXPECT_EQ(CTextDataFile(data).LoadForEdit(names, values), 0);
    EXPECT_EQ(names, "names as loaded");
    EXPECT_EQ(values, "1 2\r\n3 4\r\n");
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST_F(TextLoadForEdit, RefusesFilesOver29500Bytes)
{
    struct { size_t length; int result; } cases[] = {{29500, 0}, {29501, CTextDataFile::kTooLargeForEdit}};
    for (const auto& c : cases) {
        // "X\r\n" takes 3 bytes, so the file is exactly c.length bytes long. The rest is a single
        // run of ones, far beyond the line and token limits of a load, yet 29500 bytes are
        // accepted: LoadForEdit goes by size and does not check the content.
        WriteFile("X\r\n" + std::string(c.length - 3, '1'));
        CRecordingServices rec;
        CScopedServices scope(rec);
        CDataSet data;
        data.m_strDataPath = m_path;
        std::string names, values;
        EXPECT_EQ(CTextDataFile(data).LoadForEdit(names, values), c.result) << c.length;
        // The caller says so, offering the data grid.
        EXPECT_TRUE(rec.m_messages.empty());
    }
}

} // namespace
