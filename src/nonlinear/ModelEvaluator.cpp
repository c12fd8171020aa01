/*
 * Evaluates a model formula, given as postfix steps, over many rows of data, with the derivatives
 * the chosen pass asks for. Compile turns the steps into register instructions once; each public
 * call then runs them through RunBlock, a block of rows at a time, and Step updates the registers
 * in place, so the result ends up in register 0. The pass, a template argument, decides what
 * travels with the value: nothing, one or two Taylor coefficients along a direction, or one
 * derivative per active parameter. When a block fails in Values, Along or Jacobian, Diagnose
 * repeats it row by row to find the row and the message. The registers are members overwritten by
 * each call, so one evaluator serves one call at a time.
 */
#include "nonlinear/ModelEvaluator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_psi.h>

#include "platform/Strings.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The registers of all blocks together stay within this many bytes.
constexpr size_t kRegisterBytes = size_t(8) << 20;
// The constructor starts at this block size and halves it while the registers exceed the byte
// budget, so the sizes it can reach are 256, 128, 64, 32, 16 and 8.
constexpr size_t kLargestBlock = 256;
constexpr size_t kSmallestBlock = 8;

bool IsLeaf(ModelOp op)
{
    return op == ModelOp::Constant || op == ModelOp::Column || op == ModelOp::Parameter;
}

// Compile takes two operands off the stack for these operations. An operation that is neither here
// nor in IsLeaf is handled as a function of one argument, so a new operation of two arguments must
// be added to this list.
bool IsBinary(ModelOp op)
{
    switch (op) {
    case ModelOp::Add:
    case ModelOp::Subtract:
    case ModelOp::Multiply:
    case ModelOp::Divide:
    case ModelOp::Power:
    case ModelOp::Atan2:
    case ModelOp::Min:
    case ModelOp::Max:
        return true;
    default:
        return false;
    }
}

// An infinite k counts as an integer, since floor leaves it unchanged; NaN does not, because it
// compares unequal to itself.
bool IsInteger(double k) { return std::floor(k) == k; }

// Steps whose result is not finite whenever an operand is not: inf + x,
// inf * x and -inf are infinite or NaN, and NaN stays NaN.
bool CarriesNonFinite(ModelOp op)
{
    return op == ModelOp::Add || op == ModelOp::Subtract || op == ModelOp::Multiply || op == ModelOp::Negate;
}

// Calls f(j) for every parameter j in `mask`, lowest first.
template <class F>
void ForEachBit(uint32_t mask, F f)
{
    // Subtracting one and masking clears the lowest set bit, so the loop runs once per set bit.
    // The mask 1010 in binary calls f(1), then f(3), and an empty mask calls nothing.
    while (mask) {
        f(unsigned(std::countr_zero(mask)));
        mask &= mask - 1;
    }
}

// g(u), g'(u) and g''(u) of the functions of one argument. A point outside
// the domain gives a value (or a derivative) that is not finite, which the
// step's check then names.
void UnaryFunction(ModelOp op, double u, bool second, double& g0, double& g1, double& g2)
{
    // Abs, Negate and the default case leave g2 alone, so it has to start at zero.
    g2 = 0;
    switch (op) {
    case ModelOp::Exp:
        g0 = g1 = g2 = std::exp(u);
        return;
    case ModelOp::Log:
        g0 = std::log(u);
        g1 = 1 / u;
        g2 = -g1 * g1;
        return;
    case ModelOp::Log10:
        g0 = std::log10(u);
        g1 = 1 / (u * std::numbers::ln10);
        g2 = -g1 / u;
        return;
    case ModelOp::Sqrt:
        g0 = std::sqrt(u);
        // At u = 0 the value is a finite 0 but this derivative is 0.5 / 0, infinite. That is why
        // Compile lists Sqrt among the steps with edges.
        g1 = 0.5 / g0;
        g2 = -0.5 * g1 / u;
        return;
    case ModelOp::Abs:
        // At 0 the derivative from the right.
        g0 = std::fabs(u);
        g1 = u < 0 ? -1 : 1;
        return;
    case ModelOp::Sin:
        g0 = std::sin(u);
        g1 = std::cos(u);
        g2 = -g0;
        return;
    case ModelOp::Cos:
        g0 = std::cos(u);
        g1 = -std::sin(u);
        g2 = -g0;
        return;
    case ModelOp::Tan:
        g0 = std::tan(u);
        g1 = 1 + g0 * g0;
        g2 = 2 * g0 * g1;
        return;
    case ModelOp::Asin:
    case ModelOp::Acos: {
        const double sign = op == ModelOp::Asin ? 1 : -1;
        g0 = op == ModelOp::Asin ? std::asin(u) : std::acos(u);
        // The product of the two factors keeps its digits near u = 1 and u = -1, where 1 - u * u
        // would lose them to cancellation. At exactly 1 or -1 q is infinite while the value stays
        // finite.
        const double q = 1 / std::sqrt((1 - u) * (1 + u));
        g1 = sign * q;
        g2 = sign * u * q * q * q;
        return;
    }
    case ModelOp::Atan: {
        const double q = 1 / (1 + u * u);
        g0 = std::atan(u);
        g1 = q;
        g2 = -2 * u * q * q;
        return;
    }
    case ModelOp::Sinh:
        g0 = std::sinh(u);
        g1 = std::cosh(u);
        g2 = g0;
        return;
    case ModelOp::Cosh:
        g0 = std::cosh(u);
        g1 = std::sinh(u);
        g2 = g0;
        return;
    case ModelOp::Tanh:
        g0 = std::tanh(u);
        g1 = (1 - g0) * (1 + g0);
        g2 = -2 * g0 * g1;
        return;
    case ModelOp::Asinh: {
        const double q = 1 / std::hypot(u, 1.0);
        g0 = std::asinh(u);
        g1 = q;
        g2 = -u * q * q * q;
        return;
    }
    case ModelOp::Acosh: {
        // Two separate roots give NaN for every u below 1. A single root of (u - 1) * (u + 1)
        // would be finite for u < -1, where acosh itself does not exist.
        const double q = 1 / (std::sqrt(u - 1) * std::sqrt(u + 1));
        g0 = std::acosh(u);
        g1 = q;
        g2 = -u * q * q * q;
        return;
    }
    case ModelOp::Atanh: {
        const double q = 1 / ((1 - u) * (1 + u));
        g0 = std::atanh(u);
        g1 = q;
        g2 = 2 * u * q * q;
        return;
    }
    case ModelOp::Erf:
    case ModelOp::Erfc: {
        const double sign = op == ModelOp::Erf ? 1 : -1;
        g0 = op == ModelOp::Erf ? std::erf(u) : std::erfc(u);
        g1 = sign * std::numbers::inv_sqrtpi * 2 * std::exp(-u * u);
        g2 = -2 * u * g1;
        return;
    }
    case ModelOp::Lgamma: {
        // lgamma_r: std::lgamma writes the global signgam, a race between
        // fits on threads.
        int sign = 0;
        g0 = lgamma_r(u, &sign);
        // At a pole (0, -1, -2, ...) the value is infinite, and the digamma function has no value
        // there either, so the derivatives are set to NaN without calling GSL.
        if (!std::isfinite(g0)) {
            g1 = g2 = kNaN;
            return;
        }
        g1 = gsl_sf_psi(u);
        // The trigamma function is evaluated only for a pass that carries second derivatives; the
        // others get 0, which they do not read.
        g2 = second ? gsl_sf_psi_1(u) : 0;
        return;
    }
    case ModelOp::Negate:
        g0 = -u;
        g1 = -1;
        return;
    default:
        // An operation this switch does not know yields NaN, so it shows up as a failed step and
        // not as a plausible number.
        g0 = g1 = kNaN;
        return;
    }
}

