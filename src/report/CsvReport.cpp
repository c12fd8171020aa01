/*
 * Lays the figures of the reports out as tables of cells and turns a table into CSV text. Each
 * builder fills a header and rows side by side, and FormatCsv joins them with commas and CR LF.
 * Nothing checks that a row is as long as its header, so the builders put empty cells where a
 * figure does not exist. Text cells are made valid UTF-8 and quoted, while numbers and flags go
 * out bare. FitReportTables gathers the tables for the parts a fit report holds.
 */
#include "report/CsvReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <csv.h>

#include "data/DataSet.h"
#include "platform/TextEncoding.h"
#include "report/FitReports.h"
#include "report/InfluenceReport.h"
#include "report/PointEstimateReport.h"
#include "report/ReportNames.h"
#include "stats/DescriptiveStatistics.h"
#include "stats/PointEstimate.h"

namespace {

// CR LF is the record end that RFC 4180 describes for CSV.
const char* const kLineEnd = "\r\n";

std::string QuotedField(const std::string& text)
{
    // Every quote doubled and two around it at most.
    std::string quoted(2 * text.size() + 2, '\0');
    // csv_write returns the length it needs, and the buffer covers the worst case, so the result
    // is cut to size and never short. The three characters a"b become "a""b", 6 of the 8 reserved;
    // an empty text becomes two quotes.
    quoted.resize(csv_write(quoted.data(), quoted.size(), text.data(), text.size()));
    return quoted;
}

void AppendRow(std::string& out, const std::vector<CsvCell>& cells)
{
    for (size_t k = 0; k < cells.size(); ++k) {
        if (k) out += ',';
        // An unquoted cell is copied as it is, so its text must hold no comma, quote or line
        // break. The numbers and the flags written here meet that.
        out += cells[k].quoted ? QuotedField(cells[k].text) : cells[k].text;
    }
    out += kLineEnd;
}

} // namespace

CsvCell CsvText(const std::string& text)
{
    // Names may carry bytes from a data file in another encoding: a lone 0xE9 is read as
    // Windows-1252 and written as the two bytes of U+00E9.
    return CsvCell{ValidUtf8(text), true};
}

CsvCell CsvInteger(long value)
{
    return CsvCell{std::to_string(value), false};
}

CsvCell CsvNumber(double value)
{
    // Not a number has no sign a reader could use.
    if (std::isnan(value)) return CsvCell{"nan", false};
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // and it ignores the locale, so no decimal comma can split the cell: 0.1 gives "0.1". The
    // longest result has 24 characters, which fits the buffer; it has no terminating zero, hence
    // the string is made from the two ends.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CsvCell{std::string(buffer, result.ptr), false};
}

std::string FormatCsv(const CsvTable& table)
{
    std::string out;
    std::vector<CsvCell> header;
    // Header names are plain strings in the table and become quoted cells only here. The table's
    // own name is not written, and a table without rows still gives its header line.
    for (const std::string& name : table.header) header.push_back(CsvText(name));
    AppendRow(out, header);
    for (const auto& row : table.rows) AppendRow(out, row);
    return out;
}

CsvTable InputDataCsv(const CDataSet& data)
{
    CsvTable table{"input_data", {}, {}};
    for (int64_t j = 0; j < data.m_nCols; ++j) table.header.push_back(VariableName(data, j));
    for (int64_t i = 0; i < data.m_nRows; ++i) {
        std::vector<CsvCell> row;
        for (int64_t j = 0; j < data.m_nCols; ++j) row.push_back(CsvNumber(data.Value(i, j)));
        table.rows.push_back(std::move(row));
    }
    return table;
}

// One row for one variable. The values are matched to the 22 headings by position alone: the name,
// n, then 20 numbers, so a new statistic must go into both lists at the same place.
CsvTable DescriptiveCsv(const DescriptiveStatistics& s, const std::string& name)
{
    CsvTable table{"descriptive",
                   {"variable", "n", "minimum", "maximum", "range", "mean", "median", "variance", "std_dev",
                    "std_dev_n", "std_error_mean", "sum", "percentile_10", "first_quartile", "third_quartile",
                    "percentile_90", "ci90_lower", "ci90_upper", "ci95_lower", "ci95_upper", "ci99_lower",
                    "ci99_upper"},
                   {}};
    std::vector<CsvCell> row = {CsvText(name), CsvInteger(s.n)};
    for (double v : {s.minimum, s.maximum, s.maximum - s.minimum, s.mean, s.median, s.variance, s.stdDev,
                     s.stdDevN, s.stdErrMean, s.sum, s.p10, s.p25, s.p75, s.p90, s.ci90Low, s.ci90High,
                     s.ci95Low, s.ci95High, s.ci99Low, s.ci99High})
        row.push_back(CsvNumber(v));
    table.rows.push_back(std::move(row));
    return table;
}

