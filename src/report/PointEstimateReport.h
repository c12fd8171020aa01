// The POINT ESTIMATE report: the entered values, the predicted value and
// both intervals on the dependent variable's own scale, prepared as text and
// handed to the report sink.
#pragma once

#include <string>

class CDataSet;
struct PointEstimateState;
struct ReportDocument;

std::string FormatPointEstimateReport(const PointEstimateState& state, const CDataSet& data);

// Records the report in the Results window (flag 6, prepared text).
void WritePointEstimateReport(const PointEstimateState& state, ReportDocument& doc);
