/*
 * Checks the comparison of fitted forms in its three outputs: the text report, the JSON and the
 * CSV table. Forms are built by hand with made-up figures and no fit is run; RankForms then sorts
 * them into ranked and failed ones and sets the weights, and the writers only present that result.
 * The text is checked for exact rows and for its width of 78, while JSON and CSV are checked for
 * full precision and for how they leave out what is not defined. Sample() is shared by the layout,
 * JSON and CSV tests, so a change to it moves the expected values of all three.
 */
#include "report/FormComparisonReport.h"

#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "nonlinear/FormComparison.h"

namespace {

// Makes a form that counts as fitted, with a linearized fit and an AICc; callers switch off what
// their case lacks. The model, parameters and R squares are the same for each form, and s is just
// rss / 10, so the figures need not agree with the equation. Rank and weight are left to
// RankForms.
ComparedForm Fitted(int form, const std::string& equation, double rss, double aicc)
{
    ComparedForm f;
    f.form = form;
    f.model = "Response = a*exp(b*Dose)";
    f.equation = equation;
    f.parameters = {{"a", 3.00012}, {"b", 0.400001}};
    f.rss = rss;
    f.s = rss / 10;
    f.r2 = 0.9876543;
    f.hasAicc = true;
    f.aicc = aicc;
    f.hasLinearized = true;
    f.linearizedR2 = 0.99123456;
    f.linearizedS = 0.25;
    return f;
}

// Five forms, one for each kind of row: a plain one, one from a searched start, one with an
// equation too long for a line, one without AICc and one that failed. Ranked, they stand as forms
// 1, 10, 3, 0, and the failed 6 is kept apart, so index 4 in the JSON and CSV is the failed form.
FormComparison Sample()
{
    ComparedForm searched = Fitted(3, "Response = 2.5*Dose^0.5", 2.5, 12.25);
    // Gives the star after the form number and its footnote in the text, and "search" as the start
    // in JSON and CSV.
    searched.searchedStart = true;
    searched.hasLinearized = false;
    ComparedForm wide = Fitted(10,
                               "Response = 3.00012*Dose^(-0.00123456)*exp(0.400001*Dose) "
                               "+ 0*LongColumnName*AnotherLongName",
                               1.75, -20.5);
    ComparedForm noAicc = Fitted(0, "Response = 1 + 2*Dose", 30.125, 0);
    // The flag decides, not the number: an AICc of 0 would rank between -20.5 and 12.25, yet this
    // form must come last and show n/a.
    noAicc.hasAicc = false;
    ComparedForm failed;
    failed.form = 6;
    failed.failed = true;
    failed.model = "Response = Dose/(a*Dose - b)";
    // The reason has a comma, which makes the CSV test depend on quoting, and is long enough to
    // wrap in the text report.
    failed.reason = "division by zero at observation 1 in the model's value, the fit did not start there";
    FormComparison c;
    c.xName = "Dose";
    c.yName = "Response";
    c.n = 24;
    // Handed over out of order, so the ranks in the tests come from the sorting and not from the
    // order given here.
    RankForms(c, {noAicc, Fitted(1, "Response = 3.00012*exp(0.400001*Dose)", 1.5, -21.75), searched, wide,
                  failed});
    return c;
}

TEST(FormComparisonReport, LaysOutRankedFormsThenTheFailedOnes)
{
    std::string out;
    WriteFormComparisonReport(out, Sample());
    // Weights: the differences 0, 1.25 and 34 give exp(-Delta/2) = 1, 0.5353 and about 4e-8, so 1
    // / 1.5353 = 65.14 % and 34.86 %. The long equation breaks after "0*" at 71 characters,
    // because "LongColumnName*" would take the line to 86.
    const std::string expected =
        "\r\n\r\nFORM COMPARISON\r\n\r\n"
        "Y = Response   X = Dose   24 observations\r\n"
        "Every form fitted by least squares on the scale of Y, started from its\r\n"
        "linearized fit, and ranked by AICc (k = p + 1); the Akaike weight is\r\n"
        "exp(-Delta/2) over the sum of exp(-Delta/2), in percent.\r\n"
        "\r\n"
        "                       Standard                          Delta Weight   Linear\r\n"
        "Rank Form        RSS      Error  R Square        AICc     AICc      % R Square\r\n"
        "\r\n"
        "   1   1         1.5       0.15  0.987654      -21.75     0.00  65.14 0.991235\r\n"
        "          Response = 3.00012*exp(0.400001*Dose)\r\n"
        "   2  10        1.75      0.175  0.987654       -20.5     1.25  34.86 0.991235\r\n"
        "          Response = 3.00012*Dose^(-0.00123456)*exp(0.400001*Dose) + 0*\r\n"
        "              LongColumnName*AnotherLongName\r\n"
        "   3   3*        2.5       0.25  0.987654       12.25    34.00   0.00        -\r\n"
        "          Response = 2.5*Dose^0.5\r\n"
        "   4   0      30.125     3.0125  0.987654         n/a      n/a    n/a 0.991235\r\n"
        "          Response = 1 + 2*Dose\r\n"
        "\r\n"
        "* Started from a search over the constants: the linearized fit failed, or\r\n"
        "  its constants led to a larger sum of squares or to no fit.\r\n"
        "\r\n"
        "Not fitted:\r\n"
        "       6  Response = Dose/(a*Dose - b): division by zero at observation 1 in\r\n"
        "              the model's value, the fit did not start there\r\n";
    EXPECT_EQ(out, expected);
    // The house width, and CR LF line ends only.
    size_t start = 0;
    for (size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, 78u) << out.substr(start, end - start);
        // Each piece ends at a CR LF, so a line feed found inside it has no CR before it.
        EXPECT_EQ(out.substr(start, end - start).find('\n'), std::string::npos);
    }
    // start stands just after the last CR LF; equal to the size, it shows that the text ends with
    // a line end and that no tail escaped the width check.
    EXPECT_EQ(start, out.size());
}

