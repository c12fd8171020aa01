// The nonlinear fit with its whole strategy (trust region, Gauss-Newton and
// Newton polish, the judgement of the point kept, the statistics) against a
// plain run of GSL's solver with hand-written residuals and Jacobian in
// closed form, timed side by side on the fits the program is asked to be
// quick on: a four-parameter logistic on 10 000 rows and a 20-parameter
// model (six Gaussian peaks on a sloping baseline) on 1000 rows. The ratio
// is what the compiled model language and the strategy cost over the floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>

#include "nonlinear/NonlinearFit.h"

namespace {

// A deterministic stand-in for measurement noise, roughly normal.
class CNoise {
public:
    double Next()
    {
        double sum = 0;
        for (int k = 0; k < 12; ++k) {
            m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
            sum += double(m_state >> 11) / double(1ULL << 53);
        }
        return sum - 6;
    }

private:
    uint64_t m_state = 42;
};

struct Problem {
    const char* label;
    std::vector<double> x, y;
    Matrix data;
    NonlinearModel model;
    std::vector<double> start;
};

// y = d + (a - d) / (1 + (x/c)^b) on x log-spaced over four decades.
Problem Logistic()
{
    Problem p;
    p.label = "logistic, 10000 rows, 4 parameters";
    CNoise noise;
    for (int i = 0; i < 10000; ++i) {
        const double x = std::pow(10.0, -2 + 4.0 * i / 9999);
        p.x.push_back(x);
        p.y.push_back(5 + 90 / (1 + std::pow(x / 1.3, -1.2)) + 1.5 * noise.Next());
    }
    p.start = {0, 100, 1, -1};
    return p;
}

// Six Gaussian peaks A_k exp(-((x - m_k)/w_k)^2) on p0 + p1 x.
constexpr int kPeaks = 6;
Problem Peaks()
{
    Problem p;
    p.label = "six peaks, 1000 rows, 20 parameters";
    CNoise noise;
    const double height[kPeaks] = {10, 6, 8, 4, 7, 5}, centre[kPeaks] = {1.5, 3, 4.2, 5.5, 7, 8.6},
                 width[kPeaks] = {0.4, 0.5, 0.3, 0.6, 0.45, 0.35};
    for (int i = 0; i < 1000; ++i) {
        const double x = 10.0 * i / 999;
        double y = 2 + 0.3 * x;
        for (int k = 0; k < kPeaks; ++k) y += height[k] * std::exp(-std::pow((x - centre[k]) / width[k], 2));
        p.x.push_back(x);
        p.y.push_back(y + 0.2 * noise.Next());
    }
    p.start = {1.5, 0.25};
    for (int k = 0; k < kPeaks; ++k) {
        p.start.push_back(height[k] * 0.9);
        p.start.push_back(centre[k] + 0.05);
        p.start.push_back(width[k] * 1.1);
    }
    return p;
}

std::string PeaksModel()
{
    std::string model = "y = p0 + p1*x";
    for (int k = 1; k <= kPeaks; ++k) {
        const std::string n = std::to_string(k);
        model += " + A" + n + "*exp(-((x - m" + n + ")/w" + n + ")^2)";
    }
    return model;
}

const Problem& GetProblem(int which)
{
    static const std::vector<Problem> problems = [] {
        std::vector<Problem> all{Logistic(), Peaks()};
        const char* models[] = {"y = d + (a - d)/(1 + (x/c)^b)", nullptr};
        for (size_t k = 0; k < all.size(); ++k) {
            Problem& p = all[k];
            p.data = Matrix(uint16_t(p.x.size()), 2);
            for (size_t i = 0; i < p.x.size(); ++i) {
                p.data(uint16_t(i), 0) = p.x[i];
                p.data(uint16_t(i), 1) = p.y[i];
            }
            ModelError error;
            ParseNonlinearModel(models[k] ? models[k] : PeaksModel(), {"x", "y"}, p.model, error);
        }
        return all;
    }();
    return problems[size_t(which)];
}

// The closed forms, as one would write them for GSL by hand.
int LogisticF(const gsl_vector* b, void* params, gsl_vector* f)
{
    const Problem& p = *static_cast<const Problem*>(params);
    const double d = b->data[0], a = b->data[1], c = b->data[2], e = b->data[3];
    for (size_t i = 0; i < p.x.size(); ++i)
        f->data[i] = d + (a - d) / (1 + std::pow(p.x[i] / c, e)) - p.y[i];
    return GSL_SUCCESS;
}

int LogisticDf(const gsl_vector* b, void* params, gsl_matrix* J)
{
    const Problem& p = *static_cast<const Problem*>(params);
    const double d = b->data[0], a = b->data[1], c = b->data[2], e = b->data[3];
    for (size_t i = 0; i < p.x.size(); ++i) {
        const double u = std::pow(p.x[i] / c, e);
        const double q = 1 / (1 + u);
        double* row = gsl_matrix_ptr(J, i, 0);
        row[0] = 1 - q;
        row[1] = q;
        row[2] = (a - d) * q * q * u * e / c;
        row[3] = -(a - d) * q * q * u * std::log(p.x[i] / c);
    }
    return GSL_SUCCESS;
}

int PeaksF(const gsl_vector* b, void* params, gsl_vector* f)
{
    const Problem& p = *static_cast<const Problem*>(params);
    for (size_t i = 0; i < p.x.size(); ++i) {
        double y = b->data[0] + b->data[1] * p.x[i];
        for (int k = 0; k < kPeaks; ++k) {
            const double z = (p.x[i] - b->data[2 + 3 * k + 1]) / b->data[2 + 3 * k + 2];
            y += b->data[2 + 3 * k] * std::exp(-z * z);
        }
        f->data[i] = y - p.y[i];
    }
    return GSL_SUCCESS;
}

int PeaksDf(const gsl_vector* b, void* params, gsl_matrix* J)
{
    const Problem& p = *static_cast<const Problem*>(params);
    for (size_t i = 0; i < p.x.size(); ++i) {
        double* row = gsl_matrix_ptr(J, i, 0);
        row[0] = 1;
        row[1] = p.x[i];
        for (int k = 0; k < kPeaks; ++k) {
            const double A = b->data[2 + 3 * k], m = b->data[2 + 3 * k + 1], w = b->data[2 + 3 * k + 2];
            const double z = (p.x[i] - m) / w;
            const double g = std::exp(-z * z);
            row[2 + 3 * k] = g;
            row[2 + 3 * k + 1] = A * g * 2 * z / w;
            row[2 + 3 * k + 2] = A * g * 2 * z * z / w;
        }
    }
    return GSL_SUCCESS;
}

void BM_NonlinearFit(benchmark::State& state)
{
    const Problem& p = GetProblem(int(state.range(0)));
    double rss = 0;
    for (auto _ : state) {
        const NonlinearFit fit = FitNonlinearModel(p.model, p.data, p.x.size(), p.start);
        rss = fit.ok ? fit.rss : -1;
        benchmark::DoNotOptimize(rss);
    }
    state.SetLabel(std::string(p.label) + ", RSS " + std::to_string(rss));
}

// One run of GSL's default trust-region solver to the same tolerances.
void BM_PlainGslRun(benchmark::State& state)
{
    const Problem& p = GetProblem(int(state.range(0)));
    gsl_set_error_handler_off();
    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = state.range(0) == 0 ? LogisticF : PeaksF;
    fdf.df = state.range(0) == 0 ? LogisticDf : PeaksDf;
    fdf.n = p.x.size();
    fdf.p = p.start.size();
    fdf.params = const_cast<Problem*>(&p);
    const gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
    double rss = 0;
    for (auto _ : state) {
        gsl_multifit_nlinear_workspace* w =
            gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, fdf.n, fdf.p);
        gsl_vector_const_view x0 = gsl_vector_const_view_array(p.start.data(), fdf.p);
        int info = 0;
        gsl_multifit_nlinear_init(&x0.vector, &fdf, w);
        gsl_multifit_nlinear_driver(1000, 1e-15, 1e-15, 1e-15, nullptr, nullptr, &info, w);
        const gsl_vector* f = gsl_multifit_nlinear_residual(w);
        rss = 0;
        for (size_t i = 0; i < f->size; ++i) rss += f->data[i] * f->data[i];
        benchmark::DoNotOptimize(rss);
        gsl_multifit_nlinear_free(w);
    }
    state.SetLabel(std::string(p.label) + ", RSS " + std::to_string(rss));
}

}  // namespace

BENCHMARK(BM_NonlinearFit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGslRun)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
