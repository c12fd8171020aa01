// The report slice of the document: Results naming, header and report flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CReportState {
public:
    void Reset();

    std::string m_strResultsName = "RESULTS.TXT";
    std::string m_strReportHeader;
    bool m_bResultsChanged = false;
    std::array<uint8_t, 8> m_reportFlags{};
};
