// The solver's variables and the model's parameters. A fixed parameter is
// no variable; a free one is its value over its scale, so that every
// variable the solver sees is of order one; a bounded one goes through a
// transform that leaves the solver unconstrained while every point it
// tries lies within the bounds:
//   two-sided   b = lo + (sin x + 1) (hi - lo) / 2
//   lower only  b = lo + s (sqrt(x^2 + 1) - 1)
//   upper only  b = hi - s (sqrt(x^2 + 1) - 1)
// (the usual transforms with the parameter's own scale s in place of 1, so
// that a fit does not depend on the units of its parameters).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nonlinear/ModelParser.h"

enum class ParameterKind : uint8_t { Fixed, Free, Lower, Upper, Both };

// What a caller asks of the parameters, in model order; empty vectors ask
// nothing (no bounds, nothing fixed). A bound of -inf or inf is an open side.
struct ParameterLimits {
    std::vector<double> lower;
    std::vector<double> upper;
    std::vector<bool> fixed;
};

class CParameterMap {
public:
    // The map for `start` under `limits`, or false with the message of a
    // start outside its bounds or a lower bound above the upper one.
    static bool Make(const std::vector<std::string>& names, const std::vector<double>& start,
                     const ParameterLimits& limits, CParameterMap& map, ModelError& error);
    // Every parameter not in `held` free, scaled by `scale`; those in `held`
    // fixed at their values in `b`.
    static CParameterMap Unbounded(const std::vector<double>& b, const std::vector<double>& scale,
                                   const std::vector<bool>& held);

    size_t Parameters() const { return m_kind.size(); }
    size_t Variables() const { return m_active.size(); }
    // The parameter of each variable.
    const std::vector<unsigned>& Active() const { return m_active; }
    ParameterKind Kind(unsigned parameter) const { return m_kind[parameter]; }
    double Lower(unsigned parameter) const { return m_lower[parameter]; }
    double Upper(unsigned parameter) const { return m_upper[parameter]; }
    double Scale(unsigned parameter) const { return m_scale[parameter]; }
    bool HasBounds() const;

    // The variables of the start.
    const std::vector<double>& Start() const { return m_start; }
    // Every parameter from the variables x.
    void ToParameters(const double* x, double* b) const;
    // The variables of parameters b (within their bounds).
    std::vector<double> ToVariables(const std::vector<double>& b) const;
    // db/dx and d2b/dx2 of each variable at x; `curvature` may be null.
    void Slopes(const double* x, double* slope, double* curvature) const;
    // Whether variable k at x has its parameter on a bound: the transform is
    // flat there, so the data cannot move it off. Which bound in `upper`.
    bool AtBound(size_t k, double x, bool& upper) const;

private:
    std::vector<ParameterKind> m_kind;
    std::vector<double> m_lower, m_upper, m_scale, m_values;
    std::vector<unsigned> m_active;
    std::vector<double> m_start;
};
