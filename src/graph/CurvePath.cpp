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

namespace {

enum : unsigned { kLeftOf = 1, kRightOf = 2, kBelow = 4, kAbove = 8 };

unsigned OutCode(const ClipBox& box, double x, double y)
{
    unsigned code = 0;
    if (x < box.left) code |= kLeftOf;
    if (x > box.right) code |= kRightOf;
    if (y < box.bottom) code |= kBelow;
    if (y > box.top) code |= kAbove;
    return code;
}

// Moves (x, y), outside the edges in `code`, onto one of them along the
// segment to (ox, oy), which lies on the inner side of that edge. The
// position is interpolated from (ox, oy), in extended precision, so that an
// end far off the plot neither overflows the arithmetic nor swamps the
// digits of the point near the box; the coordinate on the edge is the
// edge's own.
void MoveOntoEdge(const ClipBox& box, unsigned code, double& x, double& y, double ox, double oy)
{
    auto across = [](double from, double to, double edge, double fromOther, double toOther) {
        const long double share = ((long double)edge - from) / ((long double)to - from);
        return double(fromOther + ((long double)toOther - fromOther) * share);
    };
    if (code & kAbove) {
        x = across(oy, y, box.top, ox, x);
        y = box.top;
    } else if (code & kBelow) {
        x = across(oy, y, box.bottom, ox, x);
        y = box.bottom;
    } else if (code & kRightOf) {
        y = across(ox, x, box.right, oy, y);
        x = box.right;
    } else {
        y = across(ox, x, box.left, oy, y);
        x = box.left;
    }
}

// Each move puts an end exactly on an edge; rounding of the other
// coordinate can call for a move onto a second edge, rarely more.
constexpr int kClipMoves = 8;

} // namespace

bool ClipSegment(const ClipBox& box, double& x0, double& y0, double& x1, double& y1)
{
    // Cohen-Sutherland: a segment wholly beyond one edge is dropped by exact
    // comparisons alone, however far away its ends lie; an end outside is
    // moved onto the box edge by edge.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    unsigned c0 = OutCode(box, x0, y0), c1 = OutCode(box, x1, y1);
    for (int move = 0; move < kClipMoves; ++move) {
        if ((c0 | c1) == 0) return true;
        if (c0 & c1) return false;
        if (c0) {
            MoveOntoEdge(box, c0, x0, y0, x1, y1);
            c0 = OutCode(box, x0, y0);
        } else {
            MoveOntoEdge(box, c1, x1, y1, x0, y0);
            c1 = OutCode(box, x1, y1);
        }
    }
    return (c0 | c1) == 0;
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
