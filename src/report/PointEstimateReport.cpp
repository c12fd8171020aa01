/*
 * Lays out a point estimate as text. FormatPointEstimateReport pulls names and figures out of the
 * linear fit's state and passes them to FormatPointEstimateText, which knows nothing of the model
 * and so serves other fits too. WritePointEstimateReport sends the finished text to the report
 * document.
 */
#include "report/PointEstimateReport.h"

#include "platform/Strings.h"
#include "report/ReportNames.h"
#include "report/ReportSink.h"
#include "stats/PointEstimate.h"

std::string FormatPointEstimateReport(const PointEstimateState& state, const CDataSet& data)
{
    std::vector<std::pair<std::string, double>> values;
    // The second bound keeps k within kMaxIndependent even if the count is larger.
    for (int k = 0; k < state.count && k < kMaxIndependent; ++k)
        values.emplace_back(VariableName(data, state.variables[k]), state.values[k]);
    return FormatPointEstimateText(state.confidenceLevel, state.model.TransformsY(), values,
                                   VariableName(data, state.model.variable[0]), state.predicted,
                                   state.confidenceInterval, state.predictionInterval);
}

std::string FormatPointEstimateText(double level, bool transformed,
                                    const std::vector<std::pair<std::string, double>>& values,
                                    const std::string& dependent, double predicted,
                                    const double confidence[2], const double prediction[2])
{
    // The level is printed as given, so it must already be a percentage: 95 reads as 95%.
    std::string text = FormatString("\r\n\r\nPOINT ESTIMATE AT THE %.4g%% CONFIDENCE LEVEL\r\n\r\n",
                                    level);
    if (transformed)
        text += FormatString("NOTE: %s\r\n\r\n", LoadString(IDS_ORIGINAL_SCALE_ESTIMATE).c_str());
    text += "Point Estimate Independent Variables:\r\n";
    // Names are padded or cut to ten characters to line up the equal signs; the dependent
    // variable's name below is printed whole.
    for (const auto& [name, value] : values)
        text += FormatString("%-10.10s = %8.8g\r\n", name.c_str(), value);
    text += "\r\n";
    text += FormatString("Predicted %s = %-.8g\r\n", dependent.c_str(), predicted);
    text += FormatString("Confidence Interval = [%-.6g, %.6g]\r\n", confidence[0], confidence[1]);
    text += FormatString("Prediction Interval = [%-.6g, %.6g]\r\n", prediction[0], prediction[1]);
    return text;
}

void WritePointEstimateReport(const PointEstimateState& state, ReportDocument& doc)
{
    const std::string text = FormatPointEstimateReport(state, doc.data);
    RecordPreparedText(doc, kReportPreparedEstimate, text);
}
