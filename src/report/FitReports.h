// The figures of the reports that Record writes after a fit, chosen by the
// report flags and computed once, in flag order, so that the text, JSON and
// CSV formats all read the same numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "report/AnalysisReports.h"
#include "report/InfluenceReport.h"
#include "report/RegressionEquationReport.h"
#include "report/ReportSink.h"

class CAnalysis;
class CDataSet;

struct FitReportFigures {
    std::optional<EquationFigures> equation;
    std::optional<AnovaFigures> anova;
    std::optional<CorrelationFigures> correlation;
    std::optional<ResidualFigures> residuals;
    std::optional<IntervalFigures> intervals;
    std::optional<InfluenceReportFigures> influence;
};

// The messages of each report show as they do when the text is recorded;
// `level` is the confidence level of the interval listing, in percent.
FitReportFigures ComputeFitReportFigures(const std::array<uint8_t, kReportFlagCount>& flags, double level,
                                         const CAnalysis& analysis, const CDataSet& data);
