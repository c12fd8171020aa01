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
    const int64_t cols = values.Cols();
    for (int64_t k = 0, n = values.Size(); k < n; ++k) {
        if (std::isfinite(values.Data()[k])) continue;
        AbortWithText(IDS_NUMBER_OUT_OF_RANGE,
                      FormatString(LoadString(IDS_NUMBER_OUT_OF_RANGE).c_str(), unsigned(k / cols + 1)));
    }
}

void CheckDataSetShape(int64_t rows, int64_t cols)
{
    if (cols > CDataSet::kMaxColumns)
        AbortWithText(IDS_DATA_TOO_MANY_COLUMNS,
                      FormatString(LoadString(IDS_DATA_TOO_MANY_COLUMNS).c_str(), (long long)cols,
                                   (long long)CDataSet::kMaxColumns));
    if (!FitsMatrix(rows, cols) || rows * cols > CDataSet::kMaxValues)
        AbortWithText(IDS_DATA_TOO_MANY_VALUES,
                      FormatString(LoadString(IDS_DATA_TOO_MANY_VALUES).c_str(), (long long)rows, (long long)cols,
                                   (long long)CDataSet::kMaxValues));
}