// The value alone of a function of one argument, as UnaryFunction gives it.
void UnaryValues(ModelOp op, double* u, size_t n)
{
    // The switch is taken once per call and the loop is instantiated for each function, so no
    // operation is selected per element.
    auto map = [u, n](auto f) {
        for (size_t i = 0; i < n; ++i)
            u[i] = f(u[i]);
    };
    switch (op) {
    case ModelOp::Exp: map([](double v) { return std::exp(v); }); return;
    case ModelOp::Log: map([](double v) { return std::log(v); }); return;
    case ModelOp::Log10: map([](double v) { return std::log10(v); }); return;
    case ModelOp::Sqrt: map([](double v) { return std::sqrt(v); }); return;
    case ModelOp::Abs: map([](double v) { return std::fabs(v); }); return;
    case ModelOp::Sin: map([](double v) { return std::sin(v); }); return;
    case ModelOp::Cos: map([](double v) { return std::cos(v); }); return;
    case ModelOp::Tan: map([](double v) { return std::tan(v); }); return;
    case ModelOp::Asin: map([](double v) { return std::asin(v); }); return;
    case ModelOp::Acos: map([](double v) { return std::acos(v); }); return;
    case ModelOp::Atan: map([](double v) { return std::atan(v); }); return;
    case ModelOp::Sinh: map([](double v) { return std::sinh(v); }); return;
    case ModelOp::Cosh: map([](double v) { return std::cosh(v); }); return;
    case ModelOp::Tanh: map([](double v) { return std::tanh(v); }); return;
    case ModelOp::Asinh: map([](double v) { return std::asinh(v); }); return;
    case ModelOp::Acosh: map([](double v) { return std::acosh(v); }); return;
    case ModelOp::Atanh: map([](double v) { return std::atanh(v); }); return;
    case ModelOp::Erf: map([](double v) { return std::erf(v); }); return;
    case ModelOp::Erfc: map([](double v) { return std::erfc(v); }); return;
    case ModelOp::Negate: map([](double v) { return -v; }); return;
    default: {
        double g1 = 0, g2 = 0;
        // Reached by Lgamma, among others. Passing u[i] both as the argument and as the result is
        // fine because the argument is taken by value before g0 is written.
        for (size_t i = 0; i < n; ++i)
            UnaryFunction(op, u[i], false, u[i], g1, g2);
        return;
    }
    }
}

// a^k for an exponent that does not move with the parameters, and its
// derivatives in a.
void PowerOf(double a, double k, double& g0, double& g1, double& g2)
{
    if (k == 2) {
        g0 = a * a;
        g1 = 2 * a;
        g2 = 2;
        return;
    }
    // With k = 1 the formulas below would break at a = 0: the second derivative would be 1 * 0 *
    // pow(0, -1), which is 0 times infinity, or NaN.
    if (k == 1) {
        g0 = a;
        g1 = 1;
        g2 = 0;
        return;
    }
    g0 = std::pow(a, k);
    // a^0 is 1 everywhere, so its derivatives are zero. Without this exit, a = 0 would compute 0 *
    // pow(0, -1) and produce NaN.
    if (k == 0) {
        g1 = g2 = 0;
        return;
    }
    // k a^(k-1) from a^k, except at 0 (where it may be infinite).
    g1 = a != 0 ? k * (g0 / a) : k * std::pow(a, k - 1);
    // Each derivative is built from the one before, which saves two calls of pow. For a = 3 and k
    // = 3, g0 is 27, g1 = 3 * (27 / 3) = 27 and g2 = 2 * (27 / 3) = 18, which is 6a.
    g2 = a != 0 ? (k - 1) * (g1 / a) : k * (k - 1) * std::pow(a, k - 2);
}

// a^b with a parameter in b: e^(b log a), for a > 0; and its derivatives
// (the second ones only when asked).
void GeneralPower(double a, double b, bool second, double& v, double& ga, double& gb, double& gaa,
                  double& gab, double& gbb)
{
    v = std::pow(a, b);
    const double la = std::log(a);
    // a^(b-1), shared by the derivatives in a. For a = 2 and b = 3, v is 8 and va is 4, so ga = 12
    // and gaa = 3 * 2 * (4 / 2) = 12. When `second` is false the last three outputs are left
    // untouched, and the caller must not read them.
    const double va = v / a;
    ga = b * va;
    gb = v * la;
    if (!second)
        return;
    gaa = b * (b - 1) * (va / a);
    gab = va * (1 + b * la);
    gbb = gb * la;
}

