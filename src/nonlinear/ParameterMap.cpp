/*
 * Converts between model parameters and the unconstrained variables a solver moves, and gives the
 * derivatives linking the two. Building a map settles each parameter's kind, limits, scale and
 * start; the const methods then only read those tables. Index k of a variable leads through the
 * active list to parameter j, and a fixed parameter has no k. The start computed in Make, the
 * forward and inverse transforms, the slopes and the bound test rest on the same formulas, so they
 * must change together.
 */
#include "nonlinear/ParameterMap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Strings.h"

namespace {

// A start on its bound is moved this far inside (in the variable), since
// the transform is flat there and the solver could not move it off.
constexpr double kOffBound = 1e-3;
// A variable whose slope db/dx is this small a part of its largest slope
// has its parameter on the bound.
constexpr double kFlatSlope = 1e-6;

// Divisor that brings a value to magnitude 1: -250 gives 250, so its variable starts at -1. Zero,
// infinity and NaN give 1, which keeps the later division defined.
double ScaleOf(double value) { return value != 0 && std::isfinite(value) ? std::fabs(value) : 1.0; }

}  // namespace

// Stops at the first bad parameter, so after false the map is only partly filled and must not be
// used.
bool CParameterMap::Make(const std::vector<std::string>& names, const std::vector<double>& start,
                         const ParameterLimits& limits, CParameterMap& map, ModelError& error)
{
    const size_t p = names.size();
    map = CParameterMap();
    map.m_kind.assign(p, ParameterKind::Free);
    map.m_lower.assign(p, -HUGE_VAL);
    map.m_upper.assign(p, HUGE_VAL);
    map.m_scale.assign(p, 1.0);
    // Surplus start values are dropped and absent ones become 0, so every table has p entries.
    map.m_values.assign(start.begin(), start.begin() + std::ptrdiff_t(std::min(p, start.size())));
    map.m_values.resize(p, 0.0);
    for (unsigned j = 0; j < p; ++j) {
        const double b0 = map.m_values[j];
        const double lo = j < limits.lower.size() ? limits.lower[j] : -HUGE_VAL;
        const double hi = j < limits.upper.size() ? limits.upper[j] : HUGE_VAL;
        if (std::isnan(lo) || std::isnan(hi) || lo > hi) {
            error = {IDS_NLS_BOUNDS_REVERSED,
                     FormatString(LoadString(IDS_NLS_BOUNDS_REVERSED).c_str(), names[j].c_str())};
            return false;
        }
        if (b0 < lo || b0 > hi) {
            error = {IDS_NLS_START_OUTSIDE_BOUNDS,
                     FormatString(LoadString(IDS_NLS_START_OUTSIDE_BOUNDS).c_str(), names[j].c_str(), b0,
                                  lo, hi)};
            return false;
        }
        map.m_lower[j] = lo;
        map.m_upper[j] = hi;
        // Equal bounds fix the parameter too; treated as two-sided it would divide by hi - lo = 0
        // below.
        const bool fixed = (j < limits.fixed.size() && limits.fixed[j]) || lo == hi;
        const bool hasLower = std::isfinite(lo), hasUpper = std::isfinite(hi);
        ParameterKind kind = ParameterKind::Free;
        double scale = ScaleOf(b0);
        double x = b0 / scale;
        if (fixed) {
            kind = ParameterKind::Fixed;
        } else if (hasLower && hasUpper) {
            kind = ParameterKind::Both;
            // Inverse of the sine transform: bounds 0 and 10 with a start of 7.5 give asin(0.5),
            // about 0.524, and (0.5 + 1) * 5 returns 7.5. The inner clamp keeps rounding from
            // leaving the domain of asin.
            x = std::asin(std::clamp(2 * (b0 - lo) / (hi - lo) - 1, -1.0, 1.0));
            x = std::clamp(x, -std::numbers::pi / 2 + kOffBound, std::numbers::pi / 2 - kOffBound);
        } else if (hasLower || hasUpper) {
            kind = hasLower ? ParameterKind::Lower : ParameterKind::Upper;
            const double gap = hasLower ? b0 - lo : hi - b0;
            // The start's own distance from the bound is the scale, so that
            // it begins where the transform is nearly straight.
            if (gap > 0)
                scale = gap;
            // With the gap as scale, t is 2 and x is sqrt(3) whatever the units: lower bound 2 and
            // start 5 give scale 3, and 2 + 3 * (2 - 1) is 5 again. On the bound t is 1 and x
            // would be 0, hence the floor of kOffBound.
            const double t = gap / scale + 1;
            x = std::max(std::sqrt(std::max(t * t - 1, 0.0)), kOffBound);
        }
        map.m_kind[j] = kind;
        map.m_scale[j] = scale;
        if (kind != ParameterKind::Fixed) {
            map.m_active.push_back(j);
            map.m_start.push_back(x);
        }
    }
    return true;
}

