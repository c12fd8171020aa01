/*
 * Turns a finished form comparison into text, JSON and a CSV table, and records the text in the
 * report document. The three writers walk the ranked forms first and the failed ones after, and
 * each decides from the same flags of a form which figures are defined. In the text, a form that
 * stands for its family gets a line of figures, while the family's other forms add only their
 * equations below it. The text of a single refined form is recorded here too, with a note when its
 * start came from a search.
 */
#include "report/FormComparisonReport.h"

#include <algorithm>
#include <cmath>

#include "data/DataSet.h"
#include "nonlinear/FormComparison.h"
#include "nonlinear/FormRefinement.h"
#include "report/JsonFormat.h"
#include "platform/Strings.h"
#include "report/NonlinearReport.h"
#include "report/ReportSink.h"
#include "report/WeightsReport.h"

namespace {

constexpr size_t kLineWidth = 78;
// The equation sits under the figures; a continuation is indented further.
constexpr size_t kEquationIndent = 10;
constexpr size_t kContinuationIndent = 14;

// `text` after `indent` blanks, broken after an operator, a blank or an
// opening parenthesis wherever the line would pass 78 characters; a run
// with no such place is broken at the width.
void AppendWrapped(std::string& out, const std::string& text, size_t indent,
                   size_t continuation = kContinuationIndent)
{
    size_t start = 0;
    size_t lead = indent;
    while (start < text.size()) {
        // With the default indents this is 78 - 10 = 68 characters on the first line and 78 - 14 =
        // 64 on the next ones. Both indents must stay below 78: the subtraction is unsigned, and a
        // room of 0 would never move start forward.
        const size_t room = kLineWidth - lead;
        size_t end = text.size();
        if (end - start > room) {
            end = start + room;
            // The search runs back from the full width to just past half of it, so with a room of
            // 68 a line breaks after 35 to 68 characters and does not end up very short. The break
            // character itself stays at the end of the line.
            for (size_t i = start + room; i > start + room / 2; --i) {
                const char c = text[i - 1];
                if (c == ' ' || c == '*' || c == '/' || c == '+' || c == '-' || c == '(' || c == ',') {
                    end = i;
                    break;
                }
            }
        }
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += std::string(lead, ' ') + line + "\r\n";
        // Blanks at the break are dropped on both sides, so a continuation starts exactly at its
        // indent.
        start = end;
        while (start < text.size() && text[start] == ' ') ++start;
        lead = continuation;
    }
}

// A blank and `value` in `format`, or, where that would pass `width`
// characters (an R Square far below 0, an exponent of three digits), in
// "%g" with as many digits as the width leaves.
std::string Column(double value, int width, const char* format)
{
    // The format must take the width as its "*" argument, ahead of the value. For example,
    // -12345.678901 in "%*.6f" needs 13 characters where the R Square column has 9; the loop then
    // tries "%g" with 6 digits and gets -12345.7, which fits.
    std::string text = FormatString(format, width, value);
    for (int digits = 6; int(text.size()) > width && digits > 0; --digits)
        text = FormatString("%*.*g", width, digits, value);
    return " " + text;
}

// The rank and the form, or the forms of one curve ("6 = 9"): the RSS column
// gives up a character to them, so the columns stay where they are.
std::string RankAndForms(const ComparedForm& f, int& rssWidth)
{
    // A form on its own takes 4 + 4 + 1 = 9 characters, the width of the "Rank Form" head.
    if (f.family.size() < 2) return FormatString("%4d%4d%c", f.rank, f.form, f.searchedStart ? '*' : ' ');
    std::string forms;
    for (int member : f.family) forms += (forms.empty() ? "" : " = ") + std::to_string(member);
    std::string text = FormatString("%4d %s%c", f.rank, forms.c_str(), f.searchedStart ? '*' : ' ');
    // What the forms take beyond those 9 characters comes off the RSS width. Rank 1 with "6 = 9"
    // makes 4 + 1 + 5 + 1 = 11 characters, so RSS gets 10 - 2 = 8 and still ends in its usual
    // column.
    rssWidth = 10 - int(text.size() - 9);
    return text;
}

void WriteRankedForm(std::string& out, const ComparedForm& f)
{
    // RankAndForms may lower this width, so it has to run before the RSS is written.
    int rssWidth = 10;
    out += RankAndForms(f, rssWidth);
    out += Column(f.rss, rssWidth, "%*.5g") + Column(f.s, 10, "%*.5g") + Column(f.r2, 9, "%*.6f");
    // The "n/a" and "-" placeholders use the same widths as the numbers they replace, so the later
    // columns stay in line.
    if (f.hasAicc)
        out += Column(f.aicc, 11, "%*.5g") + Column(f.deltaAicc, 8, "%*.2f") + Column(f.weight, 6, "%*.2f");
    else
        out += FormatString(" %11s %8s %6s", "n/a", "n/a", "n/a");
    if (f.hasLinearized)
        out += Column(f.linearizedR2, 8, "%*.6f") + "\r\n";
    else
        out += FormatString(" %8s\r\n", "-");
    AppendWrapped(out, f.equation, kEquationIndent);
}

// The weights of the comparison as the reports name them; no chi-square:
// each form has its own.
WeightsFigures ComparisonWeights(const FormComparison& c)
{
    WeightsFigures f;
    f.column = c.weightColumn;
    f.kind = c.weights.kind;
    f.absolute = c.weights.absolute;
    f.jacobian = true;
    f.rowsLeftOut = c.rowsLeftOut;
    // The X column is named only when there is a column of its sigmas; otherwise both fields stay
    // at their defaults.
    if (!c.sigmaXColumn.empty()) {
        f.xColumn = c.xName;
        f.sigmaXColumn = c.sigmaXColumn;
    }
    return f;
}

} // namespace

