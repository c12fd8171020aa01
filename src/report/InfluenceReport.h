// The INFLUENCE DIAGNOSTICS report: for every observation of the fit the
// leverage, the standardized and studentized residuals, Cook's distance,
// DFFITS and COVRATIO, then DFBETAS for each coefficient, with R's marks of
// an influential observation ("*" in the text, booleans in JSON and CSV).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/AnalysisReports.h"
#include "report/WeightsReport.h"
#include "stats/Influence.h"

class CAnalysis;
class CDataSet;

struct InfluenceReportFigures {
    std::string dependent;
    std::vector<std::string> terms;   // one per coefficient, as the coefficient table names them
    bool fromJacobian = false;        // a nonlinear fit: the Jacobian at the solution is the design
    WeightsFigures weights;
    InfluenceFigures influence;
};

// The figures of the analysis slice's linear fit.
InfluenceReportFigures ComputeInfluenceReportFigures(const CAnalysis& analysis, const CDataSet& data);

void WriteInfluenceReport(std::string& out, const InfluenceReportFigures& figures);

// A row's figures under their machine-readable names, in the text's order:
// hat, std_residual, student_residual, cook, dffits, covratio.
std::array<NamedFigure, 6> NamedFigures(const InfluenceRow& row);