CsvTable CoefficientsCsv(const EquationFigures& f)
{
    CsvTable table{"coefficients", {"term", "estimate", "std_error", "t", "p"}, {}};
    for (const CoefficientFigures& c : f.coefficients)
        table.rows.push_back(
            {CsvText(c.term), CsvNumber(c.estimate), CsvNumber(c.stdError), CsvNumber(c.t), CsvNumber(c.p)});
    return table;
}

// Probabilities are written in full here, without the "less than" text of the printed table. The
// residual and total lines have no F, and the total no mean square; empty cells keep them at six
// columns.
CsvTable AnovaCsv(const AnovaFigures& f)
{
    CsvTable table{"anova", {"source", "df", "sum_of_squares", "mean_square", "f", "p"}, {}};
    table.rows.push_back({CsvText("Regression"), CsvInteger(f.regressionDf), CsvNumber(f.ssr), CsvNumber(f.msr),
                          CsvNumber(f.fRatio), CsvNumber(f.probF)});
    table.rows.push_back({CsvText("Residual"), CsvInteger(f.residualDf), CsvNumber(f.sse), CsvNumber(f.mse),
                          CsvCell{}, CsvCell{}});
    table.rows.push_back(
        {CsvText("Total"), CsvInteger(f.totalDf), CsvNumber(f.sst), CsvCell{}, CsvCell{}, CsvCell{}});
    return table;
}

CsvTable CorrelationCsv(const CorrelationFigures& f)
{
    CsvTable table{"correlation", {"statistic", "term"}, {}};
    for (const std::string& label : f.labels) table.header.push_back(label);
    // The coefficients come first and the probabilities after them, told apart by the first
    // column: three labels give 6 rows of 5 cells.
    for (const char* statistic : {"r", "p"}) {
        const auto& cells = statistic[0] == 'r' ? f.r : f.p;
        for (size_t k = 0; k < cells.size(); ++k) {
            std::vector<CsvCell> row = {CsvText(statistic), CsvText(f.labels[k])};
            // Row k holds k + 1 figures, so the cells above the diagonal are written empty instead
            // of being read past the end.
            for (size_t j = 0; j < f.labels.size(); ++j)
                row.push_back(j < cells[k].size() ? CsvNumber(cells[k][j]) : CsvCell{});
            table.rows.push_back(std::move(row));
        }
    }
    return table;
}

