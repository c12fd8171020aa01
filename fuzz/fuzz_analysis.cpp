// Loads bytes as a data file, then does with it what a user can do with any
// loaded file: descriptive statistics of every column, every simple form and
// the best-form search, a Build Equation fit of a model built slot by slot,
// a point estimate, every report, and the histogram and scatter pages.
//
// Input: byte 0 picks the reader (bit 0: dBase) and a second file to open
// (bit 1; bit 2 its reader, bits 3 to 7 where it starts), the next
// kControlBytes bytes pick columns, forms and the model, the rest is the
// file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"
#include "data/Archive.h"
#include "doc/KeloDoc.h"
#include "graph/GraphDoc.h"
#include "graph/PageDrawing.h"
#include "graph/Scatter.h"
#include "platform/Abort.h"
#include "platform/RecordingDC.h"
#include "platform/RecordingServices.h"
#include "report/AnalysisReports.h"
#include "report/DescriptiveReport.h"
#include "report/InputDataReport.h"
#include "report/PointEstimateReport.h"
#include "report/RegressionEquationReport.h"
#include "report/ReportHeader.h"
#include "report/ReportSink.h"
#include "report/ResultsWindow.h"
#include "stats/DescriptiveStatistics.h"
#include "stats/Influence.h"
#include "stats/PointEstimate.h"
#include "stats/Regression.h"
#include "stats/SimpleForms.h"

