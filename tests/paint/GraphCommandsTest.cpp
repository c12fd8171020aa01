// tarvo-cli graph and histogram on a fixture: each PNG, SVG and PDF they
// write is read back and must hold a drawn page.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QFile>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PaintTestSupport.h"
#include "paint/PageExport.h"

namespace {

const std::string kCli = TARVO_CLI;
// Commands put this path between single quotes for the shell, so it may contain spaces but no
// single quote.
const std::string kFixture = std::string(TARVO_PAINT_FIXTURES) + "/dose.txt";

// Removes what an earlier run left under this name, so a test cannot pass by reading an old file.
// Asking for the same name twice therefore deletes the first output.
std::string OutputPath(const std::string& name)
{
    std::filesystem::create_directories(TARVO_PAINT_OUTPUT);
    std::string path = std::string(TARVO_PAINT_OUTPUT) + "/" + name;
    std::filesystem::remove(path);
    return path;
}

// The text of args goes to the shell as it stands, so callers do their own quoting. Standard error
// replaces the contents of errFile on each run, which lets a test read an empty file as a silent
// command. A status that is not a normal exit gives -1, which no exit code equals.
int RunCli(const std::string& args, const std::string& errFile)
{
    std::string command = kCli + " " + args + " 2>" + errFile;
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One request, run once for each output format. The PNG and SVG tests check the page size; the PDF
// test does not use it.
struct CommandCase {
    const char* name;
    std::string args;     // with OUT standing for the output path
    int width, height;    // of the screen page
};

// Puts the quoted output path in place of the first OUT. The search is case-sensitive, so the
// option --out is left alone. The marker must be there: without it find returns npos and replace
// throws.
std::string WithOut(std::string args, const std::string& out)
{
    auto at = args.find("OUT");
    return args.replace(at, 3, "'" + out + "'");
}

// The order matters: SvgCurvesAreJoinedLinesAtFractionalPositions takes the bands case as
// kCases[4], so a new case belongs after it. The page size follows --page: 576 x 384 for one
// graph, 576 x 792 for two and 624 x 648 for four. Histograms use the size for one graph.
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
    {"refined", "graph '" + kFixture + "' --page 2 --plot Dose:Response:bands --plot 'Dose:Response:trend' "
                "--x Dose --y Response --form 1 --refine --out OUT", 576, 792},
    {"nonlinear-bands", "graph '" + kFixture + "' --page 1 --plot Dose:Response:bands:trend "
                  "--nonlinear 'Response = a + b*exp(c*Dose)' --start a=3,b=0.5,c=0.2 --out OUT", 576, 384},
    {"nonlinear", "graph '" + kFixture + "' --page 1 --plot Dose:Response:fitted "
                  "--nonlinear 'Response = a*exp(b*Dose)' --start a=1,b=0.1 --out OUT", 576, 384},
    {"histogram", "histogram '" + kFixture + "' Weight --normal --out OUT", 576, 384},
    {"ogive", "histogram '" + kFixture + "' 3 --mode ogive --bars 7 --out OUT", 576, 384},
};

struct GraphCommands : ::testing::Test {
    // Qt needs a GUI application object before it can render text into an image, and the SVG test
    // does that in this process.
    void SetUp() override { EnsureGuiApplication(); }
};

TEST_F(GraphCommands, PngIsTheScreenPageWithDrawnPlots)
{
    for (const auto& c : kCases) {
        std::string out = OutputPath(std::string(c.name) + ".png");
        // On a failure the command's own standard error becomes part of the test message.
        ASSERT_EQ(RunCli(WithOut(c.args, out), out + ".err"), 0) << c.name << ReadFile(out + ".err");
        QImage image(QString::fromStdString(out));
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.width(), c.width) << c.name;
        EXPECT_EQ(image.height(), c.height) << c.name;
        // Inside the first graph's plot area (left of it are labels, below the
        // axis and titles): markers, bars, lines or grid.
        QRect plot(100, 60, 300, 200);
        // The rectangle holds 60000 pixels. More than 200 must be drawn, which rules out a blank
        // plot, and fewer than the full number, which rules out a solid block.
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
        // The image has the size of the view box, so one SVG unit falls on one pixel and the plot
        // rectangle of the PNG test applies here too.
        QImage image(c.width, c.height, QImage::Format_RGB32);
        // A new QImage has undefined contents; without the fill, leftover pixels could count as
        // drawing.
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter, QRectF(0, 0, c.width, c.height));
        // Painting must end before the image is saved and its pixels are counted.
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
    // The drawing callback does nothing, so the file holds only what the writer adds to any page.
    ASSERT_TRUE(WritePrintedPage(blank, [](CDeviceContext&) {}, error));
    size_t blankSize = ReadFile(blank).size();
    for (const auto& c : kCases) {
        std::string out = OutputPath(std::string(c.name) + ".pdf");
        ASSERT_EQ(RunCli(WithOut(c.args, out), out + ".err"), 0) << c.name;
        std::string pdf = ReadFile(out);
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // test of the file's first bytes.
        EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u) << c.name;
        EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << c.name;
        EXPECT_NE(pdf.find("/FontFile2"), std::string::npos) << c.name;  // text embedded
        // The margin of 4000 bytes over the blank sheet has to come from the drawing and its
        // embedded font.
        EXPECT_GT(pdf.size(), blankSize + 4000) << c.name;
    }
}

