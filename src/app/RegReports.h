// What the Record buttons of the regression dialogs and of the Build
// Equation form hand to the report sink.
#pragma once

#include <array>
#include <cstdint>

#include "report/ReportState.h"

struct FormComparison;
struct NonlinearFitOptions;

class CKeloDoc;
struct PointEstimateState;

// The choices of Select Reports to Record become the document's report
// flags, and the reports are appended to the Results window.
void RecordRegressionReports(CKeloDoc& doc, const std::array<uint8_t, kReportFlagCount>& flags, double level);
// The point estimate report of `state`.
void RecordPointEstimate(CKeloDoc& doc, const PointEstimateState& state);
// Compare Forms: every simple form of Y on X refined and ranked, recorded as
// the FORM COMPARISON report. The document's fit is left as it was.
void RecordFormComparison(CKeloDoc& doc, int x, int y);
// Records a comparison already made (Compare Forms, off the window thread).
void RecordFormComparisonReport(CKeloDoc& doc, const FormComparison& comparison);
// Refine: form `form` of Y on X refined on the scale of Y, recorded as its
// NONLINEAR REGRESSION report. The document's fit is left as it was.
void RecordRefinedForm(CKeloDoc& doc, int x, int y, int form);
// The same with the dialog's weights.
void RecordRefinedForm(CKeloDoc& doc, int x, int y, int form, const NonlinearFitOptions& options);