// `scale` needs a nonzero entry for every parameter not held, since the start is divided by it. A
// `held` list shorter than b leaves the rest free.
CParameterMap CParameterMap::Unbounded(const std::vector<double>& b, const std::vector<double>& scale,
                                       const std::vector<bool>& held)
{
    CParameterMap map;
    const size_t p = b.size();
    map.m_kind.assign(p, ParameterKind::Free);
    map.m_lower.assign(p, -HUGE_VAL);
    map.m_upper.assign(p, HUGE_VAL);
    map.m_scale = scale;
    map.m_values = b;
    for (unsigned j = 0; j < p; ++j) {
        if (j < held.size() && held[j]) {
            map.m_kind[j] = ParameterKind::Fixed;
            continue;
        }
        map.m_active.push_back(j);
        map.m_start.push_back(b[j] / scale[j]);
    }
    return map;
}

bool CParameterMap::HasBounds() const
{
    return std::any_of(m_kind.begin(), m_kind.end(), [](ParameterKind k) {
        return k == ParameterKind::Lower || k == ParameterKind::Upper || k == ParameterKind::Both;
    });
}

void CParameterMap::ToParameters(const double* x, double* b) const
{
    // Fixed parameters get their values here, as the loop visits only variables; b must have room
    // for every parameter.
    std::copy(m_values.begin(), m_values.end(), b);
    for (size_t k = 0; k < m_active.size(); ++k) {
        const unsigned j = m_active[k];
        const double s = m_scale[j];
        switch (m_kind[j]) {
        case ParameterKind::Free:
            b[j] = x[k] * s;
            break;
        case ParameterKind::Both:
            // Clamped: rounding must not put the value a hair outside.
            b[j] = std::clamp(m_lower[j] + (std::sin(x[k]) + 1) * ((m_upper[j] - m_lower[j]) / 2),
                              m_lower[j], m_upper[j]);
            break;
        case ParameterKind::Lower:
            // hypot is at least 1, so the term added is never negative, and a large x does not
            // overflow when squared.
            b[j] = m_lower[j] + s * (std::hypot(x[k], 1.0) - 1);
            break;
        case ParameterKind::Upper:
            b[j] = m_upper[j] - s * (std::hypot(x[k], 1.0) - 1);
            break;
        case ParameterKind::Fixed:
            break;
        }
    }
}

// One-sided kinds get the nonnegative root, although x and -x give the same parameter. Unlike
// Make, this does not move a value off its bound: x is then 0, or plus or minus pi/2 for a
// two-sided kind.
std::vector<double> CParameterMap::ToVariables(const std::vector<double>& b) const
{
    std::vector<double> x(m_active.size());
    for (size_t k = 0; k < m_active.size(); ++k) {
        const unsigned j = m_active[k];
        const double s = m_scale[j];
        switch (m_kind[j]) {
        case ParameterKind::Both:
            x[k] = std::asin(std::clamp(2 * (b[j] - m_lower[j]) / (m_upper[j] - m_lower[j]) - 1, -1.0, 1.0));
            break;
        case ParameterKind::Lower:
        case ParameterKind::Upper: {
            const double gap = m_kind[j] == ParameterKind::Lower ? b[j] - m_lower[j] : m_upper[j] - b[j];
            const double t = std::max(gap, 0.0) / s + 1;
            x[k] = std::sqrt(std::max(t * t - 1, 0.0));
            break;
        }
        default:
            x[k] = b[j] / s;
            break;
        }
    }
    return x;
}

void CParameterMap::Slopes(const double* x, double* slope, double* curvature) const
{
    for (size_t k = 0; k < m_active.size(); ++k) {
        const unsigned j = m_active[k];
        const double s = m_scale[j];
        double d1 = s, d2 = 0;
        switch (m_kind[j]) {
        case ParameterKind::Both: {
            const double half = (m_upper[j] - m_lower[j]) / 2;
            d1 = std::cos(x[k]) * half;
            d2 = -std::sin(x[k]) * half;
            break;
        }
        case ParameterKind::Lower:
        case ParameterKind::Upper: {
            const double r = std::hypot(x[k], 1.0);
            const double sign = m_kind[j] == ParameterKind::Lower ? 1 : -1;
            // With r = sqrt(x^2 + 1), dr/dx is x/r and the second derivative 1/r^3. For a lower
            // bound, x = 0 gives slope 0 but curvature s, and x = sqrt(3) gives about 0.866 s and
            // s/8.
            d1 = sign * s * x[k] / r;
            d2 = sign * s / (r * r * r);
            break;
        }
        default:
            break;
        }
        slope[k] = d1;
        if (curvature)
            curvature[k] = d2;
    }
}

// `upper` is left untouched for a free parameter; for a two-sided one it names the nearer bound
// even when the result is false.
bool CParameterMap::AtBound(size_t k, double x, bool& upper) const
{
    const unsigned j = m_active[k];
    switch (m_kind[j]) {
    case ParameterKind::Both:
        upper = std::sin(x) > 0;
        return std::fabs(std::cos(x)) <= kFlatSlope;
    case ParameterKind::Lower:
    case ParameterKind::Upper:
        upper = m_kind[j] == ParameterKind::Upper;
        // The slope over s is x / sqrt(x^2 + 1), practically x this close to zero, so x itself is
        // tested.
        return std::fabs(x) <= kFlatSlope;
    default:
        return false;
    }
}