// In these cases exit code 2 goes with options that are malformed, unknown or do not fit together.
// Exit code 1 goes with a request that fails further on, such as a level below the minimum, a
// model that breaks down at an observation, or a file that cannot be read or written.
struct RefusedCase {
    std::string args;
    int exitCode;
    const char* message;   // part of standard error
};

TEST_F(GraphCommands, RefusedRequestsSayWhy)
{
    // Cleared once, before the loop: no case may create it, so the existence check after each
    // command also covers those before it.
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
        {"graph '" + kFixture + "' --page 1 --plot 1:2 --out /no/such/dir/page.png", 1,
         "Could not write the graph to /no/such/dir/page.png!\nNo such file or directory"},
        {"histogram '" + kFixture + "' Weight --out /no/such/dir/page.pdf", 1,
         "Could not write the graph to /no/such/dir/page.pdf!\nNo such file or directory"},
    };
    for (const auto& c : cases) {
        // Some cases name their own output path, for a wrong extension or a directory that does
        // not exist. They carry no marker and must bypass WithOut.
        std::string args = c.args.find("OUT") != std::string::npos ? WithOut(c.args, out) : c.args;
        EXPECT_EQ(RunCli(args, out + ".err"), c.exitCode) << c.args;
        EXPECT_NE(ReadFile(out + ".err").find(c.message), std::string::npos) << ReadFile(out + ".err");
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
    }
}

// Writes a line of names and one line per row, separated by spaces and ended by CRLF. The values
// pass through std::to_string and keep six decimals: 10 / (1 - 20.05) is stored as -0.524934, and
// anything as small as 1e-310 would become 0.000000.
void WriteData(const std::string& path, const std::string& names, const std::vector<std::vector<double>>& rows)
{
    std::string text = names + "\r\n";
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) text += (i ? " " : "") + std::to_string(row[i]);
        text += "\r\n";
    }
    // Binary mode keeps the CRLF pairs as written on platforms that translate line ends.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// A polyline keeps its points in order. A rect is reduced to two opposite corners, which is enough
// to tell whether it lies inside a plot.
struct SvgShape {
    std::vector<QPointF> points;
    QString stroke, fill, strokeWidth;
    bool line = false;
};

