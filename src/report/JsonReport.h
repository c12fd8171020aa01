// The reports as JSON: one object per report, holding every figure the text
// report shows at full precision (numbers as the shortest text that reads
// back to the same double), with snake_case keys and no text layout.
#pragma once

#include <string>
#include <vector>

#include "report/FitReports.h"

#include <nlohmann/json_fwd.hpp>

class CDataSet;
struct DescriptiveStatistics;
struct PointEstimateState;

// Members keep the order they are added in, so documents read top down.
using JsonValue = nlohmann::ordered_json;

// object[key] = value; a value that is not finite is null, and
// object[key + "_reason"] says why: what the value is ("not a number",
// "infinite", "negative infinite"), then `cause` when given.
void SetJsonNumber(JsonValue& object, const std::string& key, double value, const std::string& cause = {});
// The same for an array of numbers: the reasons are an array of the same
// length, null where the number is finite, present only when some is not.
void SetJsonNumbers(JsonValue& object, const std::string& key, const std::vector<double>& values);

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
JsonValue PointEstimateJson(const PointEstimateState& state, const CDataSet& data);

// Adds "equation", "anova", "correlation", "residuals" and "intervals" for
// the reports the figures hold.
void AddFitReportsJson(JsonValue& document, const FitReportFigures& figures);
