#include "report/WeightsReport.h"

#include "platform/Strings.h"
#include "stats/Regression.h"

namespace {

constexpr double kSmallProbability = 0.0001;

std::string RowsText(unsigned rows)
{
    return FormatString("%u row%s of weight 0 left out", rows, rows == 1 ? "" : "s");
}

} // namespace

WeightsFigures LinearWeightsFigures(const RegressionResult& result, const std::vector<std::string>& names)
{
    WeightsFigures f;
    if (!result.weights.IsWeighted()) return f;
    const int column = result.weights.column;
    f.column = column >= 0 && size_t(column) < names.size() ? names[size_t(column)] : std::string();
    f.kind = result.weights.kind;
    f.absolute = result.weights.absolute;
    f.rowsLeftOut = result.rowsLeftOut;
    f.chiSquare = result.sse;
    f.chiSquareDf = unsigned(result.n - result.p);
    f.chiSquareP = result.chiSquareP;
    return f;
}

void WriteWeightsLines(std::string& out, const WeightsFigures& f)
{
    if (!f.IsWeighted()) return;
    const char* c = f.column.c_str();
    if (f.kind == WeightKind::Sigma)
        out += FormatString("Weights: w = 1/%s^2, %s the sigma of Y; %s\r\n", c, c, RowsText(f.rowsLeftOut).c_str());
    else
        out += FormatString("Weights: w = %s as given; %s\r\n", c, RowsText(f.rowsLeftOut).c_str());
    const char* inverse = f.jacobian ? "(J'WJ)^-1" : "(X'WX)^-1";
    const double perDf = f.chiSquareDf ? f.chiSquare / f.chiSquareDf : 0;
    if (f.absolute)
        out += FormatString("Covariance: %s, sigma absolute, normal quantiles; Chi-Square/DF = %.8g\r\n", inverse,
                            perDf);
    else
        out += FormatString("Covariance: s^2 %s with t quantiles; Chi-Square/DF = %.8g\r\n", inverse, perDf);
}

void WriteWeightsSection(std::string& out, const WeightsFigures& f)
{
    if (!f.IsWeighted()) return;
    WriteWeightsLines(out, f);
    if (!f.absolute) return;
    out += FormatString("Chi-Square = %.8g on %u DF, P(> Chi-Square) ", f.chiSquare, f.chiSquareDf);
    if (f.chiSquareP < kSmallProbability)
        out += "< .0001\r\n";
    else
        out += FormatString("= %.4g\r\n", f.chiSquareP);
}

void AddWeightsJson(JsonValue& document, const WeightsFigures& f)
{
    if (!f.IsWeighted()) return;
    JsonValue weights = JsonValue::object();
    weights["column"] = ValidUtf8(f.column);
    weights["kind"] = f.kind == WeightKind::Sigma ? "sigma" : "weight";
    weights["absolute"] = f.absolute;
    weights["rows_left_out"] = f.rowsLeftOut;
    document["weights"] = weights;
    SetJsonNumber(document, "chi_square", f.chiSquare);
    document["chi_square_df"] = f.chiSquareDf;
    if (f.absolute) SetJsonNumber(document, "chi_square_p", f.chiSquareP);
}
