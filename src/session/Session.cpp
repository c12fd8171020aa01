/*
 * Runs the commands of one document on a common path: check the input, let go of the fit held
 * where a new one will replace it, call the engine inside CallEngine, then copy its numbers into
 * the Outcome. The document is the shared state: its analysis holds the linear fit and its
 * nonlinear state the other, and the estimate, curve and description commands read whichever is
 * there. Weights are resolved and refused before a fit starts, for linear fits directly and for
 * nonlinear ones by way of WeighNonlinear, which turns them into solver options. The fits that
 * hold nothing are static or const and work on the data set alone, so holding their result is a
 * separate step. Point estimates start from the held fit and so need one made first.
 */
#include "session/Session.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "doc/KeloDoc.h"
#include "graph/CurveBands.h"
#include "graph/GraphDoc.h"
#include "nonlinear/FormScaleFit.h"
#include "platform/Strings.h"
#include "report/NonlinearReport.h"
#include "report/PointEstimateReport.h"
#include "session/EngineCall.h"
#include "stats/ModelSyntax.h"
#include "stats/Regression.h"

namespace {

// Why a form failed without a message, for the table and for a front end
// that must say something.
std::string QuietFormReason(int form)
{
    return LoadString(form == kTwoTermForm ? IDS_SESSION_FORM_NEEDS_ROWS : IDS_SESSION_FORM_DID_NOT_FIT);
}

// R^2 is worked out here as the share of the total sum of squares the regression explains: ssr 80
// of sst 100 gives 0.8. The form number comes from the analysis, not the result, so it is right
// only while m_nSimpleForm belongs to the fit just made.
LinearFitFigures FiguresOf(const CAnalysis& analysis)
{
    const RegressionResult& r = analysis.m_result;
    LinearFitFigures figures;
    figures.form = analysis.m_nSimpleForm;
    figures.stdError = r.stdError;
    figures.rSquare = r.ssr / r.sst;
    figures.n = r.n;
    figures.p = r.p;
    return figures;
}

NonlinearFitFigures FiguresOf(const NonlinearFit& fit)
{
    return NonlinearFitFigures{fit.s, fit.rSquare, fit.iterations};
}

// The values of `named` in the order of `names`: each name given once and no
// other (32800 otherwise), as the Point Estimate dialog counts them.
Outcome<std::vector<double>> InOrderOf(const std::vector<std::string>& names,
                                       const std::vector<std::pair<std::string, double>>& named)
{
    Outcome<std::vector<double>> outcome;
    // Walks the wanted names, not the given ones, so the values come out in model order: for names
    // A, B the input B=2, A=1 gives 1, 2. The first name not found ends the walk and leaves the
    // list short, which the check below turns into the refusal.
    for (const std::string& name : names) {
        auto found = std::find_if(named.begin(), named.end(), [&](const auto& v) { return v.first == name; });
        if (found == named.end()) break;
        outcome.figures.push_back(found->second);
    }
    // Both counts are needed. For names A, B the input A=1, A=3 has the right length but finds
    // only one value, while A, B, C finds both and is caught by its length.
    if (named.size() != names.size() || outcome.figures.size() != names.size())
        outcome.failure = RefusalOf(IDS_WRONG_VALUE_COUNT);
    return outcome;
}

// Weights or a sigma that cannot be used: refused before anything changed.
SessionFailure WeightsRefusal(const InputFailure& refused)
{
    SessionFailure failure = FailureOf(refused.id, refused.text);
    failure.refused = true;
    return failure;
}

KeptMessage NoteOf(int id)
{
    return KeptMessage{id, LoadString(id), MsgIcon::Information};
}

// The solver's options of a simple form's fit on Y's scale, with the
// weights `options` ask for (Y on X: x the form's one column).
Outcome<NonlinearOptions> WeighForm(const CDataSet& data, int x, int y, const NonlinearFitOptions& options)
{
    // A sigma of x without weights still goes on to WeighNonlinear, which is where that
    // combination is refused; only a request with neither takes the solver options unchanged.
    if (!options.weights.IsWeighted() && options.sigmaXColumn < 0) {
        Outcome<NonlinearOptions> plain;
        plain.figures = options.solver;
        return plain;
    }
    // The response goes first in the column list, as WeighNonlinear expects: Y in column 2 and X
    // in column 0 pass {2, 0}, with 0 again as the one x.
    return CSession::WeighNonlinear(data, {y, x}, x, options.weights, options.sigmaXColumn, options.solver);
}

// The simple-form dialog's state takes the weights of `options`: refused
// (with the state left as it was) when they cannot weight Y on X with
// `coefficients` coefficients. Other weights than the state's make its
// per-form figures and searches stale.
std::optional<SessionFailure> TakeFormWeights(SimpleRegressionState& state, const LinearFitOptions& options,
                                              const CDataSet& data, size_t coefficients)
{
    const Weighting& weighting = options.weights;
    if (weighting.IsWeighted()) {
        std::vector<int> columns;
        // A variable not chosen yet is -1 and is left out, so weights can be checked before X and
        // Y are both set; the missing choice is then the engine's to report.
        for (int column : {state.xVariable, state.yVariable})
            if (column >= 0) columns.push_back(column);
        RowWeights rows = ResolveWeights(data.theDataMatrix, data.m_names, data.m_nRows, weighting, columns);
        // Only rows that take part count towards the fit: 10 rows with 2 left out are checked as 8
        // against the number of coefficients.
        if (!rows.failure.Failed())
            rows.failure = CheckWeightedRows(rows.w.size() - rows.rowsLeftOut, coefficients);
        if (rows.failure.Failed()) return WeightsRefusal(rows.failure);
    }
    // Reached only once the weights have passed, which is what keeps a refused call from touching
    // the state. Equal weights keep the stored figures, so pressing Calculate again does not throw
    // away an earlier search.
    if (!(state.weights == weighting)) {
        ResetFormResults(state);
        state.weights = weighting;
    }
    return std::nullopt;
}

// The words the report prints for an estimate below 0 on the sqrt scale,
// told after the results as the note on the original scale is.
KeptMessage BelowZeroNoteOf(const PointEstimateFigures& figures)
{
    return KeptMessage{IDS_ESTIMATE_BELOW_ZERO, BelowZeroNote(figures), MsgIcon::Information};
}

} // namespace