// Forms that are one curve on Y's scale stand on one row ("6 = 9", the
// weight once) with each form's equation under it; the RSS column gives up a
// character so the columns stay in place; the JSON gives each form its rank,
// the other forms of its curve, and the weight once.
TEST(FormComparisonReport, EquivalentFormsStandOnOneRow)
{
    // Both equations are one curve: dividing form 6 through by 0.00470182 gives 1 / 0.00470182 =
    // 212.684 and 0.000301487 / 0.00470182 = 0.0641213, the constants of form 9.
    ComparedForm six = Fitted(6, "Rate = Substrate/(0.00470182*Substrate - (-0.000301487))", 1195.4, 64.216);
    ComparedForm nine = Fitted(9, "Rate = 212.684*Substrate/(0.0641213 + Substrate)", 1195.4, 64.216);
    // Only form 9 had a searched start. The shared row is led by form 6, and the expected text has
    // neither a star nor the footnote.
    nine.searchedStart = true;
    FormComparison c;
    c.xName = "Substrate";
    c.yName = "Rate";
    c.n = 12;
    // Form 9 goes in before form 6, yet 6 must lead the shared row. The difference 64.216 - 62.94
    // = 1.276 gives exp(-0.638) = 0.528 and a weight of 0.528 / 1.528 = 34.57 %. Counting the
    // curve twice would push form 5 from 65.43 % down to about 48.6 %.
    RankForms(c, {nine, Fitted(5, "Rate = 209.194 + 37.1104*log(Substrate)", 1074.8, 62.94), six});
    std::string out;
    WriteFormComparisonReport(out, c);
    // Runs from the first ranked row to the end of the report, so the comparison also proves that
    // nothing follows the rows.
    const std::string rows = out.substr(out.find("\r\n   1 "));
    EXPECT_EQ(rows,
              "\r\n   1   5      1074.8     107.48  0.987654       62.94     0.00  65.43 0.991235\r\n"
              "          Rate = 209.194 + 37.1104*log(Substrate)\r\n"
              "   2 6 = 9    1195.4     119.54  0.987654      64.216     1.28  34.57 0.991235\r\n"
              "          Rate = Substrate/(0.00470182*Substrate - (-0.000301487))\r\n"
              "          Rate = 212.684*Substrate/(0.0641213 + Substrate)\r\n");
    EXPECT_NE(out.find("in percent. Forms that are\r\none curve on the scale of Y (2 = 4, 6 = 9) share a rank"),
              std::string::npos);
    const auto doc = nlohmann::json::parse(FormComparisonJson(c));
    EXPECT_EQ(doc["forms"][1]["form"], 6);
    EXPECT_EQ(doc["forms"][2]["form"], 9);
    EXPECT_EQ(doc["forms"][1]["rank"], 2);
    EXPECT_EQ(doc["forms"][2]["rank"], 2);
    EXPECT_EQ(doc["forms"][1]["same_curve_as"], nlohmann::json::array({9}));
    EXPECT_EQ(doc["forms"][2]["same_curve_as"], nlohmann::json::array({6}));
    EXPECT_NEAR(doc["forms"][1]["weight"].get<double>(), c.ranked[1].weight, 1e-12);
    EXPECT_TRUE(doc["forms"][2]["weight"].is_null());
    EXPECT_EQ(doc["forms"][2]["weight_reason"], "counted once, with form 6: the same curve on the scale of Y");
}

