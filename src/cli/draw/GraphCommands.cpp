// tarvo-cli graph and histogram: a scatter page or a histogram page of a data
// file, written as PNG or SVG (the screen page at 96 pixels per inch, as the
// graph window shows it) or as PDF (the printed page with its header).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/FitSupport.h"
#include "cli/GraphFit.h"
#include "data/DataTable.h"
#include "doc/KeloDoc.h"
#include "graph/GraphDoc.h"
#include "graph/GraphPage.h"
#include "graph/PageDrawing.h"
#include "graph/Scatter.h"
#include "paint/PageExport.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/StderrServices.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "report/ReportHeader.h"
#include "session/Session.h"

namespace {

// Counts the stop messages: a graph that could not be drawn fails the command
// even though the page is written.
class CGraphCliServices : public CStderrServices {
public:
    // Counts, then passes the message on, so it is still shown and the caller gets the base
    // class's answer. Only MsgIcon::Stop counts; the Information message RunGraph shows for a
    // transformed Y does not keep the page from being written.
    MsgAnswer MessageBox(int id, const std::string& text, MsgIcon icon, MsgButtons buttons) override
    {
        if (icon == MsgIcon::Stop) ++m_nErrors;
        return CStderrServices::MessageBox(id, text, icon, buttons);
    }
    // Never reset: one services object spans a whole command, so a stop message during loading or
    // fitting also counts when WritePage asks whether the page may be written.
    int m_nErrors = 0;
};

// Returns the usage exit code, so a caller can report and leave in one statement.
int Usage(const char* synopsis, const std::string& problem)
{
    std::fprintf(stderr, "tarvo-cli: %s\nusage: tarvo-cli %s\n", problem.c_str(), synopsis);
    return kExitUsage;
}

// --scale N: a PNG at N times the screen page's pixels.
int ReadScale(const CliArgs& parsed, const std::string& out)
{
    // Without the option the scale is 1 for every format; when it is given, even as 1, the output
    // has to be a PNG.
    if (!parsed.Has("scale")) return 1;
    const std::string& v = parsed.Get("scale");
    if (v != "1" && v != "2") throw CUsageError("--scale takes 1 or 2");
    if (PageFormatFromPath(out) != PageFormat::Png) throw CUsageError("--scale needs an --out ending in .png");
    return v == "2" ? 2 : 1;
}

// Reads a whole decimal integer from -100000 to 100000, or gives nothing. Narrower ranges are left
// to the callers.
std::optional<int> ParseInt(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Anything left after the digits rejects the text, so "12a" fails. strtol returns a limit of
    // long on overflow, which the range test rejects too, and within this range the conversion to
    // int loses nothing.
    if (*end != '\0' || v < -100000 || v > 100000) return std::nullopt;
    return int(v);
}

// A variable by its name, or a data column by its number from 1. Derived
// variables only when `derived` (a fit exists).
int FindVariable(const CKeloDoc& doc, const std::string& typed, bool derived)
{
    // Names win over numbers: with a column named "2" in third place, typing 2 gives index 2, not
    // 1. Of two columns with the same name the first is found.
    const CDataSet& data = doc.m_data;
    const std::string name = ValidUtf8(typed);
    for (int64_t i = 0; i < data.m_nCols && i < std::ssize(data.m_names); ++i)
        if (data.m_names[i] == name) return i;
    // The derived variables are numbered on from the data columns: with 4 columns the first
    // derived one is 4 and the next 5. With derived false the loop does not run.
    for (int k = 0; derived && k < kDerivedVariableCount; ++k)
        if (name == kDerivedVariableNames[k]) return data.m_nCols + k;
    // A number reaches data columns only, so derived variables must be named. "1" becomes index 0;
    // "0" or a number above m_nCols ends in -1, which callers take as not found.
    auto number = ParseInt(name);
    if (number && *number >= 1 && *number <= data.m_nCols) return *number - 1;
    return -1;
}

// The title as the Scatter Graph Options dialog leaves a title typed into an
// empty field.
std::string GraphTitle(const std::string& typed)
{
    return typed.empty() ? typed : typed + " - ";
}

// Writes the document's page to `out`; the format follows the extension.
int WritePage(CKeloDoc& doc, const std::string& out, CGraphCliServices& services, int scale)
{
    GraphDoc graphs{doc.m_data, doc.m_analysis, doc.m_graph, &doc.m_nonlinear};
    std::string title = doc.GetTitle();
    std::string error;
    // A graph that could not be drawn has shown its message; the old file
    // is then left as it was.
    bool written = ExportPage(
        out, ScreenPageSize(doc.m_graph.m_nGraphsPerPage),
        [&](CDeviceContext& dc) { DrawScreenPage(dc, graphs); },
        [&](CDeviceContext& dc) {
            PrintGraphPage(dc, graphs, [&](int width) { return BuildReportHeader(title, width); });
        },
        error, scale, [&] { return services.m_nErrors == 0; });
    if (!written && !error.empty())
        ShowText(IDS_EXPORT_FAILED,
                 FormatString(LoadString(IDS_EXPORT_FAILED).c_str(), out.c_str()) + "\r\n" + error);
    return written ? kExitOk : kExitFailed;
}

// One --plot argument taken apart. x and y stay as typed, since FindVariable can resolve them only
// after the file is loaded and the fit, if any, is held.
struct PlotRequest {
    std::string x;
    std::string y;
    bool trend = false;
    bool fitted = false;
    bool bands = false;
};

// Splits at each colon, for example "A:B:bands" into A, B and bands, which sets both fitted and
// bands. A column whose name contains a colon can therefore be given only by its number.
std::optional<PlotRequest> ParsePlot(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t colon = text.find(':', start);
        // For the last part colon is npos, and substr cuts the oversized count at the end of the
        // text. A trailing colon yields an empty last part, which is rejected further down.
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return std::nullopt;
    PlotRequest plot{parts[0], parts[1]};
    // Suffixes may come in any order or more than once, as they only set flags; one unknown suffix
    // rejects the whole plot.
    for (size_t i = 2; i < parts.size(); ++i) {
        if (parts[i] == "trend") {
            plot.trend = true;
        } else if (parts[i] == "fitted") {
            plot.fitted = true;
        } else if (parts[i] == "bands") {
            // The bands are drawn with the curve they belong to.
            plot.fitted = true;
            plot.bands = true;
        } else {
            return std::nullopt;
        }
    }
    return plot;
}

const char* const kGraphSynopsis =
    "graph FILE --page 1|2|4 --plot XCOL:YCOL[:trend][:fitted][:bands] ... "
    "[--x COL --y COL --form N [--refine] | --model MODEL | --nonlinear MODEL --start NAME=VALUE,...] "
    "[--sigma COL [--sigma-x COL] | --weights COL] [--absolute-sigma] [--sigma-at S] "
    "[--title T] [--grid on|off] [--points small|large] [--xinc N] [--yinc N] [--level L] [--scale 1|2] "
    "--out PATH";

// The command line after checking. An empty optional means the option was absent, and RunGraph
// then leaves the page's own setting alone. The plots keep their text and are parsed later, once
// the columns are known.
struct GraphOptions {
    std::string file;
    DelimitedOptions load;
    int page = 1;
    std::vector<std::string> plots;
    FitRequest fit;
    std::optional<std::string> title;
    std::optional<bool> grid;
    std::optional<int> pointSize;
    std::optional<int> xinc, yinc;
    std::optional<std::string> level;
    // A weighted fit's prediction band: the sigma of the new points.
    double sigmaAt = 0;
    std::string out;
    int scale = 1;
};

// The graph options of a parsed command line; a usage error for a value
// outside its range or a combination the page cannot take.
GraphOptions ReadGraphOptions(const CliArgs& parsed)
{
    GraphOptions o;
    o.file = OnlyFile(parsed);
    o.load = parsed.load;
    if (parsed.Has("page")) {
        auto n = ParseInt(parsed.Get("page"));
        if (!n || (*n != 1 && *n != 2 && *n != 4)) throw CUsageError("--page takes 1, 2 or 4");
        o.page = *n;
    }
    o.plots = parsed.All("plot");
    // Read before --sigma-at, whose check looks at the fit's sigma and weights.
    o.fit = ReadFitRequest(parsed);
    if (parsed.Has("title")) {
        const std::string& t = parsed.Get("title");
        if (t.size() > 30) throw CUsageError("--title takes at most 30 characters");
        o.title = t;
    }
    if (parsed.Has("grid")) {
        const std::string& v = parsed.Get("grid");
        if (v != "on" && v != "off") throw CUsageError("--grid takes on or off");
        o.grid = v == "on";
    }
    if (parsed.Has("points")) {
        const std::string& v = parsed.Get("points");
        if (v != "small" && v != "large") throw CUsageError("--points takes small or large");
        o.pointSize = v == "large" ? 1 : 0;
    }
    // An absent option gives nullopt rather than a default, so the page keeps its own increments.
    // Text that is not an integer and numbers outside 2 to 10 share one error.
    auto increments = [&](const std::string& name) -> std::optional<int> {
        if (!parsed.Has(name)) return std::nullopt;
        auto n = ParseInt(parsed.Get(name));
        if (!n || *n < 2 || *n > 10) throw CUsageError("--" + name + " takes 2 to 10");
        return n;
    };
    o.xinc = increments("xinc");
    o.yinc = increments("yinc");
    if (parsed.Has("level")) o.level = parsed.Get("level");
    if (parsed.Has("sigma-at")) {
        o.sigmaAt = ParseNumber(parsed.Get("sigma-at"), "--sigma-at");
        // The negated comparison also refuses NaN, for which a plain "<= 0" test would be false.
        if (!(o.sigmaAt > 0)) throw CUsageError("--sigma-at takes a sigma above 0");
        if (o.fit.sigma.empty() && o.fit.weights.empty()) throw CUsageError("--sigma-at goes with --sigma or --weights");
    }
    if (parsed.Has("out")) o.out = parsed.Get("out");
    // One test covers a missing --out and an empty value. It runs before ReadScale, which needs
    // the path to tell the format.
    if (o.out.empty()) throw CUsageError("--out PATH is missing");
    if (!PageFormatFromPath(o.out)) throw CUsageError("--out must end in .png, .svg or .pdf");
    o.scale = ReadScale(parsed, o.out);
    if (o.plots.empty()) throw CUsageError("at least one --plot is needed");
    // The page defaults to 1, so a second --plot needs --page 2 or 4, and a third needs --page 4.
    if (int(o.plots.size()) > o.page) throw CUsageError("more --plot options than graphs on the page");
    return o;
}

// The order is fixed: check the options, load, fit, set the page options, fill the graph slots,
// write. Bad option values are found before the data is loaded; a --plot that names an unknown
// column can only be found afterwards, and still returns before WritePage.
int RunGraph(const std::vector<std::string>& args)
{
    GraphOptions o;
    try {
        std::set<std::string> known = {"page", "plot", "title", "grid", "points", "xinc", "yinc", "level",
                                       "scale", "out", "sigma-at"};
        for (const char* name : kFitOptionNames) known.insert(name);
        for (const char* name : kFitFlagNames) known.insert(name);
        o = ReadGraphOptions(ParseArgs(args, known, {"plot"}, {std::begin(kFitFlagNames), std::end(kFitFlagNames)}));
    } catch (const CUsageError& e) {
        return Usage(kGraphSynopsis, e.what());
    }
    CGraphCliServices services;
    CScopedServices scope(services);
    try {
        CKeloDoc doc;
        if (!LoadDataFile(doc, o.file, o.load)) return kExitFailed;
        // The fit has to come before the plots are resolved: FindVariable accepts derived names
        // only when a linear fit is held. A failing exit code of RunFitRequest is passed on
        // unchanged.
        if (o.fit.Any()) {
            int fit = RunFitRequest(doc, o.fit, kGraphSynopsis);
            if (fit != kExitOk) return fit;
        }
        CGraphPage& page = doc.m_graph;
        if (o.title) page.m_strGraphTitle = GraphTitle(*o.title);
        if (o.grid) page.m_graphTemplate.bGrid = *o.grid ? 1 : 0;
        if (o.pointSize) page.m_graphTemplate.nPointSize = int16_t(*o.pointSize);
        if (o.xinc) page.m_graphTemplate.nXIncrements = int16_t(*o.xinc);
        if (o.yinc) page.m_graphTemplate.nYIncrements = int16_t(*o.yinc);
        // The level is still text here. CheckConfidenceLevel can fail in two ways: false ends with
        // kExitFailed, an exception with the usage text. Without --level the template keeps its
        // own level.
        if (o.level) {
            double level = kDefaultBandLevel;
            try {
                if (!CheckConfidenceLevel(ScatterOptionsTable(), kIdScatterBandLevel, *o.level, level))
                    return kExitFailed;
            } catch (const CUsageError& e) {
                return Usage(kGraphSynopsis, e.what());
            }
            page.m_graphTemplate.dBandLevel = level;
        }
        // Set on every run; 0 stands for no --sigma-at and cannot clash with a given value,
        // because ReadGraphOptions requires one above 0.
        page.m_graphTemplate.dBandSigma = o.sigmaAt;

        const HeldFitSummary held = CSession(doc).HeldFit();
        const bool fitted = held.kind == HeldFitSummary::Kind::Linear;
        // A nonlinear fit with one X has a curve, but no derived variables.
        const bool curve = held.kind == HeldFitSummary::Kind::Nonlinear && held.xColumn >= 0;
        GraphDoc graphs{doc.m_data, doc.m_analysis, page, &doc.m_nonlinear};
        page.m_bHistOgive = 0;
        // Every slot is set, not just the plotted ones: with --page 4 and two plots, slots 2 and 3
        // get columns -1 and no curves, and so stay empty.
        for (int slot = 0; slot < o.page; ++slot) {
            if (slot >= int(o.plots.size())) {
                SetupScatterGraph(graphs, slot, -1, -1, false, false);
                continue;
            }
            auto plot = ParsePlot(o.plots[size_t(slot)]);
            if (!plot) return Usage(kGraphSynopsis, "--plot takes XCOL:YCOL[:trend][:fitted]");
            int x = FindVariable(doc, plot->x, fitted);
            int y = FindVariable(doc, plot->y, fitted);
            // When both names are unknown the message gives the X one. The hint is added when no
            // linear fit is held, as a derived name could not have matched then.
            if (x < 0 || y < 0) {
                std::fprintf(stderr, "tarvo-cli: no variable '%s'%s\n", (x < 0 ? plot->x : plot->y).c_str(),
                             fitted ? "" : " (derived variables need a fit)");
                return kExitUsage;
            }
            // The fitted curve belongs to the fit's own X and Y only.
            const bool ownCurve = (fitted || curve) && x == held.xColumn && y == held.yColumn;
            // ':bands' has set fitted as well, so this one test covers both suffixes, and the
            // message names ':bands' when it was typed. ':trend' is not restricted to the fit's
            // columns.
            if (plot->fitted && !ownCurve) {
                std::fprintf(stderr, "tarvo-cli: '%s' needs the fit's own X and Y\n",
                             plot->bands ? ":bands" : ":fitted");
                return kExitUsage;
            }
            SetupScatterGraph(graphs, slot, x, y, plot->trend, plot->fitted, plot->bands);
        }
        page.m_nGraphsPerPage = int16_t(o.page);
        if ((fitted || curve) && held.transformedY) ShowMessage(IDS_ORIGINAL_SCALE_GRAPH, MsgIcon::Information);
        return WritePage(doc, o.out, services, o.scale);
    } catch (const CUserAbort&) {
        return kExitFailed;
    }
}

const char* const kHistogramSynopsis =
    "histogram FILE COLUMN [--bars K] [--mode frequency|relative|ogive] [--normal] "
    "[--title T] [--scale 1|2] --out PATH";

constexpr int kBarCounts[] = {3, 5, 7, 9, 11, 14, 17, 23};

// The dialog's preselection: the first count K of 3 ... 14 with rows < 2^K,
// otherwise 17.
int DefaultBars(int64_t rows)
{
    // For 100 rows 2^5 = 32 is too small and 2^7 = 128 is enough, so K is 7. Exactly 8 rows are
    // not below 2^3 and give 5; 16384 rows or more give 17.
    for (int k : {3, 5, 7, 9, 11, 14})
        if (rows < (int64_t(1) << k)) return k;
    return 17;
}

// Follows the same path as RunGraph, but takes a column as second positional argument and makes no
// fit. All options are checked before the data is loaded.
int RunHistogram(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    DelimitedOptions load;
    std::optional<int> bars;
    std::string mode = "frequency";
    bool normal = false;
    std::optional<std::string> title;
    std::string out;
    int scale = 1;
    try {
        const CliArgs parsed =
            ParseArgs(args, {"bars", "mode", "normal", "title", "scale", "out"}, {}, {"normal"});
        positional = parsed.positional;
        load = parsed.load;
        normal = parsed.Has("normal");
        if (parsed.Has("bars")) {
            auto n = ParseInt(parsed.Get("bars"));
            bool known = false;
            // n is tested before it is read, so text that ParseInt refuses gets the same error as
            // an unlisted count such as 4.
            for (int k : kBarCounts) known = known || (n && *n == k);
            if (!known) throw CUsageError("--bars takes 3, 5, 7, 9, 11, 14, 17 or 23");
            bars = *n;
        }
        if (parsed.Has("mode")) {
            mode = parsed.Get("mode");
            if (mode != "frequency" && mode != "relative" && mode != "ogive")
                throw CUsageError("--mode takes frequency, relative or ogive");
        }
        if (parsed.Has("title")) {
            title = parsed.Get("title");
            if (title->size() > 30) throw CUsageError("--title takes at most 30 characters");
        }
        if (parsed.Has("out")) out = parsed.Get("out");
        if (positional.size() != 2) throw CUsageError("FILE and COLUMN are needed");
        if (out.empty()) throw CUsageError("--out PATH is missing");
        if (!PageFormatFromPath(out)) throw CUsageError("--out must end in .png, .svg or .pdf");
        scale = ReadScale(parsed, out);
    } catch (const CUsageError& e) {
        return Usage(kHistogramSynopsis, e.what());
    }

    CGraphCliServices services;
    CScopedServices scope(services);
    try {
        CKeloDoc doc;
        if (!LoadDataFile(doc, positional[0], load)) return kExitFailed;
        // No fit is made here, so derived variables are switched off and only a data column can be
        // found.
        int column = FindVariable(doc, positional[1], false);
        if (column < 0) {
            std::fprintf(stderr, "tarvo-cli: no column '%s'\n", positional[1].c_str());
            return kExitUsage;
        }
        CGraphPage& page = doc.m_graph;
        if (title) page.m_strGraphTitle = GraphTitle(*title);
        page.m_bHistNormalCurve = normal ? 1 : 0;
        page.m_nHistVariable = int16_t(column);
        page.m_nHistBars = int16_t(bars ? *bars : DefaultBars(doc.m_data.m_nRows));
        // mode has been checked above, so exactly one of these three flags is set.
        page.m_bHistFrequency = mode == "frequency";
        page.m_bHistRelative = mode == "relative";
        page.m_bHistOgive = mode == "ogive";
        page.m_nGraphsPerPage = 1;
        page.m_graphs[0].bBars = 1;
        return WritePage(doc, out, services, scale);
    } catch (const CUserAbort&) {
        return kExitFailed;
    }
}

// A static object, so its constructor runs at program start, without a call from this file. The
// help text repeats rules that the code above enforces, such as the endings --out accepts; change
// both together.
const CCommandRegistration graphRegistration({
    "graph",
    kGraphSynopsis,
    "Draws a page of 1, 2 or 4 scatter graphs of FILE, one --plot per graph in\n"
    "page order (top left, bottom left, top right, bottom right); graphs\n"
    "without a --plot stay empty. XCOL and YCOL name a column, or give its\n"
    "number from 1. With a fit (--x COL --y COL --form N for simple form N,\n"
    "0 to 11, or --model MODEL as for 'fit') the derived variables\n"
    "'Predicted Y', 'Residuals', 'Std. Residuals' and 'Normal Z' can be\n"
    "plotted too; 'Normal Z' against a derived variable is a probability\n"
    "plot. ':trend' adds the least-squares line, ':fitted' the fitted curve\n"
    "(only for the fit's own X and Y), ':bands' the curve with its confidence\n"
    "band (dashed) and prediction band (dotted) at the level of --level L\n"
    "(percent, 50 to 99.99 with at most two decimals, default 95): at each\n"
    "sampled x the intervals 'estimate' gives there. --nonlinear MODEL\n"
    "--start LIST fits as 'nonlinear' does, and --refine fits form N refined\n"
    "by nonlinear least squares on the scale of Y as 'simple --refine' does;\n"
    "a nonlinear fit with one X draws its fitted curve the same way, with the\n"
    "delta-method intervals of its point estimate as bands (it has no derived\n"
    "variables). --title, --grid, --points, --xinc and\n"
    "--yinc are the scatter options (defaults: no title, grid on, large\n"
    "points, 5 and 4 increments). --out PATH ending in .png or .svg writes\n"
    "the screen page at 96 pixels per inch (576 x 384 pixels for one graph);\n"
    "with --scale 2 a .png has twice the pixels across (192 pixels per\n"
    "inch, for print). .pdf writes the printed page with its header line. A\n"
    "graph that cannot be drawn is reported on standard error (exit code 1).",
    RunGraph,
});

// The class counts quoted in this text also stand in kBarCounts and in RunHistogram's error
// message, so a change to one needs the other two.
const CCommandRegistration histogramRegistration({
    "histogram",
    kHistogramSynopsis,
    "Draws a histogram of one column of FILE (its name, or its number from 1)\n"
    "into K classes of equal width: K is 3, 5, 7, 9, 11, 14, 17 or 23, by\n"
    "default chosen from the number of rows as the Histogram dialog does.\n"
    "--mode frequency (the default) or relative draws bars of counts or of\n"
    "percentages of all rows; ogive draws cumulative counts joined by a line,\n"
    "each at its class's upper boundary, from 0 at the first lower boundary.\n"
    "--normal adds the normal curve of the column's mean and standard\n"
    "deviation to bars. --out PATH and --scale as for 'graph'.",
    RunHistogram,
});

} // namespace
