#include "figure/FigureTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

const double kNiceSteps[4] = {1, 5, 2, 2.5};
const char* const kMinusSign = "\xE2\x88\x92";

namespace {

constexpr int kStepCount = 4;
// Simplicity, coverage, density and legibility, as the paper weighs them.
constexpr double kWeights[4] = {0.25, 0.2, 0.5, 0.05};
// Bounds of the search that no sensible labelling reaches; they only keep
// a degenerate range from running on.
constexpr int kMaxSkip = 20;
constexpr int kMaxLabels = 60;

// R's x %% y for y > 0: the remainder with the sign of y.
double Modulo(double x, double y)
{
    return x - std::floor(x / y) * y;
}

double Simplicity(int qi, int j, double lmin, double lmax, double lstep)
{
    const double eps = 1e-10 * lstep;
    const double rem = Modulo(lmin, lstep);
    const bool zeroLabelled = (rem < eps || lstep - rem < eps) && lmin <= 0 && lmax >= 0;
    return 1.0 - double(qi) / (kStepCount - 1) - j + (zeroLabelled ? 1 : 0);
}

double SimplicityMax(int qi, int j)
{
    return 1.0 - double(qi) / (kStepCount - 1) - j + 1;
}

double Coverage(double dmin, double dmax, double lmin, double lmax)
{
    const double range = dmax - dmin;
    return 1 - 0.5 * ((dmax - lmax) * (dmax - lmax) + (dmin - lmin) * (dmin - lmin)) /
                   ((0.1 * range) * (0.1 * range));
}

double CoverageMax(double dmin, double dmax, double span)
{
    const double range = dmax - dmin;
    if (span <= range) return 1;
    const double half = (span - range) / 2;
    return 1 - 0.5 * (2 * half * half) / ((0.1 * range) * (0.1 * range));
}

double Density(int k, int m, double dmin, double dmax, double lmin, double lmax)
{
    const double r = (k - 1) / (lmax - lmin);
    const double rt = (m - 1) / (std::max(lmax, dmax) - std::min(dmin, lmin));
    return 2 - std::max(r / rt, rt / r);
}

double DensityMax(int k, int m)
{
    return k >= m ? 2 - double(k - 1) / (m - 1) : 1;
}

// n x 10^z as the double nearest the decimal: a negative power divides by
// the exact 10^-z instead of multiplying by an inexact 10^z.
double Scaled(double n, int z)
{
    return z >= 0 ? n * std::pow(10.0, z) : n / std::pow(10.0, -z);
}

// v x 10^e for any e the doubles can end in, in steps that stay finite.
double TimesPowerOfTen(double v, int e)
{
    while (e > 300) {
        v *= 1e300;
        e -= 300;
    }
    while (e < -300) {
        v /= 1e300;
        e += 300;
    }
    return Scaled(v, e);
}

struct Labelling {
    double score = -2;
    double start = 0;  // in units of q x 10^z
    int j = 1, k = 0, z = 0;
    double q = 1;
};

std::string Superscript(int n)
{
    static const char* const kDigits[10] = {"\xE2\x81\xB0", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3", "\xE2\x81\xB4",
                                            "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9"};
    std::string digits = std::to_string(n < 0 ? -(long long)n : (long long)n);
    std::string out = n < 0 ? "\xE2\x81\xBB" : "";
    for (char c : digits) out += kDigits[c - '0'];
    return out;
}

std::string WithMinusSign(std::string text)
{
    if (!text.empty() && text[0] == '-') text.replace(0, 1, kMinusSign);
    return text;
}

std::string Fixed(double v, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    std::string text = buffer;
    // A value that rounds to zero is 0, never -0.
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
    return text;
}

// The decimals that print `step` exactly (0.25: 2, 2.5: 1, 20: 0).
int DecimalsOf(double step)
{
    for (int d = 0; d <= 15; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) return d;
    }
    return 15;
}

