// The report slice of the document: Results naming, header and report flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Indexes of m_reportFlags, in the order the reports are written.
enum ReportFlag : int {
    kReportInputData = 0,
    kReportEquation = 1,
    kReportAnova = 2,
    kReportCorrelation = 3,
    kReportResiduals = 4,
    kReportIntervals = 5,
    kReportPreparedEstimate = 6,     // m_pPendingText: the point estimate report
    kReportPreparedDescriptive = 7,  // m_pPendingText: the descriptive statistics report
    // After the prepared texts, which are never recorded with a fit's
    // reports: so it comes after the interval listing.
    kReportInfluence = 8,
    kReportFlagCount = 9,
};

class CReportState {
public:
    void Reset();

    std::string m_strResultsName = "RESULTS.TXT";
    std::string m_strReportHeader;
    bool m_bResultsChanged = false;
    std::array<uint8_t, kReportFlagCount> m_reportFlags{};
};
