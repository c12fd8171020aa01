// The slices of the document a graph page reads and writes: the data set,
// the last fit, and the page itself.
#pragma once

class CAnalysis;
class CDataSet;
class CGraphPage;

struct GraphDoc {
    CDataSet& data;
    CAnalysis& analysis;
    CGraphPage& page;
};
