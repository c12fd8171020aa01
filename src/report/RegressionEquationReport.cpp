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
    return k >= 0 && k < b.Rows() ? b(uint16_t(k), 0) : 0.0;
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

void FormatFittedEquation(const CAnalysis& analysis, const CDataSet& data, std::string& out)
{
    const EquationModel& model = analysis.m_model;
    const int form = analysis.m_nSimpleForm;
    const char* y = VariableName(data, model.variable[0]).c_str();
    const char* x = VariableName(data, model.variable[2]).c_str();
    const double a = Coefficient(analysis, 0);
    const double b = Coefficient(analysis, 1);
    const double c = Coefficient(analysis, 2);

    double ea = 0, eb = 0;
    if (form == 1 || form == 2 || form == 3 || form == 4 || form == 10) {
        if (std::fabs(a) >= kLargeExponent) {
            ShowMessage(IDS_CONSTANT_TOO_LARGE, MsgIcon::Stop);
            out.clear();
            FormatLinearEquation(analysis, data, out);
            return;
        }
        ea = MathExp(a);
        if (form == 4) {
            if (std::fabs(b) > kLargeExponent) {
                ShowMessage(IDS_FORM_CONSTANT_TOO_LARGE, MsgIcon::Stop);
                out.clear();
                FormatLinearEquation(analysis, data, out);
                return;
            }
            eb = MathExp(b);
        }
    }

    switch (form) {
    case 1: out = FormatString("%s = %.8ge^(%.8g%s)", y, ea, b, x); break;
    case 2: out = FormatString("%s = %.8ge^(%.8g/%s)", y, ea, b, x); break;
    case 3: out = FormatString("%s = %.8g%s^(%.8g)", y, ea, x, b); break;
    case 4: out = FormatString("%s = %.8g*(%.8g)^(1/%s)", y, ea, eb, x); break;
    case 6: out = FormatString("%s = %s / (%.8g%s%s%.8g)", y, x, a, x, Sign(b), std::fabs(b)); break;
    case 8: out = FormatString("%s = %.8g / (%.8g + %s)", y, -a / b, -1 / b, x); break;
    case 9: out = FormatString("%s = %.8g%s / (%.8g + %s)", y, a, x, -b, x); break;
    case 10: out = FormatString("%s = %.8g%s^(%.8g)e^(%.8g%s)", y, ea, x, b, c, x); break;
    case 11: out = FormatString("%s = 1 / (%.8g%s%.8ge^(-%s))", y, a, Sign(b), std::fabs(b), x); break;
    default:
        // Forms that are linear already have no equation of their own.
        out.clear();
        FormatLinearEquation(analysis, data, out);
        return;
    }
    out += "\r\n";
}

void WriteRegressionEquationReport(std::string& out, const CAnalysis& analysis,
                                   const CDataSet& data)
{
    const RegressionResult& r = analysis.m_result;
    const EquationModel& model = analysis.m_model;
    out += "\r\n\r\nREGRESSION EQUATION\r\n\r\n";
    out += "The regression equation is:\r\n\r\n";
    if (HasFittedEquation(analysis.m_nSimpleForm)) {
        std::string fitted;
        FormatFittedEquation(analysis, data, fitted);
        out += fitted;
        out += "\r\nThe linearized regression equation is:\r\n\r\n";
    }
    std::string linear;
    FormatLinearEquation(analysis, data, linear);
    out += linear;
    WriteFitSummary(out, r.rSquare, MathSqrt(std::fabs(r.rSquare)), r.adjRSquare, r.stdError);
    out += "\r\n\r\nEQUATION COEFFICIENT ESTIMATES\r\n";
    out += "                                          Standard    T-Ratio\r\n";
    out += "Variable              Coefficient           Error    (Coef/SE)  Prob > |T|\r\n\r\n";

    const int slots = SlotsInUse(analysis);
    const bool simple = analysis.m_nSimpleForm >= 0;
    for (int k = 0; k + 1 < slots; ++k) {
        const double b = Coefficient(analysis, k);
        const double g = k < r.inverseXtX.Rows() ? r.inverseXtX(uint16_t(k), uint16_t(k)) : 0.0;
        const double se = MathSqrt(g) * r.stdError;
        const double t = b / se;
        const double p = TProbability(t, int(r.n) - int(r.p));
        const int slot = k + 1;
        std::string label;
        if (model.variable[slot] == kVarConstant)
            label = "INTERCEPT";
        else if (simple)
            label = VariableName(data, model.variable[slot]);
        else
            label = FormatTermLabel(slot, analysis, data);
        WriteCoefficientRow(out, label, b, se, t, p);
    }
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
