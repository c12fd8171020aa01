#include "app/RegReports.h"

#include "doc/KeloDoc.h"
#include "report/ReportSink.h"
#include "report/ResultsWindow.h"
#include "platform/Strings.h"
#include "stats/PointEstimate.h"

namespace {

ReportDocument SinkDocument(CKeloDoc& doc)
{
    return ReportDocument{doc, doc.m_data, doc.m_report, doc.m_analysis};
}

} // namespace

void RecordRegressionReports(CKeloDoc& doc, const std::array<uint8_t, 8>& flags, double level)
{
    doc.m_report.m_reportFlags = flags;
    ReportDocument sink = SinkDocument(doc);
    RecordReports(GetResultsView(), level, sink);
}

void RecordPointEstimate(CKeloDoc& doc, const PointEstimateState& state)
{
    const CDataSet& data = doc.m_data;
    auto name = [&](int column) {
        return column >= 0 && size_t(column) < data.m_names.size() ? data.m_names[size_t(column)]
                                                                    : std::string();
    };
    std::string text = FormatString("\r\n\r\nPOINT ESTIMATE AT THE %.4g%% CONFIDENCE LEVEL\r\n\r\n",
                                    state.confidenceLevel);
    if (state.model.TransformsY())
        text += FormatString("NOTE: %s\r\n\r\n", LoadString(IDS_ORIGINAL_SCALE_ESTIMATE).c_str());
    text += "Point Estimate Independent Variables:\r\n";
    for (int i = 0; i < state.count && i < kMaxIndependent; ++i)
        text += FormatString("%-10.10s = %8.8g\r\n", name(state.variables[i]).c_str(),
                             state.values[i]);
    text += "\r\n";
    text += FormatString("Predicted %s = %-.8g\r\n", name(state.model.variable[0]).c_str(),
                         state.predicted);
    text += FormatString("Confidence Interval = [%-.6g, %.6g]\r\n", state.confidenceInterval[0],
                         state.confidenceInterval[1]);
    text += FormatString("Prediction Interval = [%-.6g, %.6g]\r\n", state.predictionInterval[0],
                         state.predictionInterval[1]);
    ReportDocument sink = SinkDocument(doc);
    RecordPreparedText(sink, kReportPreparedEstimate, text);
}
