// Small data sets for the report tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/DataSet.h"
#include "platform/NumberText.h"
#include "stats/Regression.h"

// Fills `data` with `names` and `rows` (row-major), as a reader would.
inline void FillDataSet(CDataSet& data, const std::vector<std::string>& names,
                        const std::vector<std::vector<double>>& rows)
{
    data.DeleteContents();
    data.m_names = names;
    data.m_nCols = int64_t(names.size());
    data.m_nRows = int64_t(rows.size());
    data.theDataMatrix.Resize(data.m_nRows, data.m_nCols);
    for (int64_t i = 0; i < data.m_nRows; ++i)
        for (int64_t j = 0; j < data.m_nCols; ++j) data.theDataMatrix(i, j) = rows[i][j];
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
    analysis.m_result.coefficients.Resize(int64_t(coefficients.size()), 1);
    for (size_t k = 0; k < coefficients.size(); ++k)
        analysis.m_result.coefficients(int64_t(k), 0) = coefficients[k];
}

// The text `write` appends to an empty string, once through the fast
// conversions and once through snprintf itself: the two must be the same.
template <class Write>
std::pair<std::string, std::string> WriteBothWays(Write write)
{
    std::pair<std::string, std::string> texts;
    write(texts.first);
    UseLibcConversions(true);
    write(texts.second);
    UseLibcConversions(false);
    return texts;
}

// `n` rows of an X1, X2, Y table whose values span many decades and include
// the texts printf rounds at a decade (9.9999999995), zeros of both signs,
// powers of ten and subnormals; Y is a noisy plane in X1 and X2.
inline std::vector<std::vector<double>> WideRangeRows(size_t n)
{
    const double specials[] = {0.0, -0.0, 9.9999999995, 1e-7, 1e15, 4.9e-324, 99999.99995, 1e-320};
    std::vector<std::vector<double>> rows;
    uint64_t state = 12;
    for (size_t i = 0; i < n; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = double(state >> 11) / 9007199254740992.0;
        const double x1 = i % 7 == 0 ? specials[(i / 7) % 8] : (u - 0.5) * std::pow(10.0, int(i % 13) - 4);
        const double x2 = double(i) / 3;
        rows.push_back({x1, x2, 3.25 + 1.5 * x1 - 0.75 * x2 + (u - 0.5) * 1e3});
    }
    return rows;
}
