/*
 * Gathers the weights of a linear or a nonlinear fit into one WeightsFigures and prints that as
 * report text or JSON. An unweighted fit keeps kind None, which the text writers and
 * AddWeightsJson test first and then add nothing. The text writers nest, WriteWeightsSection
 * calling WriteWeightsLines and that calling WriteWeightsLine, so a report calls just one of them.
 * FormsTableWeightsNote stands apart and reads the Weighting directly.
 */
#include "report/WeightsReport.h"

#include "nonlinear/NonlinearFit.h"
#include "platform/Strings.h"
#include "stats/Regression.h"

namespace {

// Below this, P prints as a bound: 0.00005 gives "< .0001" where %.4g would give 5e-05, while
// exactly 0.0001 still prints as "= 0.0001".
constexpr double kSmallProbability = 0.0001;

std::string RowsText(unsigned rows)
{
    return FormatString("%u row%s of weight 0 left out", rows, rows == 1 ? "" : "s");
}

const std::string& NameOf(const std::vector<std::string>& names, int column)
{
    // Static because a reference is returned, which must outlive the call when the column is -1 or
    // past the end of the list.
    static const std::string kNone;
    return column >= 0 && size_t(column) < names.size() ? names[size_t(column)] : kNone;
}

} // namespace

WeightsFigures LinearWeightsFigures(const RegressionResult& result, const std::vector<std::string>& names)
{
    WeightsFigures f;
    if (!result.weights.IsWeighted()) return f;
    f.column = NameOf(names, result.weights.column);
    f.kind = result.weights.kind;
    f.absolute = result.weights.absolute;
    f.rowsLeftOut = result.rowsLeftOut;
    f.chiSquare = result.sse;
    // n = 12 and p = 2 give 10. The result is unsigned, so n must not be below p.
    f.chiSquareDf = unsigned(result.n - result.p);
    f.chiSquareP = result.chiSquareP;
    return f;
}

WeightsFigures NonlinearWeightsFigures(const NonlinearFit& fit, const std::vector<std::string>& names)
{
    WeightsFigures f;
    if (!fit.IsWeighted()) return f;
    f.column = NameOf(names, fit.weightSpec.column);
    // The fit can count as weighted while its weightSpec does not; passing None on would make the
    // writers treat it as unweighted.
    f.kind = fit.weightSpec.IsWeighted() ? fit.weightSpec.kind : WeightKind::Weight;
    f.absolute = fit.absoluteSigma;
    f.jacobian = true;
    f.rowsLeftOut = fit.rowsLeftOut;
    f.chiSquare = fit.rss;
    f.chiSquareDf = fit.df;
    f.chiSquareP = fit.chiSquareP;
    // EffectiveVariance() goes by the name of the sigma column, not its index, so an index without
    // a name leaves the fit described by its kind.
    if (fit.sigmaXColumn >= 0) {
        f.xColumn = NameOf(names, fit.xColumn);
        f.sigmaXColumn = NameOf(names, fit.sigmaXColumn);
        f.rounds = fit.effectiveRounds;
        f.settled = fit.effectiveSettled;
    }
    return f;
}

void WriteWeightsLine(std::string& out, const WeightsFigures& f)
{
    if (!f.IsWeighted()) return;
    const char* c = f.column.c_str();
    const std::string rows = RowsText(f.rowsLeftOut);
    // Comes before the test of the kind, so a sigma of x selects this formula whatever the kind
    // is. With 12 rounds and no settling the line gains ", not settled after 12 rounds".
    if (f.EffectiveVariance()) {
        // A comparison's forms settle each in their own rounds (rounds 0).
        const std::string rounds = f.rounds == 0 ? std::string()
                                   : FormatString(", %s %u rounds", f.settled ? "settled in" : "not settled after",
                                                  f.rounds);
        out += FormatString("Weights: w = 1/(%s^2 + (f'(%s) %s)^2), effective variance%s; %s\r\n", c,
                            f.xColumn.c_str(), f.sigmaXColumn.c_str(), rounds.c_str(), rows.c_str());
    } else if (f.kind == WeightKind::Sigma) {
        out += FormatString("Weights: w = 1/%s^2, %s the sigma of Y; %s\r\n", c, c, rows.c_str());
    } else {
        out += FormatString("Weights: w = %s as given; %s\r\n", c, rows.c_str());
    }
}

void WriteWeightsLines(std::string& out, const WeightsFigures& f)
{
    if (!f.IsWeighted()) return;
    WriteWeightsLine(out, f);
    const char* inverse = f.jacobian ? "(J'WJ)^-1" : "(X'WX)^-1";
    // With 0 degrees of freedom the ratio prints as 0 instead of dividing by zero.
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
    if (!f.absolute) {
        out += FormatString("Chi-Square = %.8g on %u DF\r\n", f.chiSquare, f.chiSquareDf);
        return;
    }
    out += FormatString("Chi-Square = %.8g on %u DF, P(> Chi-Square) ", f.chiSquare, f.chiSquareDf);
    if (f.chiSquareP < kSmallProbability)
        out += "< .0001\r\n";
    else
        out += FormatString("= %.4g\r\n", f.chiSquareP);
}

// Does not test for an unweighted fit: kind None would come out as "weight", so AddWeightsJson
// tests before it calls.
JsonValue WeightsJson(const WeightsFigures& f)
{
    JsonValue weights = JsonValue::object();
    weights["column"] = ValidUtf8(f.column);
    weights["kind"] = f.kind == WeightKind::Sigma ? "sigma" : "weight";
    weights["absolute"] = f.absolute;
    weights["rows_left_out"] = f.rowsLeftOut;
    if (f.EffectiveVariance()) {
        weights["sigma_x"] = Latin1ToUtf8(f.sigmaXColumn);
        weights["x"] = Latin1ToUtf8(f.xColumn);
        // With rounds 0 both keys are absent, so a reader of the JSON cannot count on "settled".
        if (f.rounds > 0) {
            weights["rounds"] = f.rounds;
            weights["settled"] = f.settled;
        }
    }
    return weights;
}

void AddWeightsJson(JsonValue& document, const WeightsFigures& f)
{
    if (!f.IsWeighted()) return;
    document["weights"] = WeightsJson(f);
    SetJsonNumber(document, "chi_square", f.chiSquare);
    document["chi_square_df"] = f.chiSquareDf;
    if (f.absolute) SetJsonNumber(document, "chi_square_p", f.chiSquareP);
}

std::string FormsTableWeightsNote(const Weighting& weighting, const std::vector<std::string>& names)
{
    // A column outside the names gives no note at all, since an empty name would leave "w = 1/^2".
    if (!weighting.IsWeighted() || weighting.column < 0 || size_t(weighting.column) >= names.size()) return {};
    const std::string& column = names[size_t(weighting.column)];
    const std::string weight = weighting.kind == WeightKind::Sigma ? "w = 1/" + column + "^2" : "w = " + column;
    // The string-table text is itself the format and gets one argument, "w = 1/sd^2" for a sigma
    // column sd or "w = wt" for a weight column wt.
    return FormatString(LoadString(IDS_WEIGHTS_FORMS_TABLE).c_str(), weight.c_str());
}
