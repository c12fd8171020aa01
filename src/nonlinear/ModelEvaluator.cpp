/*
 * Runs a model's postfix program for one data row on a stack of Jets, giving its value together
 * with the first and second Taylor coefficients along a direction in parameter space. Each step
 * pops its operands, combines their truncated series and pushes one result, so the derivatives
 * come out of the same pass as the value. The first failing step ends the run with errorId set and
 * NaN in all three coefficients. Calls overwrite the evaluator's own stack, so two threads must
 * not evaluate on one object at once.
 */
#include "nonlinear/ModelEvaluator.h"

#include <cmath>
#include <limits>

#include "platform/Strings.h"

namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Both coefficients count: p^2 at p = 0 has d = 0 but dd = 1, so it still moves with p.
bool Constant(const Jet& u) { return u.d == 0 && u.dd == 0; }

// g(u) from g(v), g'(v), g''(v). Zero coefficients of u stay exact zeros, so
// an infinite g' does not turn a direction the value does not depend on into
// NaN.
Jet Chain(const Jet& u, long double g0, long double g1, long double g2)
{
    Jet r;
    r.v = g0;
    r.d = u.d == 0 ? 0 : g1 * u.d;
    // dd is half the second derivative, hence the 0.5 here and the single a.d * b.d in Multiply.
    // For u^2 at u = 3 with d = 1: d = 6, dd = 0.5 * 2 = 1.
    r.dd = (u.dd == 0 ? 0 : g1 * u.dd) + (u.d == 0 ? 0 : 0.5L * g2 * u.d * u.d);
    return r;
}

Jet Multiply(const Jet& a, const Jet& b)
{
    return {a.v * b.v, a.v * b.d + a.d * b.v, a.v * b.dd + a.d * b.d + a.dd * b.v};
}

Jet Divide(const Jet& a, const Jet& b)
{
    Jet c;
    c.v = a.v / b.v;
    // Solves c * b = a one order at a time, each line using the coefficients found above it. 1/x
    // at x = 2 gives 0.5, -0.25, 0.125.
    c.d = (a.d - c.v * b.d) / b.v;
    c.dd = (a.dd - c.v * b.dd - c.d * b.d) / b.v;
    return c;
}

Jet Exp(const Jet& u)
{
    const long double e = std::exp(u.v);
    return Chain(u, e, e, e);
}

Jet Log(const Jet& u) { return Chain(u, std::log(u.v), 1 / u.v, -1 / (u.v * u.v)); }

bool IsInteger(long double k) { return std::floor(k) == k; }

Jet Power(const Jet& a, const Jet& b, int& errorId)
{
    // An exponent that does not move in this direction takes the power rule, which allows a
    // negative base with an integer exponent; the logarithm route below could not.
    if (Constant(b)) {
        const long double k = b.v;
        if (a.v < 0 && !IsInteger(k)) {
            errorId = IDS_NLS_POWER_NEGATIVE;
            return {};
        }
        if (a.v == 0 && k < 0) {
            errorId = IDS_NLS_ZERO_NEGATIVE_POWER;
            return {};
        }
        const long double g0 = std::pow(a.v, k);
        if (Constant(a))
            return {g0, 0, 0};
        // The tests on k keep 0 * pow(0, negative), a NaN, out of the derivatives at a = 0.
        const long double g1 = k == 0 ? 0 : k * std::pow(a.v, k - 1);
        const long double g2 = (k == 0 || k == 1) ? 0 : k * (k - 1) * std::pow(a.v, k - 2);
        return Chain(a, g0, g1, g2);
    }
    // A parameter in the exponent: a^b = e^(b log a), which needs a > 0; at
    // a = 0 (a fixed base) the power and its derivatives in b are all zero.
    if (a.v > 0)
        return Exp(Multiply(b, Log(a)));
    if (a.v == 0 && Constant(a) && b.v > 0)
        return {0, 0, 0};
    // What is left at a = 0 and b >= 0 is a zero exponent or a base that itself moves.
    errorId = a.v < 0 ? IDS_NLS_POWER_NEGATIVE
                      : (b.v < 0 ? IDS_NLS_ZERO_NEGATIVE_POWER : IDS_NLS_INFINITE_DERIVATIVE);
    return {};
}

}  // namespace

CModelEvaluator::CModelEvaluator(const NonlinearModel& model) : m_model(model)
{
    // A step pushes at most one value, so the program's length bounds the depth; the extra element
    // keeps m_stack[0] valid for an empty program.
    m_stack.resize(model.program.size() + 1);
}