Outcome<OpenedData> CSession::Open(const std::string& path, const OpenOptions& options)
{
    Outcome<OpenedData> outcome;
    CallEngine(outcome, QuietFailure(), [&] {
        // The read options must be in the data set before OnOpenDocument, which is given only the
        // path.
        m_doc.m_data.m_readOptions = options.delimited;
        if (!m_doc.OnOpenDocument(path)) return false;
        // The path is recorded only after a successful load, so a failed one does not name the
        // document after a file it does not hold.
        m_doc.SetPathName(path, false);
        return true;
    });
    // Read from the document whether or not the load succeeded, so these counts describe a loaded
    // file only when the outcome is ok.
    outcome.figures.rows = m_doc.m_data.m_nRows;
    outcome.figures.columns = m_doc.m_data.m_nCols;
    return outcome;
}

Outcome<DescriptiveStatistics> CSession::Describe(int column) const
{
    Outcome<DescriptiveStatistics> outcome;
    CallEngine(outcome, QuietFailure(), [&] {
        outcome.figures = ComputeDescriptiveStatistics(m_doc.m_data.theDataMatrix, int16_t(column));
        return true;
    });
    return outcome;
}

Outcome<EquationModel> CSession::ParseLinearModel(const std::string& text) const
{
    Outcome<EquationModel> outcome;
    ModelSyntaxResult parsed = ParseModelSyntax(text, m_doc.m_data.m_names);
    if (!parsed.ok) {
        outcome.failure = FailureOf(0, parsed.error);
        return outcome;
    }
    // The form offers the slots y, x0 ... up to one fewer than the rows.
    const unsigned rows = m_doc.m_data.m_nRows;
    // With 5 rows a model of 5 slots passes and one of 6 is refused. The parser knows only the
    // column names, so this limit has to be applied here.
    if (unsigned(parsed.model.slotCount) > rows) {
        outcome.failure = FailureOf(
            0, FormatString(LoadString(IDS_SESSION_ROWS_ALLOW_TERMS).c_str(), rows, int(rows) - 2));
        return outcome;
    }
    outcome.figures = parsed.model;
    return outcome;
}

Outcome<LinearFitFigures> CSession::FitLinear(EquationModel model, const LinearFitOptions& options)
{
    Outcome<LinearFitFigures> outcome;
    if (const int refusal = BuildEquationRefusal(model)) {
        outcome.failure = RefusalOf(refusal);
        return outcome;
    }
    // Resolved once, ahead of the drop, and the same rows are then handed to the fit, so what was
    // checked is what is used.
    const RowWeights weights = EquationWeights(m_doc.m_data, model, options.weights);
    if (weights.failure.Failed()) {
        outcome.failure = WeightsRefusal(weights.failure);
        return outcome;
    }
    DropHeldFit();
    // Written on each linear fit, true or false, because the flag lives in the document's analysis
    // and could otherwise carry over from an earlier curve-only fit.
    m_doc.m_analysis.m_bCurveOnly = options.curveOnly;
    CallEngine(outcome, QuietFailure(), [&] {
        return FitBuildEquation(m_doc.m_data.theDataMatrix, model, m_doc.m_analysis, weights, options.weights);
    });
    if (outcome.ok()) outcome.figures = FiguresOf(m_doc.m_analysis);
    return outcome;
}

