/*
 * Checks reading dBase tables into a data set, turning them into editable text, and writing them
 * back. The reading tests build a table's bytes in memory, sometimes patch its header, and look at
 * the result, messages and data set that LoadDBaseBytes returns. The text tests work on
 * CDBaseDataFile itself, where ReadHeader has to run on an archive before ReadRecords. The writing
 * tests go through WriteTable, which runs Write on pending text and hands back the bytes and, if
 * asked, the messages.
 */
#include "data/DBaseDataFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/Archive.h"
#include "data/TextDataFile.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

// Two numeric fields A (width 5) and B (width 8), right-aligned values.
std::string TwoFieldTable(const std::vector<std::string>& records)
{
    // The records passed in must already be laid out in full: a deletion mark, then 5 bytes for A
    // and 8 for B, 14 bytes in all.
    return MakeDBaseTable({{"A", 5}, {"B", 8}}, records);
}

// The leading blank marks a record as kept; a '*' in its place would mark it as deleted.
const std::vector<std::string> kTwoRecords = {" " + std::string("  1.5") + "   -2.25",
                                              " " + std::string("    3") + "       4"};

TEST(DBaseDataFile, ReadsNumericFields)
{
    LoadOutcome out = LoadDBaseBytes(TwoFieldTable(kTwoRecords));
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_EQ(out.data.m_nRows, 2);
    EXPECT_EQ(out.data.m_nCols, 2);
    EXPECT_EQ(out.data.m_strNamesLine, "A B");
    EXPECT_EQ(out.data.m_names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(out.data.theDataMatrix(0, 0), 1.5);
    EXPECT_EQ(out.data.theDataMatrix(0, 1), -2.25);
    EXPECT_EQ(out.data.theDataMatrix(1, 0), 3);
    EXPECT_EQ(out.data.theDataMatrix(1, 1), 4);
}

struct ValueCase {
    const char* what;
    std::string field;  // 8 bytes
    double value;
};

TEST(DBaseDataFile, ReadsFieldsOfEitherPaddingAndOddContents)
{
    // Blanks are dropped wherever they stand, so " 1 2 . 5" reads as 12.5 and a field of nothing
    // but blanks reads as 0. The zero-padded case gives its length explicitly, because a string
    // built from the bare literal would end at the first zero byte.
    const ValueCase cases[] = {
        {"right-aligned", "   -2.25", -2.25},
        {"left-aligned, blank-padded", "-2.25   ", -2.25},
        {"left-aligned, zero-padded", std::string("-2.25\0\0\0", 8), -2.25},
        {"blanks inside", " 1 2 . 5", 12.5},
        {"all blanks", "        ", 0},
        {"exponent", "  1.5e3 ", 1500},
    };
    for (const auto& c : cases) {
        // The record is doubled because a table with a single kept record is refused as not enough
        // data.
        std::vector<std::string> records = {" " + c.field, " " + c.field};
        LoadOutcome out = LoadDBaseBytes(MakeDBaseTable({{"V", 8}}, records));
        ASSERT_TRUE(out.ok) << c.what;
        EXPECT_EQ(out.data.theDataMatrix(0, 0), c.value) << c.what;
    }
}

TEST(DBaseDataFile, RefusesAFieldOfNumberCharactersThatIsNoNumber)
{
    // These characters can all occur in a number, so the fields fail on conversion as a whole and
    // the message quotes the value. Fields with letters get a different message, which names the
    // row alone.
    for (const char* field : {"   -    ", "1.2.3   ", "  1e    "}) {
        LoadOutcome out = LoadDBaseBytes(MakeDBaseTable({{"V", 8}}, {"        1", std::string(" ") + field}));
        EXPECT_FALSE(out.ok) << field;
        ASSERT_EQ(out.messages.size(), 1u) << field;
        std::string value(field);
        // The message quotes the value with its blanks removed: "   -    " is shown as '-'.
        value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
        EXPECT_EQ(out.messages[0].text, "Data File: not a number in row 2, column 1: '" + value + "'!");
    }
}

TEST(DBaseDataFile, AcceptsAnEndOfFileByteAfterTheRecords)
{
    // One trailing 0x1A is accepted; two of them are refused as a size mismatch in the rejection
    // cases.
    LoadOutcome out = LoadDBaseBytes(TwoFieldTable(kTwoRecords) + "\x1A");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.data.theDataMatrix(1, 1), 4);
}

