/*
 * Puts the results name and changed mark back to their defaults; the header and flags stay as they
 * are.
 */
#include "report/ReportState.h"

void CReportState::Reset()
{
    m_strResultsName = "RESULTS.TXT";
    m_bResultsChanged = false;
}
