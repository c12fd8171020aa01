// The slices of the document a graph page reads and writes: the data set,
// the last fit (linear or nonlinear), and the page itself.
#pragma once

class CAnalysis;
class CDataSet;
class CGraphPage;
struct NonlinearState;

struct GraphDoc {
    CDataSet& data;
    CAnalysis& analysis;
    CGraphPage& page;
    // The document's nonlinear fit, for its fitted curve; none when absent.
    const NonlinearState* nonlinear = nullptr;
};
