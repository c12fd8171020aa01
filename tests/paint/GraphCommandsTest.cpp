// tarvo-cli graph and histogram on a fixture: each PNG, SVG and PDF they
// write is read back and must hold a drawn page.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PaintTestSupport.h"
#include "paint/PageExport.h"

namespace {

const std::string kCli = TARVO_CLI;
const std::string kFixture = std::string(TARVO_PAINT_FIXTURES) + "/dose.txt";

std::string OutputPath(const std::string& name)
{
    std::filesystem::create_directories(TARVO_PAINT_OUTPUT);
    std::string path = std::string(TARVO_PAINT_OUTPUT) + "/" + name;
    std::filesystem::remove(path);
    return path;
}

int RunCli(const std::string& args, const std::string& errFile)
{
    std::string command = kCli + " " + args + " 2>" + errFile;
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct CommandCase {
    const char* name;
    std::string args;     // with OUT standing for the output path
    int width, height;    // of the screen page
};

std::string WithOut(std::string args, const std::string& out)
{
    auto at = args.find("OUT");
    return args.replace(at, 3, "'" + out + "'");
}

const CommandCase kCases[] = {
    {"scatter1", "graph '" + kFixture + "' --page 1 --plot Dose:Response:trend:fitted "
                 "--x Dose --y Response --form 1 --out OUT", 576, 384},
    {"scatter2", "graph '" + kFixture + "' --page 2 --plot Dose:Weight:trend --plot 3:2 "
                 "--title Trial --grid off --points small --xinc 4 --yinc 5 --out OUT", 576, 792},
    {"scatter4", "graph '" + kFixture + "' --page 4 --plot Dose:Response --plot 'Normal Z:Residuals' "
                 "--plot 'Dose:Std. Residuals' --plot 'Predicted Y:Response' --x Dose --y Response "
                 "--form 0 --out OUT", 624, 648},
    {"model", "graph '" + kFixture + "' --page 2 --plot Dose:Response:fitted:trend "
              "--plot 'Normal Z:Std. Residuals' --model 'log(Response) ~ Dose + Dose^2' --out OUT",
     576, 792},
    {"bands", "graph '" + kFixture + "' --page 1 --plot Dose:Response:bands --x Dose --y Response "
              "--form 3 --level 90 --out OUT", 576, 384},
    {"refined", "graph '" + kFixture + "' --page 2 --plot Dose:Response:bands --plot 'Dose:Residuals' "
                "--x Dose --y Response --form 1 --refine --out OUT", 576, 792},
    {"nonlinear", "graph '" + kFixture + "' --page 1 --plot Dose:Response:bands:trend "
                  "--nonlinear 'Response = a + b*exp(c*Dose)' --start a=3,b=0.5,c=0.2 --out OUT", 576, 384},
    {"histogram", "histogram '" + kFixture + "' Weight --normal --out OUT", 576, 384},
    {"ogive", "histogram '" + kFixture + "' 3 --mode ogive --bars 7 --out OUT", 576, 384},
};

struct GraphCommands : ::testing::Test {
    void SetUp() override { EnsureGuiApplication(); }
};

TEST_F(GraphCommands, PngIsTheScreenPageWithDrawnPlots)
{
    for (const auto& c : kCases) {
        std::string out = OutputPath(std::string(c.name) + ".png");
        ASSERT_EQ(RunCli(WithOut(c.args, out), out + ".err"), 0) << c.name << ReadFile(out + ".err");
        QImage image(QString::fromStdString(out));
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.width(), c.width) << c.name;
        EXPECT_EQ(image.height(), c.height) << c.name;
        // Inside the first graph's plot area (left of it are labels, below the
        // axis and titles): markers, bars, lines or grid.
        QRect plot(100, 60, 300, 200);
        EXPECT_GT(NonWhitePixels(image, plot), 200) << c.name;
        EXPECT_LT(NonWhitePixels(image, plot), plot.width() * plot.height()) << c.name;
    }
}

TEST_F(GraphCommands, SvgIsAValidDrawnPage)
{
    for (const auto& c : kCases) {
        std::string out = OutputPath(std::string(c.name) + ".svg");
        ASSERT_EQ(RunCli(WithOut(c.args, out), out + ".err"), 0) << c.name;
        QSvgRenderer svg(QString::fromStdString(out));
        ASSERT_TRUE(svg.isValid()) << c.name;
        // Sized in real units at 96 pixels per inch, drawn in pixels.
        EXPECT_EQ(svg.viewBox(), QRect(0, 0, c.width, c.height)) << c.name;
        QImage image(c.width, c.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter, QRectF(0, 0, c.width, c.height));
        painter.end();
        image.save(QString::fromStdString(out + ".png"));  // to look at
        EXPECT_GT(NonWhitePixels(image, QRect(100, 60, 300, 200)), 200) << c.name;
    }
}

TEST_F(GraphCommands, PdfIsAPrintedPageWithContent)
{
    // An empty sheet from the same writer, to tell a drawn page from a blank one.
    std::string blank = OutputPath("blank.pdf");
    std::string error;
    ASSERT_TRUE(WritePrintedPage(blank, [](CDeviceContext&) {}, error));
    size_t blankSize = ReadFile(blank).size();
    for (const auto& c : kCases) {
        std::string out = OutputPath(std::string(c.name) + ".pdf");
        ASSERT_EQ(RunCli(WithOut(c.args, out), out + ".err"), 0) << c.name;
        std::string pdf = ReadFile(out);
        EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u) << c.name;
        EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << c.name;
        EXPECT_NE(pdf.find("/FontFile2"), std::string::npos) << c.name;  // text embedded
        EXPECT_GT(pdf.size(), blankSize + 4000) << c.name;
    }
}

