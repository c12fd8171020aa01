/*
 * Maps the coefficients of a linearized fit to the constants and the printed equation of a simple
 * regression form. A form's number is its position in the table, so moving a row renumbers the
 * form for kTwoTermForm and for every caller that passes a number. FormConstantsFromLinear applies
 * the rules in a row to c0, c1 and c2, and FormatFormEquation then puts the resulting constants
 * into the row's text pattern. The order of the constants ties the two together: entry 0 is a,
 * entry 1 is b and entry 2 is c. A form number outside the table is answered with no result
 * instead of a table access.
 */
#include "stats/SimpleFormTable.h"

#include <cmath>

#include "platform/Strings.h"

namespace {

using F = FromLinear;
constexpr FormConstant C0{F::Coefficient, 0}, C1{F::Coefficient, 1}, C2{F::Coefficient, 2};
constexpr FormConstant E0{F::Exponential, 0}, E1{F::Exponential, 1};
constexpr FormConstant N1{F::Negated, 1};
// The index in R01 is not read: the two ratio rules take c[0] and c[1] directly, so only
// Coefficient, Negated and Exponential depend on k.
constexpr FormConstant R01{F::RatioOfNegated, 0}, I1{F::NegatedInverse, 1};

using G = FormSearchGrid;
using T = FormTerm;

// Writes three entries even for a form with two constants, so the array passed in needs room for
// three.
void ScaleAndShape(double scale, double t0, double t1, double* k)
{
    k[0] = scale;
    k[1] = t0;
    k[2] = t1;
}

} // namespace

// clang-format off
const SimpleForm kSimpleFormTable[kSimpleForms] = {
    {"y = a + bx", 1, 0, 0, 0,
     "{Y} = {a} + {b}*{X}", 2, {C0, C1}, nullptr, 0, T::XName,
     G::Additive, [](double x) { return x; }, nullptr, nullptr},
    {"y = ae^(bx)", 1, 2, 0, 0,
     "{Y} = {a}*exp({b}*{X})", 2, {E0, C1}, "{Y} = {a}e^({b}{X})", 1, T::XName,
     G::SlopeOfX, nullptr, [](double x, double t0, double) { return std::exp(t0 * x); }, ScaleAndShape},
    {"y = ae^(b/x)", 1, 2, 3, 0,
     "{Y} = {a}*exp({b}/{X})", 2, {E0, C1}, "{Y} = {a}e^({b}/{X})", 2, T::XName,
     G::SlopeOfInverseX, nullptr, [](double x, double t0, double) { return std::exp(t0 / x); }, ScaleAndShape},
    {"y = ax^b", 1, 2, 2, 0,
     "{Y} = {a}*{X}^{b}", 2, {E0, C1}, "{Y} = {a}{X}^({b})", 3, T::XName,
     G::PowerOfX, nullptr, [](double x, double t0, double) { return std::pow(x, t0); }, ScaleAndShape},
    // b = e^t for the shape e^(t/x) of form 2.
    {"y = ab^(1/x)", 1, 2, 3, 0,
     "{Y} = {a}*{b}^(1/{X})", 2, {E0, E1}, "{Y} = {a}*({b})^(1/{X})", 2, T::XName,
     G::SlopeOfInverseX, nullptr, [](double x, double t0, double) { return std::exp(t0 / x); },
     [](double scale, double t0, double, double* k) { k[0] = scale; k[1] = std::exp(t0); }},
    {"y = a + b(log(x))", 1, 0, 2, 0,
     "{Y} = {a} + {b}*log({X})", 2, {C0, C1}, nullptr, 5, T::XName,
     G::Additive, [](double x) { return std::log(x); }, nullptr, nullptr},
    // 1/y = a - b/x; the shape 1 / (1 + t/x) with scale s is a = 1/s,
    // b = -t/s.
    {"y = x / (ax - b)", 1, 3, 3, 0,
     "{Y} = {X}/({a}*{X} - {b})", 2, {C0, N1}, "{Y} = {X} / ({a}{X}{-b})", 6, T::XName,
     G::MagnitudeOfX, nullptr, [](double x, double t0, double) { return 1 / (1 + t0 / x); },
     [](double scale, double t0, double, double* k) { k[0] = 1 / scale; k[1] = -t0 / scale; }},
    {"y = a + b/x", 1, 0, 3, 0,
     "{Y} = {a} + {b}/{X}", 2, {C0, C1}, nullptr, 7, T::XName,
     G::Additive, [](double x) { return 1 / x; }, nullptr, nullptr},
    // y = c0 + c1 xy solved for y.
    {"y = a / (b + x)", 1, 0, 5, 0,
     "{Y} = {a}/({b} + {X})", 2, {R01, I1}, "{Y} = {a} / ({b} + {X})", 8, T::TermLabel,
     G::PoleOutsideX, nullptr, [](double x, double t0, double) { return 1 / (t0 + x); }, ScaleAndShape},
    // y = c0 + c1 y/x solved for y.
    {"y = ax / (b + x)", 1, 0, 6, 0,
     "{Y} = {a}*{X}/({b} + {X})", 2, {C0, N1}, "{Y} = {a}{X} / ({b} + {X})", 6, T::TermLabel,
     G::PoleOutsideX, nullptr, [](double x, double t0, double) { return x / (t0 + x); }, ScaleAndShape},
    {"y = ax^(b)e^(cx)", 2, 2, 2, 0,
     "{Y} = {a}*{X}^{b}*exp({c}*{X})", 3, {E0, C1, C2}, "{Y} = {a}{X}^({b})e^({c}{X})", 10, T::XName,
     G::PowerAndSlope, nullptr,
     [](double x, double t0, double t1) { return std::pow(x, t0) * std::exp(t1 * x); }, ScaleAndShape},
    // The shape 1 / (1 + t e^(-x)) with scale s is a = 1/s, b = t/s.
    {"y = 1 / (a + be^(-x))", 1, 3, 7, 0,
     "{Y} = 1/({a} + {b}*exp(-{X}))", 2, {C0, C1}, "{Y} = 1 / ({a}{+b}e^(-{X}))", 11, T::XName,
     G::MagnitudeOfExpX, nullptr, [](double x, double t0, double) { return 1 / (1 + t0 * std::exp(-x)); },
     [](double scale, double t0, double, double* k) { k[0] = 1 / scale; k[1] = t0 / scale; }},
};
// clang-format on

