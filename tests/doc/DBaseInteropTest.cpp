// Tables Tarvo writes are read by the npm package dbffile, run by the
// machine's Node.js, with the same names and values; tables dbffile writes
// load in Tarvo. dbffile is installed by scripts/setup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "doc/DataSaveMode.h"
#include "doc/KeloDoc.h"
#include "platform/RecordingServices.h"

namespace {

namespace fs = std::filesystem;

// std::getline drops the separator it stops at, so text that ends in one gives no empty last part:
// "a\nb\n" splits into two parts and empty text into none. Empty parts in the middle are kept, so
// tab-separated cells stay in their columns.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// What dbffile made of a table.
struct ForeignTable {
    std::vector<std::vector<std::string>> fields;  // name, type, size, decimals
    std::vector<std::vector<double>> records;
};

class DBaseInterop : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string node = TARVO_NODE;
        if (node.empty() || access(node.c_str(), X_OK) != 0)
            GTEST_SKIP() << "Node.js is not installed (looked for '" << node << "')";
        // A machine without Node.js skips the test above, but Node.js without dbffile fails it,
        // since scripts/setup is expected to have been run.
        ASSERT_TRUE(fs::exists(std::string(TARVO_NODE_MODULES) + "/dbffile/package.json"))
            << "the npm package dbffile is missing from " << TARVO_NODE_MODULES
            << "; scripts/setup installs it";
        // The process id and test name keep runs side by side out of each other's folder; a
        // leftover from an earlier process with the same id is cleared next.
        m_dir = (fs::path(testing::TempDir()) /
                 ("tarvo_interop_" + std::to_string(getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped or failed, when m_dir is still empty.
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    // NODE_PATH lets the script's require find dbffile outside its own folder. The paths are
    // quoted for the shell, but mode is pasted in bare, so it must stay a plain word such as read
    // or write.
    CommandResult Node(const std::string& mode, const std::string& table)
    {
        return RunCommand("NODE_PATH=" + ShellQuote(TARVO_NODE_MODULES) + " " +
                              ShellQuote(TARVO_NODE) + " " +
                              ShellQuote(std::string(TARVO_SOURCE_DIR) + "/tests/data/dbffile_interop.js") +
                              " " + mode + " " + ShellQuote(table),
                          m_dir);
    }

    // The script prints one tab-separated line for each field, then "--", then one for each
    // record. A failed run is reported without stopping, because gtest's ASSERT macros can't be
    // used in a function that returns a value.
    ForeignTable ReadWithDbffile(const std::string& table)
    {
        CommandResult r = Node("read", table);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ForeignTable t;
        bool inRecords = false;
        for (const std::string& line : Split(r.out, '\n')) {
            if (line == "--") {
                inRecords = true;
                continue;
            }
            auto cells = Split(line, '\t');
            if (!inRecords) {
                t.fields.push_back(cells);
                continue;
            }
            std::vector<double> values;
            // Parsing to double makes the tests compare values rather than spelling: 1e5 and
            // 100000 are equal here.
            for (const auto& c : cells) values.push_back(std::strtod(c.c_str(), nullptr));
            t.records.push_back(values);
        }
        return t;
    }

    std::string m_dir;
    // m_rec must stay declared before m_scope, which is built from it and destroyed first.
    CRecordingServices m_rec;
    CScopedServices m_scope{m_rec};
};

TEST_F(DBaseInterop, DbffileReadsTheTablesTarvoWrites)
{
    const std::string path = m_dir + "/tarvo.dbf";
    const std::string values = "1.5 2 -3\r\n+.5 1e5 7.25\r\n-0.125 0 12345.678\r\n";
    CKeloDoc doc;
    ASSERT_TRUE(SaveRevisedData(doc, path, "X1 PRESSURE_KPA Y", values));

    ForeignTable t = ReadWithDbffile(path);
    // Each size is the longest token as typed plus one: -0.125 gives 7, 1e5 gives 4 and 12345.678
    // gives 10. Decimals are the most digits after a point. PRESSURE_KPA is cut to the ten
    // characters a dBase field name can hold.
    const std::vector<std::vector<std::string>> fields = {
        {"X1", "N", "7", "3"}, {"PRESSURE_K", "N", "4", "0"}, {"Y", "N", "10", "3"}};
    EXPECT_EQ(t.fields, fields);
    const std::vector<std::vector<double>> records = {
        {1.5, 2, -3}, {0.5, 1e5, 7.25}, {-0.125, 0, 12345.678}};
    EXPECT_EQ(t.records, records);
}

TEST_F(DBaseInterop, TarvoLoadsTheTablesDbffileWrites)
{
    const std::string path = m_dir + "/foreign.dbf";
    CommandResult r = Node("write", path);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    CKeloDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(m_rec.m_messages.empty());
    EXPECT_EQ(doc.m_data.m_strNamesLine, "TEMP PRESSURE RUN");
    // The counts are asserted so that the loop below can't index outside the matrix.
    ASSERT_EQ(doc.m_data.m_nRows, 4);
    ASSERT_EQ(doc.m_data.m_nCols, 3);
    const double expected[4][3] = {
        {20.5, 1013.25, 1}, {-3.75, 998.0625, 2}, {0, 1e5, 3}, {100.25, 0.0001, 40}};
    for (int64_t i = 0; i < 4; ++i)
        for (int64_t j = 0; j < 3; ++j) EXPECT_EQ(doc.m_data.Value(i, j), expected[i][j]) << i << "," << j;
}

#ifdef TARVO_CLI
TEST_F(DBaseInterop, ConvertCarriesATextFileThroughATableBothWays)
{
    const std::string text = m_dir + "/in.txt", table = m_dir + "/OUT.DBF", back = m_dir + "/back.txt";
    {
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before the command reads it.
        std::ofstream(text, std::ios::binary) << "TEMP PRESSURE\r\n20.5 1013.25\r\n-3.75 998.0625\r\n";
    }
    const std::string cli = ShellQuote(TARVO_CLI);
    CommandResult r = RunCommand(cli + " convert " + ShellQuote(text) + " " + ShellQuote(table), m_dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ForeignTable t = ReadWithDbffile(table);
    ASSERT_EQ(t.fields.size(), 2u);
    EXPECT_EQ(t.fields[0][0], "TEMP");
    EXPECT_EQ(t.fields[1][0], "PRESSURE");
    EXPECT_EQ(t.records, (std::vector<std::vector<double>>{{20.5, 1013.25}, {-3.75, 998.0625}}));
    r = RunCommand(cli + " convert " + ShellQuote(table) + " " + ShellQuote(back), m_dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The text comes back with the same numbers but not the same bytes: values are parted by tabs
    // and the last row has no line end.
    EXPECT_EQ(ReadWholeFile(back), "TEMP PRESSURE\r\n20.5\t1013.25\r\n-3.75\t998.0625");
}
#endif

} // namespace
