#include "report/PointEstimateReport.h"

#include "platform/Strings.h"
#include "report/ReportNames.h"
#include "report/ReportSink.h"
#include "stats/PointEstimate.h"

std::string FormatPointEstimateReport(const PointEstimateState& state, const CDataSet& data)
{
    std::string text = FormatString("\r\n\r\nPOINT ESTIMATE AT THE %.4g%% CONFIDENCE LEVEL\r\n\r\n",
                                    state.confidenceLevel);
    if (state.model.TransformsY())
        text += FormatString("NOTE: %s\r\n\r\n", LoadString(IDS_ORIGINAL_SCALE_ESTIMATE).c_str());
    text += "Point Estimate Independent Variables:\r\n";
    for (int k = 0; k < state.count && k < kMaxIndependent; ++k)
        text += FormatString("%-10.10s = %8.8g\r\n", VariableName(data, state.variables[k]).c_str(),
                             state.values[k]);
    text += "\r\n";
    text += FormatString("Predicted %s = %-.8g\r\n", VariableName(data, state.model.variable[0]).c_str(),
                         state.predicted);
    text += FormatString("Confidence Interval = [%-.6g, %.6g]\r\n", state.confidenceInterval[0],
                         state.confidenceInterval[1]);
    text += FormatString("Prediction Interval = [%-.6g, %.6g]\r\n", state.predictionInterval[0],
                         state.predictionInterval[1]);
    return text;
}

void WritePointEstimateReport(const PointEstimateState& state, ReportDocument& doc)
{
    const std::string text = FormatPointEstimateReport(state, doc.data);
    RecordPreparedText(doc, kReportPreparedEstimate, text);
}
