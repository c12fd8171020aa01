/*
 * Builds the regression equation report of a linear fit: the equation as fitted, the equation of a
 * simple form in its own constants, the summary figures and the coefficient table.
 * ComputeEquationFigures gathers everything into one record, and WriteRegressionEquationReport
 * lays that record out as text. Slot 0 of the model is the response and coefficient k belongs to
 * slot k + 1, an offset the label, equation and table code all rely on. Working out a form's
 * constants can show a message, so formatting is not free of side effects.
 */
#include "report/RegressionEquationReport.h"

#include <cmath>

#include "data/DataSet.h"
#include "numeric/Probability.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "report/ReportNames.h"
#include "stats/Analysis.h"
#include "stats/MathHook.h"
#include "stats/SimpleFormTable.h"

namespace {

// WriteCoefficientRow prints this limit as the literal "< .0001"; the two must change together.
constexpr double kSmallProbability = 0.0001;
// e^709 is about the largest exponential a double holds.
constexpr double kLargeExponent = 709.0;
constexpr size_t kWrapWidth = 57;
const char* const kContinuation = "\r\n           ";

// Label formats by transform code 0 ... 7.
const char* const kTransformFormats[8] = {
    "%s", "sqrt(%s)", "log(%s)", "1/%s", "1/%s^2", "%s*%s", "%s/%s", "e^-%s",
};

const char* Sign(double b)
{
    return b >= 0 ? " + " : " - ";
}

double Coefficient(const CAnalysis& analysis, int k)
{
    // An index outside the coefficient matrix reads as 0, which lets ComputeFormConstants ask for
    // three coefficients even when the fit has fewer.
    const Matrix& b = analysis.m_result.coefficients;
    return k >= 0 && k < b.Rows() ? b(k, 0) : 0.0;
}

// The slots in use, never more than the fit has coefficients for.
int SlotsInUse(const CAnalysis& analysis)
{
    int slots = analysis.m_model.slotCount;
    if (slots > kModelSlots) slots = kModelSlots;
    // The extra one is the response's slot, which has no coefficient: with 2 coefficients at most
    // 3 slots are used.
    if (slots > analysis.m_result.coefficients.Rows() + 1)
        slots = analysis.m_result.coefficients.Rows() + 1;
    return slots;
}

// Forms whose own equation differs from the linearized one.
bool HasFittedEquation(int form)
{
    // The range test comes first because a negative form, meaning no simple form, must not index
    // the table.
    return form >= 0 && form < kSimpleForms && kSimpleFormTable[form].fitted;
}

} // namespace

std::string FormatTermLabel(int slot, const CAnalysis& analysis, const CDataSet& data)
{
    const EquationModel& model = analysis.m_model;
    if (slot < 0 || slot >= kModelSlots) return std::string();
    const int code = model.variable[slot];
    // kTransNone is mapped to 0 so that it picks the plain "%s" entry of the format table.
    const int transform = model.transform[slot] == kTransNone ? 0 : model.transform[slot];
    if (code > kCodeBase) {
        // A code above kCodeBase packs a cross product of two slots in decimal digits, each one
        // less than its slot: an offset of 12 gives slots 2 and 3, so the label joins the names of
        // those two variables.
        const int k = code - kCodeBase;
        const int first = k / 10 + 1, second = k % 10 + 1;
        if (first >= kModelSlots) return std::string();
        return FitText(VariableName(data, model.variable[first]), 0, 8) + "*" +
               FitText(VariableName(data, model.variable[second]), 0, 8);
    }
    const std::string name = code == kVarConstant ? std::string("1") : VariableName(data, code);
    // Transforms from kCodeBase up are powers: kCodeBase + 3 on X reads "X^3". This test must
    // precede the table lookup, which holds only codes 0 to 7.
    if (transform >= kCodeBase) return FormatString("%s^%d", name.c_str(), transform - kCodeBase);
    // These two formats take two names, the response first; the other table entries take one, so
    // they cannot share the call at the end.
    if (transform == kTransTimesY || transform == kTransYOver)
        return FormatString(kTransformFormats[transform],
                            VariableName(data, model.variable[0]).c_str(), name.c_str());
    // A reciprocal term reads as a numerator over its variable, as in 2.5/X.
    if (slot != 0 && transform == kTransInverse) return FormatString("/%s", name.c_str());
    if (slot != 0 && transform == kTransInverseSquare) return FormatString("/%s^2", name.c_str());
    if (transform < 0 || transform > 7) return name;
    return FormatString(kTransformFormats[transform], name.c_str());
}

