// tarvo-cli figure: a publication figure of a data file and the fit held,
// written as PNG at any resolution, PDF or SVG of the figure's own size,
// with --describe a JSON document of what was drawn. Every option is checked
// before anything is written: a bad one writes nothing.
#include <QFontDatabase>

#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/GraphFit.h"
#include "data/DataTable.h"
#include "doc/KeloDoc.h"
#include "figure/Figure.h"
#include "figure/FigureDescription.h"
#include "figure/FigureExport.h"
#include "figure/FigureOptions.h"
#include "figure/FigurePlan.h"
#include "figure/FigureSource.h"
#include "graph/GraphPage.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/StderrServices.h"
#include "platform/Strings.h"

namespace {

const char* const kFigureSynopsis =
    "figure FILE --plot XCOL:YCOL[:fit][:bands] [--plot ...] "
    "[--x COL --y COL --form N [--refine] | --model MODEL | --nonlinear MODEL --start NAME=VALUE,...] "
    "[--sigma COL [--sigma-x COL] | --weights COL] [--absolute-sigma] [--sigma-at S] "
    "[--level L] [--yerr COL] [--xerr COL] [--no-error-bars] [--logx] [--logy] [--xlim A:B] [--ylim A:B] [--xlabel T] "
    "[--ylabel T] [--title T|--no-title] [--legend top-left|top-right|bottom-left|bottom-right|outside|none|auto] "
    "[--annotate] [--residuals] [--size WxH(mm|in)|single|double] [--dpi N] [--font FAMILY] [--font-size PT] "
    "[--line-width PT] --out PATH.(png|pdf|svg) [--describe PATH.json]";

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "tarvo-cli: %s\nusage: tarvo-cli %s\n", problem.c_str(), kFigureSynopsis);
    return kExitUsage;
}

// Turns the result style of the figure readers, an error text or an empty string, into the
// CUsageError that RunFigure catches. ReadOptions thus stops at the first problem.
void Check(const std::string& problem)
{
    if (!problem.empty()) throw CUsageError(problem);
}

// The options after checking. level is kept as text until RunFigure passes it to
// CheckConfidenceLevel, and an empty describe means that no JSON is wanted.
struct FigureCommandOptions {
    std::string file;
    DelimitedOptions load;
    FitRequest fit;
    std::optional<std::string> level;
    FigureOptions figure;
    std::string out;
    std::string describe;
};

