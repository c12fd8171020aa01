#include "data/DataSet.h"

void CDataSet::DeleteContents()
{
    m_nRows = m_nCols = 0;
    theDataMatrix.Release();
    m_strNamesLine.clear();
    ClearNames();
    m_strDataPath.clear();
    m_bSavingData = false;
}

void CDataSet::ClearNames()
{
    m_names.clear();
}
