#include "graph/GraphPage.h"

void CGraphPage::Reset()
{
    m_strGraphTitle.clear();
}
