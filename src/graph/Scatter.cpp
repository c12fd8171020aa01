#include "graph/Scatter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "data/DataSet.h"
#include "graph/AxisScale.h"
#include "graph/CurveBands.h"
#include "graph/CurvePath.h"
#include "graph/GraphPage.h"
#include "graph/GraphRenderer.h"
#include "graph/NonlinearCurve.h"
#include "platform/Abort.h"
#include "platform/MutedMessages.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "stats/Analysis.h"
#include "stats/SolvedEquation.h"

const char* const kDerivedVariableNames[kDerivedVariableCount] = {
    "Predicted Y", "Residuals", "Std. Residuals", "Normal Z",
};

namespace {

constexpr int kCurvePoints = 101;
// Below this many points the fitted curve is sampled; from it on the fitted
// values themselves are joined.
constexpr int kSampledCurveLimit = 100;

bool IsDataColumn(const CDataSet& data, int index)
{
    return index >= 0 && index < data.m_nCols;
}

bool IsDerived(const CDataSet& data, int index)
{
    return index >= data.m_nCols && index < data.m_nCols + kDerivedVariableCount;
}

// The fit belongs to the data now loaded: one fitted value per row.
bool FitMatchesData(const GraphDoc& doc)
{
    const CAnalysis& a = doc.analysis;
    return a.HasRegression() && a.m_result.n == doc.data.m_nRows &&
           a.m_result.fitted.Rows() == doc.data.m_nRows && a.m_Y.Rows() == doc.data.m_nRows &&
           a.m_X.Rows() == doc.data.m_nRows;
}

void DrawOverlay(CDeviceContext& dc, GraphDesc overlay)
{
    if (TheGraphRenderer().DrawGraph(dc, std::move(overlay), true) > 1)
        ShowMessage(IDS_GRAPH_SCALE_FAILED, MsgIcon::Stop);
}

} // namespace

void SetupScatterGraph(GraphDoc doc, int slot, int xIndex, int yIndex, bool bTrend, bool bFitted,
                       bool bBands)
{
    if (slot < 0 || slot > 3) return;
    CGraphPage& page = doc.page;
    const CDataSet& data = doc.data;
    GraphDesc& d = page.m_graphs[size_t(slot)];
    d = page.m_graphTemplate;
    bool xValid = IsDataColumn(data, xIndex) || IsDerived(data, xIndex);
    bool yValid = IsDataColumn(data, yIndex) || IsDerived(data, yIndex);
    if (!xValid || !yValid) {
        d.nPoints = 0;
        return;
    }
    d.nXCol = int16_t(xIndex);
    d.nYCol = int16_t(yIndex);
    if (IsDataColumn(data, xIndex)) {
        d.pXData = &data.theDataMatrix;
        d.strXTitle = data.m_names.at(size_t(xIndex));
    } else {
        d.pXData = nullptr;
        d.strXTitle = kDerivedVariableNames[xIndex - data.m_nCols];
    }
    if (IsDataColumn(data, yIndex)) {
        d.pYData = &data.theDataMatrix;
        d.strYTitle = data.m_names.at(size_t(yIndex));
    } else {
        d.pYData = nullptr;
        d.strYTitle = kDerivedVariableNames[yIndex - data.m_nCols];
    }
    bool bothData = IsDataColumn(data, xIndex) && IsDataColumn(data, yIndex);
    d.strTitle = page.m_strGraphTitle + (bothData ? "Data" : "Results");
    d.bTrendLine = bTrend ? 1 : 0;
    d.bFittedCurve = bFitted ? 1 : 0;
    d.bBands = bFitted && bBands ? 1 : 0;
    d.nPoints = data.m_nRows;
}

