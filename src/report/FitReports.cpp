/*
 * Computes the figures of each fit report whose flag is nonzero and leaves the other optionals
 * empty, so a reader must test an optional before using it. The order of the calls is the order of
 * any messages.
 */
#include "report/FitReports.h"

FitReportFigures ComputeFitReportFigures(const std::array<uint8_t, kReportFlagCount>& flags, double level,
                                         const CAnalysis& analysis, const CDataSet& data)
{
    FitReportFigures f;
    if (flags[kReportEquation]) f.equation = ComputeEquationFigures(analysis, data);
    if (flags[kReportAnova]) f.anova = ComputeAnovaFigures(analysis, data);
    if (flags[kReportCorrelation]) f.correlation = ComputeCorrelationFigures(analysis, data);
    if (flags[kReportResiduals]) f.residuals = ComputeResidualFigures(analysis, data);
    if (flags[kReportIntervals]) f.intervals = ComputeIntervalFigures(level, analysis, data);
    if (flags[kReportInfluence]) f.influence = ComputeInfluenceReportFigures(analysis, data);
    return f;
}
