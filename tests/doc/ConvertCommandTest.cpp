// tarvo-cli convert, run as a program: exit codes, and each message printed
// once on standard error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CommandRunner.h"

#ifdef TARVO_CLI

namespace {

namespace fs = std::filesystem;

class ConvertCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = (fs::path(testing::TempDir()) /
                 ("tarvo_convert_" + std::to_string(getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_dir + "/" + name, std::ios::binary) << bytes;
        return m_dir + "/" + name;
    }
    CommandResult Convert(const std::string& arguments)
    {
        return RunCommand(ShellQuote(TARVO_CLI) + " convert " + arguments, m_dir);
    }

    std::string m_dir;
};

TEST_F(ConvertCommand, UsageErrorsExitWith2)
{
    for (const char* arguments : {"", "only-one.txt", "a.txt b.txt c.txt"}) {
        CommandResult r = Convert(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments;
        EXPECT_EQ(r.err, "usage: tarvo-cli convert IN OUT\n") << arguments;
    }
}

TEST_F(ConvertCommand, TextToTextKeepsTheValuesTextAsItWas)
{
    const std::string in = Write("in.txt", "X Y\r\n1 2\r\n3   4.5\r\n");
    CommandResult r = Convert(ShellQuote(in) + " " + ShellQuote(m_dir + "/out.dat"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadWholeFile(m_dir + "/out.dat"), "X Y\r\n1 2\r\n3   4.5\r\n");
}

TEST_F(ConvertCommand, ChoosesADBaseTableByTheOutputNameInAnyCase)
{
    const std::string in = Write("in.txt", "X Y\r\n1.5 2\r\n3 4.25");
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
        EXPECT_FALSE(fs::exists(m_dir + "/" + c.output)) << c.what;
    }
    CommandResult r = Convert(ShellQuote(m_dir + "/missing.txt") + " " + ShellQuote(m_dir + "/o.txt"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Could not open file " + m_dir + "/missing.txt!\n");
}

} // namespace

#endif
