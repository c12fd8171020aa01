/*
 * Keeps one program-wide set of starting scatter options and resets a page from it; a changed
 * template reaches only pages constructed or reset afterwards.
 */
#include "graph/GraphPage.h"

#include <optional>

namespace {

std::optional<GraphDesc> g_startingTemplate;

GraphDesc ProgramGraphTemplate()
{
    GraphDesc d;
    d.nMarker = 1;
    d.nPointSize = 1;
    d.nLineStyle = 0;
    d.nXIncrements = 5;
    d.nYIncrements = 4;
    d.crLine = kColourBlack;
    d.bGrid = 1;
    d.bBars = 0;
    d.nXFixedIncrements = 0;
    d.nXFixedMin = 0;
    d.nXFixedMax = 0;
    d.nXFixedExponent = 0;
    d.bTrendLine = 0;
    d.bFittedCurve = 0;
    d.bBands = 0;
    d.dBandLevel = kDefaultBandLevel;
    return d;
}

} // namespace

GraphDesc DefaultGraphTemplate()
{
    return g_startingTemplate ? *g_startingTemplate : ProgramGraphTemplate();
}

void SetStartingGraphTemplate(const GraphDesc* options)
{
    // The struct is copied, so the caller's may go away, but matrix pointers inside it are copied
    // as pointers only.
    if (options) g_startingTemplate = *options;
    else g_startingTemplate.reset();
}

void CGraphPage::Reset()
{
    m_strGraphTitle.clear();
    m_graphTemplate = DefaultGraphTemplate();
    m_bHistNormalCurve = 0;
    // Not the "none chosen" value, which is -1.
    m_nHistVariable = 0;
    m_nHistBars = 0;
    m_bHistFrequency = 0;
    m_bHistRelative = 0;
    m_bHistOgive = 0;
}