// The message of a step that gave a value (or derivative) that is not
// finite, from its operands before the step: a, b their values, aConstant
// and bConstant whether they move with the parameters along the pass.
int ErrorOf(ModelOp op, double a, double b, bool aConstant, bool bConstant, double result)
{
    (void)aConstant;
    // Called after a step has failed its check, so a case that is finite in value, such as
    // sqrt(0), can only have failed by its derivative. The operand tests come first because they
    // give the more specific message; the result is looked at when none of them applies.
    switch (op) {
    case ModelOp::Log:
    case ModelOp::Log10:
        if (a < 0) return IDS_NLS_LOG_NEGATIVE;
        if (a == 0) return IDS_NLS_LOG_ZERO;
        break;
    case ModelOp::Sqrt:
        if (a < 0) return IDS_NLS_SQRT_NEGATIVE;
        if (a == 0) return IDS_NLS_INFINITE_DERIVATIVE;
        break;
    case ModelOp::Divide:
        if (b == 0) return IDS_NLS_DIVIDE_BY_ZERO;
        break;
    case ModelOp::Power:
        // A fixed exponent allows a negative base if it is an integer: (-8)^3 passes this test,
        // (-8)^0.5 does not. A moving exponent allows no negative base, because a^b is then not
        // real for b just beside an integer.
        if (bConstant) {
            if (a < 0 && !IsInteger(b)) return IDS_NLS_POWER_NEGATIVE;
            if (a == 0 && b < 0) return IDS_NLS_ZERO_NEGATIVE_POWER;
        } else {
            if (a < 0) return IDS_NLS_POWER_NEGATIVE;
            if (a == 0) return b < 0 ? IDS_NLS_ZERO_NEGATIVE_POWER : IDS_NLS_INFINITE_DERIVATIVE;
        }
        break;
    case ModelOp::Asin:
    case ModelOp::Acos:
        if (std::fabs(a) > 1) return IDS_NLS_ARC_DOMAIN;
        if (std::fabs(a) == 1) return IDS_NLS_INFINITE_DERIVATIVE;
        break;
    case ModelOp::Acosh:
        if (a < 1) return IDS_NLS_ACOSH_DOMAIN;
        if (a == 1) return IDS_NLS_INFINITE_DERIVATIVE;
        break;
    case ModelOp::Atanh:
        if (std::fabs(a) >= 1) return IDS_NLS_ATANH_DOMAIN;
        break;
    case ModelOp::Lgamma:
        if (a <= 0 && IsInteger(a)) return IDS_NLS_LGAMMA_POLE;
        break;
    case ModelOp::Atan2:
        if (a == 0 && b == 0) return IDS_NLS_ATAN2_ORIGIN;
        break;
    default:
        break;
    }
    // The operands were in the domain, so the kind of result decides: NaN, or infinity for an
    // overflow. A finite result leaves the derivative as the cause.
    if (!std::isfinite(result))
        return std::isnan(result) ? IDS_NLS_NOT_A_NUMBER : IDS_NLS_OVERFLOW;
    return IDS_NLS_INFINITE_DERIVATIVE;
}

// Every pass checks every step's results, so the test is on the bits: a
// value whose exponent bits are all set (infinity, NaN) carries into the
// sign bit when one more unit of exponent is added, and the loop of
// integer and-add-or runs on whole vectors.
bool AllFinite(const double* v, size_t n)
{
    constexpr uint64_t kExponent = 0x7ff0000000000000;
    constexpr uint64_t kExponentUnit = 0x0010000000000000;
    uint64_t carried = 0;
    // For 1.0 the exponent field is 0x3ff and becomes 0x400, leaving the top bit clear; for
    // infinity 0x7ff becomes 0x800, which sets it. Masking with kExponent first removes the sign
    // bit, without which every negative number would look infinite.
    for (size_t i = 0; i < n; ++i)
        carried |= (std::bit_cast<uint64_t>(v[i]) & kExponent) + kExponentUnit;
    return (carried >> 63) == 0;
}

// GSL's special functions report a domain error through its handler, which
// by default aborts the program.
void QuietGsl()
{
    // The initializer of a local static runs once, even if several threads build evaluators
    // together. The setting holds for the whole process, so GSL errors raised elsewhere no longer
    // reach the default handler either.
    static const bool done = [] {
        gsl_set_error_handler_off();
        return true;
    }();
    (void)done;
}

}  // namespace

// Compile has to come first: it sets m_registers and m_parameters, from which the block size and
// the buffers are computed.
CModelEvaluator::CModelEvaluator(const NonlinearModel& model)
{
    QuietGsl();
    Compile(model);
    m_block = kLargestBlock;
    // A row of one register takes three doubles (value, first and second coefficient) plus one per
    // parameter. With 200 registers and 29 parameters that is 200 * 32 * 8 = 51200 bytes a row;
    // 256 rows need about 13.1 million bytes, over the limit, so the block becomes 128. Halving
    // stops at kSmallestBlock whatever the size.
    const size_t perRow = size_t(std::max(m_registers, 1u)) * (m_parameters + 3) * sizeof(double);
    while (m_block > kSmallestBlock && perRow * m_block > kRegisterBytes)
        m_block /= 2;
    const size_t registers = size_t(std::max(m_registers, 1u)) * m_block;
    m_values.assign(registers, 0.0);
    m_first.assign(registers, 0.0);
    m_second.assign(registers, 0.0);
    for (std::vector<double>* g : {&m_g0, &m_g1, &m_g2, &m_ga, &m_gb, &m_gaa, &m_gab, &m_gbb})
        g->assign(m_block, 0.0);
    m_flag.assign(m_block, 0);
}

