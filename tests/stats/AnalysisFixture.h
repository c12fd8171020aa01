// Small data sets and analysis slices for the fit, form and point-estimate
// tests.
#pragma once

#include <string>
#include <vector>

#include "data/DataSet.h"
#include "stats/Analysis.h"

// A data set of named columns, one vector per column.
inline CDataSet MakeDataSet(const std::vector<std::string>& names,
                            const std::vector<std::vector<double>>& columns)
{
    CDataSet d;
    d.m_names = names;
    d.m_nCols = int64_t(columns.size());
    d.m_nRows = int64_t(columns[0].size());
    d.theDataMatrix.Resize(d.m_nRows, d.m_nCols);
    for (int64_t j = 0; j < d.m_nCols; ++j)
        for (int64_t i = 0; i < d.m_nRows; ++i) d.theDataMatrix(i, j) = columns[j][i];
    return d;
}

inline Matrix ColumnVector(const std::vector<double>& values)
{
    Matrix m(int64_t(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) m(int64_t(i), 0) = values[i];
    return m;
}

// The textbook line: Y = 2, 4, 5, 4, 5 on x = 1 ... 5.
inline CDataSet LineData()
{
    return MakeDataSet({"x", "y"}, {{1, 2, 3, 4, 5}, {2, 4, 5, 4, 5}});
}

// y = a + b x of column 1 on column 0, built and fitted in the slice.
inline bool FitLine(const CDataSet& data, CAnalysis& a, int16_t yTransform = 0)
{
    ResetRegression(a);
    EquationModel m;
    m.SelectSlot(0);
    m.SetVariable(1);
    m.SetTransform(yTransform);
    m.SelectSlot(1);
    m.SetVariable(kVarConstant);
    m.SelectSlot(2);
    m.SetVariable(0);
    m.Finish();
    if (!BuildDesign(data.theDataMatrix, m, false, a.m_X, a.m_Y)) return false;
    if (!FitRegression(a)) return false;
    a.m_model = m;
    a.m_nRegressionState = 1;
    return true;
}
