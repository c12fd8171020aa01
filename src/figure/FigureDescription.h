// What a figure draws, as a JSON document for scripts and tests: each
// axis's scale, range and labels as printed, each series with its points and
// error bars, the fit's curve and bands, the legend's entries and the notes.
#pragma once

#include <string>

#include "figure/FigurePlan.h"

// `output` is the picture's path, kept in the document as given.
std::string DescribeFigure(const FigurePlan& plan, const std::string& output);
