/*
 * Turns the text of each figure option into a value, then checks the options against each other. A
 * reader returns an empty string on success and otherwise the message for the user. Numbers pass
 * through ParseNumber, and each reader applies its own range. CheckFigureOptions comes after the
 * readers, for rules that span several options, such as size with dpi or limits with a log axis.
 */
#include "figure/FigureOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

const SizePreset kSizePresets[2] = {
    {"single", 85, 60},
    {"double", 180, 110},
};

namespace {

// A whole decimal number, nothing else around it.
std::optional<double> ParseNumber(const std::string& text)
{
    // strtod skips leading white space by itself, so spaces and tabs are refused beforehand.
    if (text.empty() || text.find_first_of(" \t") != std::string::npos) return std::nullopt;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Refuses text with no number, text left over ("12abc"), values out of range ("1e999"), and
    // "inf" and "nan", which strtod accepts.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool IsValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence: 0xC3 starts two bytes, 0xE2 three. A
        // stray continuation byte, 0xC0, 0xC1 or anything above 0xF4 gives 0 and is refused.
        const size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                                                   : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        // The length test also keeps the loop below from reading past the end when the last
        // sequence is cut short.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

} // namespace

std::string ReadFigurePlot(const std::string& text, FigurePlot& plot)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t colon = text.find(':', start);
        // For the last part `colon` is npos; the count is then still huge, and substr stops at the
        // end of the text.
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    // Every colon splits, so a column name containing one cannot be given here.
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return "--plot takes XCOL:YCOL[:fit][:bands]";
    plot = FigurePlot{parts[0], parts[1]};
    // The words may come in any order or repeat. An empty one, as after the last colon of "a:b:",
    // is refused.
    for (size_t i = 2; i < parts.size(); ++i) {
        if (parts[i] == "fit") {
            plot.fit = true;
        } else if (parts[i] == "bands") {
            // Bands come with the curve they belong to.
            plot.fit = true;
            plot.bands = true;
        } else {
            return "--plot: '" + parts[i] + "' is neither fit nor bands";
        }
    }
    return {};
}

std::string ReadFigureSize(const std::string& text, double& widthMm, double& heightMm)
{
    for (const SizePreset& preset : kSizePresets) {
        if (text == preset.name) {
            widthMm = preset.widthMm;
            heightMm = preset.heightMm;
            return {};
        }
    }
    const char* usage = "--size takes WxHmm, WxHin, single or double (e.g. 85x60mm)";
    double unit = 0;
    std::string body;
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "mm") == 0) unit = 1;
    else if (text.size() > 2 && text.compare(text.size() - 2, 2, "in") == 0) unit = 25.4;
    else return usage;
    body = text.substr(0, text.size() - 2);
    const size_t x = body.find('x');
    if (x == std::string::npos) return usage;
    // "3.5x2in" gives 3.5 and 2, and with the unit 25.4 a figure of 88.9 x 50.8 mm. "85mmx60mm"
    // fails because "85mm" is not a plain number.
    const auto w = ParseNumber(body.substr(0, x));
    const auto h = ParseNumber(body.substr(x + 1));
    if (!w || !h) return usage;
    const double wm = *w * unit, hm = *h * unit;
    if (!(wm > 0) || !(hm > 0)) return "--size: a figure needs a width and a height above 0";
    // The limit applies after conversion, so 40in (1016 mm) is refused.
    if (wm > kMaxFigureSideMm || hm > kMaxFigureSideMm) return "--size: at most 1000 mm a side";
    widthMm = wm;
    heightMm = hm;
    return {};
}

std::string ReadAxisLimits(const std::string& text, AxisLimits& limits)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
        return "limits take A:B, either side a number or auto";
    const std::string a = text.substr(0, colon), b = text.substr(colon + 1);
    // Read into a local first, so that `limits` keeps its old value when either side is refused.
    // "auto" leaves its side absent.
    AxisLimits read;
    if (a != "auto") {
        read.low = ParseNumber(a);
        if (!read.low) return "limit '" + a + "' is not a number (or auto)";
    }
    if (b != "auto") {
        read.high = ParseNumber(b);
        if (!read.high) return "limit '" + b + "' is not a number (or auto)";
    }
    // The order can be checked only with both ends given: "5:5" is refused here, while "5:auto"
    // passes and the plan picks the upper end.
    if (read.low && read.high && !(*read.low < *read.high))
        return "limits " + text + " are reversed or empty: the first must be below the second";
    limits = read;
    return {};
}