namespace {

// The column named `name` (the table has it).
size_t HeaderIndex(const CsvTable& table, const std::string& name)
{
    // A name that is missing would give the header's size, which is no valid index into a row.
    return size_t(std::find(table.header.begin(), table.header.end(), name) - table.header.begin());
}

// A listing: the observation number, then the row's named figures; the
// column of the response is headed with the scale it holds (log(y)).
template <typename Row>
CsvTable ListingCsv(const char* name, const std::vector<Row>& rows, ResponseScale scale)
{
    // The headings come from a default-made row, so that a listing with no observations still has
    // its columns. Headings and values pass through the same NamedFigures overload, which keeps
    // them in step.
    CsvTable table{name, {"obs"}, {}};
    for (const NamedFigure& figure : NamedFigures(Row{}))
        table.header.push_back(std::string(figure.name) == "y" ? ScaleLabel(scale, "y") : figure.name);
    for (const Row& r : rows) {
        std::vector<CsvCell> row = {CsvInteger(r.obs)};
        for (const NamedFigure& figure : NamedFigures(r)) row.push_back(CsvNumber(figure.value));
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace

CsvTable ResidualsCsv(const ResidualFigures& f)
{
    CsvTable table = ListingCsv("residuals", f.rows, f.scale);
    if (!f.weights.IsWeighted()) return table;
    // A weighted fit's weight and Pearson residual, empty at weight 0 with
    // the standardized residual.
    table.header.push_back("weight");
    // The new columns go at the end, so the positions of those already filled do not move and
    // std_residual is still found in its place.
    table.header.push_back("weighted_residual");
    for (size_t i = 0; i < f.rows.size() && i < table.rows.size(); ++i) {
        const ResidualRow& r = f.rows[i];
        std::vector<CsvCell>& row = table.rows[i];
        row.push_back(CsvNumber(r.weight));
        row.push_back(r.weight > 0 ? CsvNumber(r.weightedResidual) : CsvCell{});
        // Written as a negated test so that a weight that is not a number also counts as having no
        // standardized residual.
        if (!(r.weight > 0)) row[HeaderIndex(table, "std_residual")] = CsvCell{};
    }
    return table;
}

CsvTable IntervalsCsv(const IntervalFigures& f)
{
    // The missing limits are not-a-number in the figures and would come out as "nan", so they are
    // overwritten afterwards.
    CsvTable table = ListingCsv("intervals", f.rows, f.scale);
    // A row of weight 0 has no prediction interval: its cells stay empty.
    for (size_t i = 0; i < f.rows.size() && i < table.rows.size(); ++i)
        if (!f.rows[i].hasPrediction)
            for (const char* name : {"pi_lower", "pi_upper"}) table.rows[i][HeaderIndex(table, name)] = CsvCell{};
    return table;
}

// One row, with header and cell pushed together so that they cannot drift apart: the inputs, the
// prediction, four interval columns, and then columns that appear only for split intervals.
CsvTable PointEstimateTable(const PointEstimateFigures& f)
{
    CsvTable table{"point_estimate", {}, {}};
    std::vector<CsvCell> row;
    for (const auto& [name, value] : f.values) {
        table.header.push_back(name);
        row.push_back(CsvNumber(value));
    }
    table.header.push_back("predicted");
    row.push_back(CsvNumber(f.predicted));
    // Two half-lines leave lower and upper empty; their ends follow, as
    // below (the end of (-inf, below]) and above (the start of [above, inf)).
    std::vector<std::pair<std::string, const ScaledInterval*>> split;
    for (const auto& [prefix, interval] : {std::pair<std::string, const ScaledInterval*>{"ci", &f.confidence},
                                           std::pair<std::string, const ScaledInterval*>{"pi", &f.prediction}}) {
        table.header.push_back(prefix + "_lower");
        table.header.push_back(prefix + "_upper");
        // A weighted fit's estimate without the new point's sigma has none.
        const bool none = interval->split || (prefix == "pi" && f.predictionNeedsWeight);
        row.push_back(none ? CsvCell{} : CsvNumber(interval->lower));
        row.push_back(none ? CsvCell{} : CsvNumber(interval->upper));
        if (interval->split && !(prefix == "pi" && f.predictionNeedsWeight)) split.emplace_back(prefix, interval);
    }
    // Run after both intervals, so that the ci and pi columns keep their places whether or not one
    // is split. A split confidence interval with lower -2 and upper 3 gives ci_below -2 and
    // ci_above 3.
    for (const auto& [prefix, interval] : split) {
        table.header.push_back(prefix + "_below");
        table.header.push_back(prefix + "_above");
        row.push_back(CsvNumber(interval->lower));
        row.push_back(CsvNumber(interval->upper));
    }
    table.rows.push_back(std::move(row));
    return table;
}

// The rows below repeat the header's order: number, named figures, one dfbetas per term, four
// flags, one flag per term, and the summary flag. The headings count to p but the cells to the
// length of r.dfbetas, so the two must be equal.
CsvTable InfluenceCsv(const InfluenceReportFigures& f)
{
    const InfluenceFigures& d = f.influence;
    CsvTable table{"influence", {"obs"}, {}};
    for (const NamedFigure& figure : NamedFigures(InfluenceRow{})) table.header.push_back(figure.name);
    for (size_t j = 0; j < d.p; ++j) table.header.push_back("dfbetas_" + (j < f.terms.size() ? f.terms[j] : ""));
    for (const char* name : {"flag_hat", "flag_cook", "flag_dffits", "flag_covratio"}) table.header.push_back(name);
    for (size_t j = 0; j < d.p; ++j)
        table.header.push_back("flag_dfbetas_" + (j < f.terms.size() ? f.terms[j] : ""));
    table.header.push_back("influential");
    const auto flag = [](bool b) { return CsvCell{b ? "true" : "false", false}; };
    for (const InfluenceRow& r : d.rows) {
        // Observations count from 0 in these rows, unlike the residual and interval rows, so 1 is
        // added to give the same numbers in every listing.
        std::vector<CsvCell> row = {CsvInteger(long(r.obs + 1))};
        for (const NamedFigure& figure : NamedFigures(r)) row.push_back(CsvNumber(figure.value));
        for (double v : r.dfbetas) row.push_back(CsvNumber(v));
        for (bool b : {r.hatFlag, r.cookFlag, r.dffitsFlag, r.covRatioFlag}) row.push_back(flag(b));
        // A term without a stored flag is written as false, which keeps the row at full length.
        for (size_t j = 0; j < r.dfbetas.size(); ++j) row.push_back(flag(j < r.dfbetasFlag.size() && r.dfbetasFlag[j]));
        row.push_back(flag(r.Influential()));
        table.rows.push_back(std::move(row));
    }
    return table;
}

CsvTable PointEstimateCsv(const PointEstimateState& state, const CDataSet& data)
{
    return PointEstimateTable(MakePointEstimateFigures(state, data));
}

// A part that the report does not hold gives no table, so the result may be empty. The order is
// fixed, whatever parts are present.
std::vector<CsvTable> FitReportTables(const FitReportFigures& f)
{
    std::vector<CsvTable> tables;
    if (f.equation) tables.push_back(CoefficientsCsv(*f.equation));
    if (f.anova) tables.push_back(AnovaCsv(*f.anova));
    if (f.correlation) tables.push_back(CorrelationCsv(*f.correlation));
    if (f.residuals) tables.push_back(ResidualsCsv(*f.residuals));
    if (f.intervals) tables.push_back(IntervalsCsv(*f.intervals));
    if (f.influence) tables.push_back(InfluenceCsv(*f.influence));
    return tables;
}
