// SvdLeastSquares against LAPACK's least-squares SVD driver (dgelss) on the
// same random, well-conditioned problems, timed side by side; the table at
// the end gives the time of SvdLeastSquares over the time of dgelss.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <lapacke.h>
#include <unistd.h>

#include "numeric/Svd.h"


namespace {

struct Problem {
    Matrix x, y;
    std::vector<double> columnMajorX;
};

const Problem& GetProblem(int64_t n, int64_t p)
{
    static std::map<std::pair<int64_t, int64_t>, Problem> problems;
    auto it = problems.find({n, p});
    if (it != problems.end()) return it->second;
    std::mt19937_64 rng(n * 977u + p);
    std::uniform_real_distribution<double> uniform(-1, 1);
    Problem problem{Matrix(n, p), Matrix(n, 1), {}};
    for (int64_t i = 0; i < n; ++i) {
        for (int64_t j = 0; j < p; ++j) problem.x(i, j) = uniform(rng);
        problem.y(i, 0) = uniform(rng);
    }
    problem.columnMajorX.resize(size_t(n) * p);
    for (int64_t j = 0; j < p; ++j)
        for (int64_t i = 0; i < n; ++i) problem.columnMajorX[size_t(j) * n + i] = problem.x(i, j);
    return problems.emplace(std::make_pair(n, p), std::move(problem)).first->second;
}

void BM_SvdLeastSquares(benchmark::State& state)
{
    const Problem& problem = GetProblem(int64_t(state.range(0)), int64_t(state.range(1)));
    Matrix b, g;
    for (auto _ : state) {
        SvdLeastSquares(problem.x, problem.y, b, g);
        benchmark::DoNotOptimize(b.Data());
        benchmark::DoNotOptimize(g.Data());
    }
}

void BM_Dgelss(benchmark::State& state)
{
    const lapack_int n = lapack_int(state.range(0));
    const lapack_int p = lapack_int(state.range(1));
    const Problem& problem = GetProblem(int64_t(n), int64_t(p));
    std::vector<double> a(problem.columnMajorX.size());
    std::vector<double> rhs(static_cast<size_t>(n)), s(static_cast<size_t>(p));
    lapack_int rank = 0;
    // The workspace is sized once, so each solve is the driver's own work.
    double size = 0;
    LAPACKE_dgelss_work(LAPACK_COL_MAJOR, n, p, 1, a.data(), n, rhs.data(), n, s.data(), -1,
                        &rank, &size, -1);
    std::vector<double> work(static_cast<size_t>(size));
    for (auto _ : state) {
        std::memcpy(a.data(), problem.columnMajorX.data(), a.size() * sizeof(double));
        std::memcpy(rhs.data(), problem.y.Data(), rhs.size() * sizeof(double));
        LAPACKE_dgelss_work(LAPACK_COL_MAJOR, n, p, 1, a.data(), n, rhs.data(), n, s.data(),
                            -1, &rank, work.data(), lapack_int(work.size()));
        benchmark::DoNotOptimize(rhs.data());
    }
}

const std::vector<std::vector<int64_t>> kSizes = {{6553, 10}, {1000, 3}, {20, 2}};

// The largest difference between the two solvers' coefficients, relative to
// the largest coefficient: both must be solving the same problem.
double Disagreement(int64_t n, int64_t p)
{
    const Problem& problem = GetProblem(n, p);
    Matrix b, g;
    SvdLeastSquares(problem.x, problem.y, b, g);
    std::vector<double> a = problem.columnMajorX, rhs(problem.y.Data(), problem.y.Data() + n);
    std::vector<double> s(p);
    lapack_int rank = 0;
    LAPACKE_dgelss(LAPACK_COL_MAJOR, n, p, 1, a.data(), n, rhs.data(), n, s.data(), -1, &rank);
    double largest = 0, difference = 0;
    for (int64_t j = 0; j < p; ++j) {
        largest = std::max(largest, std::fabs(rhs[j]));
        difference = std::max(difference, std::fabs(b(j, 0) - rhs[j]));
    }
    return difference / largest;
}

// Keeps each run's time per iteration so the ratios can be printed last.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    void PrintRatios() const
    {
        std::printf("\n%-12s %14s %14s %10s %12s\n", "size", "SvdLeastSq ns", "dgelss ns", "ratio",
                    "disagreement");
        for (const auto& size : kSizes) {
            const std::string suffix = "/" + std::to_string(size[0]) + "/" + std::to_string(size[1]);
            auto ours = m_times.find("SvdLeastSquares" + suffix);
            auto theirs = m_times.find("dgelss" + suffix);
            if (ours == m_times.end() || theirs == m_times.end()) continue;
            std::printf("%-12s %14.0f %14.0f %10.2f %12.1e\n",
                        (std::to_string(size[0]) + " x " + std::to_string(size[1])).c_str(),
                        ours->second, theirs->second, ours->second / theirs->second,
                        Disagreement(int64_t(size[0]), int64_t(size[1])));
        }
    }
private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    // One thread each: the comparison is of the algorithms, not of cores.
    // OpenBLAS reads the setting when it is loaded, before main, and its
    // idle worker threads would otherwise spin beside the timed code; so the
    // program starts itself again with the setting in place.
    if (!std::getenv("OPENBLAS_NUM_THREADS")) {
        setenv("OPENBLAS_NUM_THREADS", "1", 1);
        execv("/proc/self/exe", argv);
    }
    // Each size is timed for both solvers one right after the other, so a
    // change in the machine's load falls on both alike.
    for (const auto& size : kSizes) {
        benchmark::RegisterBenchmark("SvdLeastSquares", BM_SvdLeastSquares)->Args(size);
        benchmark::RegisterBenchmark("dgelss", BM_Dgelss)->Args(size);
    }
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