// Simulates the postfix stack to give each step fixed registers. For the steps x, p0, *, p1, + the
// leaves go to registers 0 and 1, the product to 0, p1 to 1 and the sum to 0, so two registers are
// enough. Steps that do not reduce to one value leave m_program empty, which every public
// evaluation tests before it runs.
void CModelEvaluator::Compile(const NonlinearModel& model)
{
    m_parameters = model.parameters.size();
    // Register r holds the value at depth r of the postfix stack.
    struct Slot {
        // The parameters the value depends on, one bit each.
        uint32_t mask;
        // Whether the value depends on a data column and so differs between rows.
        bool varying;
        // Index in m_program of the instruction that leaves the value, so that its consumer can
        // still set flags on it.
        size_t producer;
    };
    std::vector<Slot> stack;
    m_program.reserve(model.program.size());
    for (const ModelStep& step : model.program) {
        Instruction s;
        s.op = step.op;
        s.constant = step.value;
        s.index = step.index;
        if (IsLeaf(step.op)) {
            s.leaf = true;
            s.out = uint16_t(stack.size());
            // The mask has 32 bits, so the test also keeps the shift within its defined range. A
            // parameter numbered 32 or higher has an empty mask, is treated as fixed in the
            // derivatives, and has a column of zeros in Jacobian.
            s.mask = step.op == ModelOp::Parameter && step.index < 32 ? 1u << step.index : 0;
            s.varying = step.op == ModelOp::Column;
            stack.push_back({s.mask, s.varying, m_program.size()});
        } else if (IsBinary(step.op)) {
            if (stack.size() < 2) {
                m_program.clear();
                return;
            }
            // A copy, because the pop below destroys the slot. The slot of the first operand is
            // kept and rewritten to describe the result.
            const Slot b = stack.back();
            stack.pop_back();
            Slot& a = stack.back();
            // After the pop the first operand is on top of the stack, so its register is size - 1
            // and that of the second operand is size. The result replaces the first operand.
            s.out = uint16_t(stack.size() - 1);
            s.second = uint16_t(stack.size());
            s.maskA = a.mask;
            s.maskB = b.mask;
            s.mask = a.mask | b.mask;
            s.varying = a.varying || b.varying;
            s.varyingB = b.varying;
            // An operand without a column is computed for row 0 only, while this step reads it at
            // every row of the block. In x * p0, the step that loads p0 is therefore told to copy
            // its row 0 to the rest.
            if (s.varying && !a.varying)
                m_program[a.producer].broadcast = true;
            if (s.varying && !b.varying)
                m_program[b.producer].broadcast = true;
            // Decides whether the operands need a check of their own. An infinite operand of a sum
            // still shows in the sum, but 1 / inf is 0 and would hide it, so the step before a
            // division is checked. A stack value has one consumer, hence this is set once per
            // instruction.
            m_program[a.producer].checked = m_program[b.producer].checked = !CarriesNonFinite(s.op);
            // The instruction is appended further down, so the present size of m_program is the
            // index it will get.
            a = {s.mask, s.varying, m_program.size()};
        } else {
            if (stack.empty()) {
                m_program.clear();
                return;
            }
            Slot& a = stack.back();
            s.out = uint16_t(stack.size() - 1);
            s.maskA = s.mask = a.mask;
            s.varying = a.varying;
            m_program[a.producer].checked = !CarriesNonFinite(s.op);
            a = {s.mask, s.varying, m_program.size()};
        }
        // These operations can have a finite value at a point where their derivative is infinite
        // or undefined. Log and Divide need no entry, since their value fails at the same point.
        // If no operand depends on a parameter there is no derivative to fail.
        switch (s.op) {
        case ModelOp::Sqrt:
        case ModelOp::Power:
        case ModelOp::Asin:
        case ModelOp::Acos:
        case ModelOp::Acosh:
        case ModelOp::Atan2:
            s.edges = (s.maskA | s.maskB) != 0;
            break;
        default:
            break;
        }
        m_program.push_back(s);
        // The greatest stack depth is the number of registers needed. The operators do not deepen
        // the stack, so in effect the leaves determine it.
        m_registers = std::max(m_registers, unsigned(stack.size()));
    }
    if (stack.size() != 1) {
        m_program.clear();
        return;
    }
    // The result is read for every row.
    if (!stack[0].varying)
        m_program[stack[0].producer].broadcast = true;
}

// The table of derivatives by parameter is the largest buffer, so it is allocated at the first
// Jacobian and kept for later ones; an evaluator that is asked for values alone does without it.
void CModelEvaluator::Prepare(Pass pass)
{
    if (pass == Pass::Dual && m_dual.empty())
        m_dual.assign(size_t(std::max(m_registers, 1u)) * std::max<size_t>(m_parameters, 1) * m_block, 0.0);
}

