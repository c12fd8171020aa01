#include "nonlinear/FormRefinement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <future>
#include <limits>
#include <strings.h>

#include "data/DataSet.h"
#include "platform/Abort.h"
#include "platform/MutedMessages.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "stats/Analysis.h"
#include "stats/SimpleForms.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A searched start replaces the linearized one only for a sum of squares
// smaller by more than this share: the same minimum reached twice differs
// in its last digits.
constexpr double kBetterMinimum = 1e-9;

bool IsPlainName(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string ColumnInModel(const std::string& name)
{
    return IsPlainName(name) ? name : "`" + name + "`";
}

// `base`, or base1, base2, ... when a column has that name in any case (the
// model language would read it as the column, or refuse it).
std::string ConstantName(const std::string& base, const std::vector<std::string>& names)
{
    auto taken = [&](const std::string& candidate) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return strcasecmp(n.c_str(), candidate.c_str()) == 0;
        });
    };
    std::string candidate = base;
    for (int k = 1; taken(candidate); ++k) candidate = base + std::to_string(k);
    return candidate;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A message as one line: its line breaks and runs of blanks become single
// blanks.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        const bool blank = c == '\r' || c == '\n' || c == ' ' || c == '\t';
        if (blank && (line.empty() || line.back() == ' ')) continue;
        line += blank ? ' ' : c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// The messages kept while a fit ran, as one line each, joined.
std::string KeptReason(const CMutedMessages& kept)
{
    std::string reason;
    for (const KeptMessage& m : kept.Messages()) reason += (reason.empty() ? "" : " / ") + OneLine(m.text);
    return reason;
}

// The search: every form is y = scale * h(x; shape) (the additive forms
// y = a + b g(x) are solved outright), the scale by least squares for each
// shape on a grid, the shape with the smallest sum of squares kept.
struct SearchData {
    std::vector<double> x;
    std::vector<double> y;
    double largest = 1;    // of |x|
    double smallest = 1;   // of the |x| that are not 0
    double lo = 0;
    double hi = 1;
};

SearchData ReadSearchData(const CDataSet& data, int x, int y)
{
    SearchData d;
    for (int64_t i = 0; i < data.m_nRows; ++i) {
        d.x.push_back(data.Value(i, x));
        d.y.push_back(data.Value(i, y));
    }
    double largest = 0, smallest = kInfinity;
    d.lo = kInfinity;
    d.hi = -kInfinity;
    for (double v : d.x) {
        largest = std::max(largest, std::fabs(v));
        if (v != 0) smallest = std::min(smallest, std::fabs(v));
        d.lo = std::min(d.lo, v);
        d.hi = std::max(d.hi, v);
    }
    d.largest = largest > 0 ? largest : 1;
    d.smallest = std::isfinite(smallest) ? smallest : 1;
    if (!(d.hi > d.lo)) d.hi = d.lo + 1;
    return d;
}

struct Candidate {
    double rss = kInfinity;
    std::vector<double> constants;
};

void TryShape(const SearchData& d, int form, double t0, double t1, Candidate& best)
{
    const SimpleForm& f = kSimpleFormTable[form];
    long double shh = 0, syh = 0;
    std::vector<double> h(d.x.size());
    for (size_t i = 0; i < d.x.size(); ++i) {
        h[i] = f.shape(d.x[i], t0, t1);
        if (!std::isfinite(h[i])) return;
        shh += (long double)h[i] * h[i];
        syh += (long double)d.y[i] * h[i];
    }
    if (shh == 0) return;
    const double scale = double(syh / shh);
    long double rss = 0;
    for (size_t i = 0; i < d.x.size(); ++i) {
        const long double e = d.y[i] - scale * h[i];
        rss += e * e;
    }
    std::vector<double> constants(size_t(f.constantCount));
    double k[3] = {};
    f.fromShape(scale, t0, t1, k);
    std::copy(k, k + f.constantCount, constants.begin());
    const bool finite = std::all_of(constants.begin(), constants.end(), [](double v) { return std::isfinite(v); });
    if (finite && scale != 0 && double(rss) < best.rss) best = {double(rss), std::move(constants)};
}