struct NameCase {
    std::string stored;  // the descriptor's first 11 bytes
    std::string name;
};

TEST(DBaseDataFile, NamesEndAtZeroByteOrBlank)
{
    // An 11-character name fills the descriptor's name bytes with no zero byte to end it, so the
    // reader has to stop at the eleventh. A blank ends a name too, and so "MY VAR" becomes "MY".
    const NameCase cases[] = {
        {std::string("X\0\0\0\0\0\0\0\0\0\0", 11), "X"},
        {"MY VAR", "MY"},
        {"ELEVENCHARS", "ELEVENCHARS"},
    };
    for (const auto& c : cases) {
        LoadOutcome out = LoadDBaseBytes(MakeDBaseTable({{c.stored, 1}}, {" 1", " 2"}));
        ASSERT_TRUE(out.ok) << c.name;
        EXPECT_EQ(out.data.m_names, std::vector<std::string>{c.name});
        EXPECT_EQ(out.data.m_strNamesLine, c.name);
    }
}

TEST(DBaseDataFile, ReadsMoreRecordsThanSixteenBitsCount)
{
    // 70000 is past 65535, the largest 16-bit count. A count cut to 16 bits would be 70000 - 65536
    // = 4464.
    LoadOutcome out = LoadDBaseBytes(MakeDBaseTable({{"V", 1}}, std::vector<std::string>(70000, " 7")));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.data.m_nRows, 70000);
    EXPECT_EQ(out.data.theDataMatrix(69999, 0), 7);
}

TEST(DBaseDataFile, SkipsDeletedRecords)
{
    // The rows close up over the deleted record, so the file's third record becomes row 1 of the
    // matrix.
    LoadOutcome out = LoadDBaseBytes(MakeDBaseTable({{"V", 1}}, {" 1", "*2", " 3"}));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.data.m_nRows, 2);
    EXPECT_EQ(out.data.theDataMatrix(0, 0), 1);
    EXPECT_EQ(out.data.theDataMatrix(1, 0), 3);
}

struct RejectCase {
    const char* what;
    std::string bytes;
    int id;
};

std::string WithHeaderLength(std::string bytes, int64_t length)
{
    // Bytes 8 and 9 hold the header length: 32 bytes, then 32 for each field, then one terminator
    // byte. Two fields make 97.
    Put16(bytes, 8, length);
    return bytes;
}

std::string WithRecordLength(std::string bytes, int64_t length)
{
    // Bytes 10 and 11 hold the length of one record, with its deletion mark included.
    Put16(bytes, 10, length);
    return bytes;
}

std::string WithRecordCount(std::string bytes, uint32_t count)
{
    // The record count takes four bytes from offset 4, and the deleted records are part of it.
    Put32(bytes, 4, count);
    return bytes;
}

