// The commands a user runs on one document, the same for the desktop and
// for tarvo-cli: open a data file, describe a column, fit a linear model
// (the Build Equation form, `fit --model`), fit a simple form (Calculate,
// Best R^2, Best Std Err of the Simple Linear Regression dialog), refine a
// form or compare all twelve on the scale of Y, fit a nonlinear model,
// estimate at a point, and sample the fit held with its bands (figures).
//
// Each command returns an Outcome: its figures, or the failure that stopped
// it, and the messages it has for the user, all as values; the front end
// shows them. The session computes no statistics of its own: it calls the
// engine (stats/, nonlinear/) and keeps the document's one fit held. Every
// fit replaces the fit held, linear or nonlinear, before it starts, so a
// failed fit leaves none.
//
// Each command that reads or fits takes an options record (OpenOptions,
// LinearFitOptions, NonlinearFitOptions): reading choices, weights, bounds
// and fixed parameters are added there, not as new arguments.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/DelimitedDialect.h"
#include "nonlinear/FormRefinement.h"
#include "nonlinear/NonlinearEstimate.h"
#include "nonlinear/NonlinearState.h"
#include "nonlinear/ProfileIntervals.h"
#include "report/WeightsReport.h"
#include "session/Outcome.h"
#include "stats/Analysis.h"
#include "stats/DescriptiveStatistics.h"
#include "stats/EquationModel.h"
#include "stats/PointEstimate.h"
#include "stats/SimpleForms.h"

class CKeloDoc;
class CDataSet;

// How a data file is read.
struct OpenOptions {
    DelimitedOptions delimited;   // separator, decimal mark, header, missing values
};

struct OpenedData {
    unsigned rows = 0;
    unsigned columns = 0;
};

// Options of every linear fit (a model or a simple form).
struct LinearFitOptions {
    // The fit is drawn, not reported: two points still give a line.
    bool curveOnly = false;
    Weighting weights;              // none: every row counts once
};

// What Calculate shows of a linear fit.
struct LinearFitFigures {
    int form = kBuildEquationForm;   // 0 ... 11, or -1 for a model
    double stdError = 0;             // s of the linearized fit
    double rSquare = 0;              // ssr / sst of the linearized fit
    unsigned n = 0;
    unsigned p = 0;
};

// What Best R^2 and Best Std Err leave: the form they chose (-1 when none
// qualified) and whether Record may be enabled (it was the form last
// calculated). Not `finished` when a message ended the search part way:
// nothing was chosen.
struct BestFormChoice {
    int form = -1;
    bool canRecord = false;
    bool finished = false;
};

// One row of the table of forms on the scale of Y (`simple --best`, the
// dialog's Forms on Y Scale button): the linearized fit that the searches compare,
// and the form's own equation with its constants measured on Y itself.
struct FormOnYScale {
    int form = 0;
    bool fitted = false;
    std::string reason;              // why the form failed, one line
    double rSquare = 0;              // of the linearized fit
    double stdError = 0;
    bool onYScale = false;           // the equation has a value at every x
    double yScaleRSquare = 0;
    double yScaleStdError = 0;
};

// The solver a nonlinear fit runs; tests put in one that fails as a fit may.
using NonlinearFitFunction = NonlinearFit (*)(const NonlinearModel&, const Matrix&, size_t,
                                              const std::vector<double>&, const NonlinearOptions&);

// Options of a nonlinear fit: the solver's (iterations, tolerance, the flag
// that cancels it from another thread). Bounds, fixed parameters and
// profile intervals belong here too.
struct NonlinearFitOptions {
    NonlinearOptions solver;
    NonlinearFitFunction fit = nullptr;   // FitNonlinearModel
    // The weights (WeighNonlinear takes them to `solver`): a column of sigma
    // of Y or of weights, and for errors in x the column of sigma of x.
    Weighting weights;
    int sigmaXColumn = -1;
};

// What the Nonlinear Regression dialog shows of a fit.
struct NonlinearFitFigures {
    double stdError = 0;
    double rSquare = 0;
    unsigned iterations = 0;
};

// The fit held, as the graphs ask for it.
struct HeldFitSummary {
    enum class Kind { None, Linear, Nonlinear };
    Kind kind = Kind::None;
    int yColumn = -1;              // the dependent variable
    int xColumn = -2;              // its one X column, -2 when it has not exactly one
    bool transformedY = false;     // fitted on another scale than Y's own
    // How it was weighted: the column of sigmas of Y or of weights, and a
    // nonlinear fit's column of sigmas of x (-1: none).
    Weighting weights;
    int sigmaXColumn = -1;
};