void FormConstantsFromLinear(int form, const double* c, double* constants)
{
    // The array is left as it was for an unknown form, so a caller cannot tell from it that
    // nothing was computed.
    if (form < 0 || form >= kSimpleForms) return;
    const SimpleForm& f = kSimpleFormTable[form];
    for (int j = 0; j < f.constantCount; ++j) {
        const FormConstant& rule = f.constants[j];
        switch (rule.rule) {
        case F::Coefficient: constants[j] = c[rule.k]; break;
        case F::Negated: constants[j] = -c[rule.k]; break;
        case F::Exponential: constants[j] = std::exp(c[rule.k]); break;
        // Both ratio rules come from y = c0 + c1 xy, which gives y = c0 / (1 - c1 x); dividing top
        // and bottom by -c1 leaves x with coefficient 1. With c0 = 2 and c1 = -0.5, a = 4 and b =
        // 2, so y = 4 / (2 + x); at x = 2 that is 1, and 2 - 0.5 * 2 * 1 is 1 as well.
        case F::RatioOfNegated: constants[j] = -c[0] / c[1]; break;
        case F::NegatedInverse: constants[j] = -1 / c[1]; break;
        }
    }
}

std::string FormatFormEquation(int form, const std::string& y, const std::string& x, const double* constants)
{
    // Forms that are linear already have a null pattern, which must be caught before the
    // std::string below is built from it.
    if (form < 0 || form >= kSimpleForms || !kSimpleFormTable[form].fitted) return std::string();
    const std::string pattern = kSimpleFormTable[form].fitted;
    std::string text;
    for (size_t at = 0; at < pattern.size();) {
        // A brace with no closing partner leaves close at npos, so it is copied as plain text like
        // any other character.
        const size_t close = pattern[at] == '{' ? pattern.find('}', at) : std::string::npos;
        if (close == std::string::npos) {
            text += pattern[at++];
            continue;
        }
        const std::string field = pattern.substr(at + 1, close - at - 1);
        at = close + 1;
        // The last character names the constant in "{b}", "{+b}" and "{-b}" alike. The upper-case
        // X and Y fall outside a to c and take 0, so they never index the constants.
        const char name = field.back();
        const double v = name >= 'a' && name <= 'c' ? constants[name - 'a'] : 0;
        if (field == "Y")
            text += y;
        else if (field == "X")
            text += x;
        else if (field.size() == 1)
            text += FormatString("%.8g", v);
        else {
            // {+b}: " + " or " - " and the size of b; {-b} the same for -b.
            const double signedValue = field[0] == '-' ? -v : v;
            // The sign goes into the operator and the size is printed without it, so "+ -3" cannot
            // appear. For y = x / (ax - b) with c0 = 2 and c1 = 3, b is -3, {-b} makes signedValue
            // 3, and the text reads "X / (2X + 3)". A constant of 0 prints as " + 0".
            text += signedValue >= 0 ? " + " : " - ";
            text += FormatString("%.8g", std::fabs(v));
        }
    }
    return text;
}

bool SameFormFamily(int f, int g)
{
    // The range tests come first because the table is read only after they pass; an unknown form
    // belongs to no family, not even its own.
    return f >= 0 && g >= 0 && f < kSimpleForms && g < kSimpleForms &&
           kSimpleFormTable[f].family == kSimpleFormTable[g].family;
}