// Exactly one message per input means that reading stops at the first check that fails. Some
// inputs break several rules at once, and the id expected for them pins down which check comes
// first.
TEST(DBaseDataFile, RejectsWithOneMessageInTheOrderOfTheChecks)
{
    const std::string good = TwoFieldTable(kTwoRecords);
    std::string memo = good;
    memo[0] = char(0x83);
    // The most fields a header holds (2046) over 1 100 000 one-byte records
    // are more values than a data set holds, which is found before the
    // field types (these descriptors are not even numeric).
    std::string tooManyValues = MakeDBaseTable({}, std::vector<std::string>(1100000, " "));
    tooManyValues.insert(33, 2046 * 32, 'C');
    // 2046 descriptors take 65472 bytes and the header 65505, which still fits its 16-bit length;
    // one more field would make 65537. The product 1100000 x 2046 is 2250600000, past the limit of
    // 2147483647. The records are still one byte long, too short for these fields, and that must
    // not be reported first either.
    tooManyValues = WithHeaderLength(tooManyValues, 32 + 2046 * 32 + 1);
    // A header of 33 bytes has no room for a descriptor. Two records are given so that the table
    // gets past the check for enough data.
    std::string noFields = WithHeaderLength(MakeDBaseTable({}, {" ", " "}), 33);
    // 80 digits are one more than the longest value taken, and the field is made just as wide so
    // that nothing else is wrong.
    std::string longValue =
        MakeDBaseTable({{"V", 80}}, {" " + std::string(80, '1'), " " + std::string(80, '1')});
    // Most inputs differ from a good table in one respect. For "record shorter than its fields",
    // two bytes are cut from the 28 bytes of records, leaving 26 = 2 x 13, so the file size agrees
    // with the header and only the field widths, 1 + 5 + 8 = 14, give the fault away.
    const RejectCase cases[] = {
        {"empty file", "", IDS_NOT_DBASE_FILE},
        {"memo version", memo, IDS_NOT_DBASE_FILE},
        {"text file", "X Y\r\n1 2\r\n3 4", IDS_NOT_DBASE_FILE},
        {"header cut short", good.substr(0, 20), IDS_DBASE_DAMAGED},
        {"header length below 32", WithHeaderLength(good, 31), IDS_DBASE_DAMAGED},
        {"header length past the end", WithHeaderLength(good, int64_t(good.size() + 1)), IDS_DBASE_DAMAGED},
        {"record length 0", WithRecordLength(good, 0), IDS_DBASE_DAMAGED},
        {"records cut short", good.substr(0, good.size() - 1), IDS_DBASE_DAMAGED},
        {"record count past the end", WithRecordCount(good, 3), IDS_DBASE_DAMAGED},
        {"record count absurd", WithRecordCount(good, 0xFFFFFFFFu), IDS_DBASE_DAMAGED},
        {"too many values before field types", tooManyValues, IDS_DATA_TOO_MANY_VALUES},
        {"one record", TwoFieldTable({kTwoRecords[0]}), IDS_NOT_ENOUGH_DATA},
        {"two records, one deleted", TwoFieldTable({kTwoRecords[0], "*" + kTwoRecords[1].substr(1)}),
         IDS_NOT_ENOUGH_DATA},
        {"character field", MakeDBaseTable({{"A", 2}, {"B", 2, 'C'}}, {"  1 2", "  3 4"}),
         IDS_DBASE_NON_NUMERIC_FIELD},
        {"record shorter than its fields", WithRecordLength(good.substr(0, good.size() - 2), 13),
         IDS_DBASE_DAMAGED},
        // A header that describes less than the file holds, like a sparse
        // file of gigabytes behind a two-record header.
        {"bytes after the records", good + "\x1A\x1A", IDS_DBASE_SIZE_MISMATCH},
        {"records past the record count", WithRecordCount(TwoFieldTable({kTwoRecords[0], kTwoRecords[1], kTwoRecords[0]}), 2),
         IDS_DBASE_SIZE_MISMATCH},
        {"no field descriptors", noFields, IDS_MATRIX_INDEX},
        {"value over 79 characters", longValue, IDS_DBASE_VALUE_TOO_LONG},
    };
    for (const auto& c : cases) {
        LoadOutcome out = LoadDBaseBytes(c.bytes);
        EXPECT_FALSE(out.ok) << c.what;
        ASSERT_EQ(out.messages.size(), 1u) << c.what;
        EXPECT_EQ(out.messages[0].id, c.id) << c.what;
        // The text for too many values has numbers filled in and is spelled out here; the others
        // are shown just as the string table holds them.
        EXPECT_EQ(out.messages[0].text, c.id == IDS_DATA_TOO_MANY_VALUES
                                            ? "Data File: 1100000 rows of 2046 columns are more than the "
                                              "2147483647 values a data set can hold!"
                                            : LoadString(c.id))
            << c.what;
        EXPECT_EQ(out.messages[0].icon, MsgIcon::Stop) << c.what;
    }
}

TEST(DBaseDataFile, RefusesAValueTooLargeForADoubleNamingItsRow)
{
    // Rows count the records kept: the deleted one is neither read nor counted.
    const std::vector<std::string> records = {"        1", "*   1e400", "        2", "   -1e400"};
    // The largest double is about 1.8e308, so both 1e400 and -1e400 are out of range. The kept
    // records are 1, 2 and -1e400, which makes the file's fourth record row 3.
    LoadOutcome out = LoadDBaseBytes(MakeDBaseTable({{"V", 8}}, records));
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].id, IDS_NUMBER_OUT_OF_RANGE);
    EXPECT_EQ(out.messages[0].text, "number out of range in row 3!");
    EXPECT_EQ(out.messages[0].icon, MsgIcon::Stop);
}