// y = a + b g(x) by least squares.
void TryAdditive(const SearchData& d, int form, Candidate& best)
{
    long double n = 0, sg = 0, sy = 0, sgg = 0, sgy = 0;
    for (size_t i = 0; i < d.x.size(); ++i) {
        const double g = kSimpleFormTable[form].additive(d.x[i]);
        if (!std::isfinite(g)) return;
        n += 1;
        sg += g;
        sy += d.y[i];
        sgg += (long double)g * g;
        sgy += (long double)g * d.y[i];
    }
    const long double den = n * sgg - sg * sg;
    if (den == 0) return;
    const double b = double((n * sgy - sg * sy) / den);
    const double a = double((sy - b * sg) / n);
    best = {0, {a, b}};
}

// Shape values on a dimensionless grid: from the data's X range.
std::vector<double> Steps(int from, int to, double unit)
{
    std::vector<double> v;
    for (int k = from; k <= to; ++k) v.push_back(k * unit);
    return v;
}

// 0 and +-base 10^(j/2), j = from ... to.
std::vector<double> Magnitudes(double base, int from, int to)
{
    std::vector<double> v{0};
    for (int j = from; j <= to; ++j) {
        const double m = base * std::pow(10.0, j / 2.0);
        v.push_back(m);
        v.push_back(-m);
    }
    return v;
}

Candidate SearchStart(const CDataSet& data, int x, int y, int form)
{
    const SearchData d = ReadSearchData(data, x, y);
    Candidate best;
    const double range = d.hi - d.lo;
    switch (kSimpleFormTable[form].search) {
    case FormSearchGrid::Additive: TryAdditive(d, form, best); break;
    case FormSearchGrid::SlopeOfX:
        for (double t : Steps(-20, 20, 1 / d.largest)) TryShape(d, form, t, 0, best);
        break;
    case FormSearchGrid::SlopeOfInverseX:
        for (double t : Steps(-20, 20, d.smallest)) TryShape(d, form, t, 0, best);
        break;
    case FormSearchGrid::PowerOfX:
        for (double t : Steps(-10, 10, 0.5)) TryShape(d, form, t, 0, best);
        break;
    case FormSearchGrid::MagnitudeOfX:
        for (double t : Magnitudes(d.smallest, -4, 8)) TryShape(d, form, t, 0, best);
        break;
    case FormSearchGrid::PoleOutsideX:
        // The pole -t0 stays outside the X values.
        for (int j = -4; j <= 4; ++j) {
            const double gap = range * std::pow(10.0, j / 2.0);
            TryShape(d, form, -d.lo + gap, 0, best);
            TryShape(d, form, -d.hi - gap, 0, best);
        }
        break;
    case FormSearchGrid::PowerAndSlope:
        for (double t0 : Steps(-6, 6, 0.5))
            for (double t1 : Steps(-10, 10, 1 / d.largest)) TryShape(d, form, t0, t1, best);
        break;
    case FormSearchGrid::MagnitudeOfExpX: {
        const double middle = std::exp(std::clamp((d.lo + d.hi) / 2, -700.0, 700.0));
        for (double t : Magnitudes(middle, -8, 8)) TryShape(d, form, t, 0, best);
        break;
    }
    }
    return best;
}

NonlinearFit FitFrom(const RefinedForm& r, const CDataSet& data, const std::vector<double>& start,
                     const NonlinearOptions& options)
{
    return FitNonlinearModel(r.model, data.theDataMatrix, data.m_nRows, start, options);
}

} // namespace

LinearizedForm FitLinearizedForm(const CDataSet& data, int x, int y, int form, CAnalysis& scratch,
                                 const Weighting& weights)
{
    LinearizedForm result;
    CMutedMessages quiet;
    SimpleRegressionState state;
    state.xVariable = x;
    state.yVariable = y;
    state.currentForm = form;
    state.searching = true;
    state.weights = weights;
    try {
        result.ok = FitSimpleForm(state, data, scratch) == kFormFitted;
    } catch (const CUserAbort&) {
        result.ok = false;
    }
    if (result.ok) {
        const Matrix& b = scratch.m_result.coefficients;
        for (int64_t k = 0; k < 3 && k < b.Rows(); ++k) result.coefficients[k] = b(k, 0);
        result.rSquare = state.rSquare[form];
        result.stdError = state.stdError[form];
        return result;
    }
    result.failure = KeptReason(quiet);
    return result;
}