Outcome<LinearFitFigures> CSession::CalculateForm(SimpleRegressionState& state, const LinearFitOptions& options)
{
    Outcome<LinearFitFigures> outcome;
    // Has to come first: the form indexes kSimpleFormTable just below, and -1 stands for no form
    // chosen.
    if (state.currentForm < 0 || state.currentForm >= kSimpleForms) {
        outcome.failure = RefusalOf(IDS_SELECT_EQUATION);
        return outcome;
    }
    const int form = state.currentForm;
    // One coefficient for each x term and one for the constant: a form with 1 term needs 2, a form
    // with 2 terms needs 3.
    const size_t coefficients = size_t(kSimpleFormTable[form].xTerms) + 1;
    if (auto refused = TakeFormWeights(state, options, m_doc.m_data, coefficients)) {
        outcome.failure = std::move(refused);
        return outcome;
    }
    // Only the nonlinear fit goes here. The linear one may still be held after this call if the
    // engine refuses before its own reset.
    DropHeldFit(LinearFit::LeaveToEngine);
    m_doc.m_analysis.m_bCurveOnly = options.curveOnly;
    // The text for a failure that brings no message of its own, made before the call because
    // CallEngine takes it as an argument. It names the form by number and name and gives the
    // likely cause.
    const std::string quiet = FormatString(LoadString(IDS_SESSION_FORM_FAILED).c_str(), form,
                                           kSimpleFormTable[form].name, QuietFormReason(form).c_str());
    CallEngine(outcome, QuietFailure(quiet), [&] {
        return CalculateSimpleForm(state, m_doc.m_data, m_doc.m_analysis) == kFormFitted;
    });
    if (outcome.ok()) outcome.figures = FiguresOf(m_doc.m_analysis);
    return outcome;
}

Outcome<BestFormChoice> CSession::ChooseBestForm(SimpleRegressionState& state, bool byRSquare,
                                                 const LinearFitOptions& options)
{
    Outcome<BestFormChoice> outcome;
    // Checks for 2 coefficients, the least a form with one x term needs, so that a form needing
    // more does not refuse the whole search on a few rows.
    if (auto refused = TakeFormWeights(state, options, m_doc.m_data, 2)) {
        outcome.failure = std::move(refused);
        return outcome;
    }
    // Must be read after TakeFormWeights, since a change of weights resets the state and makes an
    // earlier search stale. The two criteria keep separate results, so a search by one does not
    // answer for the other.
    const int held = byRSquare ? state.bestRSquareForm : state.bestStdErrorForm;
    // A search fits every form in turn: nothing calculated before it is held
    // afterwards.
    if (held == -1) DropHeldFit(LinearFit::LeaveToEngine);
    m_doc.m_analysis.m_bCurveOnly = options.curveOnly;
    bool stopped = false;
    CallEngine(outcome, QuietFailure(), [&] {
        // The leading :: picks the engine's free function; without it the name would find this
        // member.
        outcome.figures.canRecord =
            ::ChooseBestForm(state, m_doc.m_data, m_doc.m_analysis, byRSquare, &stopped);
        // Reached only when the engine call returns. An abort part way leaves the lambda early,
        // and `finished` stays false.
        outcome.figures.finished = true;
        return true;
    });
    outcome.figures.form = state.currentForm;
    // The search stopped at its first form: its one message is the failure.
    if (stopped && outcome.ok() && !outcome.messages.empty()) {
        const KeptMessage& last = outcome.messages.back();
        // `last` refers into the message list, so it must be copied before pop_back removes it.
        // Removing it keeps the front end from showing the same text both as a message and as the
        // failure.
        outcome.failure = SessionFailure{last.id, last.text, last.icon, false};
        outcome.messages.pop_back();
    }
    return outcome;
}

Outcome<LinearFitFigures> CSession::FitSimpleForm(int x, int y, int form, const LinearFitOptions& options)
{
    // This state is part of the same analysis the engine fits into, so CalculateForm gets two
    // overlapping references here, unlike a dialog that brings its own state. Assigning a fresh
    // state also discards the per-form figures of earlier calls.
    SimpleRegressionState& state = m_doc.m_analysis.m_simple;
    state = FormState(x, y, form);
    return CalculateForm(state, options);
}

SimpleRegressionState CSession::FormState(int x, int y, int form)
{
    SimpleRegressionState state;
    ResetFormResults(state);
    state.xVariable = x;
    state.yVariable = y;
    state.currentForm = form;
    return state;
}

// With 3 columns the valid numbers are 0 to 2, so x=1, y=2 passes, while x=1, y=1, an unchosen -1
// or a 3 does not.
bool CSession::AreXAndY(int x, int y) const
{
    const int columns = m_doc.m_data.m_nCols;
    return x >= 0 && y >= 0 && x != y && x < columns && y < columns;
}