TEST(FormComparisonReport, FiguresTooWideForTheirColumnsKeepTheWidth)
{
    // A form far worse than a constant, a sum of squares with a three-digit
    // exponent, a huge difference and an exact fit's infinite AICc.
    ComparedForm exact = Fitted(0, "Y = X", 0, -std::numeric_limits<double>::infinity());
    ComparedForm poor = Fitted(6, "Y = X/(X + 1)", 1.23456789e-100, 1234567);
    poor.r2 = -39.610766;
    poor.linearizedR2 = -1234.5;
    FormComparison c;
    c.xName = "X";
    c.yName = "Y";
    c.n = 30000;
    // The infinite AICc must not turn into nan: -inf minus itself has to show as a difference of
    // 0.00 with a weight of 100, and the other form gets inf and 0.00. Rank follows AICc alone,
    // whatever the sums of squares.
    RankForms(c, {poor, exact});
    std::string out;
    WriteFormComparisonReport(out, c);
    EXPECT_NE(out.find("   1   0           0          0  0.987654        -inf     0.00 100.00 0.991235\r\n"),
              std::string::npos) << out;
    // Wide values lose digits to stay in their columns: 1.23456789e-100 becomes 1.235e-100 and
    // 1234567 becomes 1.2346e+06.
    EXPECT_NE(out.find("   2   6  1.235e-100 1.235e-101  -39.6108  1.2346e+06      inf   0.00  -1234.5\r\n"),
              std::string::npos) << out;
    size_t start = 0;
    for (size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 78u) << out.substr(start, end - start);
}

TEST(FormComparisonReport, NothingFittedSaysSo)
{
    // RankForms is not called, so there are neither ranked nor failed forms, and a sentence must
    // say so.
    FormComparison c;
    c.xName = "X";
    c.yName = "Y";
    c.n = 2;
    std::string out;
    WriteFormComparisonReport(out, c);
    EXPECT_NE(out.find("\r\nNo form could be fitted.\r\n"), std::string::npos);
}

