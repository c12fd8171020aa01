// tarvo-cli figure on the fixtures of tests/fixtures/figure (made by
// make-data.R there): what --describe says was drawn, and what the PNG,
// PDF and SVG hold when read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

const std::string kCli = TARVO_CLI;
const std::string kData = std::string(TARVO_FIXTURES) + "/figure/";

std::string Output(const std::string& name)
{
    std::filesystem::create_directories(TARVO_FIGURE_OUTPUT);
    const std::string path = std::string(TARVO_FIGURE_OUTPUT) + "/" + name;
    std::filesystem::remove(path);
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct CliRun {
    int code = -1;
    std::string err;
};

// tarvo-cli figure with `args`, in which OUT and JSON stand for the paths.
CliRun Figure(std::string args, const std::string& out, const std::string& json = {})
{
    auto put = [&](const std::string& key, const std::string& path) {
        for (size_t at; (at = args.find(key)) != std::string::npos;) args.replace(at, key.size(), "'" + path + "'");
    };
    put("JSON", json);
    put("OUT", out);
    const std::string err = out + ".err";
    const std::string command = kCli + " figure " + args + " 2>'" + err + "'";
    const int status = std::system(command.c_str());
    CliRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(err);
    return run;
}

Json Describe(const std::string& args, const std::string& name)
{
    const std::string out = Output(name + ".png"), json = Output(name + ".json");
    const CliRun run = Figure(args + " --out OUT --describe JSON", out, json);
    EXPECT_EQ(run.code, 0) << name << ": " << run.err;
    return Json::parse(ReadFile(json), nullptr, false);
}

std::vector<std::string> Strings(const Json& array)
{
    std::vector<std::string> v;
    for (const auto& e : array) v.push_back(e.get<std::string>());
    return v;
}

const char* const kMinus = "\xE2\x88\x92";

struct DescribeCase {
    const char* name;
    std::string args;
    const char* pointer;               // into the description
    Json expected;
};

template <size_t N>
void ExpectDescriptions(const DescribeCase (&cases)[N])
{
    for (const DescribeCase& c : cases) {
        const Json d = Describe(c.args, c.name);
        ASSERT_FALSE(d.is_discarded()) << c.name;
        const Json::json_pointer pointer(c.pointer);
        ASSERT_TRUE(d.contains(pointer)) << c.name << ": " << c.pointer;
        EXPECT_EQ(d[pointer], c.expected) << c.name;
    }
}

TEST(FigureCommand, DescribesWhatItDrew)
{
    const std::string ranges = "'" + kData + "ranges.txt'";
    const std::string power = "'" + kData + "power-law.txt'";
    const std::string two = "'" + kData + "two-series.txt'";
    const std::string dose = "'" + kData + "dose-response.txt' --plot Dose:Response:bands --logx --annotate --residuals "
                             "--nonlinear 'Response = b + (t - b)/(1 + (e/Dose)^h)' --start b=5,t=90,e=1,h=1";
    const DescribeCase cases[] = {
        // A log axis over 1 ... 10^4 is labelled by its decades.
        {"log-decades", ranges + " --plot Fraction:Count --logy", "/axes/y/tick_labels",
         {"10\xE2\x81\xB0", "10\xC2\xB9", "10\xC2\xB2", "10\xC2\xB3", "10\xE2\x81\xB4"}},
        {"log-scale", ranges + " --plot Fraction:Count --logy", "/axes/y/scale", "log"},
        // Data in 0.05 ... 0.95: decimals, no multiplier.
        {"decimals", ranges + " --plot Fraction:Count", "/axes/x/tick_labels", {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {"decimal-range", ranges + " --plot Fraction:Count", "/axes/x/range", {0.0, 1.0}},
        // Limits are honoured as given; auto keeps the other end free.
        {"limits", ranges + " --plot Fraction:Signed --xlim -0.5:2 --ylim auto:20", "/axes/x/range", {-0.5, 2.0}},
        {"limit-high", ranges + " --plot Fraction:Signed --xlim -0.5:2 --ylim auto:20", "/axes/y/range/1", 20.0},
        {"outside-limits", ranges + " --plot Fraction:Signed --ylim 0:auto", "/series/0/outside_limits", 2},
        // One error bar per point, in y and in x.
        {"y-bars", power + " --plot Length:Mass --yerr SigmaMass --xerr SigmaLength --logx --logy",
         "/series/0/y_error_bars", 12},
        {"x-bars", power + " --plot Length:Mass --yerr SigmaMass --xerr SigmaLength --logx --logy",
         "/series/0/x_error_bars", 12},
        {"points", power + " --plot Length:Mass --yerr SigmaMass", "/series/0/points", 12},
        // Values at or below 0 are left out of a log axis, with a note.
        {"left-out", ranges + " --plot Fraction:Signed --logy", "/series/0/left_out_y", 3},
        {"left-out-points", ranges + " --plot Fraction:Signed --logy", "/series/0/points", 4},
        {"left-out-note", ranges + " --plot Fraction:Signed --logy", "/notes",
         {"Signed: 3 values at or below 0 are left out of the log Y axis."}},
        // The legend names each series, the fit and its bands.
        {"two-series", two + " --plot Time:Control --plot Time:Treated", "/legend/entries", {"Control", "Treated"}},
        {"palette", two + " --plot Time:Control --plot Time:Treated", "/series/1/colour", "#D55E00"},
        {"markers", two + " --plot Time:Control --plot Time:Treated", "/series/1/marker", "square"},
        {"fit-entries", power + " --plot Length:Mass:bands --model 'log(Mass) ~ log(Length)' --logx --logy --level 90",
         "/legend/entries", {"Mass", "Fit", "90% CI", "90% PI"}},
        {"one-entry", ranges + " --plot Fraction:Count", "/legend/position", "none"},
        {"legend-place", two + " --plot Time:Control --plot Time:Treated --legend outside", "/legend/position", "outside"},
        // Axis titles: the columns, or free UTF-8 text.
        {"x-title", two + " --plot Time:Control --plot Time:Treated", "/axes/x/label", "Time"},
        {"y-title", two + " --plot Time:Control --plot Time:Treated", "/axes/y/label", "Control, Treated"},
        {"utf8-title", two + " --plot Time:Control --xlabel 'Substrate (\xC2\xB5M)' --title 'R\xC3\xA9sultats \xE2\x80\x93 1'",
         "/title", "R\xC3\xA9sultats \xE2\x80\x93 1"},
        {"no-title", two + " --plot Time:Control --no-title", "/title", nullptr},
        {"x-label", two + " --plot Time:Control --xlabel 'Substrate (\xC2\xB5M)'", "/axes/x/label",
         "Substrate (\xC2\xB5M)"},
        {"y-label", two + " --plot Time:Control --plot Time:Treated --ylabel 'Rate (1/s)'", "/axes/y/label",
         "Rate (1/s)"},
        // Each place of the legend asked for is kept; none draws no legend.
        {"legend-top-left", two + " --plot Time:Control --plot Time:Treated --legend top-left", "/legend/position",
         "top-left"},
        {"legend-top-right", two + " --plot Time:Control --plot Time:Treated --legend top-right", "/legend/position",
         "top-right"},
        {"legend-bottom-left", two + " --plot Time:Control --plot Time:Treated --legend bottom-left",
         "/legend/position", "bottom-left"},
        {"legend-bottom-right", two + " --plot Time:Control --plot Time:Treated --legend bottom-right",
         "/legend/position", "bottom-right"},
        {"legend-none", two + " --plot Time:Control --plot Time:Treated --legend none", "/legend/entries",
         Json::array()},
        // Sizes by name and in inches; the font and its size as given.
        {"size-single", two + " --plot Time:Control --size single", "/size_mm", {85.0, 60.0}},
        {"size-double", two + " --plot Time:Control --size double", "/size_mm", {180.0, 110.0}},
        {"size-inches", two + " --plot Time:Control --size 3.5x2.5in", "/size_mm", {3.5 * 25.4, 2.5 * 25.4}},
        {"font", two + " --plot Time:Control --font 'Liberation Serif' --font-size 10", "/font",
         {{"family", "Liberation Serif"}, {"size_pt", 10.0}}},
        // A form refined is drawn and annotated on Y's scale, with its own
        // constants.
        {"refined", power + " --plot Length:Mass:fit --x Length --y Mass --form 3 --refine --annotate",
         "/annotation/0", "Mass = a*Length^b"},
        // The annotation leaves the legend whole: on a small figure with a
        // residual panel only the corner across from the legend has room.
        {"dose-legend", dose, "/legend/position", "top-left"},
        {"dose-annotation", dose, "/annotation_corner", "bottom-right"},
        {"no-annotation", two + " --plot Time:Control", "/annotation_corner", nullptr},
        // A fit's residuals below the plot, its equation in a corner.
        {"residuals", two + " --plot Time:Control:fit --x Time --y Control --form 0 --residuals", "/residual_points", 12},
        {"annotation", two + " --plot Time:Control:fit --x Time --y Control --form 0 --annotate", "/annotation/0",
         "Control = b0 + b1\xC2\xB7Time"},
    };
    ExpectDescriptions(cases);
}

// A weighted fit's series takes its error bars from the fit's own sigmas
// unless others are named; its prediction band needs the new points' sigma.
TEST(FigureCommand, WeightedFitDrawsItsSigmasAndBands)
{
    const std::string power = "'" + kData + "power-law.txt' --logx --logy ";
    const std::string line = power + "--plot Length:Mass:bands --model 'log(Mass) ~ log(Length)' --sigma SigmaMass ";
    const std::string curve =
        power + "--plot Length:Mass:bands --nonlinear 'Mass = a*Length^b' --start a=1,b=2 --sigma SigmaMass ";
    const char* const noBand =
        "No prediction band: a weighted fit's prediction band needs the sigma of Y at the new points.";
    const DescribeCase cases[] = {
        {"sigma-bars", line, "/series/0/y_error_bars", 12},
        {"sigma-no-x-bars", line, "/series/0/x_error_bars", 0},
        {"sigma-x-bars", curve + "--sigma-x SigmaLength", "/series/0/x_error_bars", 12},
        {"no-error-bars", curve + "--sigma-x SigmaLength --no-error-bars", "/series/0/y_error_bars", 0},
        {"yerr-wins", line + "--yerr SigmaLength --xerr SigmaLength", "/series/0/x_error_bars", 12},
        // The fit's sigmas belong to its series alone.
        {"other-series", line + "--plot Length:SigmaMass", "/series/1/y_error_bars", 0},
        {"weights-no-bars", power + "--plot Length:Mass:fit --model 'log(Mass) ~ log(Length)' --weights SigmaMass",
         "/series/0/y_error_bars", 0},
        // No sigma of new points: the confidence band alone, and a note why.
        {"no-prediction", line, "/legend/entries", {"Mass", "Fit", "95% CI"}},
        {"no-prediction-points", line, "/fit/bands/prediction_points", 0},
        {"no-prediction-note", line, "/notes", {noBand}},
        {"confidence", line, "/fit/bands/confidence_points", 241},
        {"sigma-at", line + "--sigma-at 2", "/legend/entries", {"Mass", "Fit", "95% CI", "95% PI"}},
        // The annotation's R square is the weighted one, and says so.
        {"weighted-r2", curve + "--annotate", "/annotation/3", "R\xC2\xB2 (weighted) = 0.9695"},
        {"weighted-r2-scale", line + "--annotate", "/annotation/3", "R\xC2\xB2 (fit scale, weighted) = 0.9914"},
        {"nonlinear-sigma-at", curve + "--sigma-at 0.1 --absolute-sigma", "/fit/bands/prediction_points", 241},
    };
    ExpectDescriptions(cases);
    // Weights the fit refuses draw nothing.
    const std::string out = Output("refused.png");
    const CliRun run = Figure(power + "--plot Length:Mass:fit --model 'log(Mass) ~ log(Length)' --sigma Mass --out OUT", out);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("Column Mass cannot give the weights"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Two points fit a line exactly: the line is drawn, without bands.
TEST(FigureCommand, TwoPointsDrawTheirLineWithoutBands)
{
    const std::string data = Output("two-points.txt");
    {
        std::ofstream out(data, std::ios::binary);
        out << "X Y\r\n1 2\r\n2 3\r\n";
    }
    const Json d = Describe("'" + data + "' --plot X:Y:bands --x X --y Y --form 0", "two-points");
    ASSERT_FALSE(d.is_discarded());
    EXPECT_GT(d["fit"]["curve_points"].get<int>(), 200);
    EXPECT_TRUE(d["fit"]["bands"].is_null());
    EXPECT_EQ(Strings(d["legend"]["entries"]), (std::vector<std::string>{"Y", "Fit"}));
}

// The residuals and bands of a fit lie inside the axes drawn.
TEST(FigureCommand, TheAxesCoverTheBands)
{
    const Json d = Describe("'" + kData + "dose-response.txt' --plot Dose:Response:bands --logx "
                            "--nonlinear 'Response = b + (t - b)/(1 + (e/Dose)^h)' --start b=5,t=90,e=1,h=1",
                            "dose-response");
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["axes"]["x"]["scale"], "log");
    EXPECT_EQ(d["fit"]["curve_points"], 241);
    EXPECT_EQ(d["fit"]["bands"]["prediction_points"], 241);
    // Doses 1e-3 ... 100: six decades labelled.
    EXPECT_EQ(d["axes"]["x"]["tick_labels"].size(), 6u);
}

TEST(FigureCommand, PngHasItsSizeAndResolution)
{
    struct PngCase { const char* options; int width, height, dpi; };
    const PngCase cases[] = {
        {"--size 85x60mm --dpi 300", 1004, 709, 300},
        {"--size double --dpi 150", 1063, 650, 150},
        {"--size 3.5x2.5in --dpi 600", 2100, 1500, 600},
    };
    for (const PngCase& c : cases) {
        const std::string out = Output("size.png");
        const CliRun run = Figure("'" + kData + "two-series.txt' --plot Time:Control " + c.options + " --out OUT", out);
        ASSERT_EQ(run.code, 0) << run.err;
        const QImage image(QString::fromStdString(out));
        EXPECT_EQ(image.width(), c.width) << c.options;
        EXPECT_EQ(image.height(), c.height) << c.options;
        // Whole dots per metre, as PNG keeps them.
        EXPECT_EQ(image.dotsPerMeterX(), std::lround(c.dpi / 0.0254)) << c.options;
        EXPECT_EQ(image.dotsPerMeterY(), std::lround(c.dpi / 0.0254)) << c.options;
    }
}

// The page is the figure: 85 x 60 mm is 240.9 x 170.1 points, fonts inside
// the file, and no text but the figure's own.
TEST(FigureCommand, PdfIsAPageOfTheFiguresSizeWithItsFonts)
{
    const std::string out = Output("page.pdf");
    const CliRun run = Figure("'" + kData + "two-series.txt' --plot Time:Control --size 85x60mm --out OUT", out);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string pdf = ReadFile(out);
    std::smatch box;
    ASSERT_TRUE(std::regex_search(pdf, box, std::regex(R"(/MediaBox \[([-0-9. ]+)\])")));
    std::istringstream numbers(box[1].str());
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    numbers >> x0 >> y0 >> x1 >> y1;
    EXPECT_NEAR(x1 - x0, 240.945, 0.01);
    EXPECT_NEAR(y1 - y0, 170.079, 0.01);
    // Every font is embedded: each font descriptor names its font file.
    const std::regex descriptor("/Type\\s*/FontDescriptor([^>]*)>>");
    size_t descriptors = 0;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), descriptor); it != std::sregex_iterator(); ++it) {
        ++descriptors;
        EXPECT_NE((*it)[1].str().find("/FontFile2"), std::string::npos) << (*it)[0].str();
    }
    EXPECT_GE(descriptors, 1u);
    // The words on the page, read back by poppler where it is installed.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    const std::string text = out + ".txt";
    ASSERT_EQ(std::system(("pdftotext '" + out + "' '" + text + "'").c_str()), 0);
    std::istringstream words(ReadFile(text));
    std::vector<std::string> found;
    for (std::string w; words >> w;) found.push_back(w);
    for (const std::string& w : found)
        EXPECT_TRUE(w == "Time" || w == "Control" || w.find_first_not_of("0123456789.") == std::string::npos) << w;
    EXPECT_NE(std::find(found.begin(), found.end(), "Control"), found.end());
}

struct SvgPath {
    std::string fill, clip;
    size_t subpaths = 0;
    size_t fractional = 0, numbers = 0;
};

// The value of attribute `name` in `element`; empty when it has none.
std::string Attribute(const std::string& element, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const size_t at = element.find(key);
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    return element.substr(start, element.find('"', start) - start);
}

// Every path element; the positions are the numbers after each M.
std::vector<SvgPath> Paths(const std::string& svg)
{
    std::vector<SvgPath> paths;
    for (size_t at = 0; (at = svg.find("<path", at)) != std::string::npos;) {
        const size_t end = svg.find("/>", at);
        const std::string element = svg.substr(at, end - at);
        at = end;
        SvgPath p;
        p.fill = Attribute(element, "fill");
        p.clip = Attribute(element, "clip-path");
        const std::string d = Attribute(element, "d");
        for (size_t m = 0; (m = d.find('M', m)) != std::string::npos; ++m) {
            ++p.subpaths;
            std::istringstream position(d.substr(m + 1, 40));
            std::string x, y;
            position >> x >> y;
            for (const std::string& n : {x, y}) {
                ++p.numbers;
                p.fractional += n.find('.') != std::string::npos;
            }
        }
        paths.push_back(p);
    }
    return paths;
}

// Each series' markers inside the plot are one path, at fractional
// positions; the SVG is the figure's size.
TEST(FigureCommand, SvgHasOnePathPerSeriesAtFractionalPositions)
{
    const std::string out = Output("series.svg");
    const CliRun run = Figure("'" + kData + "two-series.txt' --plot Time:Control --plot Time:Treated --out OUT", out);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string svg = ReadFile(out);
    EXPECT_NE(svg.find("width=\"85mm\" height=\"60mm\" viewBox=\"0 0 240.94 170.08\""), std::string::npos);
    for (const char* colour : {"#0072b2", "#d55e00"}) {
        size_t inPlot = 0;
        for (const SvgPath& p : Paths(svg)) {
            if (p.fill != colour || p.clip.empty() || p.subpaths < 12) continue;
            ++inPlot;
            EXPECT_EQ(p.subpaths, 12u) << colour;
            EXPECT_GT(p.fractional, p.numbers / 2) << colour;
        }
        EXPECT_EQ(inPlot, 1u) << colour;
    }
    QSvgRenderer renderer(QString::fromStdString(out));
    EXPECT_TRUE(renderer.isValid());
}

// The same picture in all three formats: the SVG and the PNG drawn at the
// same size differ only at the edges of what they draw.
TEST(FigureCommand, PngAndSvgAreTheSamePicture)
{
    const std::string args = "'" + kData + "power-law.txt' --plot Length:Mass:fit --yerr SigmaMass --logx --logy "
                             "--model 'log(Mass) ~ log(Length)' --out OUT";
    const std::string png = Output("same.png"), svg = Output("same.svg");
    ASSERT_EQ(Figure(args + " --dpi 96", png).code, 0);
    ASSERT_EQ(Figure(args, svg).code, 0);
    const QImage bitmap = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    QImage drawn(bitmap.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        QSvgRenderer(QString::fromStdString(svg)).render(&painter, QRectF(QPointF(0, 0), QSizeF(bitmap.size())));
    }
    int differing = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb a = bitmap.pixel(x, y), b = drawn.pixel(x, y);
            differing += std::abs(qGray(a) - qGray(b)) > 96;
        }
    EXPECT_LT(differing, bitmap.width() * bitmap.height() / 50);
}

