#include "stats/SolvedEquation.h"

#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

// Design column j belongs to model slot j + 1.
bool IsYTerm(const EquationModel& model, int slot)
{
    return model.transform[slot] == kTransTimesY || model.transform[slot] == kTransYOver;
}

} // namespace

bool HasYTerms(const EquationModel& model)
{
    for (int s = 2; s < model.slotCount && s < kModelSlots; ++s)
        if (IsYTerm(model, s)) return true;
    return false;
}

SolvedY SolveForY(const EquationModel& model, const Matrix& coefficients, const Matrix& design,
                  int64_t row, Matrix* gradient)
{
    const int64_t p = design.Cols();
    // As Multiply refuses a product whose sizes do not match.
    if (row >= design.Rows() || coefficients.Rows() != p || coefficients.Cols() < 1)
        AbortWithMessage(IDS_MATRIX_MULTIPLY);
    // N is summed as Multiply sums a row by the coefficients, so that a
    // model without Y-terms gets exactly x·b.
    long double n = 0.0L, g = 0.0L;
    for (int64_t j = 0; j < p; ++j) {
        const long double term = static_cast<long double>(design(row, j)) * coefficients(j, 0);
        if (IsYTerm(model, j + 1))
            g += term;
        else
            n += term;
    }
    SolvedY solved;
    solved.denominator = double(1.0L - g);
    solved.value = double(n) / solved.denominator;
    if (gradient) {
        gradient->Resize(1, p);
        for (int64_t j = 0; j < p; ++j) {
            const double t = design(row, j);
            (*gradient)(0, j) = (IsYTerm(model, j + 1) ? solved.value * t : t) / solved.denominator;
        }
    }
    return solved;
}
