#include "graph/Scatter.h"

#include <algorithm>
#include <cmath>

#include "data/DataSet.h"
#include "graph/AxisScale.h"
#include "graph/GraphPage.h"
#include "graph/GraphRenderer.h"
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

void SetupScatterGraph(GraphDoc doc, int slot, int xIndex, int yIndex, bool bTrend, bool bFitted)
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
    // Point counts are 16-bit: a larger data set is shown by its first rows.
    if (data.m_nRows > kMaxGraphPoints) {
        d.nPoints = int16_t(kMaxGraphPoints);
        Services().StatusNote(LoadString(IDS_GRAPH_FIRST_POINTS));
    } else {
        d.nPoints = int16_t(data.m_nRows);
    }
}

Matrix ComputeDerivedVariable(GraphDoc doc, int index)
{
    if (!IsDerived(doc.data, index) || !FitMatchesData(doc)) return Matrix();
    CAnalysis& a = doc.analysis;
    uint16_t n = doc.data.m_nRows;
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
    int n = desc.nPoints;
    for (int i = 0; i < n; ++i) {
        double x = (*desc.pXData)(uint16_t(i), uint16_t(desc.nXCol));
        double y = (*desc.pYData)(uint16_t(i), uint16_t(desc.nYCol));
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    double den = n * sxx - sx * sx;
    float a = float((sxx * sy - sxy * sx) / den);
    float b = float((n * sxy - sx * sy) / den);

    const AxisScale& xs = renderer.GetXScale();
    const AxisScale& ys = renderer.GetYScale();
    float xmin = float(PowerOfTen(xs.nExponent) * xs.nMin);
    float xmax = float(PowerOfTen(xs.nExponent) * xs.nMax);
    float ymin = float(PowerOfTen(ys.nExponent) * ys.nMin);
    float ymax = float(PowerOfTen(ys.nExponent) * ys.nMax);
    // From the left edge to the right edge, cut where the line leaves the
    // plot at the top or bottom.
    for (uint16_t j = 0; j < 2; ++j) {
        float x = j == 0 ? xmin : xmax;
        float y = b * x + a;
        float dx = 0;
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
    auto [lo, hi] = ColumnMinMax(*desc.pXData, uint16_t(desc.nXCol));
    int m = M.Rows();
    double step = m > 1 ? (hi - lo) / (m - 1) : 0;
    for (int i = 0; i < m; ++i) M(uint16_t(i), 0) = lo + step * i;
}

Matrix CurveFromModel(GraphDoc doc, const GraphDesc& desc)
{
    CAnalysis& a = doc.analysis;
    Matrix M(kCurvePoints, 2);
    M.Fill(0);
    SampleXRange(desc, M);
    // The model over the sampled X values: the graph's X column becomes
    // column 0 of M.
    EquationModel model = a.m_model;
    for (int s = 0; s < kModelSlots; ++s) {
        if (model.variable[s] == desc.nXCol) model.variable[s] = 0;
    }
    model.CountSlots();
    // y = 1 in column 1, so that each Y-term holds its factor of y; the
    // equation is then solved for y as the point estimate solves it.
    model.variable[0] = 1;
    for (uint16_t i = 0; i < kCurvePoints; ++i) M(i, 1) = 1;
    Matrix x, unused;
    if (!BuildDesign(M, model, true, x, unused)) return Matrix();
    if (x.Cols() != a.m_result.coefficients.Rows()) return Matrix();
    Matrix y(kCurvePoints, 1);
    for (uint16_t i = 0; i < kCurvePoints; ++i)
        y(i, 0) = SolveForY(model, a.m_result.coefficients, x, i).value;
    if (!BackTransform(y, a.m_model)) return Matrix();
    for (uint16_t i = 0; i < kCurvePoints; ++i) M(i, 1) = y(i, 0);
    return M;
}

Matrix ClosedFormCurve(GraphDoc doc, const GraphDesc& desc)
{
    // At a pole the value is not finite; the renderer leaves such points
    // out and breaks the line there.
    return CurveFromModel(doc, desc);
}

namespace {

// The fitted values on Y's own scale against the graph's X, in data order.
Matrix FittedValuesCurve(GraphDoc doc, const GraphDesc& desc)
{
    CAnalysis& a = doc.analysis;
    Matrix fitted = a.m_result.fitted;
    if (!BackTransform(fitted, a.m_model)) return Matrix();
    Matrix M(uint16_t(desc.nPoints), 2);
    for (uint16_t i = 0; i < uint16_t(desc.nPoints); ++i) {
        M(i, 0) = (*desc.pXData)(i, uint16_t(desc.nXCol));
        M(i, 1) = fitted(i, 0);
    }
    return M;
}

void DrawFittedCurve(CDeviceContext& dc, GraphDoc doc, const GraphDesc& desc)
{
    const CAnalysis& a = doc.analysis;
    Matrix curve;
    if (desc.nPoints < kSampledCurveLimit && a.m_model.usesY == 0) {
        curve = CurveFromModel(doc, desc);
    } else if (a.m_model.usesY != 0 && !a.m_model.TransformsY()) {
        curve = ClosedFormCurve(doc, desc);
    } else {
        curve = FittedValuesCurve(doc, desc);
    }
    if (curve.IsEmpty()) return;
    DrawOverlay(dc, LineOverlay(desc, curve, int16_t(curve.Rows()), kColourBlue));
}

} // namespace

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

    CGraphRenderer& renderer = TheGraphRenderer();
    int result = renderer.DrawGraph(dc, drawn, false);
    if (result > 1) ShowMessage(IDS_GRAPH_SCALE_FAILED, MsgIcon::Stop);
    if (result != 0) return;

    if (desc.bTrendLine) {
        Matrix M;
        ComputeTrendLine(drawn, renderer, M);
        DrawOverlay(dc, LineOverlay(drawn, M, 2, kColourRed));
    }
    if (desc.bFittedCurve && FitMatchesData(doc)) DrawFittedCurve(dc, doc, drawn);
}