Outcome<std::vector<FormOnYScale>> CSession::FormsOnYScale(int x, int y, const Weighting& weights) const
{
    Outcome<std::vector<FormOnYScale>> outcome;
    if (!AreXAndY(x, y)) {
        outcome.failure = RefusalOf(IDS_SELECT_X_AND_Y);
        return outcome;
    }
    const CDataSet& data = m_doc.m_data;
    // Resolved once for all forms. Each linearized fit is given the weighting itself and applies
    // it on its own scale, while the figures on Y's scale use these row weights.
    const RowWeights rows = ResolveWeights(data.theDataMatrix, data.m_names, data.m_nRows, weights, {x, y});
    if (rows.failure.Failed()) {
        outcome.failure = WeightsRefusal(rows.failure);
        return outcome;
    }
    std::vector<FormOnYScale>& table = outcome.figures;
    for (int f = 0; f < kSimpleForms; ++f) {
        FormOnYScale row;
        row.form = f;
        // A new scratch analysis for each form keeps the document's held fit untouched and lets no
        // form see what an earlier one left behind.
        CAnalysis scratch;
        const LinearizedForm linear = FitLinearizedForm(m_doc.m_data, x, y, f, scratch, weights);
        row.fitted = linear.ok;
        // A failed form still gets its row, so the table keeps one row per form in form order. Its
        // figures stay at 0 and must not be read as results; `fitted` tells them apart.
        if (!linear.ok) {
            row.reason = linear.failure.empty() ? QuietFormReason(f) : linear.failure;
            table.push_back(row);
            continue;
        }
        row.rSquare = linear.rSquare;
        row.stdError = linear.stdError;
        const FormScaleFit onY = FitFormOnYScale(m_doc.m_data, x, y, f, linear, rows.w);
        // This can be false while `fitted` is true: the linearized fit worked but the form's
        // equation has no value at some x. The two Y-scale figures count only when it is true.
        row.onYScale = onY.ok;
        row.yScaleRSquare = onY.rSquare;
        row.yScaleStdError = onY.stdError;
        table.push_back(row);
    }
    return outcome;
}

Outcome<RefinedForm> CSession::RefineForm(int x, int y, int form, const NonlinearFitOptions& options) const
{
    Outcome<RefinedForm> outcome;
    if (!AreXAndY(x, y)) {
        outcome.failure = RefusalOf(IDS_SELECT_X_AND_Y);
        return outcome;
    }
    if (form < 0 || form >= kSimpleForms) {
        outcome.failure = RefusalOf(IDS_SELECT_EQUATION);
        return outcome;
    }
    // WeighForm hands back either usable solver options or the refusal, which TakeMessages passes
    // on into this command's outcome.
    Outcome<NonlinearOptions> solver = WeighForm(m_doc.m_data, x, y, options);
    if (!solver.ok()) {
        TakeMessages(outcome, solver);
        return outcome;
    }
    CallEngine(outcome, FailureOf(IDS_FORM_FIT_STOPPED), [&] {
        outcome.figures = RefineSimpleForm(m_doc.m_data, x, y, form, solver.figures);
        // True means only that the engine came back. A refinement that did not succeed says so in
        // fit.ok, which is looked at after the call.
        return true;
    });
    // ok() is tested first so that a stop inside the engine keeps its own failure; its figures
    // were never filled in and would have nothing to say.
    if (outcome.ok() && !outcome.figures.fit.ok)
        outcome.failure = FailureOf(outcome.figures.fit.error.id, outcome.figures.fit.error.text);
    return outcome;
}

Outcome<FormComparison> CSession::CompareForms(const CDataSet& data, int x, int y,
                                               const NonlinearFitOptions& options)
{
    Outcome<FormComparison> outcome;
    if (x < 0 || y < 0 || x == y) {
        outcome.failure = RefusalOf(IDS_SELECT_X_AND_Y);
        return outcome;
    }
    Outcome<NonlinearOptions> solver = WeighForm(data, x, y, options);
    if (!solver.ok()) {
        TakeMessages(outcome, solver);
        return outcome;
    }
    CallEngine(outcome, FailureOf(IDS_FORM_FIT_STOPPED), [&] {
        // The :: calls the engine's comparison, not this static member of the same name. A form
        // that fails is not turned into a failure of the command here.
        outcome.figures = ::CompareForms(data, x, y, solver.figures);
        return true;
    });
    return outcome;
}

Outcome<NonlinearModel> CSession::ParseNonlinear(const std::string& text) const
{
    Outcome<NonlinearModel> outcome;
    ModelError error;
    if (!ParseNonlinearModel(text, m_doc.m_data.m_names, outcome.figures, error))
        outcome.failure = FailureOf(error.id, error.text);
    return outcome;
}

