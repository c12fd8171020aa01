// Feeds bytes to the MODEL parser of linear models over a few fixed column
// names; a model that parses goes through the Build Equation form's checks
// and is fitted to a small fixed data set, and its reports are written as
// text, JSON and CSV; the model written back in the syntax reads the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzChecks.h"
#include "stats/ModelSyntax.h"
#include "data/DataSet.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "report/CsvReport.h"
#include "report/FitReports.h"
#include "report/JsonReport.h"
#include "stats/Analysis.h"
#include "stats/Regression.h"

namespace {

// Columns Y, X, Temp, Press and a name that looks like a term; eight rows
// with a zero and a negative value, so transforms can fail.
const CDataSet& FixedData()
{
    static const CDataSet data = [] {
        CDataSet d;
        d.m_names = {"Y", "X", "Temp", "Press", "log(Z)"};
        d.m_nCols = 5;
        d.m_nRows = 8;
        d.theDataMatrix.Resize(8, 5);
        const double values[8][5] = {
            {1, 0.5, 20, 1, 3},   {2.5, 1, 21, 1.5, 0}, {3, 2, 19, 2, -1},  {4.5, 3, 25, 2.5, 2},
            {5, 4, 22, 3, 1e-3},  {7, 5, 30, 3.5, 8},   {8, 6, 18, 4, 5},   {9.5, 8, 27, 0, 9},
        };
        for (int64_t i = 0; i < 8; ++i)
            for (int64_t j = 0; j < 5; ++j) d.theDataMatrix(i, j) = values[i][j];
        return d;
    }();
    return data;
}

// What the form could have built: a known transform in every slot, and
// no term of the dependent column, and cross products only of two other
// slots that hold different plain columns.
void CheckModel(const EquationModel& model, int columns)
{
    const int16_t y = model.transform[0];
    Check(y == kTransNone || (y >= kTransSqrt && y <= kTransInverse));
    Check(model.variable[1] == kVarConstant);
    for (int s = 2; s < model.slotCount; ++s) {
        const int16_t v = model.variable[s], t = model.transform[s];
        if (v >= kCodeBase) {
            const int a = (v - kCodeBase) / 10 + 1, b = (v - kCodeBase) % 10 + 1;
            Check(a >= 2 && b > a && b < model.slotCount && a != s && b != s);
            Check(model.variable[a] >= 0 && model.variable[a] < columns);
            Check(model.variable[b] >= 0 && model.variable[b] < columns);
            Check(model.variable[a] != model.variable[b]);
            Check(model.transform[a] == kTransNone && model.transform[b] == kTransNone);
            Check(t == kTransNone);
        } else {
            Check(v >= 0 && v < columns && v != model.variable[0]);
            Check(t == kTransNone || (t >= kTransSqrt && t <= kTransExpNeg) ||
                  (t >= kTransPowerFirst && t <= kTransPowerLast));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    const CDataSet& data = FixedData();
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    ModelSyntaxResult parsed = ParseModelSyntax(text, data.m_names);
    if (!parsed.ok) {
        Check(!parsed.error.empty());
        return 0;
    }
    EquationModel& model = parsed.model;
    Check(model.slotCount >= 2 && model.slotCount <= kModelSlots);
    Check(model.variable[0] >= 0 && model.variable[0] < data.m_nCols);
    CheckModel(model, data.m_nCols);
    // Every term typed has its slot.
    const std::string rhs = text.substr(text.find('~') + 1);
    const bool noTerms = rhs.find_first_not_of(" \t") == std::string::npos;
    Check(model.slotCount == 2 + (noTerms ? 0 : int(std::count(rhs.begin(), rhs.end(), '+')) + 1));
    if (model.slotCount > data.m_nRows) return 0;
    if (BuildEquationRefusal(model) != 0) return 0;

    CAnalysis analysis;
    try {
        if (!BuildDesign(data.theDataMatrix, model, false, analysis.m_X, analysis.m_Y)) return 0;
        if (!FitRegression(analysis)) return 0;
        analysis.m_nRegressionState = model.variable[0];
        analysis.m_model = model;
        analysis.m_nSimpleForm = kBuildEquationForm;
        // The model written back in the syntax reads as the same slots.
        const ModelSyntaxResult again = ParseModelSyntax(FormatModelSyntax(model, data.m_names), data.m_names);
        Check(again.ok);
        for (int s = 0; s < kModelSlots; ++s)
            Check(again.model.variable[s] == model.variable[s] && again.model.transform[s] == model.transform[s]);
        std::string out;
        WriteRegressionEquationReport(out, analysis, data);
        WriteAnovaReport(out, analysis, data);
        WriteCorrelationReport(out, analysis, data);
        WriteResidualReport(out, analysis, data);
        WriteIntervalReport(out, 95, analysis, data);
        Check(!out.empty());
        // The same figures as JSON (which refuses text that is not UTF-8) and CSV.
        std::array<uint8_t, kReportFlagCount> flags{};
        for (int flag = kReportEquation; flag <= kReportIntervals; ++flag) flags[flag] = 1;
        const FitReportFigures figures = ComputeFitReportFigures(flags, 95, analysis, data);
        JsonValue document = JsonValue::object();
        AddFitReportsJson(document, figures);
        Check(!document.dump().empty());
        for (const CsvTable& table : FitReportTables(figures)) Check(!FormatCsv(table).empty());
    } catch (const CUserAbort&) {
    }
    return 0;
}