// A field that is not a number is refused naming its row, as a text file's
// token is: letters, not a number, and a field of zero bytes (what a sparse
// file holds) no longer read as 0.
TEST(DBaseDataFile, RefusesAFieldThatIsNotANumberNamingItsRow)
{
    // The C library's number conversion accepts "nan" and "inf" and would stop quietly after the
    // 12 of "12abc", so these fields show that the reader is stricter than that.
    const char* const fields[] = {"abc     ", "12abc   ", "     nan", "    -inf"};
    for (const char* field : fields) {
        // The bad field also stands in a deleted record first. Were that one read or counted, the
        // message would not name row 2.
        const std::vector<std::string> records = {"        1", "*" + std::string(field), " " + std::string(field)};
        LoadOutcome out = LoadDBaseBytes(MakeDBaseTable({{"V", 8}}, records));
        EXPECT_FALSE(out.ok) << field;
        ASSERT_EQ(out.messages.size(), 1u) << field;
        EXPECT_EQ(out.messages[0].id, IDS_ROW_NON_NUMERIC) << field;
        EXPECT_EQ(out.messages[0].text, "Data File: found non-numeric character in row 2!") << field;
    }
    // Zero bytes alone, and after blanks; a record of nothing but zeros.
    for (const std::string& field : {std::string(8, '\0'), std::string("  ") + std::string(6, '\0')}) {
        // Zero bytes are padding only after a value, as in "-2.25" followed by three of them; with
        // no value before them they are refused. Both rows are bad, and the first is the one
        // named.
        LoadOutcome out = LoadDBaseBytes(MakeDBaseTable({{"V", 8}}, {" " + field, " " + field}));
        EXPECT_FALSE(out.ok);
        ASSERT_EQ(out.messages.size(), 1u);
        EXPECT_EQ(out.messages[0].text, "Data File: found non-numeric character in row 1!");
    }
    // Here the deletion mark is a zero byte too, neither blank nor '*'. The record still counts as
    // kept: if it were dropped, the table would fail for too little data instead.
    LoadOutcome zeros = LoadDBaseBytes(MakeDBaseTable({{"V", 8}}, {std::string(9, '\0'), std::string(9, '\0')}));
    EXPECT_FALSE(zeros.ok);
    ASSERT_EQ(zeros.messages.size(), 1u);
    EXPECT_EQ(zeros.messages[0].id, IDS_ROW_NON_NUMERIC);
}

TEST(DBaseDataFile, RejectionTextsAreThoseOfTheTable)
{
    // The rejection cases compare with LoadString itself and would not notice a changed text, so
    // two of the texts are written out here.
    EXPECT_EQ(LoadString(IDS_NOT_DBASE_FILE), "Data File: not a dBase III or IV file!");
    EXPECT_EQ(LoadString(IDS_DBASE_NON_NUMERIC_FIELD), "Data File: detected a non-numeric dBase field!");
}

TEST(DBaseDataFile, TextModeJoinsFieldsByTabsAndRecordsByCrLf)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CDataSet data;
    CMemoryArchive ar(MakeDBaseTable({{"A", 5}, {"B", 8}},
                                     {kTwoRecords[0], "*    9       9", kTwoRecords[1]}));
    CDBaseDataFile file(data);
    file.ReadHeader(ar);
    EXPECT_EQ(file.ReadRecords(ar, true), 0);
    EXPECT_EQ(file.m_strEditText, "1.5\t-2.25\r\n3\t4");
    // A deleted last record leaves the CR LF of the one before it.
    CMemoryArchive ar2(MakeDBaseTable({{"A", 5}}, {"     1", "     2", "*    3"}));
    // The same object reads a second table. The text expected below holds nothing of the first
    // one, so reading starts with an empty edit text.
    file.ReadHeader(ar2);
    file.ReadRecords(ar2, true);
    EXPECT_EQ(file.m_strEditText, "1\r\n2\r\n");
}

