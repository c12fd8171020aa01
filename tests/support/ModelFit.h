// Equation models for the engine tests: a model from its slots, and a
// Build Equation fit of it left in the analysis slice as the form leaves it.
#pragma once

#include <cstdint>
#include <vector>

#include "data/DataSet.h"
#include "stats/Analysis.h"
#include "stats/Regression.h"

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
    return FitBuildEquation(data.theDataMatrix, model, analysis);
}