TickLabel PowerLabel(double value, int exponent)
{
    return {value, "10" + Superscript(exponent), "1e" + std::to_string(exponent)};
}

// 1, 2, 5 times the powers of ten in [low, high] (or every digit when
// `digits`), ascending.
std::vector<double> DecadeMultiples(double low, double high, bool digits)
{
    std::vector<double> out;
    const int first = int(std::floor(std::log10(low))) - 1;
    const int last = int(std::ceil(std::log10(high))) + 1;
    const double tolerance = 1e-9;
    for (int k = first; k <= last; ++k) {
        for (int m = 1; m <= 9; ++m) {
            if (!digits && m != 1 && m != 2 && m != 5) continue;
            const double v = Scaled(m, k);
            if (std::isfinite(v) && v > 0 && v >= low * (1 - tolerance) && v <= high * (1 + tolerance))
                out.push_back(v);
        }
    }
    return out;
}

TickLabel PlainLogLabel(double v)
{
    // Each label with the decimals its own value needs: 0.05, 0.2, 1, 20.
    if (v >= 1e6 || v < 1e-4) {
        const int e = int(std::floor(std::log10(v) + 1e-9));
        const double mantissa = v / std::pow(10.0, e);
        const int m = int(std::lround(mantissa));
        if (m == 1) return PowerLabel(v, e);
        return {v, std::to_string(m) + "\xC3\x97" "10" + Superscript(e), std::to_string(m) + "e" + std::to_string(e)};
    }
    const int decimals = v >= 1 ? 0 : int(std::ceil(-std::log10(v) - 1e-9));
    const std::string text = Fixed(v, decimals);
    return {v, text, text};
}

AxisTicks LogTicks(double low, double high, int target)
{
    AxisTicks axis;
    axis.low = low;
    axis.high = high;
    const double decades = std::log10(high / low);
    if (decades >= 2) {
        const int first = int(std::ceil(std::log10(low) - 1e-9));
        const int last = int(std::floor(std::log10(high) + 1e-9));
        const int count = last - first + 1;
        // Crowded decades are labelled every second or third one; the
        // others keep a tick.
        const int stride = std::max(1, (count + target - 1) / std::max(target, 1));
        for (int k = first; k <= last; ++k) {
            const double v = Scaled(1, k);
            if (k % stride == 0) axis.major.push_back(PowerLabel(v, k));
            else axis.minor.push_back(v);
        }
        if (stride == 1) {
            for (double v : DecadeMultiples(low, high, true)) {
                const double mantissa = v / std::pow(10.0, std::floor(std::log10(v) + 1e-9));
                if (std::lround(mantissa) != 1) axis.minor.push_back(v);
            }
        }
        std::sort(axis.minor.begin(), axis.minor.end());
        return axis;
    }
    std::vector<double> labelled = DecadeMultiples(low, high, false);
    if (labelled.size() < 3) labelled = DecadeMultiples(low, high, true);
    if (labelled.size() < 2) {
        // A range within one digit of a decade: decimal steps on the log scale.
        std::vector<double> ticks;
        ExtendedLabels(low, high, target, false, ticks, true);
        const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : high - low;
        for (const TickLabel& label : FormatLinearLabels(ticks, step))
            if (label.value >= low && label.value <= high && label.value > 0) axis.major.push_back(label);
        return axis;
    }
    for (double v : labelled) axis.major.push_back(PlainLogLabel(v));
    for (double v : DecadeMultiples(low, high, true))
        if (std::find(labelled.begin(), labelled.end(), v) == labelled.end()) axis.minor.push_back(v);
    return axis;
}

} // namespace

