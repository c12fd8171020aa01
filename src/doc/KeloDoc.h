// The document: one data set with its analysis, reports and graphs.
#pragma once

#include "data/DataSet.h"
#include "graph/GraphPage.h"
#include "platform/DocView.h"
#include "report/ReportState.h"
#include "stats/Analysis.h"

class CKeloDoc : public CDocumentBase {
public:
    virtual void DeleteContents();

    CDataSet m_data;
    CReportState m_report;
    CGraphPage m_graph;
    CAnalysis m_analysis;
};
