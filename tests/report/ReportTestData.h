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

#include "stats/Analysis.h"
#include "support/ModelFit.h"

// Sets only what the text builders read: the model, the form and the
// coefficients.
inline void SetEquation(CAnalysis& analysis, const EquationModel& model, int form,
                        const std::vector<double>& coefficients)
{
    analysis.m_model = model;
    analysis.m_nSimpleForm = form;
    analysis.m_result.coefficients.Resize(uint16_t(coefficients.size()), 1);
    for (size_t k = 0; k < coefficients.size(); ++k)
        analysis.m_result.coefficients(uint16_t(k), 0) = coefficients[k];
}