// 32767 points, as many as a graph page holds: the SVG stays within the size
// of gnuplot's for the same points (fixtures/figure/gnuplot-svg.sh measured
// it: 3406566 bytes with gnuplot 5.4's svg terminal).
TEST(FigureCommand, ALargeScatterStaysSmallInSvg)
{
    const std::string data = Output("scatter.txt");
    {
        std::ofstream out(data, std::ios::binary);
        out << "X Y\r\n";
        // The points fixtures/figure/gnuplot-svg.sh writes.
        for (int i = 1; i <= 32767; ++i) {
            const double u = std::fmod(i * 0.6180339887498949, 1.0), v = std::fmod(i * 0.7548776662466927, 1.0);
            const double x = 4 * u - 2, y = 0.6 * x + 3 * (v - 0.5) * std::sqrt(u);
            char line[64];
            std::snprintf(line, sizeof line, "%.5f %.5f\r\n", x, y);
            out << line;
        }
    }
    const std::string svg = Output("scatter.svg"), json = Output("scatter.json");
    const CliRun run = Figure("'" + data + "' --plot X:Y --out OUT --describe JSON", svg, json);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_LE(std::filesystem::file_size(svg), 3406566u);
    const Json d = Json::parse(ReadFile(json));
    EXPECT_EQ(d["series"][0]["points"], 32767);
    size_t markers = 0;
    for (const SvgPath& p : Paths(ReadFile(svg)))
        if (p.fill == "#0072b2" && !p.clip.empty()) markers += p.subpaths;
    EXPECT_EQ(markers, 32767u);
}

