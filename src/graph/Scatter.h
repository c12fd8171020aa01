// Scatter graphs: one variable against another, a data column or, once a
// fit exists, one of the four derived variables; with a red trend line and
// the blue fitted curve of the current equation on request. "Normal Z"
// against a derived variable is a probability plot (Y sorted).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "graph/CurvePath.h"
#include "graph/GraphDesc.h"
#include "graph/GraphDoc.h"
#include "numeric/Matrix.h"

class CDeviceContext;
class CGraphRenderer;

// Derived variable k has the variable index m_nCols + k.
enum DerivedVariable { kPredictedY = 0, kResiduals = 1, kStdResiduals = 2, kNormalZ = 3 };
constexpr int kDerivedVariableCount = 4;
extern const char* const kDerivedVariableNames[kDerivedVariableCount];

// Fills slot `slot` of the page from the scatter options; an index below 0
// (or one that is no variable) marks the slot empty. Bands come only with
// the fitted curve, at the options' level.
void SetupScatterGraph(GraphDoc doc, int slot, int xIndex, int yIndex, bool bTrend, bool bFitted,
                       bool bBands = false);

// Draws one scatter graph and its overlays; desc is the caller's copy of a
// slot with its rectangle set.
void DrawScatterGraph(CDeviceContext& dc, GraphDoc doc, GraphDesc desc);

// m_nRows x 1 values of the variable with index `index` (m_nCols ... m_nCols
// + 3) from the last fit; an empty matrix when they cannot be computed.
Matrix ComputeDerivedVariable(GraphDoc doc, int index);

// The two ends of the least-squares line through the drawn points, clipped
// to the renderer's current axes, into the 2 x 2 matrix M.
void ComputeTrendLine(const GraphDesc& desc, const CGraphRenderer& renderer, Matrix& M);

// Column 0 of M: M.Rows() even steps from the smallest to the largest value
// of the graph's X column.
void SampleXRange(const GraphDesc& desc, Matrix& M);

// The fitted curve at 101 evenly spaced X values, as rows (x, y) with breaks
// (CurvePath.h): through the equation model, solved for y where its terms
// contain Y (simple forms 8 and 9, Build Equation terms yx and y/x). Samples
// the equation cannot take are left out; with yRange, the branches at a
// break are followed to its ends. Empty when the curve cannot be computed
// anywhere (the reason was shown).
Matrix CurveFromModel(GraphDoc doc, const GraphDesc& desc,
                      const std::optional<ValueRange>& yRange = std::nullopt);
Matrix ClosedFormCurve(GraphDoc doc, const GraphDesc& desc,
                       const std::optional<ValueRange>& yRange = std::nullopt);

// The fitted curve of the fit held at `xs` (ascending) for a graph of the
// fit's own X and Y: of the analysis slice's linear fit, or else of the
// document's nonlinear fit (`nonlinear` then set). Rows (x, y) with breaks
// as SampleCurve gives them, branches not followed. Empty when the graph is
// not of the fit's own columns or the curve has no value anywhere.
Matrix FittedCurveAt(GraphDoc doc, const GraphDesc& desc, const std::vector<double>& xs, bool& nonlinear);
