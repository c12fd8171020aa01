#include "doc/KeloDoc.h"

void CKeloDoc::DeleteContents()
{
    m_data.DeleteContents();
    m_report.Reset();
    m_graph.Reset();
    m_analysis.Reset();
}
