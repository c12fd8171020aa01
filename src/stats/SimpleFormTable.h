// The one table of the twelve simple regression forms of Y on X. Everything
// the program knows about a form is in its row, and nothing else spells a
// form: the Simple Linear Regression dialog's list and the CLI's help read
// the names; the linear fit (SimpleForms) reads the transforms; the
// REGRESSION EQUATION report reads the constants, the fitted-equation text
// and how the term is named; the refinement on Y's scale (FormRefinement)
// reads the model, the constants (its start) and the search; the form
// comparison reads the families.
//
// A row, with c0, c1, c2 the coefficients of the linearized fit:
//   name         what the dialog's list and the messages show, at most 21
//                characters
//   xTerms, yTransform, firstTransform, secondTransform
//                the linearized model, in the equation model's transform
//                codes (0 = none): ln y = c0 + c1 x for form 1
//   model        the equation on Y's scale in the model language, {Y} and
//                {X} for the columns and {a}, {b}, {c} for the constants
//   constants    each constant from the linear coefficients (a = e^c0,
//                b = c1 for form 1): the constants of the fitted-equation
//                text and the start of the refinement
//   fitted       the fitted-equation text of the report: {Y}, {X}; {a},
//                {b}, {c} in "%.8g"; {+b} is " + " or " - " and |b|, {-b}
//                the same for -b; nullptr where the form is linear already
//   family       forms with one family are one curve on Y's scale: 2 = 4
//                (b4 = e^b2) and 6 = 9 (a6 = 1/a9, b6 = -b9/a9)
//   term         how the coefficient of x is named in the reports: after X
//                alone, or (forms 8 and 9, whose term holds y) as the term is
//   search       where the refinement looks for a start when the
//                linearized fit gives none: y = scale * shape(x; t0, t1)
//                over a grid of t, or y = a + b g(x) solved outright
#pragma once

#include <cstdint>
#include <string>

constexpr int kSimpleForms = 12;
// Form 10, the only one with two x terms, needs four rows for its three
// coefficients.
constexpr int kTwoTermForm = 10;
constexpr int kTwoTermMinRows = 4;

// How a constant comes from the linear coefficients.
enum class FromLinear : uint8_t {
    Coefficient,     // c_k
    Negated,         // -c_k
    Exponential,     // e^(c_k)
    RatioOfNegated,  // -c0 / c1
    NegatedInverse,  // -1 / c1
};
struct FormConstant {
    FromLinear rule;
    uint8_t k;       // the coefficient it takes
};

enum class FormTerm : uint8_t { XName, TermLabel };

// The grids the start search runs over (FormRefinement lays them out).
enum class FormSearchGrid : uint8_t {
    Additive,           // y = a + b g(x) by least squares, no grid
    SlopeOfX,           // t0 = k / max|x|, k = -20 ... 20
    SlopeOfInverseX,    // t0 = k min|x|, k = -20 ... 20
    PowerOfX,           // t0 = k / 2, k = -10 ... 10
    MagnitudeOfX,       // t0 = 0 and +-min|x| 10^(j/2), j = -4 ... 8
    PoleOutsideX,       // t0 puts the pole -t0 outside the X values
    PowerAndSlope,      // t0 = k / 2 (k = -6 ... 6) by t1 = j / max|x| (j = -10 ... 10)
    MagnitudeOfExpX,    // t0 = 0 and +-e^(mid x) 10^(j/2), j = -8 ... 8
};

struct SimpleForm {
    const char* name;
    int xTerms;
    int16_t yTransform;
    int16_t firstTransform;
    int16_t secondTransform;        // form 10 only
    const char* model;
    int constantCount;
    FormConstant constants[3];
    const char* fitted;
    int family;
    FormTerm term;
    FormSearchGrid search;
    // Additive forms: g(x). Others: the shape at x, and the constants from
    // a shape and its least-squares scale.
    double (*additive)(double x);
    double (*shape)(double x, double t0, double t1);
    void (*fromShape)(double scale, double t0, double t1, double* constants);
};

extern const SimpleForm kSimpleFormTable[kSimpleForms];

// The constants of form `form` from the linear coefficients c0, c1, c2, in
// `constants` (constantCount of them).
void FormConstantsFromLinear(int form, const double* coefficients, double* constants);

// The fitted-equation text of form `form` (its `fitted` with the names and
// the constants in place, no line end); empty where the form has none.
std::string FormatFormEquation(int form, const std::string& y, const std::string& x, const double* constants);

// True when forms f and g are the same curve on Y's scale.
bool SameFormFamily(int f, int g);