// Carries out one instruction on rows 0 to n - 1 of its registers. The result overwrites the first
// operand, so in each branch whatever still needs the old operand must be computed before it is
// replaced: second coefficient, then first, then value where the value is read. Derivative
// registers hold meaningful numbers only where the operand's mask says so; elsewhere they keep
// leftovers of earlier steps.
template <CModelEvaluator::Pass pass>
void CModelEvaluator::Step(const Instruction& s, const ModelRows& rows, size_t first, size_t n,
                           const PassInput& in)
{
    constexpr bool taylor = pass == Pass::Taylor1 || pass == Pass::Taylor2;
    constexpr bool second = pass == Pass::Taylor2;
    double* a = V(s.out);
    const double* b = V(s.second);
    double* ta1 = T1(s.out);
    double* ta2 = T2(s.out);
    const double* tb1 = T1(s.second);
    const double* tb2 = T2(s.second);
    // The parameters that the operand depends on and that the caller asked for. In the Dual pass D
    // is filled for these alone, so a bit missing here means zero and the register must not be
    // read.
    const uint32_t liveA = s.maskA & in.active;
    const uint32_t liveB = s.maskB & in.active;

    // Leaves.
    switch (s.op) {
    case ModelOp::Constant:
        std::fill(a, a + n, s.constant);
        return;
    case ModelOp::Column: {
        // The stride counts doubles from one row to the next. The block's row i is row first + i
        // of the data.
        const double* column = rows.data + first * rows.stride + s.index;
        for (size_t i = 0; i < n; ++i)
            a[i] = column[i * rows.stride];
        return;
    }
    case ModelOp::Parameter:
        // This fixes what the coefficients mean: the parameters move as b + d1 t + d2 t^2, and
        // each register holds the coefficients of 1, t and t^2. T2 is thus half a second
        // derivative, which is where the factors 0.5 below come from. A missing direction counts
        // as zero.
        std::fill(a, a + n, in.b[s.index]);
        if constexpr (taylor) {
            std::fill(ta1, ta1 + n, in.d1 ? in.d1[s.index] : 0.0);
            if constexpr (second)
                std::fill(ta2, ta2 + n, in.d2 ? in.d2[s.index] : 0.0);
        }
        if constexpr (pass == Pass::Dual)
            if (s.mask & in.active) {
                // Starting from the scale instead of 1 multiplies the whole column of the Jacobian
                // by it, since every later step is linear in the derivatives.
                double* d = D(s.out, s.index);
                std::fill(d, d + n, in.scale ? in.scale[s.index] : 1.0);
            }
        return;
    default:
        break;
    }

    // The arithmetic that needs no table of derivatives.
    switch (s.op) {
    case ModelOp::Negate:
        for (size_t i = 0; i < n; ++i)
            a[i] = -a[i];
        if constexpr (taylor)
            if (s.maskA) {
                for (size_t i = 0; i < n; ++i)
                    ta1[i] = -ta1[i];
                if constexpr (second)
                    for (size_t i = 0; i < n; ++i)
                        ta2[i] = -ta2[i];
            }
        if constexpr (pass == Pass::Dual)
            ForEachBit(liveA, [&](unsigned j) {
                double* d = D(s.out, j);
                for (size_t i = 0; i < n; ++i)
                    d[i] = -d[i];
            });
        return;
    case ModelOp::Add:
    case ModelOp::Subtract: {
        const double sign = s.op == ModelOp::Add ? 1 : -1;
        for (size_t i = 0; i < n; ++i)
            a[i] += sign * b[i];
        if constexpr (taylor)
            if (s.maskB) {
                for (size_t i = 0; i < n; ++i)
                    ta1[i] = (s.maskA ? ta1[i] : 0.0) + sign * tb1[i];
                if constexpr (second)
                    for (size_t i = 0; i < n; ++i)
                        ta2[i] = (s.maskA ? ta2[i] : 0.0) + sign * tb2[i];
            }
        if constexpr (pass == Pass::Dual)
            ForEachBit(liveB, [&](unsigned j) {
                double* da = D(s.out, j);
                const double* db = D(s.second, j);
                if (liveA & (1u << j))
                    for (size_t i = 0; i < n; ++i)
                        da[i] += sign * db[i];
                else
                    for (size_t i = 0; i < n; ++i)
                        da[i] = sign * db[i];
            });
        return;
    }
    case ModelOp::Multiply:
        if constexpr (taylor) {
            // The product of two truncated series. For 2 + 3t and 5 + 4t the second coefficient is
            // 3 * 4 = 12 and the first is 2 * 4 + 3 * 5 = 23, as in 10 + 23t + 12t^2. The second
            // is computed first because it needs the old ta1.
            if (s.maskA && s.maskB) {
                for (size_t i = 0; i < n; ++i) {
                    if constexpr (second)
                        ta2[i] = a[i] * tb2[i] + ta1[i] * tb1[i] + ta2[i] * b[i];
                    ta1[i] = a[i] * tb1[i] + ta1[i] * b[i];
                }
            } else if (s.maskA) {
                for (size_t i = 0; i < n; ++i) {
                    if constexpr (second)
                        ta2[i] *= b[i];
                    ta1[i] *= b[i];
                }
            } else if (s.maskB) {
                for (size_t i = 0; i < n; ++i) {
                    if constexpr (second)
                        ta2[i] = a[i] * tb2[i];
                    ta1[i] = a[i] * tb1[i];
                }
            }
        }
        if constexpr (pass == Pass::Dual)
            ForEachBit(liveA | liveB, [&](unsigned j) {
                double* da = D(s.out, j);
                const double* db = D(s.second, j);
                const bool inA = liveA & (1u << j), inB = liveB & (1u << j);
                if (inA && inB)
                    for (size_t i = 0; i < n; ++i)
                        da[i] = a[i] * db[i] + da[i] * b[i];
                else if (inA)
                    for (size_t i = 0; i < n; ++i)
                        da[i] *= b[i];
                else
                    for (size_t i = 0; i < n; ++i)
                        da[i] = a[i] * db[i];
            });
        // The value comes last, because the derivative loops above read the first factor before it
        // is multiplied.
        for (size_t i = 0; i < n; ++i)
            a[i] *= b[i];
        return;
    case ModelOp::Divide: {
        if constexpr (pass == Pass::Value) {
            for (size_t i = 0; i < n; ++i)
                a[i] /= b[i];
            return;
        }
        double* c = m_g0.data();
        for (size_t i = 0; i < n; ++i)
            c[i] = a[i] / b[i];
        if constexpr (taylor) {
            if (s.maskA || s.maskB) {
                for (size_t i = 0; i < n; ++i) {
                    const double da = s.maskA ? ta1[i] : 0.0, db = s.maskB ? tb1[i] : 0.0;
                    // Follows from differentiating c * b = a, which lets the quotient be reused.
                    // For 6 + t over 2 + t, c is 3, d = (1 - 3 * 1) / 2 = -1, and the second
                    // coefficient is (0 - 0 + 1) / 2 = 0.5.
                    const double d = (da - c[i] * db) / b[i];
                    if constexpr (second) {
                        const double dda = s.maskA ? ta2[i] : 0.0, ddb = s.maskB ? tb2[i] : 0.0;
                        ta2[i] = (dda - c[i] * ddb - d * db) / b[i];
                    }
                    ta1[i] = d;
                }
            }
        }
        if constexpr (pass == Pass::Dual)
            ForEachBit(liveA | liveB, [&](unsigned j) {
                double* da = D(s.out, j);
                const double* db = D(s.second, j);
                const bool inA = liveA & (1u << j), inB = liveB & (1u << j);
                if (inA && inB)
                    for (size_t i = 0; i < n; ++i)
                        da[i] = (da[i] - c[i] * db[i]) / b[i];
                else if (inA)
                    for (size_t i = 0; i < n; ++i)
                        da[i] /= b[i];
                else
                    for (size_t i = 0; i < n; ++i)
                        da[i] = -c[i] * db[i] / b[i];
            });
        std::copy(c, c + n, a);
        return;
    }
    default:
        break;
    }

    double* g0 = m_g0.data();
    double* g1 = m_g1.data();
    double* g2 = m_g2.data();
    // A power whose exponent does not move with the parameters is a function
    // of its base alone; so is every power when no derivative is wanted.
    const bool unaryPower = s.op == ModelOp::Power && (pass == Pass::Value || s.maskB == 0);
    if (!IsBinary(s.op) || unaryPower) {
        if constexpr (pass == Pass::Value) {
            // The same values as below, without the derivatives.
            if (unaryPower && !s.varyingB) {
                // One exponent for the block: the same choice, made once.
                const double k = b[0];
                // For k = 1 neither branch runs, as the register already holds the result. The
                // shortcuts are those of PowerOf, so passes with and without derivatives agree on
                // the value.
                if (k == 2)
                    for (size_t i = 0; i < n; ++i)
                        a[i] *= a[i];
                else if (k != 1)
                    for (size_t i = 0; i < n; ++i)
                        a[i] = std::pow(a[i], k);
            } else if (unaryPower)
                for (size_t i = 0; i < n; ++i)
                    a[i] = b[i] == 2 ? a[i] * a[i] : b[i] == 1 ? a[i] : std::pow(a[i], b[i]);
            else
                UnaryValues(s.op, a, n);
            return;
        }
        if (unaryPower)
            for (size_t i = 0; i < n; ++i)
                PowerOf(a[i], b[i], g0[i], g1[i], g2[i]);
        else
            for (size_t i = 0; i < n; ++i)
                UnaryFunction(s.op, a[i], second, g0[i], g1[i], g2[i]);
        // The chain rule; a zero derivative stays an exact zero, so that an
        // infinite g' does not turn a direction the value does not depend on
        // into NaN.
        if constexpr (taylor)
            if (s.maskA)
                for (size_t i = 0; i < n; ++i) {
                    // The old first coefficient is kept because both new ones need it. For exp at
                    // u = 0 with coefficients 1 and 0, the result has first coefficient 1 and
                    // second 0.5 * 1 * 1 * 1 = 0.5, the series of e^t.
                    const double d = ta1[i];
                    if constexpr (second)
                        ta2[i] = (ta2[i] == 0 ? 0 : g1[i] * ta2[i]) + (d == 0 ? 0 : 0.5 * g2[i] * d * d);
                    ta1[i] = d == 0 ? 0 : g1[i] * d;
                }
        if constexpr (pass == Pass::Dual)
            ForEachBit(liveA, [&](unsigned j) {
                double* d = D(s.out, j);
                for (size_t i = 0; i < n; ++i)
                    d[i] = d[i] == 0 ? 0 : g1[i] * d[i];
            });
        std::copy(g0, g0 + n, a);
        return;
    }

    // Functions of two arguments: the value and the first and second
    // partial derivatives in each argument, then the chain rule.
    double* ga = m_ga.data();
    double* gb = m_gb.data();
    double* gaa = m_gaa.data();
    double* gab = m_gab.data();
    double* gbb = m_gbb.data();
    switch (s.op) {
    case ModelOp::Power: {
        // Whether each argument moves with the parameters at each row: bit 0
        // the base, bit 1 the exponent.
        uint8_t* moves = m_flag.data();
        // The masks say what an argument may depend on; this finds out, row by row, whether it
        // really changes in this pass. It matters for a base that is not positive: (-2)^p with p =
        // 3 held still is a plain cube, -8, while with p moving it has no derivative.
        if constexpr (taylor) {
            for (size_t i = 0; i < n; ++i)
                moves[i] = uint8_t((s.maskA && (ta1[i] != 0 || (second && ta2[i] != 0)) ? 1 : 0) |
                                   (s.maskB && (tb1[i] != 0 || (second && tb2[i] != 0)) ? 2 : 0));
        } else {
            std::fill(moves, moves + n, uint8_t(0));
            ForEachBit(liveA, [&](unsigned j) {
                const double* d = D(s.out, j);
                for (size_t i = 0; i < n; ++i)
                    moves[i] |= d[i] != 0 ? 1 : 0;
            });
            ForEachBit(liveB, [&](unsigned j) {
                const double* d = D(s.second, j);
                for (size_t i = 0; i < n; ++i)
                    moves[i] |= d[i] != 0 ? 2 : 0;
            });
        }
        // Four cases: a still exponent uses PowerOf; a positive base uses the general formula; a
        // base resting at 0 with a positive exponent stays 0 however the exponent moves, so its
        // derivatives are zero; the remainder gets NaN, which makes the check after the step fail.
        for (size_t i = 0; i < n; ++i) {
            gab[i] = gbb[i] = gb[i] = 0;
            if (!(moves[i] & 2))
                PowerOf(a[i], b[i], g0[i], ga[i], gaa[i]);
            else if (a[i] > 0)
                GeneralPower(a[i], b[i], second, g0[i], ga[i], gb[i], gaa[i], gab[i], gbb[i]);
            else if (a[i] == 0 && !(moves[i] & 1) && b[i] > 0)
                g0[i] = ga[i] = gaa[i] = 0;
            else
                g0[i] = ga[i] = gaa[i] = kNaN;
        }
        break;
    }
    case ModelOp::Atan2:
        for (size_t i = 0; i < n; ++i) {
            const double y = a[i], x = b[i];
            // The first operand is y and the second x. At the origin r2 is 0 and the partial
            // derivatives become 0 / 0, although atan2 itself returns a finite value there; OnEdge
            // looks for this point.
            const double r2 = y * y + x * x;
            g0[i] = std::atan2(y, x);
            ga[i] = x / r2;
            gb[i] = -y / r2;
            gaa[i] = -2 * y * x / (r2 * r2);
            gab[i] = (y - x) * (y + x) / (r2 * r2);
            gbb[i] = -gaa[i];
        }
        break;
    case ModelOp::Min:
    case ModelOp::Max:
        // At a tie the derivative of the first argument.
        for (size_t i = 0; i < n; ++i) {
            // A NaN on either side makes the comparison false and selects b, so a NaN in the first
            // operand could vanish here. Min and Max do not carry non-finite values on, and
            // Compile therefore marks the steps that produce their operands for checking.
            const bool first = s.op == ModelOp::Min ? a[i] <= b[i] : a[i] >= b[i];
            g0[i] = first ? a[i] : b[i];
            ga[i] = first ? 1 : 0;
            gb[i] = first ? 0 : 1;
            gaa[i] = gab[i] = gbb[i] = 0;
        }
        break;
    default:
        break;
    }
    if constexpr (taylor)
        if (s.maskA || s.maskB)
            for (size_t i = 0; i < n; ++i) {
                // Copied first because ta1 and ta2 are overwritten below. Each term is skipped
                // when its direction is zero, so an infinite or NaN partial derivative in an
                // argument that does not move leaves the result intact. The mixed term counts
                // twice in the curvature, once for each order of differentiation.
                const double da = s.maskA ? ta1[i] : 0.0, db = s.maskB ? tb1[i] : 0.0;
                if constexpr (second) {
                    const double dda = s.maskA ? ta2[i] : 0.0, ddb = s.maskB ? tb2[i] : 0.0;
                    double curvature = 0;
                    if (da != 0)
                        curvature += gaa[i] * da * da;
                    if (da != 0 && db != 0)
                        curvature += 2 * gab[i] * da * db;
                    if (db != 0)
                        curvature += gbb[i] * db * db;
                    ta2[i] = (dda == 0 ? 0 : ga[i] * dda) + (ddb == 0 ? 0 : gb[i] * ddb) + 0.5 * curvature;
                }
                ta1[i] = (da == 0 ? 0 : ga[i] * da) + (db == 0 ? 0 : gb[i] * db);
            }
    if constexpr (pass == Pass::Dual)
        ForEachBit(liveA | liveB, [&](unsigned j) {
            double* da = D(s.out, j);
            const double* db = D(s.second, j);
            const bool inA = liveA & (1u << j), inB = liveB & (1u << j);
            for (size_t i = 0; i < n; ++i) {
                const double x = inA ? da[i] : 0.0, y = inB ? db[i] : 0.0;
                da[i] = (x == 0 ? 0 : ga[i] * x) + (y == 0 ? 0 : gb[i] * y);
            }
        });
    std::copy(g0, g0 + n, a);
}