// Checks most options on their own first and leaves the figure-wide combinations to the end, when
// the values they compare are filled in. Column names are taken as typed, since the data file is
// loaded later.
FigureCommandOptions ReadOptions(const CliArgs& parsed)
{
    FigureCommandOptions o;
    o.file = OnlyFile(parsed);
    o.load = parsed.load;
    FigureOptions& f = o.figure;
    for (const std::string& text : parsed.All("plot")) {
        FigurePlot plot;
        Check(ReadFigurePlot(text, plot));
        f.plots.push_back(plot);
    }
    o.fit = ReadFitRequest(parsed);
    if (parsed.Has("level")) o.level = parsed.Get("level");
    if (parsed.Has("yerr")) f.yErrorColumn = parsed.Get("yerr");
    if (parsed.Has("xerr")) f.xErrorColumn = parsed.Get("xerr");
    if (parsed.Has("no-error-bars") && (parsed.Has("yerr") || parsed.Has("xerr")))
        throw CUsageError("--no-error-bars excludes --yerr and --xerr");
    // Both flags are true even when no fit is asked for; they only permit error bars from the
    // fit's columns.
    f.yErrorFromFit = f.xErrorFromFit = !parsed.Has("no-error-bars");
    if (parsed.Has("sigma-at")) {
        f.bandSigma = ParseNumber(parsed.Get("sigma-at"), "--sigma-at");
        // The comparison refuses NaN, zero and negative values, and isfinite refuses infinity. The
        // test after it needs o.fit, which is filled above.
        if (!(f.bandSigma > 0) || !std::isfinite(f.bandSigma)) throw CUsageError("--sigma-at takes a sigma above 0");
        if (o.fit.sigma.empty() && o.fit.weights.empty()) throw CUsageError("--sigma-at goes with --sigma or --weights");
    }
    f.logX = parsed.Has("logx");
    f.logY = parsed.Has("logy");
    if (parsed.Has("xlim")) Check(ReadAxisLimits(parsed.Get("xlim"), f.xLimits));
    if (parsed.Has("ylim")) Check(ReadAxisLimits(parsed.Get("ylim"), f.yLimits));
    // Checks first and stores after, so a refused text never reaches f. An absent option leaves
    // the optional empty, which is different from an empty text.
    auto text = [&](const char* name, std::optional<std::string>& into) {
        if (!parsed.Has(name)) return;
        Check(CheckFigureText(std::string("--") + name, parsed.Get(name)));
        into = parsed.Get(name);
    };
    text("xlabel", f.xLabel);
    text("ylabel", f.yLabel);
    text("title", f.title);
    // Stores an empty string, not an empty optional, so that "no title" can be told from no title
    // option at all. The conflict test looks at whether f.title is set, so this block has to
    // follow the reading of --title.
    if (parsed.Has("no-title")) {
        if (f.title) throw CUsageError("--title and --no-title exclude each other");
        f.title = std::string();
    }
    if (parsed.Has("legend")) Check(ReadLegendPlace(parsed.Get("legend"), f.legend));
    f.annotate = parsed.Has("annotate");
    f.residuals = parsed.Has("residuals");
    if (parsed.Has("size")) Check(ReadFigureSize(parsed.Get("size"), f.widthMm, f.heightMm));
    if (parsed.Has("dpi")) Check(ReadFigureDpi(parsed.Get("dpi"), f.dpi));
    if (parsed.Has("font")) {
        f.fontFamily = parsed.Get("font");
        Check(CheckFigureText("--font", f.fontFamily));
    }
    if (parsed.Has("font-size")) Check(ReadFontSize(parsed.Get("font-size"), f.fontSizePt));
    if (parsed.Has("line-width")) Check(ReadLineWidth(parsed.Get("line-width"), f.lineWidthPt));
    if (parsed.Has("out")) o.out = parsed.Get("out");
    if (o.out.empty()) throw CUsageError("--out PATH is missing");
    if (!FigureFormatFromPath(o.out)) throw CUsageError("--out must end in .png, .pdf or .svg");
    // Looks at the option rather than at the value of f.dpi, so --dpi is refused for a PDF or SVG
    // even when it repeats the default.
    if (parsed.Has("dpi") && FigureFormatFromPath(o.out) != FigureFormat::Png)
        throw CUsageError("--dpi is the resolution of a PNG: --out must end in .png");
    if (parsed.Has("describe")) {
        o.describe = parsed.Get("describe");
        const std::string ending = ".json";
        // The length test comes first because the subtraction would wrap round for a shorter path.
        // It also refuses a bare ".json": "a.json" has 6 characters and is compared from position
        // 1, ".json" has 5 and fails at once.
        if (o.describe.size() <= ending.size() ||
            o.describe.compare(o.describe.size() - ending.size(), ending.size(), ending) != 0)
            throw CUsageError("--describe PATH must end in .json");
        if (o.describe == o.out) throw CUsageError("--describe and --out name the same file");
    }
    Check(CheckFigureOptions(f));
    // One plot with a fit, or one of the two figure-wide options, is enough to need a fit request.
    // The lack of one is reported here, before the data is loaded.
    bool wantsFit = f.annotate || f.residuals;
    for (const FigurePlot& p : f.plots) wantsFit = wantsFit || p.fit;
    if (wantsFit && !o.fit.Any()) throw CUsageError(":fit, :bands, --annotate and --residuals need a fit");
    return o;
}

// The family as the font database spells it; none when it is not installed.
std::optional<std::string> InstalledFamily(const std::string& family)
{
    // Compares without regard to case, so "liberation sans" finds "Liberation Sans" where that is
    // installed. QFontDatabase needs the Qt application object, which RunFigure creates before
    // calling this.
    const QString wanted = QString::fromStdString(family);
    for (const QString& installed : QFontDatabase::families())
        if (installed.compare(wanted, Qt::CaseInsensitive) == 0) return installed.toStdString();
    return std::nullopt;
}