void WriteFormComparisonReport(std::string& out, const FormComparison& c)
{
    out += "\r\n\r\nFORM COMPARISON\r\n\r\n";
    out += FormatString("Y = %s   X = %s   %u observations\r\n", c.yName.c_str(), c.xName.c_str(), c.n);
    if (c.weights.IsWeighted()) {
        WriteWeightsLine(out, ComparisonWeights(c));
        out += "AICc, RSS, the standard error and R Square are those of the weighted fits.\r\n";
    }
    out += "Every form fitted by least squares on the scale of Y, started from its\r\n";
    out += "linearized fit, and ranked by AICc (k = p + 1); the Akaike weight is\r\n";
    // The explanation of shared ranks is printed only if some ranked form has a family of at least
    // two.
    const bool families = std::any_of(c.ranked.begin(), c.ranked.end(),
                                      [](const ComparedForm& f) { return f.family.size() > 1; });
    out += families ? "exp(-Delta/2) over the sum of exp(-Delta/2), in percent. Forms that are\r\n"
                      "one curve on the scale of Y (2 = 4, 6 = 9) share a rank and one weight.\r\n\r\n"
                    : "exp(-Delta/2) over the sum of exp(-Delta/2), in percent.\r\n\r\n";
    // Each width after the first is one more than the width WriteRankedForm gives to Column, which
    // adds a blank in front. The widths add up to the full 78 characters, so a wider column must
    // take its room from another.
    const char* const kColumns = "%-9s%11s%11s%10s%12s%9s%7s%9s\r\n";
    out += FormatString(kColumns, "", "", "Standard", "", "", "Delta", "Weight", "Linear");
    out += FormatString(kColumns, "Rank Form", "RSS", "Error", "R Square", "AICc", "AICc", "%", "R Square");
    out += "\r\n";
    bool searched = false;
    for (const ComparedForm& f : c.ranked) {
        // A form of a family that another stands for gives its equation
        // under that form's line.
        if (!f.standsForFamily) {
            // This relies on the ranked order: the forms of a family must directly follow the one
            // that stands for them, or the equation lands under the wrong entry. A form without a
            // family must have standsForFamily set as well, or it would lose its figures.
            AppendWrapped(out, f.equation, kEquationIndent);
            continue;
        }
        WriteRankedForm(out, f);
        // Only forms that get a line of figures count, so the footnote appears exactly when an
        // asterisk has been printed.
        searched = searched || f.searchedStart;
    }
    if (c.ranked.empty()) out += "No form could be fitted.\r\n";
    if (searched)
        out += "\r\n* Started from a search over the constants: the linearized fit failed, or\r\n"
               "  its constants led to a larger sum of squares or to no fit.\r\n";
    if (c.failed.empty()) return;
    out += "\r\nNot fitted:\r\n";
    for (const ComparedForm& f : c.failed) {
        // The number and two blanks take 10 characters, so the model starts at the equations'
        // indent; wrapped lines go in to 14.
        AppendWrapped(out, FormatString("%8d  %s: %s", f.form, f.model.c_str(), f.reason.c_str()), 0);
    }
}

