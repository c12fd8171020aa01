#include "report/RegressionEquationReport.h"

#include <cmath>

#include "data/DataSet.h"
#include "numeric/Probability.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "report/ReportNames.h"
#include "stats/Analysis.h"
#include "stats/MathHook.h"

namespace {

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
    const Matrix& b = analysis.m_result.coefficients;
    return k >= 0 && k < b.Rows() ? b(k, 0) : 0.0;
}

// The slots in use, never more than the fit has coefficients for.
int SlotsInUse(const CAnalysis& analysis)
{
    int slots = analysis.m_model.slotCount;
    if (slots > kModelSlots) slots = kModelSlots;
    if (slots > analysis.m_result.coefficients.Rows() + 1)
        slots = analysis.m_result.coefficients.Rows() + 1;
    return slots;
}

// Forms whose own equation differs from the linearized one.
bool HasFittedEquation(int form)
{
    return form > 0 && form != 5 && form != 7;
}

} // namespace

std::string FormatTermLabel(int slot, const CAnalysis& analysis, const CDataSet& data)
{
    const EquationModel& model = analysis.m_model;
    if (slot < 0 || slot >= kModelSlots) return std::string();
    const int code = model.variable[slot];
    const int transform = model.transform[slot] == kTransNone ? 0 : model.transform[slot];
    if (code > kCodeBase) {
        const int k = code - kCodeBase;
        const int first = k / 10 + 1, second = k % 10 + 1;
        if (first >= kModelSlots) return std::string();
        return FormatString("%-.8s*%-.8s", VariableName(data, model.variable[first]).c_str(),
                            VariableName(data, model.variable[second]).c_str());
    }
    const std::string name = code == kVarConstant ? std::string("1") : VariableName(data, code);
    if (transform >= kCodeBase) return FormatString("%s^%d", name.c_str(), transform - kCodeBase);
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
    size_t mark = 0;
    const int slots = SlotsInUse(analysis);
    for (int i = 0; i < slots; ++i) {
        if (out.size() > mark + kWrapWidth) {
            mark = out.size();
            out += kContinuation;
        }
        if (i == 0) {
            out += FormatTermLabel(0, analysis, data) + " = ";
        } else if (model.variable[i] == kVarConstant) {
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

bool HasExponentialConstant(int form)
{
    return form == 1 || form == 2 || form == 3 || form == 4 || form == 10;
}

// The constants as the fitted-equation formats take them (the form's name
// gives their roles); message 32805 or 32806 when an exponential would
// overflow.
FormConstants ComputeFormConstants(const CAnalysis& analysis)
{
    const int form = analysis.m_nSimpleForm;
    const double c0 = Coefficient(analysis, 0);
    const double c1 = Coefficient(analysis, 1);
    FormConstants k;
    if (form < 0) return k;
    auto push = [&k](double v, bool known = true) {
        k.known[k.count] = known;
        k.value[k.count++] = known ? v : 0;
    };
    if (HasExponentialConstant(form)) {
        if (std::fabs(c0) >= kLargeExponent) {
            ShowMessage(IDS_CONSTANT_TOO_LARGE, MsgIcon::Stop);
            k.tooLarge = true;
            push(0, false);
            // The text falls back to the linear equation at once, without
            // looking at b; b is known all the same.
            const bool bKnown = form != 4 || std::fabs(c1) <= kLargeExponent;
            push(form == 4 && bKnown ? MathExp(c1) : c1, bKnown);
        } else {
            push(MathExp(c0));
            if (form != 4) {
                push(c1);
            } else if (std::fabs(c1) > kLargeExponent) {
                ShowMessage(IDS_FORM_CONSTANT_TOO_LARGE, MsgIcon::Stop);
                k.tooLarge = true;
                push(0, false);
            } else {
                push(MathExp(c1));
            }
        }
        if (form == 10) push(Coefficient(analysis, 2));
        return k;
    }
    switch (form) {
    case 6: push(c0); push(-c1); break;            // y = x / (ax - b)
    case 8: push(-c0 / c1); push(-1 / c1); break;  // y = a / (b + x)
    case 9: push(c0); push(-c1); break;            // y = ax / (b + x)
    default: push(c0); push(c1); break;
    }
    return k;
}

void FormatFittedText(const FormConstants& k, const CAnalysis& analysis, const CDataSet& data,
                      std::string& out)
{
    const EquationModel& model = analysis.m_model;
    const int form = analysis.m_nSimpleForm;
    const char* y = VariableName(data, model.variable[0]).c_str();
    const char* x = VariableName(data, model.variable[2]).c_str();
    const double a = k.value[0], b = k.value[1], c = k.value[2];
    if (k.tooLarge || !HasFittedEquation(form)) {
        // Forms that are linear already have no equation of their own.
        out.clear();
        FormatLinearEquation(analysis, data, out);
        return;
    }
    switch (form) {
    case 1: out = FormatString("%s = %.8ge^(%.8g%s)", y, a, b, x); break;
    case 2: out = FormatString("%s = %.8ge^(%.8g/%s)", y, a, b, x); break;
    case 3: out = FormatString("%s = %.8g%s^(%.8g)", y, a, x, b); break;
    case 4: out = FormatString("%s = %.8g*(%.8g)^(1/%s)", y, a, b, x); break;
    case 6: out = FormatString("%s = %s / (%.8g%s%s%.8g)", y, x, a, x, Sign(-b), std::fabs(b)); break;
    case 8: out = FormatString("%s = %.8g / (%.8g + %s)", y, a, b, x); break;
    case 9: out = FormatString("%s = %.8g%s / (%.8g + %s)", y, a, x, b, x); break;
    case 10: out = FormatString("%s = %.8g%s^(%.8g)e^(%.8g%s)", y, a, x, b, c, x); break;
    default: out = FormatString("%s = 1 / (%.8g%s%.8ge^(-%s))", y, a, Sign(b), std::fabs(b), x); break;
    }
    out += "\r\n";
}

} // namespace

void FormatFittedEquation(const CAnalysis& analysis, const CDataSet& data, std::string& out)
{
    FormatFittedText(ComputeFormConstants(analysis), analysis, data, out);
}

EquationFigures ComputeEquationFigures(const CAnalysis& analysis, const CDataSet& data)
{
    const RegressionResult& r = analysis.m_result;
    const EquationModel& model = analysis.m_model;
    EquationFigures f;
    f.form = analysis.m_nSimpleForm;
    f.hasFittedEquation = HasFittedEquation(f.form);
    if (f.form >= 0) f.constants = ComputeFormConstants(analysis);
    if (f.hasFittedEquation) FormatFittedText(f.constants, analysis, data, f.fittedEquation);
    FormatLinearEquation(analysis, data, f.linearEquation);
    f.rSquare = r.rSquare;
    f.correlation = MathSqrt(std::fabs(r.rSquare));
    f.adjRSquare = r.adjRSquare;
    f.stdError = r.stdError;

    const int slots = SlotsInUse(analysis);
    const bool simple = analysis.m_nSimpleForm >= 0;
    for (int k = 0; k + 1 < slots; ++k) {
        CoefficientFigures row;
        row.estimate = Coefficient(analysis, k);
        const double g = k < r.inverseXtX.Rows() ? r.inverseXtX(k, k) : 0.0;
        row.stdError = MathSqrt(g) * r.stdError;
        row.t = row.estimate / row.stdError;
        row.p = TProbability(row.t, int(r.n) - int(r.p));
        const int slot = k + 1;
        if (model.variable[slot] == kVarConstant)
            row.term = "INTERCEPT";
        else if (simple)
            row.term = VariableName(data, model.variable[slot]);
        else
            row.term = FormatTermLabel(slot, analysis, data);
        f.coefficients.push_back(row);
    }
    return f;
}

void WriteRegressionEquationReport(std::string& out, const EquationFigures& f)
{
    out += "\r\n\r\nREGRESSION EQUATION\r\n\r\n";
    out += "The regression equation is:\r\n\r\n";
    if (f.hasFittedEquation) {
        out += f.fittedEquation;
        out += "\r\nThe linearized regression equation is:\r\n\r\n";
    }
    out += f.linearEquation;
    WriteFitSummary(out, f.rSquare, f.correlation, f.adjRSquare, f.stdError);
    out += "\r\n\r\nEQUATION COEFFICIENT ESTIMATES\r\n";
    out += "                                          Standard    T-Ratio\r\n";
    out += "Variable              Coefficient           Error    (Coef/SE)  Prob > |T|\r\n\r\n";
    for (const CoefficientFigures& row : f.coefficients)
        WriteCoefficientRow(out, row.term, row.estimate, row.stdError, row.t, row.p);
}

void WriteRegressionEquationReport(std::string& out, const CAnalysis& analysis,
                                   const CDataSet& data)
{
    WriteRegressionEquationReport(out, ComputeEquationFigures(analysis, data));
}

void WriteFitSummary(std::string& out, double rSquare, double r, double adjRSquare, double stdError)
{
    out += FormatString("\r\nR Square     = %14.8g   Correlation Coef R = %14.8g\r\n", rSquare, r);
    out += FormatString("Adj R Square = %14.8g   Standard Error     = %14.8g\r\n", adjRSquare,
                        stdError);
}

void WriteCoefficientRow(std::string& out, const std::string& label, double b, double se, double t,
                         double p)
{
    out += FormatString("%-18s%15.9g%17.8g%12.5g", label.c_str(), b, se, t);
    if (p < kSmallProbability)
        out += FormatString("%12s\r\n", "< .0001");
    else
        out += FormatString("%12.4g\r\n", p);
}
