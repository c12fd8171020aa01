/*
 * Turns a point estimate's state into a figures record and the record into report text. The text
 * is built from the record alone, so linear and nonlinear fits share one layout. The recording
 * path adds the weights of the document's fit to the record before formatting, then hands the
 * finished text to the report sink.
 */
#include "report/PointEstimateReport.h"

#include "platform/NumberText.h"
#include "platform/Strings.h"
#include "report/ReportNames.h"
#include "report/ReportSink.h"
#include "stats/Analysis.h"
#include "stats/PointEstimate.h"

namespace {

std::string BelowZeroText(const PointEstimateFigures& f)
{
    // The arguments must keep the order of the placeholders in the message resource: value on the
    // fit's scale, that scale's label, dependent name.
    return FormatString(LoadString(IDS_ESTIMATE_BELOW_ZERO).c_str(), f.predictedOnScale,
                        ScaleLabel(f.scale, f.dependent).c_str(), f.dependent.c_str());
}

} // namespace

const char* const kPredictionNeedsWeight = "a weighted fit's prediction interval needs the new point's sigma or weight";

PointEstimateFigures MakePointEstimateFigures(const PointEstimateState& state, const CDataSet& data)
{
    PointEstimateFigures f;
    f.level = state.confidenceLevel;
    f.scale = ScaleOfTransform(state.model.transform[0]);
    // Bounded by both the stored count and kMaxIndependent, so a larger count cannot read past the
    // entered values.
    for (int k = 0; k < state.count && k < kMaxIndependent; ++k)
        f.values.emplace_back(VariableName(data, state.variables[k]), state.values[k]);
    f.dependent = VariableName(data, state.model.variable[0]);
    f.predicted = state.predicted;
    f.predictedBelowZero = state.predictedBelowZero;
    f.predictedOnScale = state.predictedOnScale;
    f.confidence = ConfidenceOf(state);
    f.prediction = PredictionOf(state);
    f.predictionNeedsWeight = state.predictionNeedsWeight;
    return f;
}

std::string FormatPointEstimateReport(const PointEstimateState& state, const CDataSet& data)
{
    // The figures made here leave the weights at their default; WritePointEstimateReport fills
    // them in itself.
    return FormatPointEstimateText(MakePointEstimateFigures(state, data));
}

std::string FormatPointEstimateText(const PointEstimateFigures& f)
{
    std::string text = FormatString("\r\n\r\nPOINT ESTIMATE AT THE %.4g%% CONFIDENCE LEVEL\r\n\r\n",
                                    f.level);
    if (f.weights.IsWeighted()) {
        WriteWeightsLines(text, f.weights);
        text += "\r\n";
    }
    if (f.scale != ResponseScale::Plain)
        text += FormatString("NOTE: %s\r\n\r\n", LoadString(IDS_ORIGINAL_SCALE_ESTIMATE).c_str());
    text += "Point Estimate Independent Variables:\r\n";
    for (const auto& [name, value] : f.values)
        text += FitText(name, -10, 10) + FormatString(" = %8.8g\r\n", value);
    text += "\r\n";
    text += FormatString("Predicted %s = %-.8g\r\n", f.dependent.c_str(), f.predicted);
    if (f.predictedBelowZero) text += "NOTE: " + BelowZeroText(f) + "\r\n";
    text += "Confidence Interval = " + FormatScaledInterval(f.confidence) + "\r\n";
    if (f.predictionNeedsWeight)
        text += "Prediction Interval: none without the new point's sigma\r\n";
    else
        text += "Prediction Interval = " + FormatScaledInterval(f.prediction) + "\r\n";
    return text;
}

std::string BelowZeroNote(const PointEstimateFigures& f)
{
    std::string line;
    // Dropping CR and turning LF into a space makes each CR LF one space: "a\r\nb" becomes "a b".
    for (char c : BelowZeroText(f)) {
        if (c == '\r') continue;
        line += c == '\n' ? ' ' : c;
    }
    return line;
}

void WritePointEstimateReport(const PointEstimateState& state, ReportDocument& doc)
{
    PointEstimateFigures figures = MakePointEstimateFigures(state, doc.data);
    // Must come before the formatting, which reads the weights to decide on the weights lines.
    figures.weights = LinearWeightsFigures(doc.analysis.m_result, doc.data.m_names);
    const std::string text = FormatPointEstimateText(figures);
    RecordPreparedText(doc, kReportPreparedEstimate, text);
}