// Values at the ends of the doubles are drawn, or refused with a message
// naming the axis; nothing hangs and nothing half-written is left.
TEST(FigureCommand, ExtremeValuesAreDrawnOrRefused)
{
    struct ExtremeCase { const char* rows; const char* options; int code; const char* says; };
    const ExtremeCase cases[] = {
        {"1e300 -1e300\r\n-1e300 1e300\r\n0 1e-300", "", 2, "too large or too close together"},
        {"1e300 -1e300\r\n-1e300 1e300\r\n0 1e-300", "--logx --logy", 2, "No row has both X and Y above 0"},
        {"1e-300 1\r\n2e-300 2\r\n3e-300 3", "", 2, "X axis are too large"},
        {"1e16 3\r\n1.0000000000000002e16 3", "", 0, ""},
        {"1e16 3\r\n1.0000000000000002e16 3", "--logx --logy", 0, ""},
        {"1e200 1\r\n2e200 2\r\n3e200 4", "--logx", 0, ""},
        {"4.9e-324 1\r\n1e-320 2", "--logx", 2, "too large or too close together"},
    };
    for (const ExtremeCase& c : cases) {
        const std::string data = Output("extreme.txt");
        {
            std::ofstream out(data, std::ios::binary);
            out << "X Y\r\n" << c.rows << "\r\n";
        }
        const std::string out = Output("extreme.svg");
        const CliRun run = Figure("'" + data + "' --plot X:Y " + c.options + " --out OUT", out);
        EXPECT_EQ(run.code, c.code) << c.rows << " " << c.options << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::filesystem::exists(out), c.code == 0) << c.rows;
    }
}

