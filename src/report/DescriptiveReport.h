// The DESCRIPTIVE STATISTICS report of one column, prepared as text and
// handed to the report sink.
#pragma once

#include <string>

struct DescriptiveStatistics;
struct ReportDocument;

// The report text for the column named `name`.
std::string FormatDescriptiveReport(const DescriptiveStatistics& stats, const std::string& name);

// Records the report in the Results window (flag 7, prepared text).
void WriteDescriptiveReport(ReportDocument& doc, const DescriptiveStatistics& stats);
