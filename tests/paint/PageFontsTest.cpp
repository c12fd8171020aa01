// The pages' own font configuration against the system's: the probe draws
// the pages' texts once under each, in a process of its own (fontconfig
// starts once per process); the faces and every pixel must agree.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PaintTestSupport.h"

namespace {

struct ProbeRun {
    int code = -1;
    std::string families;
    QImage image;
};

ProbeRun RunProbe(const std::string& mode)
{
    std::filesystem::create_directories(TARVO_PAINT_OUTPUT);
    const std::string png = std::string(TARVO_PAINT_OUTPUT) + "/fonts-" + mode + ".png";
    const std::string listing = png + ".txt";
    // The system's configuration as a user's shell has it: no configuration
    // named in the environment.
    const std::string command = "env -u FONTCONFIG_FILE -u FONTCONFIG_PATH '" + std::string(TARVO_FONTS_PROBE) +
                                "' " + mode + " '" + png + "' >'" + listing + "'";
    ProbeRun run;
    const int status = std::system(command.c_str());
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.families = ReadFile(listing);
    run.image = QImage(QString::fromStdString(png));
    return run;
}

} // namespace

TEST(PageFonts, TheirOwnConfigurationDrawsWhatTheSystemsDraws)
{
    EnsureGuiApplication();
    const ProbeRun page = RunProbe("page");
    const ProbeRun system = RunProbe("system");
    ASSERT_EQ(page.code, 0);
    ASSERT_EQ(system.code, 0);
    EXPECT_NE(page.families.find("Arial: Liberation Sans"), std::string::npos) << page.families;
    EXPECT_NE(page.families.find("Courier New: Liberation Mono"), std::string::npos) << page.families;
    EXPECT_EQ(page.families, system.families);
    ASSERT_FALSE(page.image.isNull());
    EXPECT_GT(NonWhitePixels(page.image, page.image.rect()), 10000);
    EXPECT_EQ(page.image, system.image);
}