std::string SimpleFormModel(int form, const std::vector<std::string>& names, int x, int y)
{
    if (form < 0 || form >= kSimpleForms || x < 0 || y < 0 || size_t(x) >= names.size() ||
        size_t(y) >= names.size())
        return std::string();
    std::string text = kSimpleFormTable[form].model;
    ReplaceAll(text, "{Y}", ColumnInModel(names[size_t(y)]));
    ReplaceAll(text, "{X}", ColumnInModel(names[size_t(x)]));
    ReplaceAll(text, "{a}", ConstantName("a", names));
    ReplaceAll(text, "{b}", ConstantName("b", names));
    ReplaceAll(text, "{c}", ConstantName("c", names));
    return text;
}

std::vector<double> StartFromLinear(int form, const double* c)
{
    if (form < 0 || form >= kSimpleForms) return {};
    double k[3] = {};
    FormConstantsFromLinear(form, c, k);
    return std::vector<double>(k, k + kSimpleFormTable[form].constantCount);
}

namespace {

// The model and the linearized fit, on the caller's thread.
// A weighted refinement's linearized fit is weighted as Calculate weighs it.
RefinedForm BeginRefinement(const CDataSet& data, int x, int y, int form, const Weighting& weights)
{
    RefinedForm r;
    r.form = form;
    r.modelText = SimpleFormModel(form, data.m_names, x, y);
    if (!ParseNonlinearModel(r.modelText, data.m_names, r.model, r.fit.error)) return r;

    CAnalysis scratch;
    LinearizedForm linear = FitLinearizedForm(data, x, y, form, scratch, weights);
    if (!linear.ok && linear.failure.empty()) linear.failure = LoadString(IDS_FORM_LINEARIZED_FAILED);
    r.linearized = linear.ok;
    r.linearizedR2 = linear.rSquare;
    r.linearizedS = linear.stdError;
    r.linearizedFailure = linear.failure;
    if (linear.ok) r.start = StartFromLinear(form, linear.coefficients);
    return r;
}

// The fits, which touch nothing shared and show a message only through the
// calling thread's services: forms can be finished side by side.
void FinishRefinement(RefinedForm& r, const CDataSet& data, int x, int y, const NonlinearOptions& options)
{
    if (r.model.program.empty()) return;
    if (r.linearized) {
        r.fit = FitFrom(r, data, r.start, options);
        if (r.fit.error.id == IDS_NLS_CANCELLED) return;
    }
    // The search as well: where the linearized fit fails, and where its
    // constants lead to no fit or to a local minimum the search improves on
    // (the linearized constants may lie in the wrong valley of the sum of
    // squares on the scale of Y). What stopped the first attempt is what is
    // told if this one fails too.
    const Candidate found = SearchStart(data, x, y, r.form);
    if (found.constants.empty()) {
        if (!r.linearized) {
            r.fit = NonlinearFit();
            r.fit.error = {IDS_FORM_NO_SEARCH_START,
                           r.linearizedFailure + "; " + LoadString(IDS_FORM_NO_SEARCH_START)};
        }
        return;
    }
    // A fit that already lies below the search's best start is kept: the
    // search can only lead elsewhere when it starts lower. The search's sum
    // is unweighted: a weighted fit is compared with the search's own fit.
    const bool weighted = !options.weights.empty() || !options.sigmaX.empty();
    if (r.fit.ok && !weighted && r.fit.rss <= found.rss) return;
    NonlinearFit searched = FitFrom(r, data, found.constants, options);
    // Equal minima within rounding keep the linearized start.
    const bool better = searched.ok && (!r.fit.ok || searched.rss < r.fit.rss * (1 - kBetterMinimum));
    if (better || (!r.linearized && !r.fit.ok)) {
        r.searchedStart = true;
        r.start = found.constants;
        r.fit = std::move(searched);
    }
}

} // namespace

