#include "data/DataSet.h"

#include <cmath>

#include "platform/Services.h"
#include "platform/Strings.h"

void CDataSet::DeleteContents()
{
    ++m_nGeneration;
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

void CheckValuesInRange(const Matrix& values)
{
    for (uint16_t i = 0; i < values.Rows(); ++i) {
        for (uint16_t j = 0; j < values.Cols(); ++j) {
            if (std::isfinite(values(i, j))) continue;
            AbortWithText(IDS_NUMBER_OUT_OF_RANGE,
                          FormatString(LoadString(IDS_NUMBER_OUT_OF_RANGE).c_str(), unsigned(i) + 1));
        }
    }
}