// Tells whether the step's results are usable. The first Taylor coefficient is tested at every
// step that depends on a parameter, the derivatives by parameter only when asked. The second
// coefficient is not tested here: Curvature and Evaluate replace one that is not finite by 0.
template <CModelEvaluator::Pass pass>
bool CModelEvaluator::Finite(const Instruction& s, size_t n, const PassInput& in, bool values,
                             bool derivatives) const
{
    if (values && !AllFinite(V(s.out), n))
        return false;
    if constexpr (pass == Pass::Taylor1 || pass == Pass::Taylor2)
        if (s.mask && !AllFinite(T1(s.out), n))
            return false;
    if constexpr (pass == Pass::Dual) {
        bool finite = true;
        if (derivatives)
            ForEachBit(s.mask & in.active, [&](unsigned j) { finite = finite && AllFinite(D(s.out, j), n); });
        return finite;
    }
    return true;
}

// Copies row 0 of the step's register over the rest of the block, along with the derivatives that
// the pass has filled, so that steps varying by row can index it like any other operand.
template <CModelEvaluator::Pass pass>
void CModelEvaluator::Broadcast(const Instruction& s, size_t count, const PassInput& in)
{
    auto spread = [count](double* v) { std::fill(v + 1, v + count, v[0]); };
    spread(V(s.out));
    if constexpr (pass == Pass::Taylor1 || pass == Pass::Taylor2)
        if (s.mask) {
            spread(T1(s.out));
            if constexpr (pass == Pass::Taylor2)
                spread(T2(s.out));
        }
    if constexpr (pass == Pass::Dual)
        ForEachBit(s.mask & in.active, [&](unsigned j) { spread(D(s.out, j)); });
}

