// The FORM COMPARISON report: the twelve simple forms refined on the scale of
// Y and ranked by AICc, one entry per form (its figures, then its equation),
// then the forms that could not be fitted, one line each; and the same
// figures as JSON.
#pragma once

#include <string>

#include "report/CsvReport.h"

struct FormComparison;
struct RefinedForm;
struct ReportDocument;

// Appends the text report, lines of at most 78 characters ended by CR LF.
void WriteFormComparisonReport(std::string& out, const FormComparison& comparison);

// {"x", "y", "forms": [...], "best"}, numbers that read back to the same
// double; a figure that is not defined is null, with a sibling
// "KEY_reason" saying why.
std::string FormComparisonJson(const FormComparison& comparison);

// The comparison as one table "form_comparison": a row per form in the
// order of the report (ranked, then failed); a figure that is not defined,
// and every figure of a failed form, an empty cell; "failed" the reason.
CsvTable FormComparisonCsv(const FormComparison& comparison);

// Records the text report in the Results window (prepared text).
void RecordFormComparison(const FormComparison& comparison, ReportDocument& doc);

// After the NONLINEAR REGRESSION report of a refined form: where its start
// came from, when it was not the linearized fit; empty otherwise.
std::string RefinementStartNote(const RefinedForm& refined);
// Records a refined form's NONLINEAR REGRESSION report with that note in the
// Results window (prepared text), as `simple --refine` and the Refine button
// write it.
void RecordRefinedForm(const RefinedForm& refined, ReportDocument& doc);