// The fit held along its one X, for a figure: at each x the fitted value
// and the bounds of the confidence and prediction bands on Y's scale, NaN
// where the fit or a bound has no value there.
struct FitSample {
    double x = 0;
    double fitted = 0;
    double confidenceLow = 0;
    double confidenceHigh = 0;
    double predictionLow = 0;
    double predictionHigh = 0;
};
struct FitCurve {
    int xColumn = -1;
    int yColumn = -1;
    bool nonlinear = false;
    double level = 95;
    std::vector<FitSample> samples;
};

// The held fit as a machine-readable header names it.
struct FitDescription {
    std::string model;               // in the MODEL syntax, simple forms too
    int form = kBuildEquationForm;
    std::string formName;            // empty for a model
    std::string dependent;
    unsigned n = 0;
    int df = 0;                      // n - p
    WeightsFigures weights;          // none for an unweighted fit
};

// The Point Estimate dialog's start: what values it asks for.
struct EstimateInputs {
    PointEstimateState state;        // the model of the fit held, its variables
    std::vector<std::string> names;  // of the independent variables, in order
    std::vector<double> means;       // over the rows of the fit
    std::string dependent;
};

class CSession {
public:
    explicit CSession(CKeloDoc& doc) : m_doc(doc) {}

    // Loads `path` as Open Data does; the document's earlier contents go.
    Outcome<OpenedData> Open(const std::string& path, const OpenOptions& options = {});

    // The DESCRIPTIVE STATISTICS of data column `column`.
    Outcome<DescriptiveStatistics> Describe(int column) const;

    // A model in the MODEL syntax over the document's columns; the failure
    // (number 0) says what in the text is wrong, or that the rows allow
    // fewer terms.
    Outcome<EquationModel> ParseLinearModel(const std::string& text) const;
    // Calculate of the Build Equation form: two slots with the same column
    // and transform (32794), a model without terms (32793) and weights that
    // cannot be used (51500 ...: the row and column named) are refused with
    // the fit held left as it was; then the fit held goes and `model` is
    // fitted in its place.
    Outcome<LinearFitFigures> FitLinear(EquationModel model, const LinearFitOptions& options = {});

    // Calculate of the Simple Linear Regression dialog over its `state`
    // (X, Y, the current form and the per-form figures): 32804 without a
    // form, 32803 without X and Y; form 10 on fewer than four rows fails
    // silently.
    Outcome<LinearFitFigures> CalculateForm(SimpleRegressionState& state,
                                            const LinearFitOptions& options = {});
    // Best R^2 (byRSquare) or Best Std Err over `state`: the search of all
    // twelve forms unless one has run for these X and Y, the messages of the
    // forms it went past kept; the fit held goes when it searches.
    Outcome<BestFormChoice> ChooseBestForm(SimpleRegressionState& state, bool byRSquare,
                                           const LinearFitOptions& options = {});
    // Calculate of form `form` of column `y` on column `x`, for a front end
    // without the dialog (the document's own state).
    Outcome<LinearFitFigures> FitSimpleForm(int x, int y, int form, const LinearFitOptions& options = {});
    // A fresh dialog state for X = `x`, Y = `y` and form `form` (-1 none).
    static SimpleRegressionState FormState(int x, int y, int form = -1);
    // Every form fitted apart, each on the linearized and on Y's own scale
    // (32803 without two different columns). Holds nothing, and a form that
    // fails has its reason in its row.
    // With `weights` each linearized fit is weighted on its own scale and
    // the figures on Y's scale by the weights themselves.
    Outcome<std::vector<FormOnYScale>> FormsOnYScale(int x, int y, const Weighting& weights = {}) const;

    // The solver's options with the weights of `weighting` for a fit of the
    // columns `modelColumns` (the response first) of `data`: each row's
    // weight on Y's own scale, or for errors in x (sigmaXColumn) the sigmas
    // of Y and x by effective variance, x the one column `xColumn` (-1 when
    // the model has none or more). Refused, with the row and the column
    // named, as a linear fit's weights are, and when errors in x have no
    // sigma of Y (51514) or no single x (51515).
    static Outcome<NonlinearOptions> WeighNonlinear(const CDataSet& data, const std::vector<int>& modelColumns,
                                                    int xColumn, const Weighting& weighting, int sigmaXColumn,
                                                    NonlinearOptions options);

    // Form `form` of `y` on `x` refined by nonlinear least squares on the
    // scale of Y (32803 without two different columns, 32804 without a
    // form); the fit held stays as it is.
    Outcome<RefinedForm> RefineForm(int x, int y, int form, const NonlinearFitOptions& options = {}) const;
    // Compare Forms: all twelve refined and ranked by AICc (32803 without
    // two different columns); the fit held stays as it is. Runs on any
    // thread: it reads the data set and writes nothing.
    static Outcome<FormComparison> CompareForms(const CDataSet& data, int x, int y,
                                                const NonlinearFitOptions& options = {});