// Whether some row of step s's operands is where the step's derivative may
// not exist though its value does: only a pass with derivatives can tell.
bool CModelEvaluator::OnEdge(const Instruction& s, size_t n) const
{
    // The registers must still hold the operands, so this has to run before the step. It does not
    // look at the direction and may report a row whose derivative is fine; Along then settles the
    // matter with a pass that carries the derivative.
    const double* a = V(s.out);
    const double* b = V(s.second);
    bool edge = false;
    switch (s.op) {
    case ModelOp::Sqrt:
        for (size_t i = 0; i < n; ++i)
            edge |= a[i] == 0;
        break;
    case ModelOp::Power:
        // A moving exponent needs a > 0; a fixed one below 1 has an
        // infinite derivative at a = 0.
        for (size_t i = 0; i < n; ++i)
            edge |= a[i] == 0 && (s.maskB != 0 || (b[i] < 1 && b[i] != 0));
        break;
    case ModelOp::Asin:
    case ModelOp::Acos:
        for (size_t i = 0; i < n; ++i)
            edge |= std::fabs(a[i]) == 1;
        break;
    case ModelOp::Acosh:
        for (size_t i = 0; i < n; ++i)
            edge |= a[i] == 1;
        break;
    case ModelOp::Atan2:
        for (size_t i = 0; i < n; ++i)
            edge |= a[i] == 0 && b[i] == 0;
        break;
    default:
        break;
    }
    return edge;
}

// Returns -1 when the whole block succeeded, the index of the failing step otherwise, or kOnEdge
// when `edges` is set and an operand lies on an edge. The message is built from row 0 of the
// operands, so errorId is to be passed with a block of a single row.
template <CModelEvaluator::Pass pass>
long CModelEvaluator::RunBlock(const ModelRows& rows, size_t first, size_t count, const PassInput& in,
                               int* errorId, bool edges)
{
    for (size_t k = 0; k < m_program.size(); ++k) {
        const Instruction& s = m_program[k];
        // A step that depends on no column gives the same result for every row, so it is computed
        // once per block.
        const size_t n = s.varying ? count : 1;
        if (edges && s.edges && OnEdge(s, n))
            return kOnEdge;
        // What the message of a failure needs from the operands, before the
        // step overwrites the first.
        double a = 0, b = 0;
        bool aConstant = true, bConstant = true;
        if (errorId && !s.leaf) {
            a = V(s.out)[0];
            b = IsBinary(s.op) ? V(s.second)[0] : 0.0;
            if constexpr (pass == Pass::Taylor1 || pass == Pass::Taylor2) {
                constexpr bool second = pass == Pass::Taylor2;
                // An argument counts as constant here if its coefficients vanish at this row, even
                // if it depends on a parameter by its mask. ErrorOf thereby sees the same
                // distinction that Step makes for a power.
                aConstant = !s.maskA || (T1(s.out)[0] == 0 && (!second || T2(s.out)[0] == 0));
                bConstant = !s.maskB || (T1(s.second)[0] == 0 && (!second || T2(s.second)[0] == 0));
            }
            if constexpr (pass == Pass::Dual) {
                ForEachBit(s.maskA & in.active, [&](unsigned j) { aConstant = aConstant && D(s.out, j)[0] == 0; });
                ForEachBit(s.maskB & in.active, [&](unsigned j) { bConstant = bConstant && D(s.second, j)[0] == 0; });
            }
        }
        Step<pass>(s, rows, first, n, in);
        // A gradient that is not finite at a step stays so to the result
        // (every step's derivative is a sum of its operands' times factors,
        // and inf times 0 is NaN), and so does a value read by a step that
        // carries it on: a pass that only asks whether the block fails
        // checks the gradients once, at the end, and the values where they
        // could be lost; the row-by-row diagnosis checks every step, to
        // name the one that failed.
        const bool diagnosis = errorId != nullptr;
        const bool lastStep = k + 1 == m_program.size();
        if (!s.leaf && !Finite<pass>(s, n, in, diagnosis || s.checked, diagnosis || lastStep)) {
            if (errorId)
                *errorId = ErrorOf(s.op, a, b, aConstant, bConstant, V(s.out)[0]);
            return long(k);
        }
        // Done after the check, so that one row is tested instead of the spread copies.
        if (s.broadcast && count > 1)
            Broadcast<pass>(s, count, in);
    }
    return -1;
}

// Repeats a failed block one row at a time, with the same pass, and returns the first row that
// fails with its message. Should no row fail by itself, the block's first row is named.
template <CModelEvaluator::Pass pass>
ModelFailure CModelEvaluator::Diagnose(const ModelRows& rows, size_t first, size_t count,
                                       const PassInput& in)
{
    for (size_t r = first; r < first + count; ++r) {
        int id = 0;
        if (RunBlock<pass>(rows, r, 1, in, &id) >= 0)
            return {id ? id : IDS_NLS_NOT_A_NUMBER, r};
    }
    return {IDS_NLS_NOT_A_NUMBER, first};
}

