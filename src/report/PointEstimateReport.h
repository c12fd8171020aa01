// The POINT ESTIMATE report: the entered values, the predicted value and
// both intervals on the dependent variable's own scale, prepared as text and
// handed to the report sink.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/WeightsReport.h"
#include "stats/ResponseScale.h"

class CDataSet;
struct PointEstimateState;
struct ReportDocument;

// What the report shows, for a linear fit and for a nonlinear one alike.
struct PointEstimateFigures {
    double level = 95;
    ResponseScale scale = ResponseScale::Plain;   // of the fit; transformed back
    std::vector<std::pair<std::string, double>> values;  // each entered value with its variable's name
    std::string dependent;
    double predicted = 0;
    // Below 0 on the sqrt(Y) scale: predicted is 0, said in words.
    bool predictedBelowZero = false;
    double predictedOnScale = 0;
    ScaledInterval confidence;
    ScaledInterval prediction;
    // A weighted fit: its weights; without the new point's sigma there is
    // no prediction interval.
    WeightsFigures weights;
    bool predictionNeedsWeight = false;
};

PointEstimateFigures MakePointEstimateFigures(const PointEstimateState& state, const CDataSet& data);

std::string FormatPointEstimateReport(const PointEstimateState& state, const CDataSet& data);
// The report's text from its figures, shared with the point estimate of a
// nonlinear fit.
std::string FormatPointEstimateText(const PointEstimateFigures& figures);
// The words for an estimate below 0 on the sqrt(Y) scale (message 50000),
// on one line.
std::string BelowZeroNote(const PointEstimateFigures& figures);

// The reason a weighted fit's point estimate has no prediction interval,
// for the JSON.
extern const char* const kPredictionNeedsWeight;

// Records the report in the Results window (flag 6, prepared text), with
// the weights of the document's fit when it is weighted.
void WritePointEstimateReport(const PointEstimateState& state, ReportDocument& doc);