Outcome<NonlinearOptions> CSession::WeighNonlinear(const CDataSet& data, const std::vector<int>& modelColumns,
                                                  int xColumn, const Weighting& weighting, int sigmaXColumn,
                                                  NonlinearOptions options)
{
    Outcome<NonlinearOptions> outcome;
    const auto refuse = [&](const InputFailure& f) {
        outcome.failure = WeightsRefusal(f);
        return outcome;
    };
    // Errors in x are checked before the weights are resolved: they need a column of sigmas of Y,
    // not of weights, and exactly one x column.
    if (sigmaXColumn >= 0) {
        if (weighting.kind != WeightKind::Sigma) return refuse({IDS_WEIGHTS_SIGMA_X_NEEDS_SIGMA, LoadString(IDS_WEIGHTS_SIGMA_X_NEEDS_SIGMA)});
        if (xColumn < 0) return refuse({IDS_WEIGHTS_SIGMA_X_ONE_X, LoadString(IDS_WEIGHTS_SIGMA_X_ONE_X)});
        // The model's columns and the sigma column of Y go along as those already in use, so the
        // sigma of x is checked against them as well as row by row.
        std::vector<int> taken = modelColumns;
        taken.push_back(weighting.column);
        const InputFailure x = CheckSigmaX(data.theDataMatrix, data.m_names, data.m_nRows, sigmaXColumn, taken);
        if (x.Failed()) return refuse(x);
    }
    // Resolved for errors in x too, although rows.w is not used then: this is what refuses a bad
    // sigma of Y before its values are copied.
    const RowWeights rows = ResolveWeights(data.theDataMatrix, data.m_names, data.m_nRows, weighting, modelColumns);
    if (rows.failure.Failed()) return refuse(rows.failure);
    options.weightSpec = weighting;
    // An absolute setting on a weighting of no kind has no effect.
    options.absoluteSigma = weighting.IsWeighted() && weighting.absolute;
    if (sigmaXColumn >= 0) {
        // The options came in by value and may carry sigmas from an earlier call; appending to
        // those would shift each row's sigma away from its data row.
        options.sigmaY.clear();
        options.sigmaX.clear();
        for (uint16_t i = 0; i < data.m_nRows; ++i) {
            // Row i of the data becomes element i of both lists, with no row skipped, so the
            // solver can pair them with the matrix by index.
            options.sigmaY.push_back(data.theDataMatrix(i, uint16_t(weighting.column)));
            options.sigmaX.push_back(data.theDataMatrix(i, uint16_t(sigmaXColumn)));
        }
        options.xColumn = xColumn;
        options.sigmaXColumn = sigmaXColumn;
    } else {
        options.weights = rows.w;
    }
    outcome.figures = std::move(options);
    return outcome;
}

Outcome<NonlinearState> CSession::RunNonlinearFit(const CDataSet& data, NonlinearState request,
                                                  const NonlinearFitOptions& requested)
{
    Outcome<NonlinearState> outcome;
    // The request travels inside the result, so a caller whose fit failed still has the model and
    // start values back.
    outcome.figures = std::move(request);
    NonlinearState& state = outcome.figures;
    NonlinearFitOptions options = requested;
    // Without weights or a sigma of x the solver options go through as given, weights already set
    // in them included.
    if (options.weights.IsWeighted() || options.sigmaXColumn >= 0) {
        std::vector<int> columns = {int(state.model.responseColumn)};
        for (unsigned c : state.model.columns) columns.push_back(int(c));
        // For a response in column 3 and one x in column 1 the columns are {3, 1} and x is 1. With
        // x columns 1 and 2 it is -1, and a sigma of x is then refused.
        const int x = state.model.columns.size() == 1 ? int(state.model.columns[0]) : -1;
        Outcome<NonlinearOptions> weighed =
            WeighNonlinear(data, columns, x, options.weights, options.sigmaXColumn, options.solver);
        if (!weighed.ok()) {
            TakeMessages(outcome, weighed);
            return outcome;
        }
        options.solver = std::move(weighed.figures);
    }
    // A null `fit` means the standard solver.
    const NonlinearFitFunction fit = options.fit ? options.fit : FitNonlinearModel;
    // A fit shows nothing; a probability function that cannot go on shows
    // its message and aborts, and that message is then the failure.
    CallEngine(outcome, FailureOf(IDS_FORM_FIT_STOPPED), [&] {
        state.fit = fit(state.model, data.theDataMatrix, data.m_nRows, state.start, options.solver);
        return true;
    });
    // After a stop, state.fit may not describe this run, so it is replaced by an empty one
    // carrying the failure. The other branch copies the opposite way, so that either way the
    // outcome and state.fit.error give the same reason.
    if (outcome.failure) {
        state.fit = NonlinearFit();
        state.fit.error = {outcome.failure->id, outcome.failure->text};
    } else if (!state.fit.ok) {
        outcome.failure = FailureOf(state.fit.error.id, state.fit.error.text);
    }
    return outcome;
}

void CSession::HoldNonlinearFit(NonlinearState fit)
{
    // Both kinds go, which keeps the document at one fit: a linear fit left here would hide the
    // new one, since HeldFit looks for a linear fit first. `fit` is taken by value, so a copy of
    // the held fit passed in survives the reset.
    DropHeldFit();
    m_doc.m_nonlinear = std::move(fit);
}