// Fills f block by block: with a block of 256, 600 rows are done as 256, 256 and 88. On a failure
// the blocks already finished stay written in f, while the failing one and those after it are not.
ModelFailure CModelEvaluator::Values(const ModelRows& rows, const double* b, double* f)
{
    if (m_program.empty())
        return {IDS_NLS_NOT_A_NUMBER, 0};
    PassInput in;
    in.b = b;
    for (size_t first = 0; first < rows.count; first += m_block) {
        const size_t count = std::min(m_block, rows.count - first);
        if (RunBlock<Pass::Value>(rows, first, count, in, nullptr) >= 0)
            return Diagnose<Pass::Value>(rows, first, count, in);
        std::copy(V(0), V(0) + count, f + first);
    }
    return {};
}

// Gives the values as Values does, but also fails where the first derivative along `direction` is
// not finite. The square root of a parameter at 0 passes if the direction leaves that parameter
// still and fails if it moves it.
ModelFailure CModelEvaluator::Along(const ModelRows& rows, const double* b, const double* direction,
                                    double* f)
{
    if (m_program.empty())
        return {IDS_NLS_NOT_A_NUMBER, 0};
    PassInput in;
    in.b = b;
    in.d1 = direction;
    for (size_t first = 0; first < rows.count; first += m_block) {
        const size_t count = std::min(m_block, rows.count - first);
        // The value alone settles it unless it fails or some step lies
        // where only its derivative can fail; then the derivative is
        // carried along.
        if (RunBlock<Pass::Value>(rows, first, count, in, nullptr, true) != -1 &&
            RunBlock<Pass::Taylor1>(rows, first, count, in, nullptr) >= 0)
            return Diagnose<Pass::Taylor1>(rows, first, count, in);
        // Register 0 holds the value whichever of the two passes ran last, so the copy is the same
        // for both.
        std::copy(V(0), V(0) + count, f + first);
    }
    return {};
}

// J is stored by rows, with one column for each entry of `active` in that order. `scale`, if
// given, is indexed by position in `active` and not by parameter number; f may be null when the
// values are not wanted.
ModelFailure CModelEvaluator::Jacobian(const ModelRows& rows, const double* b,
                                       const std::vector<unsigned>& active, const double* scale,
                                       double* f, double* J)
{
    if (m_program.empty())
        return {IDS_NLS_NOT_A_NUMBER, 0};
    Prepare(Pass::Dual);
    // The pass takes the scale by parameter number.
    std::vector<double> byParameter(m_parameters, 1.0);
    PassInput in;
    in.b = b;
    for (size_t k = 0; k < active.size(); ++k)
        if (active[k] < 32 && active[k] < m_parameters) {
            in.active |= 1u << active[k];
            if (scale)
                byParameter[active[k]] = scale[k];
        }
    in.scale = byParameter.data();
    const size_t columns = active.size();
    // The parameters the final value depends on. For others D(0, j) was not written for the
    // result, so their columns are filled with zeros below instead of being copied.
    const uint32_t result = m_program.back().mask;
    for (size_t first = 0; first < rows.count; first += m_block) {
        const size_t count = std::min(m_block, rows.count - first);
        if (RunBlock<Pass::Dual>(rows, first, count, in, nullptr) >= 0)
            return Diagnose<Pass::Dual>(rows, first, count, in);
        if (f)
            std::copy(V(0), V(0) + count, f + first);
        for (size_t k = 0; k < columns; ++k) {
            const unsigned j = active[k];
            // First element of column k for this block; the next row lies `columns` further on.
            // With 3 columns, first = 256 and k = 1, the block starts at J[769].
            double* column = J + first * columns + k;
            if (j < 32 && (result & in.active & (1u << j))) {
                const double* d = D(0, j);
                for (size_t i = 0; i < count; ++i)
                    column[i * columns] = d[i];
            } else {
                for (size_t i = 0; i < count; ++i)
                    column[i * columns] = 0;
            }
        }
    }
    return {};
}

// Second derivative of the model along the path b + d1 t + d2 t^2, at t = 0. It reports no
// failure: a row where the model or its first derivative fails, or where the result is not finite,
// gets 0.
void CModelEvaluator::Curvature(const ModelRows& rows, const double* b, const double* d1,
                                const double* d2, double* fvv)
{
    if (m_program.empty()) {
        std::fill(fvv, fvv + rows.count, 0.0);
        return;
    }
    PassInput in;
    in.b = b;
    in.d1 = d1;
    in.d2 = d2;
    const bool moves = m_program.back().mask != 0;
    auto result = [&](size_t i) {
        // Twice the coefficient of t^2 is the second derivative: for p * p with p moving at rate 1
        // the coefficient is 1 and the result 2. The lambda reads register 0 when called, so it
        // must be used before the next RunBlock.
        const double value = moves ? 2 * T2(0)[i] : 0.0;
        return std::isfinite(value) ? value : 0.0;
    };
    for (size_t first = 0; first < rows.count; first += m_block) {
        const size_t count = std::min(m_block, rows.count - first);
        if (RunBlock<Pass::Taylor2>(rows, first, count, in, nullptr) < 0) {
            for (size_t i = 0; i < count; ++i)
                fvv[first + i] = result(i);
            continue;
        }
        // Only the rows where the model is defined have a curvature.
        for (size_t r = first; r < first + count; ++r)
            fvv[r] = RunBlock<Pass::Taylor2>(rows, r, 1, in, nullptr) < 0 ? result(0) : 0.0;
    }
}

// One row, with value and coefficients along `direction`. On failure errorId is set and every
// member of the jet is NaN; on success errorId is 0. Unlike Curvature, dd is left as the
// coefficient of t^2, without doubling.
Jet CModelEvaluator::Evaluate(const double* row, const double* b, const double* direction,
                              int& errorId)
{
    errorId = 0;
    if (m_program.empty()) {
        errorId = IDS_NLS_NOT_A_NUMBER;
        return {kNaN, kNaN, kNaN};
    }
    // A single row at index 0, so the stride is multiplied by 0 and its value has no effect.
    const ModelRows rows{row, 0, 1};
    PassInput in;
    in.b = b;
    in.d1 = direction;
    if (RunBlock<Pass::Taylor2>(rows, 0, 1, in, &errorId) >= 0) {
        if (!errorId)
            errorId = IDS_NLS_NOT_A_NUMBER;
        return {kNaN, kNaN, kNaN};
    }
    Jet jet{V(0)[0], 0, 0};
    // Without a dependence on parameters the derivative registers were not written for the result,
    // so the zeros in the jet stand.
    if (m_program.back().mask) {
        jet.d = T1(0)[0];
        // Only the acceleration reads it; without it the step is plain.
        jet.dd = std::isfinite(T2(0)[0]) ? T2(0)[0] : 0.0;
    }
    return jet;
}
