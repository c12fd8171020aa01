// The POINT ESTIMATE report: the entered values, the predicted value and
// both intervals on the dependent variable's own scale, prepared as text and
// handed to the report sink.
#pragma once

#include <string>
#include <utility>
#include <vector>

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
};

PointEstimateFigures MakePointEstimateFigures(const PointEstimateState& state, const CDataSet& data);

std::string FormatPointEstimateReport(const PointEstimateState& state, const CDataSet& data);
// The report's text from its figures, shared with the point estimate of a
// nonlinear fit.
std::string FormatPointEstimateText(const PointEstimateFigures& figures);
// The words for an estimate below 0 on the sqrt(Y) scale (message 50000),
// on one line.
std::string BelowZeroNote(const PointEstimateFigures& figures);

// Records the report in the Results window (flag 6, prepared text).
void WritePointEstimateReport(const PointEstimateState& state, ReportDocument& doc);
