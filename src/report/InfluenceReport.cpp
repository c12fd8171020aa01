/*
 * Collects the influence figures of a linear fit and writes them as two kinds of table: one row of
 * six figures per observation, then the DFBETAS in blocks of coefficients.
 * ComputeInfluenceReportFigures gathers the names, weights and figures; WriteInfluenceReport only
 * lays them out and can also take figures marked as coming from a Jacobian. Marks are decided
 * beforehand and arrive as flags, while the closing lines quote the cuts behind them.
 */
#include "report/InfluenceReport.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"
#include "platform/Strings.h"
#include "report/RegressionEquationReport.h"
#include "report/ReportNames.h"
#include "stats/Analysis.h"

namespace {

// Coefficients per block of the DFBETAS table, so that a line keeps within
// 80 characters.
constexpr size_t kDfbetasPerLine = 6;
// With the mark's column a cell takes 12 characters, so a full line is 5 + 6 * 12 = 77 wide.
constexpr int kCell = 11;

// A figure in its cell and its mark: "*" when marked, a blank otherwise;
// "undefined" for a figure that is not a number (leverage 1).
void AppendCell(std::string& out, double value, bool marked)
{
    if (std::isnan(value))
        AppendText(out, "undefined", kCell);
    else
        AppendGeneral(out, value, kCell, 4);
    out += marked ? '*' : ' ';
}

// The line's end, without the blank of an unmarked last cell.
void EndLine(std::string& out)
{
    // Only one blank goes, the mark's place; an asterisk there stays.
    if (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\r\n";
}

// Only the studentized residual is tested, so the closing note on "undefined" depends on that
// figure alone.
bool AnyUndefined(const InfluenceFigures& f)
{
    return std::any_of(f.rows.begin(), f.rows.end(), [](const InfluenceRow& r) { return std::isnan(r.rStudent); });
}

// The marks of NamedFigures' figures: the residuals carry none.
std::array<bool, 6> RowMarks(const InfluenceRow& r)
{
    // The order must follow NamedFigures, because the writer pairs figures and marks by index.
    return {r.hatFlag, false, false, r.cookFlag, r.dffitsFlag, r.covRatioFlag};
}

} // namespace

// The order is also that of the column heads in WriteInfluenceReport; a change here has to be made
// there and in RowMarks.
std::array<NamedFigure, 6> NamedFigures(const InfluenceRow& r)
{
    return {{{"hat", r.hat},
             {"std_residual", r.rStandard},
             {"student_residual", r.rStudent},
             {"cook", r.cook},
             {"dffits", r.dffits},
             {"covratio", r.covRatio}}};
}

InfluenceReportFigures ComputeInfluenceReportFigures(const CAnalysis& analysis, const CDataSet& data)
{
    InfluenceReportFigures f;
    f.dependent = VariableName(data, analysis.m_model.variable[0]);
    f.weights = LinearWeightsFigures(analysis.m_result, data.m_names);
    f.influence = LinearInfluence(analysis);
    // The count p comes from the influence figures, so they have to be computed before the terms
    // are named.
    for (size_t k = 0; k < f.influence.p; ++k) f.terms.push_back(CoefficientTerm(analysis, data, int(k)));
    return f;
}

void WriteInfluenceReport(std::string& out, const InfluenceReportFigures& f)
{
    const InfluenceFigures& d = f.influence;
    out += "\r\n\r\nINFLUENCE DIAGNOSTICS\r\n";
    if (f.fromJacobian) out += "from the Jacobian at the solution\r\n";
    out += "\r\n";
    out += FormatString("Dependent Variable: %s\r\n", f.dependent.c_str());
    WriteWeightsLines(out, f.weights);
    out += "\r\n";
    // Each head over its figure's cell, the mark's column after it.
    out += FormatString("%-5s%11s %11s %11s %11s\r\n", "", "", "Std.", "Stud.", "Cook's");
    out += FormatString("%-5s%11s %11s %11s %11s %11s %11s\r\n\r\n", "Obsv", "Leverage", "Resid.", "Resid.",
                        "Distance", "DFFITS", "COVRATIO");
    for (const InfluenceRow& row : d.rows) {
        // obs counts from 0, the report from 1.
        AppendInteger(out, static_cast<long long>(row.obs + 1), -5);
        const auto figures = NamedFigures(row);
        const auto marks = RowMarks(row);
        for (size_t k = 0; k < figures.size(); ++k) AppendCell(out, figures[k].value, marks[k]);
        EndLine(out);
    }

    // DFBETAS, a block of columns at a time.
    for (size_t first = 0; first < d.p; first += kDfbetasPerLine) {
        // The last block takes what is left: 8 coefficients give a block of 6 and one of 2.
        const size_t last = std::min(d.p, first + kDfbetasPerLine);
        out += "\r\nDFBETAS\r\nObsv ";
        for (size_t j = first; j < last; ++j) {
            // The head is cut to the cell as well as padded, so a long term cannot shift the
            // columns.
            AppendText(out, j < f.terms.size() ? f.terms[j] : std::string(), kCell, kCell);
            out += ' ';
        }
        EndLine(out);
        out += "\r\n";
        for (const InfluenceRow& row : d.rows) {
            AppendInteger(out, static_cast<long long>(row.obs + 1), -5);
            for (size_t j = first; j < last; ++j)
                AppendCell(out, row.dfbetas[j], j < row.dfbetasFlag.size() && row.dfbetasFlag[j]);
            EndLine(out);
        }
    }

    out += "\r\n";
    // This test also guards the unsigned marked - p below, the second degrees of freedom of F.
    // With p = 2 and marked = 20 the line reads F(2, 18); without the test, a marked below p would
    // wrap to a huge number.
    if (d.marked > d.p) {
        out += "* marks an influential observation by R's rules:\r\n";
        out += FormatString("  |DFBETAS| > 1, |DFFITS| > %.4g, |1 - COVRATIO| > %.4g,\r\n", d.dffitsCut,
                            d.covRatioCut);
        out += FormatString("  Cook's distance above the median of F(%u, %u), leverage > %.4g\r\n", unsigned(d.p),
                            unsigned(d.marked - d.p), d.hatCut);
    } else {
        out += "No observation is marked: too few have a leverage above 0.\r\n";
    }
    if (AnyUndefined(d)) out += "undefined: leverage 1, the fit passes through the observation\r\n";
}

