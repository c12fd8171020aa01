// The POINT ESTIMATE report: the entered values, the predicted value and
// both intervals on the dependent variable's own scale, prepared as text and
// handed to the report sink.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CDataSet;
struct PointEstimateState;
struct ReportDocument;

std::string FormatPointEstimateReport(const PointEstimateState& state, const CDataSet& data);
// The report's text from its figures (each entered value with its
// variable's name), shared with the point estimate of a nonlinear fit.
std::string FormatPointEstimateText(double level, bool transformed,
                                    const std::vector<std::pair<std::string, double>>& values,
                                    const std::string& dependent, double predicted,
                                    const double confidence[2], const double prediction[2]);

// Records the report in the Results window (flag 6, prepared text).
void WritePointEstimateReport(const PointEstimateState& state, ReportDocument& doc);
