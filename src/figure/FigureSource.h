// Where a figure's numbers come from: the document's columns, the fit the
// session holds (linear, a form linearized or refined, or nonlinear), that
// fit's curve and bands at the figure's own samples, its residuals and the
// figures of its report. This file alone reads them; the figure draws what
// it is given.
#pragma once

#include <string>

#include "figure/FigureInput.h"
#include "figure/FigureOptions.h"

class CKeloDoc;

struct FigureSource {
    FigureInput input;
    // What cannot be drawn as asked (an unknown column, a fit on the wrong
    // columns, a negative sigma); empty when the input is complete.
    std::string error;
};

// The series, curve, bands, residuals and annotation the options ask for.
// The curve is sampled over the fit series' X range, evenly on a log X
// axis when the options ask for one; `bandLevel` is the bands' level in
// percent.
FigureSource ReadFigureSource(CKeloDoc& doc, const FigureOptions& options, double bandLevel);

// A variable by its name, or a data column by its number from 1; -1 when
// there is none.
int FindFigureColumn(const CKeloDoc& doc, const std::string& name);
