// The reports as JSON: one object per report, holding every figure the text
// report shows at full precision (numbers as the shortest text that reads
// back to the same double), with snake_case keys and no text layout.
#pragma once

#include <string>
#include <vector>

#include "report/FitReports.h"

#include "report/JsonFormat.h"

class CDataSet;
struct DescriptiveStatistics;
struct PointEstimateState;
struct PointEstimateFigures;

// {"names": [...], "rows": [[...], ...]}
JsonValue InputDataJson(const CDataSet& data);
JsonValue DescriptiveJson(const DescriptiveStatistics& stats, const std::string& name);
JsonValue EquationJson(const EquationFigures& figures);
JsonValue AnovaJson(const AnovaFigures& figures);
JsonValue CorrelationJson(const CorrelationFigures& figures);
// [{"obs", "y", "predicted", "sd_predicted", "residual", "std_residual"}, ...]
JsonValue ResidualsJson(const ResidualFigures& figures);
// [{"obs", "y", "predicted", "ci_lower", "ci_upper", "pi_lower", "pi_upper"}, ...]
JsonValue IntervalsJson(const IntervalFigures& figures);
// {"from_jacobian", "terms", "cutoffs": {...} or null, "rows": [{"obs",
// "hat", "std_residual", "student_residual", "cook", "dffits", "covratio",
// "dfbetas": [...], "flags": {"dfbetas": [...], "dffits", "covratio",
// "cook", "hat"}, "influential"}, ...]}
JsonValue InfluenceJson(const InfluenceReportFigures& figures);
JsonValue PointEstimateJson(const PointEstimateState& state, const CDataSet& data);
// The same from the report's figures, a linear fit's or a nonlinear one's.
JsonValue PointEstimateJson(const PointEstimateFigures& figures);

// Adds "equation", "anova", "correlation", "residuals" and "intervals" for
// the reports the figures hold.
void AddFitReportsJson(JsonValue& document, const FitReportFigures& figures);
