// The graph slice of the document: the page of graphs, the scatter options
// applied to new graphs, and the histogram settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graph/GraphDesc.h"

class CGraphPage {
public:
    CGraphPage() { Reset(); }
    // What DeleteContents resets: the title, the scatter template and the
    // histogram settings. The page layout and its slots are left as they are.
    void Reset();

    int16_t m_nGraphsPerPage = 0;
    std::string m_strGraphTitle;
    std::array<GraphDesc, 4> m_graphs{};
    GraphDesc m_graphTemplate;

    int16_t m_bHistNormalCurve = 0;
    int16_t m_nHistVariable = 0;   // -1 when none was chosen
    int16_t m_nHistBars = 0;
    int16_t m_bHistFrequency = 0;
    int16_t m_bHistRelative = 0;
    int16_t m_bHistOgive = 0;
};

// The confidence level of the bands on a fitted curve, until the Scatter
// Graph Options change it.
constexpr double kDefaultBandLevel = 95.0;

// The scatter options a new document starts with: those set by
// SetStartingGraphTemplate, else the program's own.
GraphDesc DefaultGraphTemplate();
// The options every data set starts with from now on (the desktop keeps the
// last ones chosen between sessions); nullptr goes back to the program's own.
void SetStartingGraphTemplate(const GraphDesc* options);
