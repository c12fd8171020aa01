// The whole pipeline of a large fit: load a 6553 x 10 text data file (the
// largest a data set holds), fit Y on nine terms, and write the equation,
// ANOVA, residual and interval reports to memory. It is timed twice, side by
// side: with numbers converted by the C library (snprintf, strtod) as the
// reports and readers once did, and with the fast conversions; the table at
// the end gives the ratio, and the two report texts must be the same. The
// stages are then timed one by one (reading, fit, reports), so that the table
// shows where the time of the analysis goes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/Archive.h"
#include "doc/KeloDoc.h"
#include "platform/NumberText.h"
#include "report/AnalysisReports.h"
#include "report/RegressionEquationReport.h"
#include "stats/EquationModel.h"
#include "stats/Regression.h"

namespace {

constexpr int kRows = 6553;
constexpr int kTerms = 9;

// Y and X1 ... X9, values with ten significant digits as an instrument
// might log them, lines ending in CR LF; Y is a noisy plane in the X.
const std::string& DataFileText()
{
    static const std::string text = [] {
        std::mt19937_64 rng(6553);
        std::uniform_real_distribution<double> uniform(0, 10);
        std::normal_distribution<double> normal(0, 1.5);
        std::string out = "Y";
        for (int k = 1; k <= kTerms; ++k) out += "  X" + std::to_string(k);
        out += "\r\n";
        char cell[32];
        for (int i = 0; i < kRows; ++i) {
            double x[kTerms];
            double y = 3.2 + normal(rng);
            for (int k = 0; k < kTerms; ++k) {
                x[k] = k % 3 == 0 ? 50 + 20 * normal(rng) : uniform(rng);
                y += (k + 1) * 0.37 * x[k];
            }
            std::snprintf(cell, sizeof cell, "%.10g", y);
            out += cell;
            for (double v : x) {
                std::snprintf(cell, sizeof cell, "  %.10g", v);
                out += cell;
            }
            out += "\r\n";
        }
        return out;
    }();
    return text;
}

// Y ~ X1 + ... + X9 with the intercept, as the Build Equation form sets it.
EquationModel NineTerms()
{
    EquationModel model;
    model.SelectSlot(0);
    model.SetVariable(0);
    model.SelectSlot(1);
    model.SetVariable(-1);
    for (int k = 1; k <= kTerms; ++k) {
        model.SelectSlot(k + 1);
        model.SetVariable(int16_t(k));
    }
    model.Finish();
    return model;
}

// Loads the file, fits and writes the reports into `out`; false when the
// fit fails.
bool RunPipeline(CMemoryArchive& file, std::string& out)
{
    CKeloDoc doc;
    doc.Serialize(file);
    const CAnalysis& analysis = doc.m_analysis;
    if (!FitBuildEquation(doc.m_data.theDataMatrix, NineTerms(), doc.m_analysis)) return false;
    out.clear();
    WriteRegressionEquationReport(out, analysis, doc.m_data);
    WriteAnovaReport(out, analysis, doc.m_data);
    WriteResidualReport(out, analysis, doc.m_data);
    WriteIntervalReport(out, 95, analysis, doc.m_data);
    return true;
}

void BM_Pipeline(benchmark::State& state, bool libc)
{
    CMemoryArchive file(DataFileText());
    std::string out;
    UseLibcConversions(libc);
    for (auto _ : state) {
        if (!RunPipeline(file, out)) {
            state.SkipWithError("the fit failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    UseLibcConversions(false);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DataFileText().size() + out.size()));
}

// The pipeline's stages one by one, on the fast conversions: reading the
// file into a document, the fit of nine terms (the triangular factor, the
// small SVD, the leverages), and the four reports.
void BM_Stage(benchmark::State& state, int stage)
{
    CMemoryArchive file(DataFileText());
    CKeloDoc doc;
    doc.Serialize(file);
    if (!FitBuildEquation(doc.m_data.theDataMatrix, NineTerms(), doc.m_analysis)) {
        state.SkipWithError("the fit failed");
        return;
    }
    std::string out;
    for (auto _ : state) {
        if (stage == 0) {
            CMemoryArchive again(DataFileText());
            CKeloDoc loaded;
            loaded.Serialize(again);
            benchmark::DoNotOptimize(loaded.m_data.theDataMatrix.Data());
        } else if (stage == 1) {
            CAnalysis analysis;
            if (!FitBuildEquation(doc.m_data.theDataMatrix, NineTerms(), analysis)) {
                state.SkipWithError("the fit failed");
                break;
            }
            benchmark::DoNotOptimize(analysis.m_result.coefficients.Data());
        } else {
            out.clear();
            WriteRegressionEquationReport(out, doc.m_analysis, doc.m_data);
            WriteAnovaReport(out, doc.m_analysis, doc.m_data);
            WriteResidualReport(out, doc.m_analysis, doc.m_data);
            WriteIntervalReport(out, 95, doc.m_analysis, doc.m_data);
            benchmark::DoNotOptimize(out.data());
        }
    }
}

// Whether both ways give the same report text.
bool SameReports()
{
    CMemoryArchive file(DataFileText());
    std::string fast, libc;
    const bool fastOk = RunPipeline(file, fast);
    UseLibcConversions(true);
    const bool libcOk = RunPipeline(file, libc);
    UseLibcConversions(false);
    return fastOk && libcOk && fast == libc;
}

// Keeps each run's time per iteration so the ratio can be printed last.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) m_times[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
    }
    void PrintRatio() const
    {
        auto libc = m_times.find("Pipeline/libc");
        auto fast = m_times.find("Pipeline/fast");
        if (libc == m_times.end() || fast == m_times.end()) return;
        // Each pair of runs taken one right after the other gives a ratio;
        // their median stands against a change in the machine's load.
        std::vector<double> ratios;
        for (size_t i = 0; i < libc->second.size() && i < fast->second.size(); ++i)
            ratios.push_back(fast->second[i] / libc->second[i]);
        std::sort(ratios.begin(), ratios.end());
        std::printf("\n%-26s %14s %14s %8s %s\n", "pipeline (6553 x 10)", "snprintf ms", "to_chars ms",
                    "ratio", "same text");
        std::printf("%-26s %14.2f %14.2f %8.3f %s\n", "load, fit 9, 4 reports", Median(libc->second),
                    Median(fast->second), ratios[ratios.size() / 2], SameReports() ? "yes" : "NO");
        std::printf("\n%-26s %14s\n", "stage (fast)", "ms");
        for (const char* stage : {"Stage/load", "Stage/fit", "Stage/reports"}) {
            auto times = m_times.find(stage);
            if (times != m_times.end()) std::printf("%-26s %14.3f\n", stage + 6, Median(times->second));
        }
    }

private:
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    // The two ways are timed in turn, several rounds, so a change in the
    // machine's load falls on both alike.
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("Pipeline/libc", BM_Pipeline, true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Pipeline/fast", BM_Pipeline, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Stage/load", BM_Stage, 0)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Stage/fit", BM_Stage, 1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Stage/reports", BM_Stage, 2)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
