// The table-shaped reports as CSV (RFC 4180): a header row, then one row per
// observation, term or source; text fields quoted, numbers bare and at full
// precision (the shortest text that reads back to the same double; "inf",
// "-inf" and "nan" for values that are not finite). Lines end with CR LF.
#pragma once

#include <string>
#include <vector>

#include "report/FitReports.h"

class CDataSet;
struct DescriptiveStatistics;
struct PointEstimateState;
struct PointEstimateFigures;

struct CsvCell {
    std::string text;
    bool quoted = false;
};

struct CsvTable {
    std::string name;  // "residuals": the file is residuals.csv
    std::vector<std::string> header;
    std::vector<std::vector<CsvCell>> rows;
};

// A quoted field; engine text is single-byte and is written as UTF-8.
CsvCell CsvText(const std::string& text);
CsvCell CsvInteger(long value);
CsvCell CsvNumber(double value);

// The whole table as CSV text.
std::string FormatCsv(const CsvTable& table);

CsvTable InputDataCsv(const CDataSet& data);
// One row: the column's name and every figure of the report.
CsvTable DescriptiveCsv(const DescriptiveStatistics& stats, const std::string& name);
// The coefficient table of the REGRESSION EQUATION report.
CsvTable CoefficientsCsv(const EquationFigures& figures);
CsvTable AnovaCsv(const AnovaFigures& figures);
// The lower triangle as a square table: a row per term, a column per term,
// the cells above the diagonal empty; then the probabilities the same way.
CsvTable CorrelationCsv(const CorrelationFigures& figures);
CsvTable ResidualsCsv(const ResidualFigures& figures);
CsvTable IntervalsCsv(const IntervalFigures& figures);
// A row per observation: the influence figures, DFBETAS per term, then a
// true/false column for each mark and whether any is set.
CsvTable InfluenceCsv(const InfluenceReportFigures& figures);
// One row: each independent variable's value, the prediction and its intervals.
CsvTable PointEstimateCsv(const PointEstimateState& state, const CDataSet& data);
// The same table from the report's figures, a linear fit's or a nonlinear
// one's: an interval that is two half-lines leaves its lower and upper
// empty and adds its ends as _below and _above.
CsvTable PointEstimateTable(const PointEstimateFigures& figures);

// The tables of the reports the figures hold, in report order.
std::vector<CsvTable> FitReportTables(const FitReportFigures& figures);
