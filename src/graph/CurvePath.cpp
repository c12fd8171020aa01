#include "graph/CurvePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Halvings of the interval around a sign change: enough to reach the
// resolution of the doubles on any axis.
constexpr int kBisections = 80;
// Steps toward a break: each halves the distance left, so a branch of 1/x
// doubles its value at each and leaves any axis long before this.
constexpr int kApproachSteps = 60;

struct Sample {
    double x;
    double y;   // NaN: a break
};

std::optional<double> Evaluate(const CurveFunction& f, double x)
{
    std::optional<double> y = f(x);
    if (y && !std::isfinite(*y)) return std::nullopt;
    return y;
}

bool Outside(const ValueRange& range, double y)
{
    return y < range.low || y > range.high;
}

// Between two finite samples of opposite sign the curve crosses zero or runs
// through a pole. Bisection narrows the sign change down; at a zero the
// values shrink, at a pole they grow past those of the samples. The ends of
// the narrowed interval are returned in nearA and nearB.
bool PoleBetween(const CurveFunction& f, double a, double ya, double b, double yb,
                 double& nearA, double& nearB)
{
    double l = a, r = b, yl = ya;
    for (int i = 0; i < kBisections; ++i) {
        double m = l + (r - l) / 2;
        if (m <= l || m >= r) break;
        std::optional<double> ym = Evaluate(f, m);
        if (!ym) {
            // Undefined inside the interval: a pole or a gap, a break either
            // way, and the branches are followed up to it.
            nearA = m;
            nearB = m;
            return true;
        }
        if ((*ym < 0) == (yl < 0)) {
            l = m;
            yl = *ym;
        } else {
            r = m;
        }
    }
    std::optional<double> fl = Evaluate(f, l), fr = Evaluate(f, r);
    nearA = l;
    nearB = r;
    if (!fl || !fr) return true;
    return std::min(std::fabs(*fl), std::fabs(*fr)) > std::max(std::fabs(ya), std::fabs(yb));
}

// Points from the sample at `from` toward a break at `to`, each halving the
// distance left, until the curve leaves the Y axis (that point is kept: the
// segment to it reaches the plot edge), is undefined, or stops changing.
void Approach(const CurveFunction& f, double from, double yFrom, double to, const ValueRange& range,
              std::vector<Sample>& out)
{
    double previous = yFrom;
    double d = to - from;
    double resolution = (range.high - range.low) * 1e-4;
    for (int j = 1; j <= kApproachSteps; ++j) {
        d /= 2;
        double x = to - d;
        if (x == to || x == from) break;
        std::optional<double> y = Evaluate(f, x);
        if (!y) break;
        out.push_back({x, *y});
        if (Outside(range, *y)) break;
        if (std::fabs(*y - previous) < resolution) break;
        previous = *y;
    }
}

// The approach from the right is built from the break outward, then turned
// around so that the points stay in order of x.
void ApproachFromRight(const CurveFunction& f, double from, double yFrom, double to,
                       const ValueRange& range, std::vector<Sample>& out)
{
    std::vector<Sample> branch;
    Approach(f, from, yFrom, to, range, branch);
    out.insert(out.end(), branch.rbegin(), branch.rend());
}

void AddBreak(std::vector<Sample>& out, double x)
{
    if (!out.empty() && std::isnan(out.back().y)) return;
    out.push_back({x, kNaN});
}

} // namespace

bool ClipSegment(const ClipBox& box, double& x0, double& y0, double& x1, double& y1)
{
    // Liang-Barsky: the segment is x0 + t dx, t in [0, 1], cut at each edge.
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - box.left, box.right - x0, y0 - box.bottom, box.top - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    if (!std::isfinite(t0) || !std::isfinite(t1)) return false;
    const double ax = x0, ay = y0;
    if (t1 < 1) {
        x1 = ax + t1 * dx;
        y1 = ay + t1 * dy;
    }
    if (t0 > 0) {
        x0 = ax + t0 * dx;
        y0 = ay + t0 * dy;
    }
    return true;
}

Matrix SampleCurve(const CurveFunction& f, const std::vector<double>& xs,
                   const std::optional<ValueRange>& yRange)
{
    std::vector<Sample> out;
    out.reserve(xs.size() + 8);
    Sample last{0, 0};
    bool haveLast = false;   // a defined sample, with nothing broken since
    for (size_t i = 0; i < xs.size(); ++i) {
        const double x = xs[i];
        std::optional<double> y = Evaluate(f, x);
        if (!y) {
            if (haveLast && yRange) Approach(f, last.x, last.y, x, *yRange, out);
            AddBreak(out, x);
            haveLast = false;
            // The next defined sample approaches this break from the right.
            if (i + 1 < xs.size() && yRange) {
                std::optional<double> next = Evaluate(f, xs[i + 1]);
                if (next) ApproachFromRight(f, xs[i + 1], *next, x, *yRange, out);
            }
            continue;
        }
        if (haveLast && (*y < 0) != (last.y < 0) && *y != 0 && last.y != 0) {
            double nearA = 0, nearB = 0;
            if (PoleBetween(f, last.x, last.y, x, *y, nearA, nearB)) {
                if (yRange) Approach(f, last.x, last.y, nearA, *yRange, out);
                AddBreak(out, nearA);
                if (yRange) ApproachFromRight(f, x, *y, nearB, *yRange, out);
            }
        }
        out.push_back({x, *y});
        last = out.back();
        haveLast = true;
    }
    if (out.size() > size_t(kMaxCurveRows)) out.resize(size_t(kMaxCurveRows));
    Matrix M(int64_t(out.size()), 2);
    for (size_t i = 0; i < out.size(); ++i) {
        M(i, 0) = out[i].x;
        M(i, 1) = out[i].y;
    }
    return M;
}
