// The INPUT DATA report: the names and every value of the data set, in
// columns sized to their widest value, wrapped before 78 characters.
#pragma once

#include <string>

class CDataSet;

// Appends the report to `out` (lines end with CR LF).
void WriteInputDataReport(std::string& out, const CDataSet& data);