Outcome<NonlinearFitFigures> CSession::FitNonlinear(NonlinearState request, const NonlinearFitOptions& options)
{
    DropHeldFit();
    Outcome<NonlinearState> run = RunNonlinearFit(m_doc.m_data, std::move(request), options);
    Outcome<NonlinearFitFigures> outcome;
    // Carries over the failure as well as the messages, which is why ok() on the new outcome
    // decides whether there is a fit to hold.
    TakeMessages(outcome, run);
    if (outcome.ok()) {
        // The figures must be read before run.figures is moved into the document on the next line.
        outcome.figures = FiguresOf(run.figures.fit);
        HoldNonlinearFit(std::move(run.figures));
    }
    return outcome;
}

Outcome<NonlinearFitFigures> CSession::FitRefinedForm(int x, int y, int form, const NonlinearFitOptions& options)
{
    DropHeldFit();
    Outcome<RefinedForm> refined = RefineForm(x, y, form, options);
    Outcome<NonlinearFitFigures> outcome;
    TakeMessages(outcome, refined);
    if (outcome.ok()) {
        RefinedForm& r = refined.figures;
        // Copied out first, because r.fit is moved into the held state below. RefineForm holds
        // nothing itself, so the state is put together here from its parts.
        outcome.figures = FiguresOf(r.fit);
        NonlinearState held;
        held.modelText = r.modelText;
        held.model = std::move(r.model);
        held.start = std::move(r.start);
        held.fit = std::move(r.fit);
        HoldNonlinearFit(std::move(held));
    }
    return outcome;
}

bool CSession::HoldsNonlinearFit() const
{
    return m_doc.m_nonlinear.HasFit();
}

const NonlinearState& CSession::HeldNonlinearFit() const
{
    return m_doc.m_nonlinear;
}

Outcome<std::vector<double>> CSession::NonlinearValuesAt(
    const std::vector<std::pair<std::string, double>>& named) const
{
    // The names come from the held model's columns, so without a held nonlinear fit the list may
    // be empty and a given value is then refused for its count.
    std::vector<std::string> names;
    for (unsigned column : m_doc.m_nonlinear.model.columns) names.push_back(m_doc.m_data.VariableName(column));
    return InOrderOf(names, named);
}

Outcome<std::vector<ProfileInterval>> CSession::ProfileNonlinear(double level, const NonlinearOptions& options) const
{
    Outcome<std::vector<ProfileInterval>> outcome;
    const NonlinearState& held = m_doc.m_nonlinear;
    // Each refit weighs the rows as the fit did (errors in x: by the last
    // round's weights).
    NonlinearOptions weighted = options;
    // These three replace what the caller put in `options`; its other settings, such as the
    // iterations and the cancel flag, are kept.
    weighted.weights = held.fit.weights;
    weighted.absoluteSigma = held.fit.absoluteSigma;
    weighted.weightSpec = held.fit.weightSpec;
    CallEngine(outcome, FailureOf(IDS_FORM_FIT_STOPPED), [&] {
        outcome.figures = ProfileIntervals(held.model, m_doc.m_data.theDataMatrix, m_doc.m_data.m_nRows,
                                           held.fit, level, weighted);
        return true;
    });
    return outcome;
}

Outcome<NonlinearPointEstimate> CSession::EstimateNonlinear(const std::vector<double>& values, double level,
                                                            const PointWeight& point) const
{
    Outcome<NonlinearPointEstimate> outcome;
    const NonlinearState& held = m_doc.m_nonlinear;
    // Asked before the value is checked, so a point weight given for an unweighted fit is told as
    // that, even if the number itself is bad too.
    if (point.IsGiven() && !held.fit.IsWeighted()) {
        outcome.failure = RefusalOf(IDS_WEIGHTS_POINT_UNWEIGHTED);
        return outcome;
    }
    if (const InputFailure refused = CheckPointWeight(point); refused.Failed()) {
        outcome.failure = WeightsRefusal(refused);
        return outcome;
    }
    ModelError error;
    CallEngine(outcome, QuietFailure(), [&] {
        if (ComputeNonlinearPointEstimate(held.model, held.fit, m_doc.m_data, values, level, outcome.figures, error,
                                          point))
            return true;
        outcome.failure = FailureOf(error.id, error.text);
        return false;
    });
    // The order of these notes is the order the user sees: the missing prediction interval, then
    // the original scale, then the estimate below 0. Each looks at ok(), as the figures mean
    // nothing after a failure.
    if (outcome.ok() && outcome.figures.predictionNeedsWeight)
        outcome.messages.push_back(NoteOf(IDS_WEIGHTS_PI_NEEDS_SIGMA));
    if (outcome.ok() && held.model.scale != ResponseScale::Plain)
        outcome.messages.push_back(NoteOf(IDS_ORIGINAL_SCALE_ESTIMATE));
    if (outcome.ok() && outcome->predictedBelowZero)
        outcome.messages.push_back(
            BelowZeroNoteOf(NonlinearPointEstimateFigures(held.model, m_doc.m_data, values, level, outcome.figures)));
    return outcome;
}