TEST(FormComparisonReport, JsonHoldsTheSameFiguresExactly)
{
    const FormComparison c = Sample();
    const nlohmann::json doc = nlohmann::json::parse(FormComparisonJson(c));
    EXPECT_EQ(doc["x"], "Dose");
    EXPECT_EQ(doc["y"], "Response");
    EXPECT_EQ(doc["best"], 1);
    // ASSERT, not EXPECT: doc is const, and operator[] of a const nlohmann::json is undefined for
    // an index or key that is not there, so the test must stop before reading forms[4].
    ASSERT_EQ(doc["forms"].size(), 5u);
    const auto& first = doc["forms"][0];
    EXPECT_EQ(first["form"], 1);
    EXPECT_EQ(first["model"], "Response = a*exp(b*Dose)");
    EXPECT_EQ(first["parameters"]["a"].get<double>(), 3.00012);
    EXPECT_EQ(first["weight"].get<double>(), c.ranked[0].weight);
    EXPECT_EQ(first["aicc"].get<double>(), -21.75);
    // All the digits are kept here, where the text report rounds to 0.991235.
    EXPECT_EQ(first["linearized_r2"].get<double>(), 0.99123456);
    EXPECT_EQ(first["start"], "linearized");
    EXPECT_EQ(doc["forms"][2]["start"], "search");
    EXPECT_TRUE(doc["forms"][2]["linearized_r2"].is_null());
    EXPECT_EQ(doc["forms"][2]["linearized_r2_reason"], "the linearized fit failed");
    EXPECT_TRUE(doc["forms"][3]["aicc"].is_null());
    EXPECT_TRUE(doc["forms"][3]["weight"].is_null());
    const auto& failed = doc["forms"][4];
    EXPECT_EQ(failed["form"], 6);
    EXPECT_EQ(failed["failed"], c.failed[0].reason);
    // Asked with contains, since reading a missing key from a const object is undefined.
    EXPECT_FALSE(failed.contains("rss"));
}

// One row per form in the report's order; what is not defined, and every
// figure of a failed form, is an empty cell, and the failed form has its
// reason.
TEST(FormComparisonReport, CsvHasARowPerFormAndTheFailedWithTheirReason)
{
    const FormComparison c = Sample();
    const CsvTable table = FormComparisonCsv(c);
    const std::string csv = FormatCsv(table);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "\"rank\",\"form\",\"model\",\"start\",\"a\",\"b\",\"c\",\"rss\",\"s\",\"r2\",\"aicc\","
              "\"delta_aicc\",\"weight\",\"linearized_r2\",\"linearized_s\",\"same_curve_as\",\"failed\"");
    ASSERT_EQ(table.rows.size(), 5u);
    // Reads a cell's text before FormatCsv puts quotes around it; the ASSERT above keeps the row
    // index in range.
    auto cell = [&](size_t row, size_t column) { return table.rows[row][column].text; };
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(0, 4), "3.00012");
    EXPECT_EQ(cell(0, 6), "");  // no c
    // Equality with no tolerance: the cell must hold enough digits to read back as the same
    // double.
    EXPECT_EQ(std::stod(cell(0, 12)), c.ranked[0].weight);
    EXPECT_EQ(cell(2, 3), "search");
    EXPECT_EQ(cell(2, 13), "");
    EXPECT_EQ(cell(3, 10), "");
    EXPECT_EQ(cell(3, 12), "");
    EXPECT_EQ(cell(4, 0), "");
    EXPECT_EQ(cell(4, 1), "6");
    // Columns 3 to 15 run from "start" to "same_curve_as". Besides these and the rank, a failed
    // form keeps its form number, model and reason.
    for (size_t column = 3; column < 16; ++column) EXPECT_EQ(cell(4, column), "") << column;
    EXPECT_EQ(cell(4, 16), c.failed[0].reason);
    // In the formatted text the reason must be one quoted cell, or its comma would split it, and
    // it must be the last cell of its row.
    EXPECT_NE(csv.find(",\"" + c.failed[0].reason + "\"\r\n"), std::string::npos);
}

} // namespace
