// The nonlinear fit with its whole strategy (two trust-region runs, each
// polished, a second scaling when both stall) against a single run of GSL's
// accelerated solver with the same exact derivatives, on NIST problems of
// growing size, timed side by side: the ratio is what the strategy costs
// for its certified digits.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>

#include "data/Archive.h"
#include "data/TextDataFile.h"
#include "nonlinear/ModelEvaluator.h"
#include "nonlinear/NonlinearFit.h"

namespace {

struct Problem {
    std::vector<std::string> names;
    Matrix data;
    NonlinearModel model;
    std::vector<double> start;
};

struct Case {
    const char* file;
    const char* model;
    std::vector<double> start;
};

// Start 1 of each, as NIST gives it.
const Case kCases[] = {
    {"Misra1a.txt", "y = b1*(1-exp(-b2*x))", {500, 1e-4}},
    {"Thurber.txt", "y = (b1 + b2*x + b3*x^2 + b4*x^3)/(1 + b5*x + b6*x^2 + b7*x^3)",
     {1000, 1000, 400, 40, 0.7, 0.3, 0.03}},
    {"Gauss1.txt", "y = b1*exp(-b2*x) + b3*exp(-(x-b4)^2/b5^2) + b6*exp(-(x-b7)^2/b8^2)",
     {97, 0.009, 100, 65, 20, 70, 178, 16.5}},
};

const Problem& GetProblem(int index)
{
    static std::map<int, Problem> problems;
    auto found = problems.find(index);
    if (found != problems.end())
        return found->second;
    const Case& c = kCases[index];
    Problem problem;
    CDataSet data;
    auto archive = CFileArchive::Open(std::string(TARVO_FIXTURES) + "/nist/nonlinear/" + c.file,
                                      CArchive::Mode::Load);
    if (archive) {
        CTextDataFile reader(data);
        reader.Validate(*archive);
        reader.Read(*archive);
    }
    problem.names = data.m_names;
    problem.data = data.theDataMatrix;
    ModelError error;
    ParseNonlinearModel(c.model, problem.names, problem.model, error);
    problem.start = c.start;
    return problems.emplace(index, std::move(problem)).first->second;
}

struct Reference {
    const Problem* problem;
    CModelEvaluator* evaluator;
};

const double* Row(const Problem& p, size_t i) { return p.data.Data() + i * p.data.Cols(); }

int ReferenceF(const gsl_vector* x, void* params, gsl_vector* f)
{
    auto& r = *static_cast<Reference*>(params);
    for (size_t i = 0; i < f->size; ++i) {
        int errorId = 0;
        const double y = r.problem->data(int64_t(i), int64_t(r.problem->model.responseColumn));
        const long double value = r.evaluator->Value(Row(*r.problem, i), x->data, errorId);
        gsl_vector_set(f, i, errorId ? 1e100 : double(value - y));
    }
    return GSL_SUCCESS;
}

int ReferenceDf(const gsl_vector* x, void* params, gsl_matrix* J)
{
    auto& r = *static_cast<Reference*>(params);
    std::vector<double> direction(x->size, 0.0);
    for (size_t i = 0; i < J->size1; ++i)
        for (size_t j = 0; j < J->size2; ++j) {
            direction[j] = 1;
            int errorId = 0;
            const Jet jet = r.evaluator->Evaluate(Row(*r.problem, i), x->data, direction.data(), errorId);
            direction[j] = 0;
            gsl_matrix_set(J, i, j, errorId ? 0.0 : double(jet.d));
        }
    return GSL_SUCCESS;
}

int ReferenceFvv(const gsl_vector* x, const gsl_vector* v, void* params, gsl_vector* fvv)
{
    auto& r = *static_cast<Reference*>(params);
    for (size_t i = 0; i < fvv->size; ++i) {
        int errorId = 0;
        const Jet jet = r.evaluator->Evaluate(Row(*r.problem, i), x->data, v->data, errorId);
        gsl_vector_set(fvv, i, errorId ? 0.0 : double(2 * jet.dd));
    }
    return GSL_SUCCESS;
}

void BM_NonlinearFit(benchmark::State& state)
{
    const Problem& problem = GetProblem(int(state.range(0)));
    for (auto _ : state) {
        NonlinearFit fit = FitNonlinearModel(problem.model, problem.data, problem.data.Rows(), problem.start);
        benchmark::DoNotOptimize(fit.rss);
    }
    state.SetLabel(kCases[state.range(0)].file);
}

void BM_SingleGslRun(benchmark::State& state)
{
    const Problem& problem = GetProblem(int(state.range(0)));
    gsl_set_error_handler_off();
    CModelEvaluator evaluator(problem.model);
    Reference reference{&problem, &evaluator};
    const size_t n = problem.data.Rows();
    const size_t p = problem.start.size();
    gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
    parameters.trs = gsl_multifit_nlinear_trs_lmaccel;
    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = ReferenceF;
    fdf.df = ReferenceDf;
    fdf.fvv = ReferenceFvv;
    fdf.n = n;
    fdf.p = p;
    fdf.params = &reference;
    for (auto _ : state) {
        gsl_multifit_nlinear_workspace* w =
            gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, n, p);
        gsl_vector_const_view x0 = gsl_vector_const_view_array(problem.start.data(), p);
        int info = 0;
        gsl_multifit_nlinear_init(&x0.vector, &fdf, w);
        gsl_multifit_nlinear_driver(1000, 1e-15, 1e-15, 1e-15, nullptr, nullptr, &info, w);
        benchmark::DoNotOptimize(gsl_multifit_nlinear_position(w)->data[0]);
        gsl_multifit_nlinear_free(w);
    }
    state.SetLabel(kCases[state.range(0)].file);
}

}  // namespace

BENCHMARK(BM_NonlinearFit)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleGslRun)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
