#include "data/DataSet.h"

void CDataSet::DeleteContents()
{
    m_nRows = m_nCols = 0;
    theDataMatrix.Release();
    m_strNamesLine.clear();
    ClearNames();
    m_strDataPath.clear();
    m_bSavingData = false;
    m_dialect.reset();
    m_nSkippedRows = 0;
    m_pDelimitedSource.reset();
}

void CDataSet::ClearNames()
{
    m_names.clear();
}

const std::string& CDataSet::VariableName(unsigned index) const
{
    static const std::string kDerived[kDerivedVariables] = {
        "Predicted Y", "Residuals", "Std. Residuals", "Normal Z"};
    static const std::string kNone;
    if (index < m_nCols) return index < m_names.size() ? m_names[index] : kNone;
    index -= m_nCols;
    return index < kDerivedVariables ? kDerived[index] : kNone;
}