// Returns kExitUsage for a bad option or a request the data cannot meet, and kExitFailed when
// loading or writing fails or the user aborts; a failing code of RunFitRequest is passed on.
// Writing starts at WriteFigure, after every check that ends in Usage.
int RunFigure(const std::vector<std::string>& args)
{
    FigureCommandOptions o;
    try {
        std::set<std::string> known = {"plot", "level", "yerr", "xerr", "logx", "logy", "xlim", "ylim", "xlabel",
                                       "ylabel", "title", "no-title", "legend", "annotate", "residuals", "size", "dpi",
                                       "font", "font-size", "line-width", "out", "describe", "sigma-at",
                                       "no-error-bars"};
        for (const char* name : kFitOptionNames) known.insert(name);
        for (const char* name : kFitFlagNames) known.insert(name);
        // known takes the fit flags from kFitFlagNames, but the set of options without a value is
        // written out here, so a new fit flag has to be added to this list as well.
        o = ReadOptions(ParseArgs(args, known, {"plot"},
                                  {"refine", "absolute-sigma", "logx", "logy", "no-title", "annotate", "residuals",
                                   "no-error-bars"}));
    } catch (const CUsageError& e) {
        return Usage(e.what());
    }

    // Lives to the end of the function, so it covers the font lookup as well as planning and
    // drawing. It is created after the options are parsed, so a bad option value ends without
    // starting Qt.
    CFigureApplication application;
    if (auto family = InstalledFamily(o.figure.fontFamily)) o.figure.fontFamily = *family;
    else return Usage("--font: no font family '" + o.figure.fontFamily + "' is installed");

    CStderrServices services;
    CScopedServices scope(services);
    try {
        CKeloDoc doc;
        if (!LoadDataFile(doc, o.file, o.load)) return kExitFailed;
        // Comes before the fit, so a bad level costs no fitting. The call writes bandLevel;
        // without --level it keeps the value FigureOptions gave it.
        if (o.level) {
            try {
                if (!CheckConfidenceLevel(ScatterOptionsTable(), kIdScatterBandLevel, *o.level, o.figure.bandLevel))
                    return kExitFailed;
            } catch (const CUsageError& e) {
                return Usage(e.what());
            }
        }
        if (o.fit.Any()) {
            const int fit = RunFitRequest(doc, o.fit, kFigureSynopsis);
            if (fit != kExitOk) return fit;
        }
        // Has to follow the fit, because it reads the document that holds it. An error text from
        // here or from PlanFigure is reported as a usage error, before any file is written.
        const FigureSource source = ReadFigureSource(doc, o.figure, o.figure.bandLevel);
        if (!source.error.empty()) return Usage(source.error);
        FigurePlan plan = PlanFigure(o.figure, source.input);
        if (!plan.error.empty()) return Usage(plan.error);
        for (const std::string& note : plan.notes) Services().StatusNote(note);

        // Has to come before the next statement, which moves plan into the figure; after that the
        // content of plan can no longer be relied on.
        const std::string description = DescribeFigure(plan, o.out);
        const CFigure figure(std::move(plan));
        std::string error;
        if (!WriteFigure(figure, o.out, o.figure.dpi, error)) {
            ShowText(IDS_FIGURE_WRITE_FAILED,
                     FormatString(LoadString(IDS_FIGURE_WRITE_FAILED).c_str(), o.out.c_str(), error.c_str()));
            return kExitFailed;
        }
        // The figure has been written by now and stays in place if the JSON fails. The exit code
        // is the same for both failures; the path in the message tells which file it was.
        if (!o.describe.empty() &&
            !WriteFileWhole(o.describe, QByteArray::fromStdString(description), error)) {
            ShowText(IDS_FIGURE_WRITE_FAILED,
                     FormatString(LoadString(IDS_FIGURE_WRITE_FAILED).c_str(), o.describe.c_str(), error.c_str()));
            return kExitFailed;
        }
        return kExitOk;
    } catch (const CUserAbort&) {
        return kExitFailed;
    }
}

// The defaults and limits quoted in this text, such as the figure size, the fonts and the
// resolution, are set elsewhere, so a change there has to be repeated here by hand.
const CCommandRegistration figureRegistration({
    "figure",
    kFigureSynopsis,
    "Draws a figure for publication of FILE: one plot of one or more series,\n"
    "one --plot XCOL:YCOL each (a column's name, or its number from 1), each\n"
    "with its own marker and colour (the Okabe-Ito palette, safe for\n"
    "colour-blind readers). ':fit' adds the fitted curve of the fit\n"
    "(--x/--y/--form [--refine], --model or --nonlinear with --start, as for\n"
    "'graph'), ':bands' the curve with its confidence and prediction bands,\n"
    "shaded, at --level L percent (default 95). --yerr COL and --xerr COL\n"
    "draw error bars of one sigma from a column. --logx and --logy give log\n"
    "axes (decades labelled 10^n, or plain numbers under two decades;\n"
    "values at or below 0 are left out, with a note). --xlim and --ylim A:B\n"
    "fix an axis's ends (either may be auto). --xlabel and --ylabel are free\n"
    "text in UTF-8 (default: the columns' names); --title T adds a title\n"
    "(--no-title: none, the default). --legend places the legend in a corner,\n"
    "outside the plot or nowhere (default auto: the emptiest corner, none for\n"
    "a single entry). --annotate writes the fitted equation with each constant\n"
    "+- its standard error and R^2 in a corner; --residuals adds a panel of\n"
    "residuals below, sharing X. --size WxHmm or WxHin (default 85x60mm;\n"
    "single: 85x60mm, double: 180x110mm), --font FAMILY (default Liberation\n"
    "Sans), --font-size PT (default 8), --line-width PT (the curve's, default\n"
    "1). --out PATH ending in .png writes a bitmap at --dpi N (default 300,\n"
    "at most 2400) with its resolution in the file; .pdf a page of exactly the\n"
    "figure's size with its fonts embedded; .svg a drawing of the figure's\n"
    "size. --describe PATH.json writes what was drawn: each axis's scale,\n"
    "range and tick labels, each series' points and error bars, the legend's\n"
    "entries and the notes. A bad option writes nothing (exit code 2).\n\n"
    "--sigma COL (--sigma-x COL) or --weights COL, with --absolute-sigma,\n"
    "weigh the fit as on 'graph': its bands come from the weighted fit, and\n"
    "its prediction band is drawn only with --sigma-at S, the sigma of Y at\n"
    "new points. Without --yerr and --xerr the fit's own series takes its\n"
    "error bars from the fit's --sigma and --sigma-x columns (--no-error-bars:\n"
    "none).",
    RunFigure,
});

} // namespace