RefinedForm RefineSimpleForm(const CDataSet& data, int x, int y, int form, const NonlinearOptions& options)
{
    RefinedForm r = BeginRefinement(data, x, y, form, options.weightSpec);
    FinishRefinement(r, data, x, y, options);
    return r;
}

std::string FormEquation(const NonlinearModel& model, const std::vector<double>& estimates)
{
    return SubstituteEstimates(model, estimates, "%.6g");
}

FormComparison CompareForms(const CDataSet& data, int x, int y, const NonlinearOptions& options,
                            const std::vector<int>& forms)
{
    FormComparison comparison;
    comparison.xName = data.m_names.at(size_t(x));
    comparison.yName = data.m_names.at(size_t(y));
    comparison.n = data.m_nRows;
    comparison.weights = options.weightSpec;
    const auto nameOf = [&](int column) {
        return column >= 0 && size_t(column) < data.m_names.size() ? data.m_names[size_t(column)] : std::string();
    };
    if (options.weightSpec.IsWeighted()) comparison.weightColumn = nameOf(options.weightSpec.column);
    if (!options.sigmaX.empty()) comparison.sigmaXColumn = nameOf(options.sigmaXColumn);
    for (double w : options.weights) comparison.rowsLeftOut += !(w > 0);
    comparison.n -= comparison.rowsLeftOut;
    std::vector<RefinedForm> refined;
    for (int f = 0; f < kSimpleForms; ++f)
        if (forms.empty() || std::find(forms.begin(), forms.end(), f) != forms.end())
            refined.push_back(BeginRefinement(data, x, y, f, options.weightSpec));
    // Twelve nonlinear fits, each on its own thread (on few rows a thread
    // costs more than its fit, and they run one after another). A fit shows
    // nothing, but a probability function that cannot go on shows its
    // message and aborts: that message, kept by the thread's own services
    // rather than shown off the window thread, becomes the reason its form
    // failed.
    {
        auto finish = [&](RefinedForm& r) {
            CMutedMessages kept;
            try {
                FinishRefinement(r, data, x, y, options);
            } catch (const CUserAbort&) {
                const std::string reason = KeptReason(kept);
                r.fit = NonlinearFit();
                r.fit.error = {IDS_FORM_FIT_STOPPED, reason.empty() ? LoadString(IDS_FORM_FIT_STOPPED) : reason};
            }
        };
        constexpr int64_t kRowsForThreads = 200;
        std::vector<std::future<void>> running;
        for (RefinedForm& r : refined) {
            if (data.m_nRows < kRowsForThreads)
                finish(r);
            else
                running.push_back(std::async(std::launch::async, [&] { finish(r); }));
        }
        for (std::future<void>& done : running) done.get();
    }

    std::vector<ComparedForm> compared;
    for (const RefinedForm& r : refined) {
        const int f = r.form;
        ComparedForm c;
        c.form = f;
        c.model = r.modelText;
        c.hasLinearized = r.linearized;
        c.linearizedR2 = r.linearizedR2;
        c.linearizedS = r.linearizedS;
        if (!r.fit.ok) {
            c.failed = true;
            c.reason = OneLine(r.fit.error.text);
            compared.push_back(std::move(c));
            continue;
        }
        c.searchedStart = r.searchedStart;
        for (size_t k = 0; k < r.fit.names.size(); ++k) c.parameters.emplace_back(r.fit.names[k], r.fit.estimates[k]);
        c.equation = FormEquation(r.model, r.fit.estimates);
        c.rss = r.fit.rss;
        c.s = r.fit.s;
        c.r2 = r.fit.rSquare;
        c.hasAicc = r.fit.aiccDefined;
        c.aicc = r.fit.aicc;
        compared.push_back(std::move(c));
    }
    RankForms(comparison, std::move(compared));
    return comparison;
}