TEST(DBaseDataFile, TextModeStopsAt29500Characters)
{
    // Each record gives 9 digits and CR LF: 11 characters.
    struct { size_t records; int result; } cases[] = {{2681, 0}, {2683, 1}};
    // 2681 records make at most 2681 x 11 = 29491 characters and fit. 2683 records make 29511 even
    // without a line end after the last, so the result is 1.
    for (const auto& c : cases) {
        CRecordingServices rec;
        CScopedServices scope(rec);
        CDataSet data;
        CMemoryArchive ar(MakeDBaseTable({{"V", 9}}, std::vector<std::string>(c.records, " 123456789")));
        CDBaseDataFile file(data);
        file.ReadHeader(ar);
        EXPECT_EQ(file.ReadRecords(ar, true), c.result) << c.records;
        // The text may pass the limit by no more than the one record that crossed it.
        EXPECT_LE(file.m_strEditText.size(), 29500u + 11u);
    }
}

TEST(DBaseDataFile, LoadForEditReadsTheTableAfreshAndRefusesLargeTexts)
{
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::string path = testing::TempDir() + "tarvo_dbase_edit_" + std::to_string(getpid()) + ".dbf";
    struct { size_t records; int result; } cases[] = {{3, 0}, {2700, CTextDataFile::kTooLargeForEdit}};
    for (const auto& c : cases) {
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before LoadForEdit opens it.
        std::ofstream(path, std::ios::binary)
            << MakeDBaseTable({{"V", 9}}, std::vector<std::string>(c.records, " 123456789"));
        CRecordingServices rec;
        CScopedServices scope(rec);
        CDataSet data;
        data.m_strDataPath = path;
        // A data set loaded before the table changed on disk.
        data.m_strNamesLine = "OLD";
        data.m_names = {"OLD"};
        data.m_nRows = 2;
        data.m_nCols = 1;
        std::string names, values;
        // The names and values come back through the arguments, read from the file. 2700 records
        // of 11 characters come to about 29700, which is past the limit of 29500.
        EXPECT_EQ(CDBaseDataFile(data).LoadForEdit(names, values), c.result);
        // The data set still matches its matrix.
        EXPECT_EQ(data.m_strNamesLine, "OLD");
        EXPECT_EQ(data.m_names, std::vector<std::string>{"OLD"});
        EXPECT_EQ(data.m_nRows, 2);
        if (c.result == 0) {
            EXPECT_EQ(names, "V");
            EXPECT_EQ(values, "123456789\r\n123456789\r\n123456789");
        }
        // A table too large to edit is reported by the return value alone, so telling the user is
        // left to the caller.
        EXPECT_TRUE(rec.m_messages.empty());
    }
    std::remove(path.c_str());
}

std::string WriteTable(const std::string& names, const std::string& values,
                       std::vector<RecordedMessage>* messages = nullptr)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CDataSet data;
    data.m_strNamesLine = names;
    // The data set is given a pointer to the caller's string, so that string has to stay alive
    // until Write is done.
    data.m_pPendingText = &values;
    CDBaseDataFile file(data);
    // A fixed date makes the header bytes the same on each run, so they can be compared as a
    // whole.
    file.m_date = DBaseDate{2026, 12, 22};
    CMemoryArchive ar;
    // A refused write can leave Write by throwing CUserAbort. It is caught so that the recorded
    // messages still reach the caller, but the returned bytes may then be an incomplete table.
    try {
        file.Write(ar);
    } catch (const CUserAbort&) {
    }
    if (messages) *messages = rec.m_messages;
    return ar.Bytes();
}