HeldFitSummary CSession::HeldFit() const
{
    HeldFitSummary held;
    const CAnalysis& analysis = m_doc.m_analysis;
    const NonlinearState& nonlinear = m_doc.m_nonlinear;
    if (analysis.HasRegression()) {
        held.kind = HeldFitSummary::Kind::Linear;
        // Despite its name, m_nRegressionState serves here as the column of the dependent
        // variable.
        held.yColumn = analysis.m_nRegressionState;
        held.xColumn = analysis.m_model.singleXColumn;
        held.transformedY = analysis.m_model.yTransformed != 0;
        held.weights = analysis.m_result.weights;
    } else if (nonlinear.HasFit()) {
        held.kind = HeldFitSummary::Kind::Nonlinear;
        held.yColumn = int(nonlinear.model.responseColumn);
        // -2 stands for no single x, for several columns and for none alike; with x columns {4} it
        // is 4, with {4, 5} it is -2.
        held.xColumn = nonlinear.model.columns.size() == 1 ? int(nonlinear.model.columns[0]) : -2;
        held.transformedY = nonlinear.model.scale != ResponseScale::Plain;
        held.weights = nonlinear.fit.weightSpec;
        held.sigmaXColumn = nonlinear.fit.sigmaXColumn;
    }
    return held;
}

Outcome<FitCurve> CSession::SampleHeldFit(const std::vector<double>& xs, double level,
                                          const PointWeight& point) const
{
    Outcome<FitCurve> outcome;
    const HeldFitSummary held = HeldFit();
    const bool nonlinear = held.kind == HeldFitSummary::Kind::Nonlinear;
    const GraphDoc graphs{m_doc.m_data, m_doc.m_analysis, m_doc.m_graph, &m_doc.m_nonlinear};
    CCurveBands bands(graphs, level, nonlinear, point);
    // Kind None also counts as not nonlinear, so it has to be refused here; otherwise the linear
    // path below would start from an analysis without a fit.
    if (held.kind == HeldFitSummary::Kind::None || !bands.Usable()) {
        outcome.failure = FailureOf(IDS_SESSION_NO_CURVE);
        return outcome;
    }
    FitCurve& curve = outcome.figures;
    curve.nonlinear = nonlinear;
    curve.yColumn = held.yColumn;
    curve.level = level;
    // A sample where the fit has no value is a gap, not a message.
    CMutedMessages muted;
    PointEstimateState linear;
    if (!nonlinear) {
        BeginPointEstimate(linear, m_doc.m_analysis);
        linear.confidenceLevel = level;
        curve.xColumn = linear.variables[0];
    } else {
        curve.xColumn = held.xColumn;
    }
    // Gives one sample for each x, in the order given, repeated ones too; an empty list gives an
    // empty curve, not a failure.
    for (double x : xs) {
        FitSample sample;
        sample.x = x;
        // Starts as NaN so that each way of failing below leaves a gap without further code.
        sample.fitted = NAN;
        if (nonlinear) {
            NonlinearPointEstimate estimate;
            ModelError error;
            if (ComputeNonlinearPointEstimate(m_doc.m_nonlinear.model, m_doc.m_nonlinear.fit, m_doc.m_data, {x},
                                              level, estimate, error))
                sample.fitted = estimate.predicted;
        } else {
            linear.values[0] = x;
            try {
                // The result is not tested; nResults tells whether the predicted value was
                // reached. Even when a later figure cannot be had, the curve keeps its point.
                ComputePointEstimate(linear, m_doc.m_data, m_doc.m_analysis);
                if (linear.nResults >= 1) sample.fitted = linear.predicted;
            } catch (const CUserAbort&) {
            }
        }
        // The bands are worked out apart from the fitted value and in the order confidence low,
        // high, prediction low, high. The point weight reaches only them, as it does not move the
        // fitted value.
        const std::array<double, 4> bounds = bands.At(x);
        sample.confidenceLow = bounds[0];
        sample.confidenceHigh = bounds[1];
        sample.predictionLow = bounds[2];
        sample.predictionHigh = bounds[3];
        curve.samples.push_back(sample);
    }
    return outcome;
}

bool CSession::HoldsLinearFit() const
{
    return m_doc.m_analysis.HasRegression();
}

