// The slices of the document a graph page reads and writes: the data set,
// the last fit, and the page itself; and a nonlinear fit to draw, if any.
#pragma once

class CAnalysis;
class CDataSet;
class CGraphPage;
struct NonlinearFit;
struct NonlinearModel;

struct GraphDoc {
    CDataSet& data;
    CAnalysis& analysis;
    CGraphPage& page;
    // A nonlinear fit of one X: when set, the fitted curve and its bands are
    // its own, drawn over the data of its X and Y (the analysis slice still
    // gives the derived variables).
    const NonlinearModel* nonlinearModel = nullptr;
    const NonlinearFit* nonlinearFit = nullptr;
};