TEST(DBaseDataFile, WritesTheDescribedLayout)
{
    const std::string bytes = WriteTable("X Y", "1.5 2\r\n3 4.25");
    // Header: version, date, 2 records, header length 97, record length 10.
    const std::string header("\x03\x7e\x0c\x16\x02\0\0\0\x61\0\x0a\0", 12);
    // The header is 32 + 2 x 32 + 1 = 97 bytes and a record 1 + 4 + 5 = 10. The date is stored as
    // the year less 1900 (0x7e is 126), the month and the day.
    ASSERT_EQ(bytes.size(), 97u + 2 * 10 + 1);
    EXPECT_EQ(bytes.substr(0, 12), header);
    EXPECT_EQ(bytes.substr(12, 20), std::string(20, '\0'));
    // Descriptors: name zero-padded, N, width, decimals.
    std::string x(32, '\0'), y(32, '\0');
    // The width is one more than the longest value of the column, 4 for "1.5" and 5 for "4.25",
    // and the decimals are the most that any value in it has, 1 and 2.
    x[0] = 'X', x[11] = 'N', x[16] = 4, x[17] = 1;
    y[0] = 'Y', y[11] = 'N', y[16] = 5, y[17] = 2;
    EXPECT_EQ(bytes.substr(32, 32), x);
    EXPECT_EQ(bytes.substr(64, 32), y);
    EXPECT_EQ(bytes[96], '\r');
    // The records pad with blanks where the zero-byte form has "1.5\0" and
    // "2\0\0\0\0", and the table ends with the end-of-file byte 0x1A, which
    // the zero-byte form does not write.
    EXPECT_EQ(bytes.substr(97, 10), " 1.5 2    ");
    EXPECT_EQ(bytes.substr(107, 10), " 3   4.25 ");
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST(DBaseDataFile, WrittenTablesReadBack)
{
    const std::string bytes =
        WriteTable("LONGERTHANTEN\tB", "1e5\t-3\r\n+.5 0\r\n-0.125 7\r\n");
    // Names are cut to ten characters, which keeps a zero byte at the end of the 11-byte name.
    EXPECT_EQ(bytes.substr(32, 11), std::string("LONGERTHAN\0", 11));
    LoadOutcome out = LoadDBaseBytes(bytes);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.data.m_strNamesLine, "LONGERTHAN B");
    EXPECT_EQ(out.data.m_nRows, 3);
    // The matrix is stored row by row, so the expected values stand in the order of the text, two
    // to a record.
    const std::vector<double> expected = {1e5, -3, 0.5, 0, -0.125, 7};
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(out.data.theDataMatrix.Data()[k], expected[k]) << k;
}

TEST(DBaseDataFile, RecordCountIsTheNumberOfRecordsWritten)
{
    // Records are the lines as the line reader splits them (at CR, the byte
    // after it skipped); counting line feeds instead would promise records
    // the table does not hold whenever the two disagree.
    struct { const char* what; std::string values; uint32_t records; } cases[] = {
        {"CR LF lines", "1 2\r\n3 4\r\n", 2},
        {"LF-only lines make one record", "1 2\n3 4\n5 6\n", 1},
        {"a lone CR ends a line", "1 2\r 3 4\r\n5 6", 3},
        {"an empty last line is a record", "1 2\r\n3 4\r\n\r\n", 3},
    };
    for (const auto& c : cases) {
        const std::string bytes = WriteTable("X Y", c.values);
        // The low two bytes are enough for these small counts. The casts matter where char is
        // signed, since a byte of 0x80 or more would otherwise turn negative and spoil the sum.
        const uint32_t count = uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8;
        const int64_t headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
        const int64_t recordLength = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
        EXPECT_EQ(count, c.records) << c.what;
        // The records, then the end-of-file byte.
        EXPECT_EQ(bytes.size(), headerLength + size_t(count) * recordLength + 1) << c.what;
    }
}

TEST(DBaseDataFile, RefusesToWriteDataTooWideForItsFields)
{
    struct { const char* what; std::string values; } cases[] = {
        {"value of 39 characters", "1 " + std::string(39, '1') + "\r\n1 2"},
        {"line of 512 characters", "1 2" + std::string(509, ' ') + "\r\n1 2"},
    };
    for (const auto& c : cases) {
        std::vector<RecordedMessage> messages;
        WriteTable("X Y", c.values, &messages);
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].id, IDS_DATA_TOO_WIDE_FOR_DBASE) << c.what;
    }
    std::vector<RecordedMessage> messages;
    // Exactly at both limits, 38 digits and 3 + 508 = 511 characters, the table is written without
    // a message.
    WriteTable("X Y", "1 " + std::string(38, '1') + "\r\n1 2" + std::string(508, ' '), &messages);
    EXPECT_TRUE(messages.empty());
}

TEST(DBaseDataFile, CountLinesCountsLineFeedsAndAnUnendedLastLine)
{
    // Line feeds decide here, whereas the records written follow carriage returns, so this count
    // can differ from a table's record count.
    struct { const char* text; size_t lines; } cases[] = {
        {"", 0}, {"1 2", 1}, {"1 2\r\n", 1}, {"1 2\r\n3 4", 2}, {"\r\n\r\n", 2}};
    for (const auto& c : cases) EXPECT_EQ(CountLines(c.text), c.lines) << c.text;
}

} // namespace