// Expects a linear fit to be held and does not check; ask HoldsLinearFit first.
FitDescription CSession::DescribeLinearFit() const
{
    const CAnalysis& analysis = m_doc.m_analysis;
    const RegressionResult& r = analysis.m_result;
    FitDescription d;
    d.model = FormatModelSyntax(analysis.m_model, m_doc.m_data.m_names);
    d.form = analysis.m_nSimpleForm;
    if (d.form >= 0 && d.form < kSimpleForms) d.formName = kSimpleFormTable[d.form].name;
    d.dependent = m_doc.m_data.VariableName(unsigned(analysis.m_model.variable[0]));
    d.n = r.n;
    // Both counts are unsigned, so they are converted before subtracting: n=10 and p=2 give 8, and
    // n below p would give a negative number instead of a huge one.
    d.df = int(r.n) - int(r.p);
    d.weights = LinearWeightsFigures(r, m_doc.m_data.m_names);
    return d;
}

EstimateInputs CSession::BeginEstimate() const
{
    EstimateInputs inputs;
    const CDataSet& data = m_doc.m_data;
    BeginPointEstimate(inputs.state, m_doc.m_analysis);
    for (int i = 0; i < inputs.state.count && i < kMaxIndependent; ++i) {
        const int column = inputs.state.variables[i];
        // A column outside the data gets an empty name instead of being skipped, so names and
        // means keep the same positions as state.variables and the values typed for them.
        inputs.names.push_back(column >= 0 && size_t(column) < data.m_names.size() ? data.m_names[size_t(column)]
                                                                                   : std::string());
        inputs.means.push_back(ColumnMean(data, column, m_doc.m_analysis));
    }
    const int yColumn = inputs.state.model.variable[0];
    if (yColumn >= 0 && size_t(yColumn) < data.m_names.size()) inputs.dependent = data.m_names[size_t(yColumn)];
    return inputs;
}

Outcome<PointEstimateState> CSession::Estimate(const EstimateInputs& inputs, const std::vector<double>& values,
                                               double level, const PointWeight& point) const
{
    Outcome<PointEstimateState> outcome;
    PointEstimateState& state = outcome.figures;
    // Copied before the checks, so a refused estimate still hands back the model and variables it
    // was asked about.
    state = inputs.state;
    if (int(values.size()) != state.count) {
        outcome.failure = RefusalOf(IDS_WRONG_VALUE_COUNT);
        return outcome;
    }
    const bool weighted = m_doc.m_analysis.m_result.weights.IsWeighted();
    if (point.IsGiven() && !weighted) {
        outcome.failure = RefusalOf(IDS_WEIGHTS_POINT_UNWEIGHTED);
        return outcome;
    }
    if (const InputFailure refused = CheckPointWeight(point); refused.Failed()) {
        outcome.failure = WeightsRefusal(refused);
        return outcome;
    }
    // `values` must already be in the order of inputs.names; EstimateAt sorts named values into it
    // first.
    for (int k = 0; k < state.count && k < kMaxIndependent; ++k) state.values[k] = values[size_t(k)];
    state.confidenceLevel = level;
    state.newPoint = point;
    // The engine writes straight into outcome.figures through `state`, which is why partial
    // results are still there after a stop.
    CallEngine(outcome, QuietFailure(), [&] {
        if (!ComputePointEstimate(state, m_doc.m_data, m_doc.m_analysis)) return false;
        // Shown after the results; only the words for an estimate below 0
        // follow it.
        ShowOriginalScaleNote(state);
        return true;
    });
    if (outcome.ok() && state.predictionNeedsWeight) outcome.messages.push_back(NoteOf(IDS_WEIGHTS_PI_NEEDS_SIGMA));
    if (outcome.ok() && state.predictedBelowZero)
        outcome.messages.push_back(BelowZeroNoteOf(MakePointEstimateFigures(state, m_doc.m_data)));
    return outcome;
}

Outcome<PointEstimateState> CSession::EstimateAt(const std::vector<std::pair<std::string, double>>& values,
                                                 double level, const PointWeight& point) const
{
    const EstimateInputs inputs = BeginEstimate();
    Outcome<std::vector<double>> ordered = InOrderOf(inputs.names, values);
    if (!ordered.ok()) {
        Outcome<PointEstimateState> outcome;
        // Filled in by hand because Estimate is not reached; the caller gets the same starting
        // state as from a refusal there.
        outcome.figures = inputs.state;
        TakeMessages(outcome, ordered);
        return outcome;
    }
    return Estimate(inputs, ordered.figures, level, point);
}

void CSession::BeginBuildEquation()
{
    // Changes only the form number, so a linear fit still held stays, but is no longer reported as
    // a simple form's.
    m_doc.m_analysis.m_nSimpleForm = kBuildEquationForm;
}

void CSession::DropLinearFit()
{
    // Leaves a held nonlinear fit alone, unlike DropHeldFit.
    ResetRegression(m_doc.m_analysis);
}

void CSession::DropHeldFit(LinearFit linear)
{
    // Goes in either mode, because the engine's own reset is counted on for the linear fit only.
    m_doc.m_nonlinear.Reset();
    if (linear == LinearFit::Drop) ResetRegression(m_doc.m_analysis);
}