// These names are both what --legend accepts and what the JSON description prints, so changing one
// changes both.
const char* LegendPlaceName(LegendPlace place)
{
    switch (place) {
    case LegendPlace::Auto: return "auto";
    case LegendPlace::TopLeft: return "top-left";
    case LegendPlace::TopRight: return "top-right";
    case LegendPlace::BottomLeft: return "bottom-left";
    case LegendPlace::BottomRight: return "bottom-right";
    case LegendPlace::Outside: return "outside";
    case LegendPlace::None: return "none";
    }
    return "none";
}

std::string ReadLegendPlace(const std::string& text, LegendPlace& place)
{
    // A new place must be added to this list as well as to LegendPlaceName, or it can never be
    // chosen.
    for (LegendPlace p : {LegendPlace::Auto, LegendPlace::TopLeft, LegendPlace::TopRight, LegendPlace::BottomLeft,
                          LegendPlace::BottomRight, LegendPlace::Outside, LegendPlace::None}) {
        if (text == LegendPlaceName(p)) {
            place = p;
            return {};
        }
    }
    return "--legend takes top-left, top-right, bottom-left, bottom-right, outside, none or auto";
}

std::string ReadFigureDpi(const std::string& text, int& dpi)
{
    const auto v = ParseNumber(text);
    // Wholeness is judged by value, so "3e2" reads as 300 and "300.5" is refused. The range test
    // comes before the cast, which therefore cannot overflow.
    if (!v || *v != std::floor(*v) || *v < kMinFigureDpi || *v > kMaxFigureDpi)
        return "--dpi takes a whole number from 10 to 2400";
    dpi = int(*v);
    return {};
}

std::string ReadFontSize(const std::string& text, double& pt)
{
    const auto v = ParseNumber(text);
    if (!v || *v < kMinFontPt || *v > kMaxFontPt) return "--font-size takes 4 to 72 (points)";
    pt = *v;
    return {};
}

std::string ReadLineWidth(const std::string& text, double& pt)
{
    const auto v = ParseNumber(text);
    if (!v || !(*v > 0) || *v > 10) return "--line-width takes a width above 0 and at most 10 (points)";
    pt = *v;
    return {};
}

std::string CheckFigureText(const std::string& option, const std::string& text)
{
    if (!IsValidUtf8(text)) return option + " must be UTF-8 text";
    // Counts bytes, not characters: 100 two-byte letters reach the limit.
    if (text.size() > 200) return option + " takes at most 200 bytes";
    return {};
}

int PixelsOf(double mm, int dpi)
{
    // 60 mm at 300 dpi is 708.66, so 709 pixels. The largest side and dpi allowed give 94488, well
    // within an int.
    return int(std::lround(mm / 25.4 * dpi));
}

std::string CheckFigureOptions(const FigureOptions& o)
{
    if (o.plots.empty()) return "at least one --plot is needed";
    // Multiplied as double because two sides of 94488 pixels would overflow an int.
    const double pixels = double(PixelsOf(o.widthMm, o.dpi)) * PixelsOf(o.heightMm, o.dpi);
    if (PixelsOf(o.widthMm, o.dpi) < 1 || PixelsOf(o.heightMm, o.dpi) < 1)
        return "--size and --dpi give a picture of less than one pixel";
    // Applies whatever the output format, since the path is not known here. The double preset
    // passes at 1200 dpi (8504 x 5197, about 44 million) but not at 2400 (17008 x 10394, about 177
    // million).
    if (pixels > kMaxFigurePixels)
        return "--size and --dpi give " + std::to_string(PixelsOf(o.widthMm, o.dpi)) + " x " +
               std::to_string(PixelsOf(o.heightMm, o.dpi)) + " pixels; a figure holds at most 64 million";
    // The logarithm exists only above 0; an automatic end is absent and passes.
    if (o.logX && ((o.xLimits.low && *o.xLimits.low <= 0) || (o.xLimits.high && *o.xLimits.high <= 0)))
        return "--xlim: a log axis takes limits above 0";
    if (o.logY && ((o.yLimits.low && *o.yLimits.low <= 0) || (o.yLimits.high && *o.yLimits.high <= 0)))
        return "--ylim: a log axis takes limits above 0";
    int fits = 0;
    // Counting `fit` covers bands as well, because ReadFigurePlot sets both for ":bands". The
    // figure's input has room for a single curve.
    for (const FigurePlot& p : o.plots) fits += p.fit;
    if (fits > 1) return "only one --plot can carry the fit (:fit or :bands)";
    return {};
}