    // A model in the model language over the document's columns; the
    // failure is the parser's message, which names the position.
    Outcome<NonlinearModel> ParseNonlinear(const std::string& text) const;
    // The fit of `request` (its model text, parsed model and start values,
    // one per parameter in model order) to `data`. Holds nothing and shows
    // nothing, so it runs on any thread; a fit that fails, is cancelled
    // (48043) or stops in a library comes back as the failure.
    static Outcome<NonlinearState> RunNonlinearFit(const CDataSet& data, NonlinearState request,
                                                   const NonlinearFitOptions& options = {});
    // A fit RunNonlinearFit made becomes the fit held, in place of any.
    void HoldNonlinearFit(NonlinearState fit);
    // Both as one command, the fit held going first.
    Outcome<NonlinearFitFigures> FitNonlinear(NonlinearState request, const NonlinearFitOptions& options = {});
    // Form `form` refined, and held as the nonlinear fit in place of any.
    Outcome<NonlinearFitFigures> FitRefinedForm(int x, int y, int form, const NonlinearFitOptions& options = {});
    bool HoldsNonlinearFit() const;
    const NonlinearState& HeldNonlinearFit() const;
    // The values of `named` in the order of the held nonlinear fit's
    // columns; 32800 unless they name exactly those columns.
    Outcome<std::vector<double>> NonlinearValuesAt(const std::vector<std::pair<std::string, double>>& named) const;
    // The point estimate of the nonlinear fit held at `values` (in the order
    // of its columns) at `level` percent; note 32808 is among the messages
    // when its left side is transformed, and after it the words for an
    // estimate below 0 on the sqrt scale (50000), as the report prints them.
    // A weighted fit's prediction interval takes `point` as Estimate does.
    Outcome<NonlinearPointEstimate> EstimateNonlinear(const std::vector<double>& values, double level,
                                                      const PointWeight& point = {}) const;
    // Profile-likelihood intervals of every parameter of the nonlinear fit
    // held, at `level` percent: each point a refit of the other parameters,
    // within the fit's bounds, with `options`' iterations and cancel flag.
    Outcome<std::vector<ProfileInterval>> ProfileNonlinear(double level, const NonlinearOptions& options = {}) const;

    // What fit the document holds, and on which columns.
    HeldFitSummary HeldFit() const;
    // The fit held sampled at `xs` with its bands at `level` percent; 50506
    // when no fit is held or it has not exactly one X.
    // A weighted fit's prediction band is for new points of `point`'s sigma
    // (or weight), one along the whole curve; none given, it has none.
    Outcome<FitCurve> SampleHeldFit(const std::vector<double>& xs, double level,
                                    const PointWeight& point = {}) const;

    // Whether the document holds a linear fit, and what it is.
    bool HoldsLinearFit() const;
    FitDescription DescribeLinearFit() const;

    // The Point Estimate dialog opened on the linear fit held.
    EstimateInputs BeginEstimate() const;
    // Calculate of the Point Estimate dialog: `values` one per independent
    // variable of `inputs`, in their order (32800 for another count), at
    // `level` percent. After a stop the figures hold what was reached
    // (nResults); note 32808 is among the messages when Y is transformed,
    // and after it the words for an estimate below 0 on the sqrt scale
    // (50000), as the report prints them. A weighted fit's prediction
    // interval takes `point`, the new point's sigma or weight (51511, 51512
    // when not above 0; 51513 for an unweighted fit); without it there is
    // none, and note 51510 says why.
    Outcome<PointEstimateState> Estimate(const EstimateInputs& inputs, const std::vector<double>& values,
                                         double level, const PointWeight& point = {}) const;
    // The same with the values named by their columns, in any order; 32800
    // unless they name exactly the independent variables.
    Outcome<PointEstimateState> EstimateAt(const std::vector<std::pair<std::string, double>>& values,
                                           double level, const PointWeight& point = {}) const;

    // The Build Equation form opens: the document's fit is no simple form's.
    void BeginBuildEquation();
    // The Build Equation form closes and takes its linear fit with it.
    void DropLinearFit();

    // The one rule every new fit follows before it starts: the fit held
    // goes, linear and nonlinear. Calculate of a simple form and the
    // searches leave the linear fit to the engine's own reset, which comes
    // after their checks (a Calculate refused for want of X and Y keeps it).
    enum class LinearFit { Drop, LeaveToEngine };
    void DropHeldFit(LinearFit linear = LinearFit::Drop);

    CKeloDoc& Document() const { return m_doc; }

private:
    // Two different data columns for X and Y.
    bool AreXAndY(int x, int y) const;

    CKeloDoc& m_doc;
};