struct BadCase {
    const char* what;
    std::string options;
    const char* message;   // a part of what standard error says
};

// A bad option is refused with a clear message and writes nothing.
TEST(FigureCommand, BadOptionsWriteNothing)
{
    const std::string two = "'" + kData + "two-series.txt'";
    const BadCase cases[] = {
        {"log of negatives", two + " --plot Time:Loss --logy", "No value of Loss is above 0"},
        {"reversed limits", two + " --plot Time:Control --xlim 5:1", "reversed"},
        {"limits not numbers", two + " --plot Time:Control --xlim a:b", "'a' is not a number"},
        {"one limit", two + " --plot Time:Control --ylim 3", "limits take A:B"},
        {"unknown column", two + " --plot Time:Nothing", "no column 'Nothing'"},
        {"unknown sigma", two + " --plot Time:Control --yerr Nothing", "no column 'Nothing'"},
        {"negative sigma", two + " --plot Time:Control --yerr Loss", "negative sigma in row 1"},
        {"zero size", two + " --plot Time:Control --size 0x60mm", "above 0"},
        {"no unit", two + " --plot Time:Control --size 85x60", "--size takes"},
        {"dpi too high", two + " --plot Time:Control --dpi 2401", "10 to 2400"},
        {"dpi not whole", two + " --plot Time:Control --dpi 300.5", "10 to 2400"},
        {"too many pixels", two + " --plot Time:Control --size 500x500mm --dpi 2400", "at most 64 million"},
        {"log limit", two + " --plot Time:Control --logx --xlim 0:10", "above 0"},
        {"fit without fit", two + " --plot Time:Control:fit", "need a fit"},
        {"fit on other columns", two + " --plot Time:Treated:fit --x Time --y Control --form 0", "needs a fit of"},
        {"unknown font", two + " --plot Time:Control --font 'No Such Face'", "no font family"},
        {"font size", two + " --plot Time:Control --font-size 100", "--font-size takes 4 to 72"},
        {"line width", two + " --plot Time:Control --line-width 0", "--line-width takes a width above 0"},
        {"inverted size", two + " --plot Time:Control --size -5x60mm", "above 0"},
        {"bad legend", two + " --plot Time:Control --legend middle", "--legend takes"},
        // Its value forgotten, an option does not take the next option for it.
        {"legend without a value", two + " --plot Time:Control --legend", "option '--legend' needs a value"},
        {"bad plot", two + " --plot Time:Control:curve", "neither fit nor bands"},
        {"sigma-at unweighted", two + " --plot Time:Control:bands --x Time --y Control --form 0 --sigma-at 1",
         "--sigma-at goes with --sigma or --weights"},
        {"sigma-at zero", two + " --plot Time:Control:bands --x Time --y Control --form 0 --sigma Treated --sigma-at 0",
         "--sigma-at takes a sigma above 0"},
        {"bars and no bars", two + " --plot Time:Control --yerr Treated --no-error-bars", "--no-error-bars excludes"},
        {"not utf-8", two + " --plot Time:Control --title \"$(printf '\\377\\376')\"", "UTF-8"},
    };
    for (const BadCase& c : cases) {
        const std::string out = Output("bad.png"), json = Output("bad.json");
        const CliRun run = Figure(c.options + " --out OUT --describe JSON", out, json);
        EXPECT_EQ(run.code, 2) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(json)) << c.what;
    }
}

} // namespace
