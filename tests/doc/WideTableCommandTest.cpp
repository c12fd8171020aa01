// A table as wide as loggers write them, run through tarvo-cli: 300 columns
// whose 23-character names differ only in their last digits, each chosen by
// its full name in a column argument and in a model.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CommandRunner.h"

#ifdef TARVO_CLI

namespace {

namespace fs = std::filesystem;

std::string SensorName(int j)
{
    char name[32];
    std::snprintf(name, sizeof name, "temperature_sensor_%04d", j);
    return name;
}

TEST(WideTableCommand, ColumnsAreChosenByTheirFullNames)
{
    const fs::path dir = fs::path(testing::TempDir()) / ("tarvo_wide_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "wide.csv").string();
    {
        std::ofstream out(path, std::ios::binary);
        for (int j = 1; j <= 300; ++j) out << (j > 1 ? "," : "") << SensorName(j);
        out << "\n";
        // Column j holds j * 1000 plus a pattern of its own, so that its mean
        // tells which column was read: row i of column 299 is 299000 + i.
        for (int i = 0; i < 50; ++i) {
            for (int j = 1; j <= 300; ++j)
                out << (j > 1 ? "," : "") << j * 1000 + (j == 299 ? i : i * (j % 7 + 1) + (i * i % 13) * (j % 3));
            out << "\n";
        }
    }
    const std::string cli = ShellQuote(TARVO_CLI) + " ";

    CommandResult stats = RunCommand(cli + "stats " + ShellQuote(path) + " " + SensorName(299), dir.string());
    EXPECT_EQ(stats.exitCode, 0) << stats.err;
    EXPECT_EQ(stats.err, "Read as comma-separated, 50 rows\n");
    EXPECT_NE(stats.out.find("Mean (Average):    299024.5 "), std::string::npos) << stats.out;

    // A name cut to fewer characters is no name of the file.
    CommandResult cut = RunCommand(cli + "stats " + ShellQuote(path) + " temperature_sensor_02", dir.string());
    EXPECT_EQ(cut.exitCode, 2);
    EXPECT_NE(cut.err.find("no column named 'temperature_sensor_02'"), std::string::npos) << cut.err;

    // An equation takes the first 100 columns, by their full names.
    CommandResult fit = RunCommand(cli + "fit " + ShellQuote(path) + " --reports equation --model '" +
                                       SensorName(99) + " ~ " + SensorName(1) + " + " + SensorName(50) + "'",
                                   dir.string());
    EXPECT_EQ(fit.exitCode, 0) << fit.err;
    EXPECT_NE(fit.out.find(SensorName(99) + " = "), std::string::npos) << fit.out;
    EXPECT_NE(fit.out.find(SensorName(50)), std::string::npos) << fit.out;
    fs::remove_all(dir);
}

} // namespace

#endif