// Every polyline and rect of an SVG with the pen and brush of its group.
std::vector<SvgShape> ReadSvgShapes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // The attributes of the g elements open at this point, outermost first. Pen and brush are set
    // on groups, not on the shapes, so this stack is what gives a shape its colours.
    std::vector<QXmlStreamAttributes> groups;
    std::vector<SvgShape> shapes;
    // Searches from the innermost group outwards, so the nearest setting wins. An attribute found
    // on no open group gives an empty string.
    auto inherited = [&](const char* name) {
        for (auto it = groups.rbegin(); it != groups.rend(); ++it)
            if (it->hasAttribute(name)) return it->value(name).toString();
        return QString();
    };
    while (!xml.atEnd()) {
        xml.readNext();
        // Popping on each closing g keeps the stack level with the nesting; otherwise later shapes
        // would inherit from groups already closed.
        if (xml.isEndElement() && xml.name() == QLatin1String("g")) groups.pop_back();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("g")) {
            groups.push_back(xml.attributes());
            continue;
        }
        SvgShape shape{{}, inherited("stroke"), inherited("fill"), inherited("stroke-width")};
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("polyline")) {
            shape.line = true;
            // The attribute is a list such as "10,20 30.5,40", split first at spaces and then at
            // the comma.
            for (const QString& pair : a.value("points").toString().split(' ', Qt::SkipEmptyParts)) {
                const QStringList xy = pair.split(',');
                shape.points.push_back(QPointF(xy[0].toDouble(), xy[1].toDouble()));
            }
        } else if (xml.name() == QLatin1String("rect") && inherited("transform").contains("matrix(1,0,0,1,0,0)")) {
            // Only rects under the identity transform get here, so their numbers are already page
            // coordinates and can be compared with the polylines.
            double x = a.value("x").toDouble(), y = a.value("y").toDouble();
            shape.points = {QPointF(x, y), QPointF(x + a.value("width").toDouble(), y + a.value("height").toDouble())};
        } else {
            // Other elements, such as text and paths, are left out of the result.
            continue;
        }
        shapes.push_back(shape);
    }
    return shapes;
}

