// Small data sets for the report tests.
#pragma once

#include <string>
#include <vector>

#include "data/DataSet.h"

// Fills `data` with `names` and `rows` (row-major), as a reader would.
inline void FillDataSet(CDataSet& data, const std::vector<std::string>& names,
                        const std::vector<std::vector<double>>& rows)
{
    data.DeleteContents();
    data.m_names = names;
    data.m_nCols = uint16_t(names.size());
    data.m_nRows = uint16_t(rows.size());
    data.theDataMatrix.Resize(data.m_nRows, data.m_nCols);
    for (uint16_t i = 0; i < data.m_nRows; ++i)
        for (uint16_t j = 0; j < data.m_nCols; ++j) data.theDataMatrix(i, j) = rows[i][j];
    std::string line;
    for (const auto& name : names) line += (line.empty() ? "" : " ") + name;
    data.m_strNamesLine = line;
}