Jet CModelEvaluator::Evaluate(const double* row, const double* parameters,
                              const double* direction, int& errorId)
{
    errorId = 0;
    size_t top = 0;     // number of values on the stack
    for (const ModelStep& step : m_model.program) {
        Jet result;
        switch (step.op) {
        case ModelOp::Constant:
            result = {step.value, 0, 0};
            break;
        case ModelOp::Column:
            result = {row[step.index], 0, 0};
            break;
        case ModelOp::Parameter:
            // Without a direction every Jet is constant, and only values are computed.
            result = {parameters[step.index], direction ? direction[step.index] : 0.0, 0};
            break;
        case ModelOp::Negate: {
            const Jet& u = m_stack[--top];
            result = {-u.v, -u.d, -u.dd};
            break;
        }
        case ModelOp::Add:
        case ModelOp::Subtract:
        case ModelOp::Multiply:
        case ModelOp::Divide:
        case ModelOp::Power: {
            // The right operand was pushed last, so it comes off first: 8 - 3 pops 3 into b.
            const Jet b = m_stack[--top];
            const Jet a = m_stack[--top];
            if (step.op == ModelOp::Add)
                result = {a.v + b.v, a.d + b.d, a.dd + b.dd};
            else if (step.op == ModelOp::Subtract)
                result = {a.v - b.v, a.d - b.d, a.dd - b.dd};
            else if (step.op == ModelOp::Multiply)
                result = ::Multiply(a, b);
            else if (step.op == ModelOp::Divide) {
                if (b.v == 0)
                    errorId = IDS_NLS_DIVIDE_BY_ZERO;
                else
                    result = Divide(a, b);
            } else
                result = Power(a, b, errorId);
            break;
        }
        default: {
            const Jet u = m_stack[--top];
            switch (step.op) {
            case ModelOp::Exp:
                result = Exp(u);
                break;
            case ModelOp::Log:
            case ModelOp::Log10:
                if (u.v < 0)
                    errorId = IDS_NLS_LOG_NEGATIVE;
                else if (u.v == 0)
                    errorId = IDS_NLS_LOG_ZERO;
                else {
                    result = Log(u);
                    if (step.op == ModelOp::Log10) {
                        const long double ln10 = std::log(10.0L);
                        result = {result.v / ln10, result.d / ln10, result.dd / ln10};
                    }
                }
                break;
            case ModelOp::Sqrt:
                if (u.v < 0)
                    errorId = IDS_NLS_SQRT_NEGATIVE;
                else if (u.v == 0 && !Constant(u))
                    errorId = IDS_NLS_INFINITE_DERIVATIVE;
                else {
                    const long double s = std::sqrt(u.v);
                    result = Constant(u) ? Jet{s, 0, 0} : Chain(u, s, 0.5L / s, -0.25L / (s * u.v));
                }
                break;
            case ModelOp::Abs:
                // At 0 the argument passes through unchanged, slope included.
                result = u.v < 0 ? Jet{-u.v, -u.d, -u.dd} : u;
                break;
            case ModelOp::Sin:
                result = Chain(u, std::sin(u.v), std::cos(u.v), -std::sin(u.v));
                break;
            case ModelOp::Cos:
                result = Chain(u, std::cos(u.v), -std::sin(u.v), -std::cos(u.v));
                break;
            case ModelOp::Tan: {
                const long double t = std::tan(u.v);
                const long double sec2 = 1 + t * t;
                result = Chain(u, t, sec2, 2 * t * sec2);
                break;
            }
            case ModelOp::Atan: {
                const long double q = 1 / (1 + u.v * u.v);
                result = Chain(u, std::atan(u.v), q, -2 * u.v * q * q);
                break;
            }
            default:
                break;
            }
            break;
        }
        }
        // Checked at every step, since a later one could hide the failure: exp(-u) turns an
        // infinite u into a plain 0. An error the operation set itself takes precedence.
        if (!errorId && !std::isfinite(result.v))
            errorId = std::isnan(result.v) ? IDS_NLS_NOT_A_NUMBER : IDS_NLS_OVERFLOW;
        if (!errorId && !std::isfinite(result.d))
            errorId = IDS_NLS_INFINITE_DERIVATIVE;
        if (errorId)
            return {kNaN, kNaN, kNaN};
        m_stack[top++] = result;
    }
    Jet r = m_stack[0];
    // What is stored is a double: a value that only extended precision can
    // hold is an overflow for the caller.
    if (!std::isfinite(double(r.v)))
        errorId = IDS_NLS_OVERFLOW;
    else if (!std::isfinite(double(r.d)))
        errorId = IDS_NLS_INFINITE_DERIVATIVE;
    // A dd that is not finite may travel through the steps, because no v or d is computed from it.
    // p^1.5 at p = 0 has d = 0 but an infinite dd.
    if (!std::isfinite(double(r.dd)))
        r.dd = 0;   // only the acceleration reads it; without it the step is plain
    if (errorId)
        return {kNaN, kNaN, kNaN};
    return r;
}