Matrix ComputeDerivedVariable(GraphDoc doc, int index)
{
    if (!IsDerived(doc.data, index) || !FitMatchesData(doc)) return Matrix();
    CAnalysis& a = doc.analysis;
    int64_t n = doc.data.m_nRows;
    switch (index - doc.data.m_nCols) {
    case kPredictedY: {
        Matrix v = a.m_result.fitted;
        if (!BackTransform(v, a.m_model)) return Matrix();
        return v;
    }
    case kResiduals: {
        Matrix y = a.m_Y;
        Matrix fitted = a.m_result.fitted;
        if (!BackTransform(y, a.m_model) || !BackTransform(fitted, a.m_model)) return Matrix();
        return Subtract(y, fitted);
    }
    case kStdResiduals:
        return StandardizedResiduals(a);
    case kNormalZ:
        return NormalScores(n);
    }
    return Matrix();
}

void ComputeTrendLine(const GraphDesc& desc, const CGraphRenderer& renderer, Matrix& M)
{
    M.Resize(2, 2);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const int64_t n = desc.nPoints;
    for (int64_t i = 0; i < n; ++i) {
        double x = (*desc.pXData)(i, desc.nXCol);
        double y = (*desc.pYData)(i, desc.nYCol);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    double den = n * sxx - sx * sx;
    // In doubles throughout: a line through values of 1e-300 or 1e38 is as
    // much a line as one through values of 1.
    double a = (sxx * sy - sxy * sx) / den;
    double b = (n * sxy - sx * sy) / den;

    const AxisScale& xs = renderer.GetXScale();
    const AxisScale& ys = renderer.GetYScale();
    double xmin = PowerOfTen(xs.nExponent) * xs.nMin;
    double xmax = PowerOfTen(xs.nExponent) * xs.nMax;
    double ymin = PowerOfTen(ys.nExponent) * ys.nMin;
    double ymax = PowerOfTen(ys.nExponent) * ys.nMax;
    // From the left edge to the right edge, cut where the line leaves the
    // plot at the top or bottom.
    for (int64_t j = 0; j < 2; ++j) {
        double x = j == 0 ? xmin : xmax;
        double y = b * x + a;
        double dx = 0;
        bool cut = false;
        if (y < ymin) {
            dx = std::fabs((ymin - y) / b);
            y = ymin;
            cut = true;
        } else if (y > ymax) {
            dx = std::fabs((y - ymax) / b);
            y = ymax;
            cut = true;
        }
        if (cut) x = j == 0 ? xmin + dx : xmax - dx;
        M(j, 0) = x;
        M(j, 1) = y;
    }
}

void SampleXRange(const GraphDesc& desc, Matrix& M)
{
    auto [lo, hi] = ColumnMinMax(*desc.pXData, desc.nXCol);
    int m = M.Rows();
    double step = m > 1 ? (hi - lo) / (m - 1) : 0;
    for (int i = 0; i < m; ++i) M(i, 0) = lo + step * i;
}

namespace {

// The X values a computed curve is sampled at.
std::vector<double> CurveSamples(const GraphDesc& desc)
{
    Matrix M(kCurvePoints, 1);
    SampleXRange(desc, M);
    std::vector<double> xs(kCurvePoints);
    for (int64_t i = 0; i < kCurvePoints; ++i) xs[i] = M(i, 0);
    return xs;
}

// The equation at one x: the model (with the graph's X column as column 0
// and y = 1 as column 1 of a one-row data matrix) solved for y, back on Y's
// own scale. Nothing when a transform cannot take x; not finite at a pole.
std::optional<double> ModelValueAt(CAnalysis& a, EquationModel& model, double x)
{
    Matrix data(1, 2);
    data(0, 0) = x;
    data(0, 1) = 1;
    Matrix design, unused;
    if (!BuildDesign(data, model, true, design, unused)) return std::nullopt;
    if (design.Cols() != a.m_result.coefficients.Rows()) return std::nullopt;
    Matrix y(1, 1);
    y(0, 0) = SolveForY(model, a.m_result.coefficients, design, 0).value;
    if (!std::isfinite(y(0, 0))) return std::nullopt;
    if (!BackTransform(y, a.m_model)) return std::nullopt;
    return y(0, 0);
}

// The equation model's curve at `xs`, with breaks.
Matrix ModelCurve(GraphDoc doc, const GraphDesc& desc, const std::vector<double>& xs,
                  const std::optional<ValueRange>& yRange)
{
    CAnalysis& a = doc.analysis;
    // The model over the sampled X values: the graph's X column becomes
    // column 0 of the data.
    EquationModel model = a.m_model;
    for (int s = 0; s < kModelSlots; ++s) {
        if (model.variable[s] == desc.nXCol) model.variable[s] = 0;
    }
    model.CountSlots();
    // y = 1 in column 1 of the data, so that each Y-term holds its factor
    // of y; the equation is then solved for y as the point estimate solves it.
    model.variable[0] = 1;
    if (xs.empty()) return Matrix();
    Matrix M;
    {
        // A sample the equation cannot take (x = 0 for a term 1/x) is left
        // out and breaks the curve; it says nothing about the fit.
        CMutedMessages muted;
        CurveFunction f = [&](double x) -> std::optional<double> {
            try {
                return ModelValueAt(a, model, x);
            } catch (const CUserAbort&) {
                return std::nullopt;
            }
        };
        M = SampleCurve(f, xs, yRange);
    }
    // A curve that cannot be drawn anywhere says why, once.
    bool any = false;
    for (int64_t i = 0; i < M.Rows() && !any; ++i) any = std::isfinite(M(i, 1));
    if (!any) {
        ModelValueAt(a, model, xs.front());
        return Matrix();
    }
    return M;
}

// The rows of the graph in order of X, equal X in data order.
std::vector<int64_t> RowsInOrderOfX(const GraphDesc& desc)
{
    int64_t n = desc.nPoints;
    std::vector<int64_t> order(n);
    for (int64_t i = 0; i < n; ++i) order[i] = i;
    const Matrix& xData = *desc.pXData;
    int64_t xCol = desc.nXCol;
    std::stable_sort(order.begin(), order.end(),
                     [&](int64_t i, int64_t j) { return xData(i, xCol) < xData(j, xCol); });
    return order;
}

} // namespace

Matrix CurveFromModel(GraphDoc doc, const GraphDesc& desc, const std::optional<ValueRange>& yRange)
{
    return ModelCurve(doc, desc, CurveSamples(desc), yRange);
}

Matrix ClosedFormCurve(GraphDoc doc, const GraphDesc& desc, const std::optional<ValueRange>& yRange)
{
    // Solved for y, the equation has a pole where its denominator is 0: the
    // curve breaks there.
    return CurveFromModel(doc, desc, yRange);
}

namespace {

// The fitted values on Y's own scale against the graph's X, joined in order
// of X (equal X in data order), so unsorted data draw one curve.
Matrix FittedValuesCurve(GraphDoc doc, const GraphDesc& desc)
{
    CAnalysis& a = doc.analysis;
    Matrix fitted = a.m_result.fitted;
    if (!BackTransform(fitted, a.m_model)) return Matrix();
    int64_t n = desc.nPoints;
    std::vector<int64_t> order = RowsInOrderOfX(desc);
    const Matrix& xData = *desc.pXData;
    int64_t xCol = desc.nXCol;
    Matrix M(n, 2);
    for (int64_t i = 0; i < n; ++i) {
        M(i, 0) = xData(order[i], xCol);
        M(i, 1) = fitted(order[i], 0);
    }
    return M;
}

// Branches near a pole are followed to the edges of the Y axis drawn.
std::optional<ValueRange> FittedCurveRange()
{
    const AxisScale& ys = TheGraphRenderer().GetYScale();
    double unit = PowerOfTen(ys.nExponent);
    std::optional<ValueRange> yRange = ValueRange{unit * ys.nMin, unit * ys.nMax};
    // Axes at the ends of the doubles have no such edges to follow to.
    if (!std::isfinite(yRange->low) || !std::isfinite(yRange->high) || !(yRange->low < yRange->high))
        yRange.reset();
    return yRange;
}

// The new points of a weighted fit's prediction band.
PointWeight BandPoint(const GraphDesc& desc)
{
    return desc.dBandSigma > 0 ? PointWeight{WeightKind::Sigma, desc.dBandSigma} : PointWeight{};
}

// The confidence band dashed and the prediction band dotted, in the curve's
// colour: each bound sampled at the curve's x values as a curve of its own.
void DrawCurveBands(CDeviceContext& dc, GraphDoc doc, const GraphDesc& desc, const std::vector<double>& xs,
                    const std::optional<ValueRange>& yRange, bool nonlinear)
{
    CCurveBands bands(doc, desc.dBandLevel, nonlinear, BandPoint(desc));
    if (!bands.Usable() || xs.empty()) return;
    const int16_t styles[4] = {kLineDashed, kLineDashed, kLineDotted, kLineDotted};
    for (int k = 0; k < 4; ++k) {
        const Matrix bound = SampleBand(bands, k, xs, yRange);
        if (bound.IsEmpty()) continue;
        GraphDesc overlay = LineOverlay(desc, bound, bound.Rows(), kColourBlue);
        overlay.nLineStyle = styles[k];
        DrawOverlay(dc, overlay);
    }
}

// The X values of the graph's rows in order of X.
std::vector<double> RowXs(const GraphDesc& desc)
{
    std::vector<double> xs;
    for (int64_t i : RowsInOrderOfX(desc)) xs.push_back((*desc.pXData)(i, desc.nXCol));
    return xs;
}

void DrawFittedCurve(CDeviceContext& dc, GraphDoc doc, const GraphDesc& desc)
{
    const CAnalysis& a = doc.analysis;
    const std::optional<ValueRange> yRange = FittedCurveRange();
    Matrix curve;
    std::vector<double> xs;
    if (desc.nPoints < kSampledCurveLimit && a.m_model.usesY == 0) {
        xs = CurveSamples(desc);
        curve = ModelCurve(doc, desc, xs, yRange);
    } else if (a.m_model.usesY != 0 && !a.m_model.TransformsY()) {
        xs = CurveSamples(desc);
        curve = ClosedFormCurve(doc, desc, yRange);
    } else if (a.m_model.usesY == 0 && a.m_model.singleXColumn == desc.nXCol) {
        // The fitted values are then the equation at each row's X: taken
        // from it, in order of X, the curve also breaks at a pole between
        // two rows.
        xs = RowXs(desc);
        curve = ModelCurve(doc, desc, xs, yRange);
    } else {
        xs = RowXs(desc);
        curve = FittedValuesCurve(doc, desc);
    }
    if (curve.IsEmpty()) return;
    DrawOverlay(dc, LineOverlay(desc, curve, curve.Rows(), kColourBlue));
    if (desc.bBands) DrawCurveBands(dc, doc, desc, xs, yRange, false);
}

// The values of the bands the Y axis must cover, in column 0: the four
// bounds at the curve's samples over the graph's X range. None for a curve
// with a pole inside the range, whose bands run off to any height.
Matrix BandsToCover(GraphDoc doc, const GraphDesc& desc, bool nonlinear)
{
    CCurveBands bands(doc, desc.dBandLevel, nonlinear, BandPoint(desc));
    if (!bands.Usable()) return Matrix();
    const Matrix curve = nonlinear ? NonlinearCurve(doc, desc, std::nullopt) : [&] {
        CMutedMessages muted;
        return CurveFromModel(doc, desc, std::nullopt);
    }();
    if (curve.IsEmpty()) return Matrix();
    for (int64_t i = 0; i < curve.Rows(); ++i)
        if (!std::isfinite(curve(i, 1))) return Matrix();
    std::vector<double> values;
    for (int64_t i = 0; i < curve.Rows(); ++i)
        for (double bound : bands.At(curve(i, 0)))
            if (std::isfinite(bound)) values.push_back(bound);
    if (values.empty()) return Matrix();
    Matrix M(int64_t(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) M(int64_t(i), 0) = values[i];
    return M;
}

} // namespace

Matrix FittedCurveAt(GraphDoc doc, const GraphDesc& desc, const std::vector<double>& xs, bool& nonlinear)
{
    nonlinear = false;
    const CAnalysis& a = doc.analysis;
    if (FitMatchesData(doc) && a.m_model.singleXColumn == desc.nXCol && a.m_nRegressionState == desc.nYCol &&
        desc.pXData == &doc.data.theDataMatrix)
        return ModelCurve(doc, desc, xs, std::nullopt);
    if (!HasNonlinearCurve(doc, desc)) return Matrix();
    nonlinear = true;
    return NonlinearCurveAt(doc, desc, xs, std::nullopt);
}

void DrawScatterGraph(CDeviceContext& dc, GraphDoc doc, GraphDesc desc)
{
    const CDataSet& data = doc.data;
    // A slot set up for another data set is not drawn.
    if (desc.nPoints < 2 || desc.nPoints > data.m_nRows) return;
    bool xData = IsDataColumn(data, desc.nXCol);
    bool yData = IsDataColumn(data, desc.nYCol);
    if ((!xData && !IsDerived(data, desc.nXCol)) || (!yData && !IsDerived(data, desc.nYCol))) return;
    if ((xData && desc.pXData != &data.theDataMatrix) || (yData && desc.pYData != &data.theDataMatrix))
        return;

    // Derived variables exist only with a fit; each is computed afresh.
    Matrix xDerived, yDerived;
    if (!xData || !yData) {
        if (!doc.analysis.HasRegression()) return;
        if (!xData) {
            xDerived = ComputeDerivedVariable(doc, desc.nXCol);
            if (xDerived.IsEmpty()) return;
        }
        if (!yData) {
            yDerived = ComputeDerivedVariable(doc, desc.nYCol);
            if (yDerived.IsEmpty()) return;
            // A probability plot pairs the sorted values with ascending scores.
            if (desc.nXCol == data.m_nCols + kNormalZ) SortVector(yDerived, false);
        }
    }
    GraphDesc drawn = desc;
    if (!xData) {
        drawn.pXData = &xDerived;
        drawn.nXCol = 0;
    }
    if (!yData) {
        drawn.pYData = &yDerived;
        drawn.nYCol = 0;
    }

    // The Y axis covers the bands too: a band beyond the data is drawn, not
    // cut away without a word.
    Matrix cover;
    if (desc.bFittedCurve && desc.bBands) {
        if (FitMatchesData(doc)) cover = BandsToCover(doc, drawn, false);
        else if (HasNonlinearCurve(doc, desc)) cover = BandsToCover(doc, drawn, true);
        if (!cover.IsEmpty()) drawn.pYAxisAlso = &cover;
    }

    CGraphRenderer& renderer = TheGraphRenderer();
    int result = renderer.DrawGraph(dc, drawn, false);
    if (result > 1) ShowMessage(IDS_GRAPH_SCALE_FAILED, MsgIcon::Stop);
    if (result != 0) return;

    if (desc.bTrendLine) {
        Matrix M;
        ComputeTrendLine(drawn, renderer, M);
        DrawOverlay(dc, LineOverlay(drawn, M, 2, kColourRed));
    }
    if (desc.bFittedCurve && FitMatchesData(doc)) {
        DrawFittedCurve(dc, doc, drawn);
    } else if (desc.bFittedCurve && HasNonlinearCurve(doc, desc)) {
        const Matrix curve = NonlinearCurve(doc, desc, FittedCurveRange());
        if (!curve.IsEmpty()) DrawOverlay(dc, LineOverlay(drawn, curve, curve.Rows(), kColourBlue));
        if (!curve.IsEmpty() && desc.bBands)
            DrawCurveBands(dc, doc, drawn, CurveSamples(drawn), FittedCurveRange(), true);
    }
}
