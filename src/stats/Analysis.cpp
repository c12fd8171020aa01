#include "stats/Analysis.h"

void CAnalysis::Reset()
{
    m_nSimpleForm = kBuildEquationForm;
    // The fit belongs to data that is gone.
    ResetRegression(*this);
    m_simple = SimpleRegressionState{};
    m_pointEstimate = PointEstimateState{};
}