// The SVG generator drops clip regions: the picture is clipped before it
// gets there. A normal curve above its bars and a curve through a pole
// (10 / (x - 20.05), form 8) keep every coordinate of their data inside the
// plot widened by the marker half-size; so does a fitted curve of form 10
// that falls from 1e298 and beyond, which the fuzzers found.
TEST_F(GraphCommands, SvgDataStayInsideTheWidenedPlot)
{
    std::string v20 = OutputPath("v20.txt"), pole = OutputPath("pole.txt");
    std::vector<std::vector<double>> values, curve;
    for (int i = 1; i <= 20; ++i) values.push_back({double(i)});
    // The pole lies between two samples: x = 20 gives 10 / -0.05 = -200, while x = 21 gives about
    // 10.5. The fitted curve runs far out of the plot on both sides of it.
    for (int x = 1; x <= 40; ++x) curve.push_back({double(x), 10 / (x - 20.05)});
    WriteData(v20, "V", values);
    WriteData(pole, "X Y", curve);
    std::string far = OutputPath("far.txt");
    {
        // Written directly because WriteData would round 1e-310 to zero and lose the extreme value
        // this case depends on.
        const std::string text = "X Y\r\n1e-310 1\r\n7 7\r\n3 2e10\r\n3 2\r\n";
        FILE* f = std::fopen(far.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // The number of plots to be found on the page, and a count of data points that must be
    // exceeded.
    struct SvgCase { const char* name; std::string args; size_t graphs, minData; };
    const SvgCase cases[] = {
        {"histogram", "histogram '" + v20 + "' V --bars 5 --normal --out OUT", 1, 50},
        {"pole", "graph '" + pole + "' --page 2 --plot X:Y:fitted:trend --plot X:Y --x X --y Y --form 8 --out OUT", 2, 50},
        {"far", "graph '" + far + "' --page 1 --plot Y:X:fitted --x Y --y X --form 10 --out OUT", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = OutputPath(std::string(c.name) + "-clip.svg");
        ASSERT_EQ(RunCli(WithOut(c.args, out), out + ".err"), 0) << ReadFile(out + ".err");
        auto shapes = ReadSvgShapes(out);
        // The plot of each graph from its axes, the 2-unit lines.
        std::vector<QRectF> plots;
        std::vector<QPointF> xAxisLeft;
        for (const auto& shape : shapes) {
            // Only two-point lines with a pen width of 2 are taken as axes.
            if (shape.strokeWidth != "2" || shape.points.size() != 2) continue;
            QPointF a = shape.points[0], b = shape.points[1];
            if (a.y() == b.y()) xAxisLeft.push_back(a);
            for (const auto& other : shapes) {
                // Joins a horizontal axis to the vertical one that starts at the same corner and
                // runs upwards, which in SVG means towards smaller y. An x axis from (80, 300) to
                // (500, 300) and a y axis from (80, 300) to (80, 40) give a plot from (80, 40) to
                // (500, 300).
                if (other.strokeWidth != "2" || other.points.size() != 2 || a.y() != b.y()) continue;
                QPointF c0 = other.points[0], c1 = other.points[1];
                if (c0 == a && c1.x() == a.x() && c1.y() < a.y()) plots.push_back(QRectF(QPointF(a.x(), c1.y()), b));
            }
        }
        // Stops here if a plot was missed or found twice, since the containment check below would
        // then mean nothing.
        ASSERT_EQ(plots.size(), c.graphs);
        const double r = 3;
        size_t data = 0;
        for (const auto& shape : shapes) {
            // Axes, ticks and grid lines run level or upright. A line with more than two points,
            // or with two that differ in both x and y, is therefore counted as data whatever its
            // colour.
            bool slanted = shape.line && (shape.points.size() > 2 ||
                                          (shape.points.size() == 2 && shape.points[0].x() != shape.points[1].x() &&
                                           shape.points[0].y() != shape.points[1].y()));
            bool isData = shape.stroke == "#0000ff" || shape.stroke == "#ff0000" || shape.fill == "#0000ff" ||
                          shape.fill == "#00ffff" || slanted;
            if (!isData) continue;
            data += shape.points.size();
            // A shape has to fit entirely inside one widened plot. A line that starts in one graph
            // and ends in the other fails, although each of its points lies in some plot.
            bool inside = false;
            for (const QRectF& plot : plots) {
                QRectF widened = plot.adjusted(-r, -r, r, r);
                bool all = true;
                for (const QPointF& p : shape.points)
                    all = all && p.x() >= widened.left() && p.x() <= widened.right() &&
                          p.y() >= widened.top() && p.y() <= widened.bottom();
                inside = inside || all;
            }
            EXPECT_TRUE(inside) << shape.points[0].x() << "," << shape.points[0].y() << " "
                                << shape.points.back().x() << "," << shape.points.back().y();
        }
        // Without a minimum, a page with no data shapes at all would pass the loop above.
        EXPECT_GT(data, c.minData);
    }
}

// A curve of the page's SVG is one line through its samples at their own
// positions, not a staircase of segments rounded to whole pixels.
TEST_F(GraphCommands, SvgCurvesAreJoinedLinesAtFractionalPositions)
{
    std::string out = OutputPath("joined.svg");
    ASSERT_EQ(RunCli(WithOut(kCases[4].args, out), out + ".err"), 0) << ReadFile(out + ".err");
    size_t curves = 0, fractional = 0, points = 0;
    for (const auto& shape : ReadSvgShapes(out)) {
        // Blue polylines are the fitted curve and the bounds of its bands.
        if (!shape.line || shape.stroke != "#0000ff") continue;
        ++curves;
        points += shape.points.size();
        // A point counts once if either coordinate has a fraction. Rounding to whole pixels would
        // leave the count at zero.
        for (const QPointF& p : shape.points)
            fractional += p.x() != std::floor(p.x()) || p.y() != std::floor(p.y());
    }
    // The curve and the two bounds of each band, each whole inside the plot.
    EXPECT_EQ(curves, 5u);
    // An average of more than 90 points per curve shows that the samples were joined and not
    // written as separate short segments.
    EXPECT_GT(points, 5u * 90);
    EXPECT_GT(fractional, points / 2);
}

// Two points fit a line exactly: it is drawn, without bands (they need
// residual degrees of freedom), where the fit used to end the command.
TEST_F(GraphCommands, TwoPointsDrawTheirLineWithoutBands)
{
    std::string data = OutputPath("two.txt");
    // The line through both points is y = x + 1, and two observations less two coefficients leave
    // no residual degrees of freedom.
    WriteData(data, "X Y", {{1, 2}, {2, 3}});
    for (const char* plot : {"X:Y:fitted", "X:Y:bands"}) {
        SCOPED_TRACE(plot);
        std::string out = OutputPath("two.svg");
        ASSERT_EQ(RunCli("graph '" + data + "' --page 1 --plot " + plot + " --x X --y Y --form 0 --out '" + out +
                             "'", out + ".err"), 0) << ReadFile(out + ".err");
        // Leaving out the bands must not produce a message either.
        EXPECT_EQ(ReadFile(out + ".err"), "");
        size_t curves = 0;
        for (const auto& shape : ReadSvgShapes(out)) curves += shape.line && shape.stroke == "#0000ff";
        // One blue line for both requests: the bands request draws the fitted line too, but none
        // of the four bounds.
        EXPECT_EQ(curves, 1u);
    }
}

// --scale 2 writes the same page with twice the pixels across; slanted
// lines are smoothed (grey pixels), the axes stay crisp.
TEST_F(GraphCommands, ScaledPngHasTwiceThePixels)
{
    const std::string args = "graph '" + kFixture + "' --page 1 --plot Dose:Response:trend --out OUT";
    std::string one = OutputPath("scale1.png"), two = OutputPath("scale2.png");
    ASSERT_EQ(RunCli(WithOut(args, one), one + ".err"), 0);
    ASSERT_EQ(RunCli(WithOut(args + " --scale 2", two), two + ".err"), 0) << ReadFile(two + ".err");
    QImage a(QString::fromStdString(one)), b(QString::fromStdString(two));
    EXPECT_EQ(b.width(), 2 * a.width());
    EXPECT_EQ(b.height(), 2 * a.height());
    // Twice the dots per metre along with twice the pixels keeps the physical size of the page
    // unchanged.
    EXPECT_EQ(b.dotsPerMeterX(), 2 * a.dotsPerMeterX());
    int smoothed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QColor c = a.pixelColor(x, y);
            // Red blended into white keeps red at 255 while green and blue rise together, so a
            // half-covered pixel is about (255, 128, 128). The limits leave out pure red, white
            // and shades close to either; grey pixels fail on the red test.
            if (c.red() == 255 && c.green() == c.blue() && c.green() > 30 && c.green() < 225) ++smoothed;
        }
    EXPECT_GT(smoothed, 10);   // partly covered pixels of the red trend line
    // A factor of 3 is refused, and so is scaling an SVG page.
    EXPECT_NE(RunCli(WithOut(args + " --scale 3", two), two + ".err"), 0);
    EXPECT_NE(RunCli(WithOut(args, OutputPath("scale.svg")) + " --scale 2", two + ".err"), 0);
}

TEST_F(GraphCommands, ConstantColumnsDrawTheirPointsOnALine)
{
    std::string data = OutputPath("flat.txt");
    {
        // B is 4 in each row, so its axis has a data range of zero width.
        std::string text = "A B\r\n1 4\r\n2 4\r\n3 4\r\n";
        FILE* f = std::fopen(data.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // The two orders put the constant column first on the y axis and then on the x axis.
    for (const char* plot : {"A:B", "B:A"}) {
        // Both passes use one file name, and the removal in OutputPath keeps the second from being
        // judged by the first one's picture.
        std::string out = OutputPath("flat.png");
        EXPECT_EQ(RunCli("graph '" + data + "' --page 1 --plot " + plot + " --out '" + out + "'", out + ".err"), 0)
            << plot << ReadFile(out + ".err");
        EXPECT_EQ(ReadFile(out + ".err"), "") << plot;
        QImage image(QString::fromStdString(out));
        EXPECT_GT(NonWhitePixels(image, QRect(100, 60, 300, 200)), 200) << plot;
    }
}

} // namespace