std::string FormComparisonJson(const FormComparison& c)
{
    using Json = JsonValue;
    // A figure that is not defined is null with its reason, whatever it holds.
    auto figure = [](Json& object, const char* key, bool defined, double value, const char* reason) {
        SetJsonNumber(object, key, value, defined ? nullptr : reason);
    };
    Json forms = Json::array();
    auto add = [&](const ComparedForm& f) {
        Json form;
        form["form"] = f.form;
        form["model"] = ValidUtf8(f.model);
        // A failed form carries just its number, model and reason; returning here keeps its other
        // fields out of the output.
        if (f.failed) {
            form["failed"] = ValidUtf8(f.reason);
            forms.push_back(std::move(form));
            return;
        }
        Json parameters = Json::object();
        for (const auto& [name, value] : f.parameters) SetJsonNumber(parameters, ValidUtf8(name), value);
        form["parameters"] = std::move(parameters);
        form["start"] = f.searchedStart ? "search" : "linearized";
        form["rank"] = f.rank;
        // The form itself is left out of its list: with the family 6 and 9, form 6 gets [9] and
        // form 9 gets [6].
        if (f.family.size() > 1) {
            Json same = Json::array();
            for (int member : f.family)
                if (member != f.form) same.push_back(member);
            form["same_curve_as"] = std::move(same);
        }
        SetJsonNumber(form, "rss", f.rss);
        SetJsonNumber(form, "s", f.s);
        SetJsonNumber(form, "r2", f.r2);
        // The correction term of AICc divides by n - k - 1, which must be positive. With p = 2
        // parameters k is 3, so 4 observations give no AICc and 5 do.
        const char* const noAicc = "not defined for n <= k + 1";
        figure(form, "aicc", f.hasAicc, f.aicc, noAicc);
        figure(form, "delta_aicc", f.hasAicc, f.deltaAicc, noAicc);
        // A family's weight is given once, with the form that stands for it.
        const std::string countedWith =
            f.family.empty() ? std::string()
                             : "counted once, with form " + std::to_string(f.family.front()) +
                                   ": the same curve on the scale of Y";
        // A missing AICc takes precedence as the reason. Otherwise a form that does not stand for
        // its family is sent to the family's first member, so that member must be the one that
        // stands for it.
        figure(form, "weight", f.hasAicc && f.standsForFamily, f.weight,
               f.hasAicc ? countedWith.c_str() : noAicc);
        const char* const noLinearized = "the linearized fit failed";
        figure(form, "linearized_r2", f.hasLinearized, f.linearizedR2, noLinearized);
        figure(form, "linearized_s", f.hasLinearized, f.linearizedS, noLinearized);
        forms.push_back(std::move(form));
    };
    for (const ComparedForm& f : c.ranked) add(f);
    for (const ComparedForm& f : c.failed) add(f);
    Json doc;
    doc["x"] = ValidUtf8(c.xName);
    doc["y"] = ValidUtf8(c.yName);
    doc["forms"] = std::move(forms);
    // A negative best means that there is no best form and becomes null.
    doc["best"] = c.best >= 0 ? Json(c.best) : Json(nullptr);
    if (c.weights.IsWeighted()) doc["weights"] = WeightsJson(ComparisonWeights(c));
    return doc.dump(2) + "\n";
}