bool ExtendedLabels(double dmin, double dmax, int target, bool loose, std::vector<double>& ticks,
                    bool multiplesOfStep)
{
    ticks.clear();
    if (!std::isfinite(dmin) || !std::isfinite(dmax)) return false;
    if (dmin > dmax) std::swap(dmin, dmax);
    const int m = std::clamp(target, 2, kMaxLabels);
    if (!(dmax - dmin > 1e-12 * std::max(std::fabs(dmin), std::fabs(dmax)))) {
        ticks = {dmin};
        return true;
    }
    // Far from 1 the search runs on the values in units of their power of
    // ten, so that its squares stay finite at the ends of the doubles; the
    // labels are those units' decimals again. (Nearer, the values are taken
    // as they are: rescaled, they would round differently.)
    const double largest = std::max(std::fabs(dmin), std::fabs(dmax));
    const int shift = largest > 1e100 || largest < 1e-100 ? int(std::floor(std::log10(largest))) : 0;
    dmin = TimesPowerOfTen(dmin, -shift);
    dmax = TimesPowerOfTen(dmax, -shift);
    const double w0 = kWeights[0], w1 = kWeights[1], w2 = kWeights[2], w3 = kWeights[3];
    Labelling best;
    for (int j = 1; j <= kMaxSkip; ++j) {
        for (int qi = 0; qi < kStepCount; ++qi) {
            const double q = kNiceSteps[qi];
            const double sm = SimplicityMax(qi, j);
            if (w0 * sm + w1 + w2 + w3 < best.score) goto done;
            for (int k = 2; k <= kMaxLabels; ++k) {
                const double dm = DensityMax(k, m);
                if (w0 * sm + w1 + w2 * dm + w3 < best.score) break;
                const double delta = (dmax - dmin) / (k + 1) / j / q;
                const int firstZ = int(std::ceil(std::log10(delta)));
                for (int z = firstZ; z < firstZ + kMaxSkip; ++z) {
                    const double step = j * Scaled(q, z);
                    const double cm = CoverageMax(dmin, dmax, step * (k - 1));
                    if (w0 * sm + w1 * cm + w2 * dm + w3 < best.score) break;
                    const double minStart = std::floor(dmax / step) * j - (k - 1) * j;
                    const double maxStart = std::ceil(dmin / step) * j;
                    for (double start = minStart; start <= maxStart; ++start) {
                        // Labels at 10, 30, 50 (a step of 20 from 10) read as
                        // odd on a scientific axis.
                        if (multiplesOfStep && std::fmod(start, j) != 0) continue;
                        const double lmin = Scaled(start * q, z);
                        const double lstep = step;
                        const double lmax = lmin + lstep * (k - 1);
                        const double score = w0 * Simplicity(qi, j, lmin, lmax, lstep) +
                                             w1 * Coverage(dmin, dmax, lmin, lmax) +
                                             w2 * Density(k, m, dmin, dmax, lmin, lmax) + w3 * 1.0;
                        if (score > best.score && (!loose || (lmin <= dmin && lmax >= dmax)))
                            best = Labelling{score, start, j, k, z, q};
                    }
                }
            }
        }
    }
done:
    if (best.k == 0) return false;
    // At the ends of the doubles an outer label may lie beyond them: it is
    // not a label.
    for (int i = 0; i < best.k; ++i) {
        const double v = TimesPowerOfTen((best.start + double(i) * best.j) * best.q, best.z + shift);
        if (std::isfinite(v)) ticks.push_back(v);
    }
    return !ticks.empty();
}

std::vector<TickLabel> FormatLinearLabels(const std::vector<double>& ticks, double step)
{
    std::vector<TickLabel> labels;
    double largest = 0;
    for (double v : ticks)
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    const int decimals = step > 0 ? DecimalsOf(step) : 0;
    const bool scientific = largest >= 1e6 || (largest > 0 && largest < 1e-3) || decimals > 9;
    if (!scientific) {
        for (double v : ticks) {
            const std::string text = WithMinusSign(Fixed(v, decimals));
            labels.push_back({v, text, text});
        }
        return labels;
    }
    // Mantissa x 10^n with one n for the axis, the mantissa to the step's digits.
    const int e = int(std::floor(std::log10(largest) + 1e-9));
    const double unit = std::pow(10.0, e);
    const int mantissaDecimals = step > 0 ? DecimalsOf(step / unit) : 0;
    for (double v : ticks) {
        const std::string mantissa = Fixed(v / unit, std::min(mantissaDecimals, 9));
        if (mantissa.find_first_not_of("0.") == std::string::npos) {
            labels.push_back({v, "0", "0"});
            continue;
        }
        const std::string shown = WithMinusSign(mantissa);
        labels.push_back({v, shown + "\xC3\x97" "10" + Superscript(e), shown + "e" + std::to_string(e)});
    }
    return labels;
}