struct RefusedCase {
    std::string args;
    int exitCode;
    const char* message;   // part of standard error
};

TEST_F(GraphCommands, RefusedRequestsSayWhy)
{
    std::string out = OutputPath("refused.png");
    const RefusedCase cases[] = {
        {"graph '" + kFixture + "' --page 3 --plot Dose:Response --out OUT", 2, "--page takes 1, 2 or 4"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Residuals --out OUT", 2, "derived variables need a fit"},
        {"graph '" + kFixture + "' --page 1 --plot Weight:Response:fitted --x Dose --y Response --form 0 --out OUT",
         2, "':fitted' needs the fit's own X and Y"},
        {"graph '" + kFixture + "' --page 1 --plot Weight:Response:bands --x Dose --y Response --form 0 --out OUT",
         2, "':bands' needs the fit's own X and Y"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Response:bands --x Dose --y Response --form 0 "
         "--level 95.125 --out OUT", 2, "--level"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Response:bands --x Dose --y Response --form 0 "
         "--level 40 --out OUT", 1, "Minimum value is"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Response:bands --refine --out OUT", 2,
         "--refine refines the form of --form N"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Response --start a=1 --out OUT", 2,
         "--start goes with --nonlinear"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Response --nonlinear 'Response = a*Dose' --out OUT", 2,
         "--nonlinear needs --start"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Response --nonlinear 'Response = a*Dose' --start a=1 "
         "--x Dose --y Response --form 0 --out OUT", 2, "--nonlinear excludes --form and --model"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Response:fitted --nonlinear 'Response = a*Dose + b*Weight' "
         "--start a=1,b=0 --out OUT", 2, "':fitted' needs the fit's own X and Y"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Response:bands --nonlinear 'Response = a*log(Dose - 3)' "
         "--start a=1 --out OUT", 1, "observation"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Response --out '" + out + ".bmp'", 2,
         "--out must end in .png, .svg or .pdf"},
        {"graph '" + kFixture + "' --page 1 --plot Dose:Nothing --out OUT", 2, "no variable 'Nothing'"},
        {"histogram '" + kFixture + "' Weight --bars 4 --out OUT", 2, "--bars takes"},
        {"graph '" + kFixture + "' --page 1 --plot 1:2 --model 'Response ~ Nothing' --out OUT", 2, "--model"},
        {"graph '" + kFixture + "' --page 1 --plot 1:2 --model '' --out OUT", 2, "--model needs an equation"},
        {"graph '" + kFixture + "' --page 1 --plot 1:2 --model 'Response ~ Dose' --x Dose --y Response "
         "--form 0 --out OUT", 2, "--model and --form exclude each other"},
        {"graph /no/such/file.txt --page 1 --plot 1:2 --out OUT", 1, ""},
        {"graph '" + kFixture + "' --page 1 --plot 1:2 --out /no/such/dir/page.png", 1, "cannot write"},
        {"histogram '" + kFixture + "' Weight --out /no/such/dir/page.pdf", 1, "cannot write"},
    };
    for (const auto& c : cases) {
        std::string args = c.args.find("OUT") != std::string::npos ? WithOut(c.args, out) : c.args;
        EXPECT_EQ(RunCli(args, out + ".err"), c.exitCode) << c.args;
        EXPECT_NE(ReadFile(out + ".err").find(c.message), std::string::npos) << ReadFile(out + ".err");
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
    }
}

TEST_F(GraphCommands, AGraphThatCannotBeScaledFailsTheCommand)
{
    std::string data = OutputPath("flat.txt");
    {
        std::string text = "A B\r\n1 4\r\n2 4\r\n3 4\r\n";
        FILE* f = std::fopen(data.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::string out = OutputPath("flat.png");
    EXPECT_EQ(RunCli("graph '" + data + "' --page 1 --plot A:B --out '" + out + "'", out + ".err"), 1);
    EXPECT_NE(ReadFile(out + ".err").find("Graph: Failed to scale data!"), std::string::npos);
}

} // namespace