void FormatLinearEquation(const CAnalysis& analysis, const CDataSet& data, std::string& out)
{
    const EquationModel& model = analysis.m_model;
    // The first line is measured from the start of the string, so callers pass an empty one; text
    // already in it would count towards the width.
    size_t mark = 0;
    const int slots = SlotsInUse(analysis);
    for (int i = 0; i < slots; ++i) {
        // Characters, not bytes, count towards the line's width.
        if (Utf8Length(std::string_view(out).substr(mark)) > kWrapWidth) {
            // The mark is set before the break is added, so the continuation's indent counts
            // towards the next line. The width is tested before a term is added, so a line can run
            // past kWrapWidth by the term that crosses it.
            mark = out.size();
            out += kContinuation;
        }
        if (i == 0) {
            out += FormatTermLabel(0, analysis, data) + " = ";
        } else if (model.variable[i] == kVarConstant) {
            // The constant keeps its own minus sign and gets no separator, unlike the terms below,
            // which print a sign and a magnitude.
            out += FormatString("%.9g", Coefficient(analysis, i - 1));
        } else {
            const double b = Coefficient(analysis, i - 1);
            out += Sign(b);
            out += FormatString("%.9g", std::fabs(b));
            out += FormatTermLabel(i, analysis, data);
        }
    }
    out += "\r\n";
}

namespace {

// The constants as the fitted-equation text takes them, by the form's
// rules; message 32805 when the first exponential constant would overflow
// (the text falls back to the linear equation at once; a later constant is
// still worked out, without a message), 32806 when a later one would.
FormConstants ComputeFormConstants(const CAnalysis& analysis)
{
    const int form = analysis.m_nSimpleForm;
    FormConstants k;
    if (form < 0 || form >= kSimpleForms) return k;
    const SimpleForm& f = kSimpleFormTable[form];
    const double c[3] = {Coefficient(analysis, 0), Coefficient(analysis, 1), Coefficient(analysis, 2)};
    double plain[3] = {};
    // Fills the constants that need no exponential; the loop replaces the entries whose rule is
    // Exponential.
    FormConstantsFromLinear(form, c, plain);
    bool firstExponential = true;
    for (int j = 0; j < f.constantCount; ++j) {
        const FormConstant& rule = f.constants[j];
        k.known[j] = true;
        k.value[j] = plain[j];
        if (rule.rule == FromLinear::Exponential) {
            const double e = c[rule.k];
            // The test is on the magnitude, so -800 is refused just as 800 is. Exactly 709 is
            // refused for the first exponential constant but accepted for a later one.
            if (firstExponential && std::fabs(e) >= kLargeExponent) {
                ShowMessage(IDS_CONSTANT_TOO_LARGE, MsgIcon::Stop);
                k.tooLarge = true;
                k.known[j] = false;
            } else if (!firstExponential && std::fabs(e) > kLargeExponent) {
                if (!k.tooLarge) ShowMessage(IDS_FORM_CONSTANT_TOO_LARGE, MsgIcon::Stop);
                k.tooLarge = true;
                k.known[j] = false;
            }
            // A refused constant is stored as 0 with known false, so readers must check known
            // before using the value.
            k.value[j] = k.known[j] ? MathExp(e) : 0;
            firstExponential = false;
        }
    }
    k.count = f.constantCount;
    return k;
}

void FormatFittedText(const FormConstants& k, const CAnalysis& analysis, const CDataSet& data,
                      std::string& out)
{
    const EquationModel& model = analysis.m_model;
    const int form = analysis.m_nSimpleForm;
    // One constant that is too large drops the whole form equation, because its text needs all of
    // them; the linear equation takes its place.
    if (k.tooLarge || !HasFittedEquation(form)) {
        // Forms that are linear already have no equation of their own.
        out.clear();
        FormatLinearEquation(analysis, data, out);
        return;
    }
    // A simple form's x is read from slot 2, after the response in slot 0.
    out = FormatFormEquation(form, VariableName(data, model.variable[0]), VariableName(data, model.variable[2]),
                             k.value);
    out += "\r\n";
}

// The term of a form whose term holds y (Y*X, Y/X) as the coefficient
// table heads its row: where it is wider than the column, each name cut to 8
// characters as a cross product's are.
std::string ShortTermLabel(int slot, const CAnalysis& analysis, const CDataSet& data)
{
    constexpr size_t kLabelColumn = 18;
    const EquationModel& model = analysis.m_model;
    const int16_t transform = model.transform[slot];
    const std::string whole = FormatTermLabel(slot, analysis, data);
    if ((transform != kTransTimesY && transform != kTransYOver) || Utf8Length(whole) <= kLabelColumn)
        return whole;
    // Two names of at most 8 characters and the operator make 17, which fits the 18 of the label
    // column.
    return FitText(VariableName(data, model.variable[0]), 0, 8) + (transform == kTransTimesY ? "*" : "/") +
           FitText(VariableName(data, model.variable[slot]), 0, 8);
}

} // namespace

void FormatFittedEquation(const CAnalysis& analysis, const CDataSet& data, std::string& out)
{
    // Works the constants out afresh, so each call can show the overflow message again.
    FormatFittedText(ComputeFormConstants(analysis), analysis, data, out);
}

namespace {

// A simple form whose term is named after X alone in the coefficient table.
bool TermNamedAfterX(const CAnalysis& analysis)
{
    const int form = analysis.m_nSimpleForm;
    return form >= 0 && form < kSimpleForms && kSimpleFormTable[form].term == FormTerm::XName;
}

} // namespace