namespace {

constexpr size_t kControlBytes = 28;
// The model's editing steps: pairs of (slot and transform choice, variable
// choice) up to the scatter options.
constexpr size_t kModelStepFirst = 8;
constexpr size_t kModelStepEnd = 24;

// The choices the input makes, read in order; zeros once they run out.
class CControl {
public:
    explicit CControl(const uint8_t* bytes) : m_bytes(bytes) {}
    uint8_t At(size_t i) const { return i < kControlBytes ? m_bytes[i] : 0; }

private:
    const uint8_t* m_bytes;
};

// Every report of the stored fit, into memory, then the point estimate at
// values taken from the control bytes.
void WriteFitReports(CKeloDoc& doc, const CControl& control)
{
    CAnalysis& analysis = doc.m_analysis;
    if (!analysis.HasRegression()) return;
    // A level the entry checks pass: 50 to 99.99 in hundredths.
    const double level = 50 + ((control.At(4) * 256 + control.At(27)) % 5000) / 100.0;
    ReportDocument sink{doc, doc.m_data, doc.m_report, analysis};
    try {
        // Record with every regression report chosen, through the sink.
        doc.m_report.m_reportFlags = {0, 1, 1, 1, 1, 1, 0, 0};
        RecordReports(GetResultsView(), level, sink);
    } catch (const CUserAbort&) {
    }

    PointEstimateState& state = analysis.m_pointEstimate;
    BeginPointEstimate(state, analysis);
    state.confidenceLevel = level;
    // Values the entry checks pass: within 1e20, at most six decimals.
    const double kScales[] = {1, 1e-6, 1e-3, 0.5, 10, 1e6, 1e12, 1e17};
    for (int k = 0; k < state.count; ++k) {
        const uint8_t pick = uint8_t(control.At(6 + size_t(k % 2)) + 37 * k);
        state.values[k] = int8_t(pick) * kScales[(pick >> 2) % std::size(kScales)];
    }
    try {
        if (ComputePointEstimate(state, doc.m_data, analysis)) {
            ShowOriginalScaleNote(state);
            WritePointEstimateReport(state, sink);
        }
    } catch (const CUserAbort&) {
    }
}

// Data are clipped in doubles before they reach a device: what is drawn
// while a clip is set lies inside it, however far off the plot the values
// were.
void CheckDrawnInsideClips(const CRecordingDC& dc)
{
    std::optional<DCRect> clip;
    for (const RecordedOp& op : dc.m_ops) {
        if (op.kind == RecordedOp::Kind::Clip) {
            clip = op.clip;
            continue;
        }
        if (!clip || op.kind == RecordedOp::Kind::Text) continue;
        for (DCPoint p : {op.a, op.b})
            Check(p.x >= clip->left && p.x <= clip->right && p.y >= clip->top && p.y <= clip->bottom);
    }
}

// A scatter page of the fit's own X and Y with trend line and fitted curve,
// and the derived variables against each other.
void DrawScatterPages(CKeloDoc& doc, const CControl& control)
{
    CDataSet& data = doc.m_data;
    CAnalysis& analysis = doc.m_analysis;
    GraphDoc graphs{data, analysis, doc.m_graph};
    const int nCols = data.m_nCols;
    const bool fitted = analysis.HasRegression();
    const int variables = nCols + (fitted ? kDerivedVariableCount : 0);
    const uint8_t pick = control.At(5);
    // The Scatter Graph Options dialog's choices for new graphs.
    GraphDesc& options = doc.m_graph.m_graphTemplate;
    options.nXIncrements = int16_t(2 + control.At(24) % 9);
    options.nYIncrements = int16_t(2 + control.At(25) % 9);
    options.nPointSize = int16_t(control.At(26) & 1);
    options.bGrid = int16_t((control.At(26) >> 1) & 1);
    doc.m_graph.m_strGraphTitle = (control.At(26) & 4) ? "A title of thirty characters - " : "";
    doc.m_graph.m_bHistOgive = 0;
    int fitX = fitted ? analysis.m_model.singleXColumn : -1;
    int fitY = fitted ? analysis.m_nRegressionState : -1;
    SetupScatterGraph(graphs, 0, fitX >= 0 ? fitX : 0, fitY >= 0 ? fitY : std::min(1, nCols - 1),
                      true, fitted && fitX >= 0);
    for (int slot = 1; slot < 4; ++slot)
        SetupScatterGraph(graphs, slot, (pick + slot * 3) % variables, (pick / 4 + slot) % variables,
                          (pick >> slot) & 1, false);
    doc.m_graph.m_nGraphsPerPage = int16_t((pick & 1) ? 4 : 2);
    try {
        CRecordingDC screen;
        DrawScreenPage(screen, graphs);
        CheckDrawnInsideClips(screen);
        CRecordingDC printer(DeviceCaps{600, 600, 4800, 6600}, true);
        std::tm date{};
        date.tm_year = 126;
        date.tm_mday = 22;
        PrintGraphPage(printer, graphs, [&](int width) { return BuildReportHeader("FUZZ.TXT", width, date); });
        CheckDrawnInsideClips(printer);
    } catch (const CUserAbort&) {
    }
}

void DrawHistogram(CKeloDoc& doc, const CControl& control)
{
    static const int kBars[] = {3, 5, 7, 9, 11, 14, 17, 23};
    CGraphPage& page = doc.m_graph;
    const uint8_t pick = control.At(3);
    page.m_bHistNormalCurve = pick & 1;
    page.m_nHistVariable = int16_t(control.At(0) % doc.m_data.m_nCols);
    page.m_nHistBars = int16_t(kBars[(pick >> 1) % 8]);
    const int kind = (pick >> 4) % 3;
    page.m_bHistFrequency = kind == 0;
    page.m_bHistRelative = kind == 1;
    page.m_bHistOgive = kind == 2;
    page.m_nGraphsPerPage = 1;
    page.m_graphs[0].bBars = 1;
    GraphDoc graphs{doc.m_data, doc.m_analysis, page};
    try {
        CRecordingDC screen;
        DrawScreenPage(screen, graphs);
        CheckDrawnInsideClips(screen);
    } catch (const CUserAbort&) {
    }
}

// The Build Equation form's model after the editing steps of the control
// bytes, each choice one the form offers.
EquationModel EditModel(const CDataSet& data, const CControl& control)
{
    EquationModel model;
    for (size_t i = kModelStepFirst; i + 1 < kModelStepEnd; i += 2) {
        const uint8_t a = control.At(i), b = control.At(i + 1);
        // The form offers the slots up to one fewer than the rows.
        const int slot = (a & 0x0f) % kModelSlots;
        if (slot >= data.m_nRows) continue;
        if (!model.SelectSlot(slot)) continue;
        const std::vector<ModelChoice> variables = model.VariableChoices(data.m_names);
        if (variables.empty()) continue;
        model.SetVariable(variables[b % variables.size()].code);
        model.SetTransform(0);
        const std::vector<ModelChoice> transforms = model.TransformChoices();
        if (!transforms.empty()) model.SetTransform(transforms[(a >> 4) % transforms.size()].code);
    }
    return model;
}

// Calculate of the Build Equation form.
void CalculateEquation(CKeloDoc& doc, EquationModel model)
{
    model.Finish();
    if (model.FindDuplicate() != 0 || model.slotCount < 3) return;
    try {
        FitBuildEquation(doc.m_data.theDataMatrix, model, doc.m_analysis);
    } catch (const CUserAbort&) {
    }
}

// The same model weighted by a column the control picks, read as sigma or
// as weights, with its influence diagnostics.
void CalculateWeightedEquation(CKeloDoc& doc, EquationModel model, const CControl& control)
{
    model.Finish();
    if (model.FindDuplicate() != 0 || model.slotCount < 3) return;
    const uint8_t pick = control.At(3);
    const Weighting weighting{(pick & 0x80) ? WeightKind::Sigma : WeightKind::Weight,
                          int(pick % doc.m_data.m_nCols), (pick & 0x40) != 0};
    const RowWeights weights = EquationWeights(doc.m_data, model, weighting);
    if (weights.failure.Failed()) {
        Check(weights.w.empty() && !weights.failure.text.empty());
        return;
    }
    CAnalysis& analysis = doc.m_analysis;
    try {
        if (!FitBuildEquation(doc.m_data.theDataMatrix, model, analysis, weights, weighting)) return;
    } catch (const CUserAbort&) {
        return;
    }
    const RegressionResult& r = analysis.m_result;
    Check(size_t(r.n) + r.rowsLeftOut == analysis.m_X.Rows() && r.n > r.p);
    const InfluenceFigures influence = LinearInfluence(analysis);
    Check(influence.n == r.n && influence.rows.size() == r.n);
}

// The graph window repainting the page as it stands, on the screen and
// printed.
void RepaintPage(CKeloDoc& doc)
{
    GraphDoc graphs{doc.m_data, doc.m_analysis, doc.m_graph};
    try {
        CRecordingDC screen;
        DrawScreenPage(screen, graphs);
        CRecordingDC printer(DeviceCaps{600, 600, 4800, 6600}, true);
        PrintGraphPage(printer, graphs, [](int width) { return std::string(size_t(std::clamp(width, 0, 200)), 'H'); });
    } catch (const CUserAbort&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1 + kControlBytes) return 0;
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    const CControl control(bytes + 1);
    const std::string_view input(reinterpret_cast<const char*>(bytes + 1 + kControlBytes),
                                 size - 1 - kControlBytes);

    CKeloDoc doc;
    doc.m_data.m_bDBase = (bytes[0] & 1) != 0;
    CMemoryArchive ar(input);
    try {
        doc.Serialize(ar);
    } catch (const CUserAbort&) {
        return 0;
    }
    CDataSet& data = doc.m_data;
    Check(data.m_nRows >= 2 && data.m_nCols >= 1);
    const int nCols = data.m_nCols;

    // Reports go to a Results window in memory that takes what the real one
    // takes; a longer text is offered for saving, which the quiet services
    // cancel.
    CMemoryResultsWindow results;
    CScopedResultsViewFinder finder(results);
    ReportDocument sink{doc, data, doc.m_report, doc.m_analysis};
    try {
        RecordInputData(sink);
        for (int c = 0; c < nCols; ++c) {
            const DescriptiveStatistics stats =
                ComputeDescriptiveStatistics(data.theDataMatrix, int16_t(c));
            WriteDescriptiveReport(sink, stats);
        }
    } catch (const CUserAbort&) {
    }

    // The Simple Linear Regression dialog: every form, the search, then the
    // form the control picks with its reports.
    const int x = control.At(0) % nCols;
    const int y = control.At(1) % nCols;
    SimpleRegressionState& simple = doc.m_analysis.m_simple;
    simple.xVariable = x;
    simple.yVariable = y;
    for (int f = 0; f < kSimpleForms; ++f) {
        simple.currentForm = f;
        try {
            FitSimpleForm(simple, data, doc.m_analysis);
        } catch (const CUserAbort&) {
        }
    }
    try {
        // The search fits every form again: on half the inputs, for speed.
        if (control.At(2) & 0x40) {
            ResetFormResults(simple);
            ChooseBestForm(simple, data, doc.m_analysis, (control.At(2) & 0x80) != 0);
        }
        simple.currentForm = control.At(2) % kSimpleForms;
        CalculateSimpleForm(simple, data, doc.m_analysis);
    } catch (const CUserAbort&) {
    }
    WriteFitReports(doc, control);
    DrawScatterPages(doc, control);

    const EquationModel model = EditModel(data, control);
    CalculateEquation(doc, model);
    WriteFitReports(doc, control);
    DrawScatterPages(doc, control);
    DrawHistogram(doc, control);
    CalculateWeightedEquation(doc, model, control);
    WriteFitReports(doc, control);

    // Open Data of another file (the tail of this one, from a point byte 0
    // gives) while the graph window and the Build Equation form stay open
    // with what they showed: the page is repainted and Calculate pressed
    // with the form's model.
    if ((bytes[0] & 2) == 0) return 0;
    const std::string_view tail = input.substr(input.size() * (bytes[0] >> 3) / 32);
    doc.DeleteContents();
    doc.m_data.m_bDBase = (bytes[0] & 4) != 0;
    CMemoryArchive second(tail);
    try {
        doc.Serialize(second);
    } catch (const CUserAbort&) {
        doc.DeleteContents();
    }
    RepaintPage(doc);
    CalculateEquation(doc, model);
    WriteFitReports(doc, control);
    RepaintPage(doc);
    return 0;
}
