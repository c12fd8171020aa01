#include "stats/MathHook.h"

#include <cmath>

#include "platform/Services.h"
#include "platform/Strings.h"

// Errors are found from the arguments and results themselves, so the rule is
// the same on every platform and library.
namespace {

enum class MathError { Domain, Singularity, Overflow };

double Report(MathError error)
{
    int id = IDS_MATH_OVERFLOW;
    switch (error) {
    case MathError::Domain: id = IDS_MATH_NEGATIVE; break;
    case MathError::Singularity: id = IDS_MATH_ZERO; break;
    case MathError::Overflow: id = IDS_MATH_OVERFLOW; break;
    }
    ShowMessage(id, MsgIcon::None);
    return kMathErrorValue;
}

// A finite argument whose result is infinite has overflowed.
bool Overflowed(double result) { return std::isinf(result); }

} // namespace

double MathSqrt(double x)
{
    if (x < 0) return Report(MathError::Domain);
    return std::sqrt(x);
}

double MathLog(double x)
{
    if (x < 0) return Report(MathError::Domain);
    if (x == 0) return Report(MathError::Singularity);
    return std::log(x);
}

double MathExp(double x)
{
    double result = std::exp(x);
    if (std::isfinite(x) && Overflowed(result)) return Report(MathError::Overflow);
    return result;
}

double MathPow(double x, double y)
{
    if (std::isfinite(x) && std::isfinite(y)) {
        if (x < 0 && y != std::trunc(y)) return Report(MathError::Domain);
        if (x == 0 && y < 0) return Report(MathError::Singularity);
    }
    double result = std::pow(x, y);
    if (std::isfinite(x) && std::isfinite(y) && Overflowed(result))
        return Report(MathError::Overflow);
    return result;
}