std::string CoefficientTerm(const CAnalysis& analysis, const CDataSet& data, int k)
{
    const int slot = k + 1;
    const EquationModel& model = analysis.m_model;
    // The constant is tested first, since a form that names its term after X would otherwise label
    // the intercept with a variable name.
    if (model.variable[slot] == kVarConstant) return "INTERCEPT";
    if (TermNamedAfterX(analysis)) return VariableName(data, model.variable[slot]);
    return FormatTermLabel(slot, analysis, data);
}

EquationFigures ComputeEquationFigures(const CAnalysis& analysis, const CDataSet& data)
{
    const RegressionResult& r = analysis.m_result;
    EquationFigures f;
    f.form = analysis.m_nSimpleForm;
    f.hasFittedEquation = HasFittedEquation(f.form);
    // Computed once and passed on to FormatFittedText, so the message for a constant that is too
    // large is not repeated. When one is, fittedEquation holds the linear equation's text.
    if (f.form >= 0) f.constants = ComputeFormConstants(analysis);
    if (f.hasFittedEquation) FormatFittedText(f.constants, analysis, data, f.fittedEquation);
    FormatLinearEquation(analysis, data, f.linearEquation);
    f.rSquare = r.rSquare;
    // A magnitude only: it is the root of R Square, so a falling line shows no minus here.
    f.correlation = MathSqrt(std::fabs(r.rSquare));
    f.adjRSquare = r.adjRSquare;
    f.stdError = r.stdError;
    f.weights = LinearWeightsFigures(r, data.m_names);

    const int slots = SlotsInUse(analysis);
    const bool simple = analysis.m_nSimpleForm >= 0;
    for (int k = 0; k + 1 < slots; ++k) {
        CoefficientFigures row;
        row.estimate = Coefficient(analysis, k);
        const double g = k < r.inverseXtX.Rows() ? r.inverseXtX(k, k) : 0.0;
        // The standard error is the root of the diagonal of inverse X'X times the covariance
        // scale. With a diagonal of 0.04, a scale of 3 and an estimate of 1.5 it is 0.2 * 3 = 0.6,
        // and t is 2.5. The order matters: t needs the error and p needs t.
        row.stdError = MathSqrt(g) * CovarianceScale(r);
        row.t = row.estimate / row.stdError;
        row.p = CoefficientProbability(r, row.t);
        row.term = CoefficientTerm(analysis, data, k);
        // Forms 8 and 9 head their row with each name cut to fit.
        if (simple && !TermNamedAfterX(analysis) && analysis.m_model.variable[k + 1] != kVarConstant)
            row.label = ShortTermLabel(k + 1, analysis, data);
        f.coefficients.push_back(row);
    }
    return f;
}

void WriteRegressionEquationReport(std::string& out, const EquationFigures& f)
{
    out += "\r\n\r\nREGRESSION EQUATION\r\n\r\n";
    out += "The regression equation is:\r\n\r\n";
    if (f.hasFittedEquation) {
        // The equation text already ends in CR LF, so the heading after it adds just one more
        // break for the blank line.
        out += f.fittedEquation;
        out += "\r\nThe linearized regression equation is:\r\n\r\n";
    }
    out += f.linearEquation;
    WriteFitSummary(out, f.rSquare, f.correlation, f.adjRSquare, f.stdError);
    WriteWeightsSection(out, f.weights);
    out += "\r\n\r\nEQUATION COEFFICIENT ESTIMATES\r\n";
    out += "                                          Standard    T-Ratio\r\n";
    out += "Variable              Coefficient           Error    (Coef/SE)  Prob > |T|\r\n\r\n";
    // The label is set only for terms that may need shortening; an empty one means the full term
    // heads the row.
    for (const CoefficientFigures& row : f.coefficients)
        WriteCoefficientRow(out, row.label.empty() ? row.term : row.label, row.estimate, row.stdError, row.t,
                            row.p);
}

void WriteRegressionEquationReport(std::string& out, const CAnalysis& analysis,
                                   const CDataSet& data)
{
    WriteRegressionEquationReport(out, ComputeEquationFigures(analysis, data));
}

void WriteFitSummary(std::string& out, double rSquare, double r, double adjRSquare, double stdError,
                     bool rDefined)
{
    // Both branches give R a field of 14 characters, so the columns line up when the word replaces
    // the number.
    if (rDefined)
        out += FormatString("\r\nR Square     = %14.8g   Correlation Coef R = %14.8g\r\n", rSquare, r);
    else
        out += FormatString("\r\nR Square     = %14.8g   Correlation Coef R = %14s\r\n", rSquare, "undefined");
    out += FormatString("Adj R Square = %14.8g   Standard Error     = %14.8g\r\n", adjRSquare,
                        stdError);
}

void WriteCoefficientRow(std::string& out, const std::string& label, double b, double se, double t,
                         double p)
{
    out += FitText(label, -18) + FormatString("%15.9g%17.8g%12.5g", b, se, t);
    // The comparison is strict: a probability of exactly 0.0001 is printed as a number.
    if (p < kSmallProbability)
        out += FormatString("%12s\r\n", "< .0001");
    else
        out += FormatString("%12.4g\r\n", p);
}