AxisTicks ChooseAxisTicks(const AxisRequest& r)
{
    const int target = std::clamp(r.targetLabels, 2, kMaxLabels);
    double lo = r.dataLow, hi = r.dataHigh;
    if (r.log) {
        if (!(lo > 0) || !(hi > 0)) lo = hi = 1;
        // Values within a hair of each other on the log scale are laid out
        // around it, a factor of 2 either side.
        if (!(std::log10(hi) - std::log10(lo) > 1e-9)) {
            lo /= 2;
            hi *= 2;
        }
        const double a = std::log10(lo), b = std::log10(hi);
        const double pad = 0.03 * (b - a);
        double low = r.hasLow ? r.fixedLow : std::max(std::pow(10.0, a - pad), std::numeric_limits<double>::min());
        double high = r.hasHigh ? r.fixedHigh : std::min(std::pow(10.0, b + pad), std::numeric_limits<double>::max());
        return LogTicks(low, high, target);
    }

    if (lo == hi) {
        const double half = lo != 0 ? std::fabs(lo) * 0.1 : 1.0;
        lo = std::max(lo - half, -std::numeric_limits<double>::max());
        hi = std::min(hi + half, std::numeric_limits<double>::max());
    }
    const double pad = 0.03 * (hi - lo);
    // The margin stays within the doubles.
    double autoLow = std::max(lo - pad, -std::numeric_limits<double>::max());
    double autoHigh = std::min(hi + pad, std::numeric_limits<double>::max());
    // Values on one side of 0 keep the axis on that side.
    if (lo >= 0 && autoLow < 0) autoLow = 0;
    if (hi <= 0 && autoHigh > 0) autoHigh = 0;
    const double low = r.hasLow ? r.fixedLow : autoLow;
    const double high = r.hasHigh ? r.fixedHigh : autoHigh;
    std::vector<double> ticks;
    ExtendedLabels(low, high, target, false, ticks, true);
    // An automatic end reaches out to a label just beyond it; given ends
    // stay as given.
    AxisTicks axis;
    axis.low = r.hasLow || ticks.empty() ? low : std::min(low, ticks.front());
    axis.high = r.hasHigh || ticks.empty() ? high : std::max(high, ticks.back());
    if (ticks.size() < 2) {
        axis.major = FormatLinearLabels(ticks, 0);
        return axis;
    }
    const double step = ticks[1] - ticks[0];
    const double slack = 1e-9 * (axis.high - axis.low);
    std::vector<double> inside;
    for (double v : ticks)
        if (v >= axis.low - slack && v <= axis.high + slack) inside.push_back(v);
    axis.major = FormatLinearLabels(inside, step);
    // Minor ticks: fourths of a step of 2, fifths of the others, on the
    // whole range.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const int divisions = std::lround(mantissa) == 2 ? 4 : 5;
    const double minorStep = step / divisions;
    const double first = std::ceil((axis.low - ticks.front()) / minorStep - 1e-9);
    for (double i = first;; ++i) {
        const double v = ticks.front() + i * minorStep;
        if (v > axis.high + slack) break;
        if (std::fmod(std::fabs(i), divisions) != 0) axis.minor.push_back(v);
        if (axis.minor.size() > 10000) break;
    }
    return axis;
}
