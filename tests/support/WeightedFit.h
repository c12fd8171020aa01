// The weighted fits the tests hold against R: a data file of
// tests/fixtures/weights as a data set, a linear model of one column on
// others, and its Build Equation fit with the weights of a Weighting.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataSet.h"
#include "stats/Analysis.h"
#include "stats/Regression.h"
#include "support/ModelFit.h"
#include "support/RReference.h"

// The file's columns as a data set; empty when it cannot be read.
inline CDataSet ReadWeightsData(const std::string& file)
{
    const FixtureTable t = ReadFixtureTable(WeightsFixture(file));
    CDataSet d;
    if (t.columns.empty() || t.columns[0].empty()) return d;
    d.m_names = t.names;
    d.m_nCols = uint16_t(t.columns.size());
    d.m_nRows = uint16_t(t.columns[0].size());
    d.theDataMatrix.Resize(d.m_nRows, d.m_nCols);
    for (uint16_t j = 0; j < d.m_nCols; ++j)
        for (uint16_t i = 0; i < d.m_nRows; ++i) d.theDataMatrix(i, j) = t.columns[j][i];
    return d;
}

// Column `y` on an intercept and the plain columns `terms`.
inline EquationModel LinearModel(int16_t y, const std::vector<int16_t>& terms)
{
    std::vector<ModelSlot> slots = {{y}, {kVarConstant}};
    for (int16_t column : terms) slots.push_back({column});
    return MakeModel(slots);
}

// The fit of `model` weighted by `weighting`; false, with a test failure naming
// the refusal, when the weights are refused, and false when the fit fails.
inline bool FitWeighted(const CDataSet& data, const EquationModel& model, const Weighting& weighting, CAnalysis& a)
{
    const RowWeights weights = EquationWeights(data, model, weighting);
    EXPECT_FALSE(weights.failure.Failed()) << weights.failure.text;
    return !weights.failure.Failed() && FitBuildEquation(data.theDataMatrix, model, a, weights, weighting);
}
