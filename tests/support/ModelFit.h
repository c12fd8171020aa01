// Equation models for the engine tests: a model from its slots, and a
// Build Equation fit of it left in the analysis slice as the form leaves it.
#pragma once

#include <cstdint>
#include <vector>

#include "data/DataSet.h"
#include "stats/Analysis.h"

// One slot of a model: variable code and transform code (0 = none).
struct ModelSlot {
    int16_t variable;
    int16_t transform = 0;
};

inline EquationModel MakeModel(const std::vector<ModelSlot>& slots)
{
    EquationModel model;
    for (size_t s = 0; s < slots.size(); ++s) {
        model.SelectSlot(int(s));
        model.SetVariable(slots[s].variable);
        model.SetTransform(slots[s].transform);
    }
    model.Finish();
    return model;
}

// A Build Equation fit of `model` on `data`, left in `analysis` as the form
// leaves it.
inline bool FitModel(const CDataSet& data, CAnalysis& analysis, const EquationModel& model)
{
    ResetRegression(analysis);
    EquationModel m = model;
    if (!BuildDesign(data.theDataMatrix, m, false, analysis.m_X, analysis.m_Y)) return false;
    if (!FitRegression(analysis)) return false;
    analysis.m_model = m;
    analysis.m_nSimpleForm = kBuildEquationForm;
    analysis.m_nRegressionState = m.variable[0];
    return true;
}
