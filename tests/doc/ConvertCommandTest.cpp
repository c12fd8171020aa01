// tarvo-cli convert, run as a program: exit codes, and each message printed
// once on standard error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "CommandRunner.h"

#ifdef TARVO_CLI

namespace {

namespace fs = std::filesystem;

// Gives a test a folder of its own, named after the process and the test, for its input, its
// output and the captured output of the program. Tests running at the same time in other processes
// therefore cannot overwrite one another's files.
class ConvertCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = (fs::path(testing::TempDir()) /
                 ("tarvo_convert_" + std::to_string(getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
        // Process ids come round again, so a folder left by a run that was cut short may still be
        // there. Its old files would upset the checks that a refused conversion leaves no output.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Replaces a file of the same name, which the loop over refused files relies on for in.txt,
    // and returns the full path, not yet quoted for the shell.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_dir + "/" + name, std::ios::binary) << bytes;
        return m_dir + "/" + name;
    }
    // The arguments reach the shell as they are, so that one string can carry options and several
    // files. A caller must therefore put each path through ShellQuote itself, or a blank in the
    // temporary folder's name would split it.
    CommandResult Convert(const std::string& arguments)
    {
        return RunCommand(ShellQuote(TARVO_CLI) + " convert " + arguments, m_dir);
    }

    std::string m_dir;
};

TEST_F(ConvertCommand, UsageErrorsExitWith2)
{
    // None, one and three file names: the command takes exactly two. Exit code 2 keeps a wrong
    // call apart from a refused file, which gives 1.
    for (const char* arguments : {"", "only-one.txt", "a.txt b.txt c.txt"}) {
        CommandResult r = Convert(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments;
        EXPECT_EQ(r.err, "usage: tarvo-cli convert IN OUT\n") << arguments;
    }
}

TEST_F(ConvertCommand, TextToTextKeepsTheValuesTextAsItWas)
{
    // The three blanks between 3 and 4.5 would shrink if the values were parsed and printed again,
    // so they show that the text itself is carried over.
    const std::string in = Write("in.txt", "X Y\r\n1 2\r\n3   4.5\r\n");
    CommandResult r = Convert(ShellQuote(in) + " " + ShellQuote(m_dir + "/out.dat"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadWholeFile(m_dir + "/out.dat"), "X Y\r\n1 2\r\n3   4.5\r\n");
}

TEST_F(ConvertCommand, ChoosesADBaseTableByTheOutputNameInAnyCase)
{
    const std::string in = Write("in.txt", "X Y\r\n1.5 2\r\n3 4.25");
    // The base names differ as well as the case of the ending, so the outputs stay separate files
    // even where the file system ignores case.
    for (const char* name : {"a.dbf", "b.DBF", "c.dBf"}) {
        CommandResult r = Convert(ShellQuote(in) + " " + ShellQuote(m_dir + "/" + name));
        EXPECT_EQ(r.exitCode, 0) << name << r.err;
        const std::string table = ReadWholeFile(m_dir + "/" + name);
        ASSERT_EQ(table.size(), 118u) << name;
        EXPECT_EQ(table[0], 3) << name;
    }
}

TEST_F(ConvertCommand, FilesOfAnySizeAreConverted)
{
    // 3000 rows of 17-digit values: far past what Edit Data's box takes.
    std::string csv = "a,b,c\n", canonical = "a,b,c\r\n";
    for (int i = 0; i < 3000; ++i) {
        // From row 1 on the first value has 17 digits or more, and 2999.1234567890123456 has 20,
        // more than a double can hold. It comes out unchanged only if its text is copied. The sole
        // difference in the expected file is CR LF for LF.
        const std::string row = std::to_string(i) + ".1234567890123456," + std::to_string(3000 - i) + ",-1e21";
        csv += row + "\n";
        canonical += row + "\r\n";
    }
    const std::string in = Write("in.csv", csv);
    ASSERT_GT(csv.size(), 29500u * 3);
    CommandResult r = Convert(ShellQuote(in) + " " + ShellQuote(m_dir + "/out.csv"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // What was read, and what the written file reads back as.
    EXPECT_EQ(r.err, "Read as comma-separated, 3000 rows\nRead as comma-separated, 3000 rows\n");
    EXPECT_EQ(ReadWholeFile(m_dir + "/out.csv"), canonical);

    // And into a dBase table: 3000 records of three fields.
    r = Convert(ShellQuote(in) + " " + ShellQuote(m_dir + "/out.dbf"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string table = ReadWholeFile(m_dir + "/out.dbf");
    ASSERT_GT(table.size(), 8u);
    // A dBase header stores the record count from byte 4, low byte first: 3000 is 184 + 11 * 256.
    // The cast to uint8_t matters because 184 in a signed char is negative and would set all the
    // high bits when widened. The size check above covers both bytes read.
    EXPECT_EQ(uint32_t(uint8_t(table[4])) | uint32_t(uint8_t(table[5])) << 8, 3000u);
}

struct FailureCase {
    const char* what;
    std::string input;      // bytes of in.txt; empty: no input file
    std::string output;     // name under the test folder
    std::string message;    // what standard error shows, once
};

TEST_F(ConvertCommand, RefusedFilesPrintTheirMessageOnceAndExitWith1)
{
    const FailureCase cases[] = {
        {"numeric names", "1 2\r\n3 4\r\n5 6", "out.txt",
         "Data File: Column names in first row appear numeric\n"},
        {"not a number", "X\r\n1\r\n1.2.3\r\n2", "out.txt",
         "Data File: not a number in row 2 (line 3), column 1: '1.2.3'!\n"},
        // The format's own trailing line feed shows as the line end.
        {"column count", "X Y\r\n1 2\r\n3", "out.txt", "Data File: number of columns different in row 2\n"},
        {"too wide for a table", "X Y\r\n1 1\r\n2 " + std::string(39, '2'), "out.dbf",
         "Data too wide for a dBase file!\n"},
        {"missing output folder", "X Y\r\n1 2\r\n3 4", "no/such/out.txt",
         "Could not save the data file! The old file was not changed.\nNo such file or directory\n"},
    };
    for (const auto& c : cases) {
        const std::string in = Write("in.txt", c.input);
        CommandResult r = Convert(ShellQuote(in) + " " + ShellQuote(m_dir + "/" + c.output));
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_EQ(r.err, c.message) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        // A refusal must not leave an empty or half-written output behind, whether it comes while
        // reading, as with numeric names, or on the way out, as with the 39-digit value.
        EXPECT_FALSE(fs::exists(m_dir + "/" + c.output)) << c.what;
    }
    // The missing input is tried apart from the table because the loop writes in.txt for each of
    // its cases.
    CommandResult r = Convert(ShellQuote(m_dir + "/missing.txt") + " " + ShellQuote(m_dir + "/o.txt"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Could not open file " + m_dir + "/missing.txt!\n");
}

struct WorkbookCase {
    const char* what;
    const char* arguments;  // options and the workbook under the sheets fixtures
    const char* output;     // name under the test folder
    std::string bytes;      // the file written
};

TEST_F(ConvertCommand, WritesAWorkbooksSheetWithItsNamesWhole)
{
    const WorkbookCase cases[] = {
        {"openpyxl, the first sheet holding a table", "openpyxl.xlsx", "out.csv",
         "T (\u00b0C),when,ok,y\r\n20.5,19737,1,1.25\r\n21,19737.5,0,2.5\r\n22.75,19738.25,1,0.1\r\n"},
        {"ods, a sheet by name", "--sheet Second pandas.ods", "out.csv",
         "x,y\r\n3,20\r\n4.5,40\r\n6,60\r\n0.2,80\r\n"},
        {"xlsx, a sheet by number", "--sheet 2 pandas.xlsx", "out.csv",
         "x,y\r\n3,20\r\n4.5,40\r\n6,60\r\n0.2,80\r\n"},
        {"formulas by their stored values", "libreoffice-csv.xlsx", "out.csv",
         "x,y,twice\r\n1.5,10,3\r\n2.25,20,4.5\r\n3,30,6\r\n"},
        // The blank-separated format holds no blank in a name.
        {"to text", "openpyxl.xlsx", "out.txt",
         "T_(\u00b0C) when ok y\r\n20.5\t19737\t1\t1.25\r\n21\t19737.5\t0\t2.5\r\n22.75\t19738.25\t1\t0.1"},
    };
    const std::string sheets = std::string(TARVO_FIXTURES) + "/sheets/";
    for (const auto& c : cases) {
        std::string arguments = c.arguments;
        // Finds where the workbook's name starts, after the last blank, or at 0 when there are no
        // options. In "--sheet Second pandas.ods" that is 15, so the options stay as they are and
        // the name alone gets the folder in front and the quotes. Workbook names in the table must
        // hold no blank.
        const size_t file = arguments.rfind(' ') == std::string::npos ? 0 : arguments.rfind(' ') + 1;
        arguments = arguments.substr(0, file) + ShellQuote(sheets + arguments.substr(file));
        const std::string out = m_dir + "/" + c.output;
        CommandResult r = Convert(arguments + " " + ShellQuote(out));
        EXPECT_EQ(r.exitCode, 0) << c.what << r.err;
        EXPECT_EQ(ReadWholeFile(out), c.bytes) << c.what;
        // Several cases write out.csv, and the two sheets chosen by name and by number expect the
        // same bytes. Without the removal the second could pass on the file left by the first.
        fs::remove(out);
    }
}

TEST_F(ConvertCommand, CsvCarriesNamesWithBlanksCommasAndQuotes)
{
    const std::string in = Write("in.csv", "\"T (\u00b0C)\",\"a,b\",\"say \"\"hi\"\"\"\n1,2,3\n4,5,6\n");
    CommandResult r = Convert(ShellQuote(in) + " " + ShellQuote(m_dir + "/out.csv"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(m_dir + "/out.csv"), "T (\u00b0C),\"a,b\",\"say \"\"hi\"\"\"\r\n1,2,3\r\n4,5,6\r\n");
}

TEST_F(ConvertCommand, CarriesEveryRowOfALongSheetAtFullPrecision)
{
    // 3000 rows of i and i/7 as openpyxl writes them (16 significant digits).
    const std::string out = m_dir + "/long.csv";
    CommandResult r = Convert(ShellQuote(std::string(TARVO_FIXTURES) + "/sheets/long.xlsx") + " " + ShellQuote(out));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string csv = ReadWholeFile(out);
    // One line for the names and 3000 for the rows, the last one ended as well.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3001);
    EXPECT_TRUE(csv.starts_with("i,seventh\r\n1,0.1428571428571428\r\n2,0.2857142857142857\r\n"));
    // The line end in front ties the match to the start of a row, so the 632 at the end of 1632
    // cannot count.
    EXPECT_NE(csv.find("\r\n632,90.28571428571429\r\n"), std::string::npos);
    EXPECT_TRUE(csv.ends_with("\r\n3000,428.5714285714286\r\n"));
}

TEST_F(ConvertCommand, NeverWritesAWorkbookAndKeepsTheOldFileOnARefusal)
{
    const std::string sheets = std::string(TARVO_FIXTURES) + "/sheets/";
    // Both refusals while reading aim at this existing file, and its bytes are compared after the
    // loop, so an output opened or emptied too early shows up there. The third case reads its
    // sheet successfully, hence the "Read as" line before the message, and is refused at writing;
    // its out.xlsx must not appear.
    const std::string old = Write("old.csv", "a,b\r\n1,2\r\n3,4\r\n");
    const struct {
        const char* what;
        std::string arguments;
        std::string output;
        std::string message;
    } cases[] = {
        {"no such sheet", "--sheet Nope " + ShellQuote(sheets + "pandas.xlsx"), old,
         "Data File: the workbook has no sheet 'Nope'; its sheets are 'First', 'Second'!\n"},
        {"a formula without its value", "--sheet 3 " + ShellQuote(sheets + "openpyxl.xlsx"), old,
         "Data File: cell B2 of sheet 'Formulas' holds a formula whose value the file does not hold; "
         "open the workbook in a spreadsheet program and save it there!\n"},
        {"into a workbook", ShellQuote(sheets + "pandas.xlsx"), m_dir + "/out.xlsx",
         "Read as sheet 'First' of an xlsx workbook, 4 rows; row numbers in column 1 left out\n"
         "Revised data is not written into a workbook: save it as a CSV or text file instead!\n"},
    };
    for (const auto& c : cases) {
        CommandResult r = Convert(c.arguments + " " + ShellQuote(c.output));
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_EQ(r.err, c.message) << c.what;
    }
    EXPECT_EQ(ReadWholeFile(old), "a,b\r\n1,2\r\n3,4\r\n");
    EXPECT_FALSE(fs::exists(m_dir + "/out.xlsx"));
}

} // namespace

#endif