CsvTable FormComparisonCsv(const FormComparison& c)
{
    // The cells are pushed by position, so the 17 names here and the pushes in the lambda below
    // must keep the same order and number.
    CsvTable table{"form_comparison",
                   {"rank", "form", "model", "start", "a", "b", "c", "rss", "s", "r2", "aicc", "delta_aicc",
                    "weight", "linearized_r2", "linearized_s", "same_curve_as", "failed"},
                   {}};
    // A default cell is empty and unquoted, which sets an undefined figure apart from a 0.
    auto figure = [](bool defined, double value) { return defined ? CsvNumber(value) : CsvCell{}; };
    auto add = [&](const ComparedForm& f, int rank) {
        std::vector<CsvCell> row = {rank > 0 ? CsvInteger(rank) : CsvCell{}, CsvInteger(f.form), CsvText(f.model)};
        const bool fitted = !f.failed;
        row.push_back(fitted ? CsvText(f.searchedStart ? "search" : "linearized") : CsvCell{});
        // Parameters are matched by name, not by position: a form without a "c" leaves that cell
        // empty, and a parameter of another name does not reach the table.
        for (const char* name : {"a", "b", "c"}) {
            CsvCell cell;
            for (const auto& [parameter, value] : f.parameters)
                if (fitted && parameter == name) cell = CsvNumber(value);
            row.push_back(cell);
        }
        for (double v : {f.rss, f.s, f.r2}) row.push_back(figure(fitted, v));
        row.push_back(figure(fitted && f.hasAicc, f.aicc));
        row.push_back(figure(fitted && f.hasAicc, f.deltaAicc));
        // A family's weight once, with the form that stands for it.
        row.push_back(figure(fitted && f.hasAicc && f.standsForFamily, f.weight));
        for (double v : {f.linearizedR2, f.linearizedS}) row.push_back(figure(fitted && f.hasLinearized, v));
        std::string same;
        for (int member : f.family)
            if (member != f.form) same += (same.empty() ? "" : " ") + std::to_string(member);
        row.push_back(same.empty() ? CsvCell{} : CsvText(same));
        row.push_back(f.failed ? CsvText(f.reason) : CsvCell{});
        table.rows.push_back(std::move(row));
    };
    for (const ComparedForm& f : c.ranked) add(f, f.rank);
    // Rank 0 stands for no rank and gives an empty cell.
    for (const ComparedForm& f : c.failed) add(f, 0);
    return table;
}

std::string RefinementStartNote(const RefinedForm& refined)
{
    if (!refined.searchedStart) return std::string();
    const std::string why = refined.linearized
                                ? "its constants led to a larger sum of squares or to no fit"
                                : "the linearized fit failed (" + refined.linearizedFailure + ")";
    std::string note = "\r\n";
    // Both indents are 0, so the note's wrapped lines stay flush left.
    AppendWrapped(note, "The refinement started from a search over the constants: " + why + ".", 0, 0);
    return note;
}

void RecordFormComparison(const FormComparison& comparison, ReportDocument& doc)
{
    std::string text;
    WriteFormComparisonReport(text, comparison);
    RecordPreparedText(doc, kReportPreparedEstimate, text);
}

void RecordRefinedForm(const RefinedForm& refined, ReportDocument& doc)
{
    std::string text;
    WriteNonlinearRegressionReport(text, MakeNonlinearRegressionFigures(refined.model, refined.fit, 95, nullptr, doc.data.m_names));
    // The note joins the text before recording, so report and note go to the sink as one piece.
    text += RefinementStartNote(refined);
    RecordPreparedText(doc, kReportPreparedEstimate, text);
}
