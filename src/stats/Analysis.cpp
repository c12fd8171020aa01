#include "stats/Analysis.h"

void CAnalysis::Reset()
{
    m_nSimpleForm = -1;
    m_nRegressionState = -2;
}
