/*
 * Drives the session's commands on a document and checks that figures, failures and messages come
 * back as values, with nothing shown. Many tests open a small fixture file, put a linear and a
 * nonlinear fit into the document, run one command and look at which fit is still held: a request
 * refused beforehand keeps them, while a fit that starts and fails leaves no linear fit behind.
 * Estimates, samples and summaries read the fit that an earlier call in the same test left in the
 * document, so the order of calls matters. Expected figures mostly rest on the five points of the
 * line y = 2.2 + 0.6 x.
 */
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

std::string Fixture(const std::string& name)
{
    return std::string(TARVO_FIXTURES) + "/reports/" + name;
}

// Keeps the order and the number of the messages, so one comparison checks which came, how many
// and in what sequence.
std::vector<int> Ids(const std::vector<KeptMessage>& messages)
{
    std::vector<int> ids;
    for (const KeptMessage& m : messages) ids.push_back(m.id);
    return ids;
}

// Every command runs with recording services installed: a command that
// showed a message itself, instead of returning it, is caught by the check
// that nothing was recorded.
class SessionTest : public ::testing::Test {
protected:
    // A failed ASSERT ends only this helper; the calling test goes on with its next statement.
    void Open(const std::string& name)
    {
        const auto opened = m_session.Open(Fixture(name));
        ASSERT_TRUE(opened.ok()) << name;
        ASSERT_GT(opened->rows, 0u);
    }
    // Some fit held, linear and nonlinear at once, to see each go.
    void HoldBothFits()
    {
        // Needs an opened file with usable columns 0 and 1. The linear fit comes first because a
        // new fit replaces the one held; the nonlinear flag set afterwards is then sure to stay.
        // The flag alone makes HasFit() true, so no nonlinear fit has to be run.
        ASSERT_TRUE(m_session.FitSimpleForm(0, 1, 0).ok());
        m_doc.m_nonlinear.fit.ok = true;
        ASSERT_TRUE(m_doc.m_analysis.HasRegression());
    }
    // Runs after every test body, even one cut short by a failed ASSERT.
    void TearDown() override { EXPECT_EQ(m_shown.MessageIds(), std::vector<int>{}); }

    // Declared ahead of the document and the session, so the recording services are in place while
    // those are built and until they are destroyed.
    CRecordingServices m_shown;
    CScopedServices m_scope{m_shown};
    CKeloDoc m_doc;
    CSession m_session{m_doc};
};

TEST_F(SessionTest, OpenReturnsTheReadersRefusal)
{
    const auto opened = m_session.Open(Fixture("no-such-file.txt"));
    ASSERT_FALSE(opened.ok());
    // The test does not fix which refusal comes, only that a front end gets an id and a text to
    // show.
    EXPECT_NE(opened.failure->id, 0);
    EXPECT_FALSE(opened.failure->text.empty());
    EXPECT_FALSE(opened.failure->silent);
}

TEST_F(SessionTest, ModelsTheBuildEquationFormRefusesKeepTheFitHeld)
{
    Open("linear.txt");
    HoldBothFits();
    struct Case {
        const char* model;
        int refusal;
    };
    const Case cases[] = {
        {"Y ~ X + X", IDS_EQUATION_DUPLICATE_COLUMNS},
        {"Y ~", IDS_EQUATION_INCOMPLETE},
    };
    for (const Case& c : cases) {
        // Both texts pass the parser; it is FitLinear that turns the model down, before it touches
        // the fits held.
        const auto model = m_session.ParseLinearModel(c.model);
        ASSERT_TRUE(model.ok()) << c.model;
        const auto fit = m_session.FitLinear(*model);
        ASSERT_FALSE(fit.ok()) << c.model;
        EXPECT_EQ(fit.failure->id, c.refusal) << c.model;
        EXPECT_EQ(fit.failure->text, LoadString(c.refusal)) << c.model;
        EXPECT_TRUE(fit.failure->refused) << c.model;
        EXPECT_TRUE(m_doc.m_analysis.HasRegression()) << c.model;
        EXPECT_TRUE(m_doc.m_nonlinear.HasFit()) << c.model;
    }
}

TEST_F(SessionTest, ParseLinearModelSaysWhatIsWrong)
{
    Open("linear.txt");
    // The second text has four terms; with y and x0 that makes six, one more than the five rows
    // allow.
    const struct {
        const char* text;
        const char* failure;
    } cases[] = {
        {"Y ~ Q", "term 'Q': no column named 'Q'"},
        // Five rows allow y, x0 and three terms.
        {"Y ~ X + log(X) + sqrt(X) + 1/X", "5 rows allow at most 3 terms"},
    };
    for (const auto& c : cases) {
        const auto model = m_session.ParseLinearModel(c.text);
        ASSERT_FALSE(model.ok()) << c.text;
        // The parser words its own failures and gives them id 0, unlike the refusals of FitLinear,
        // whose text is looked up by id.
        EXPECT_EQ(model.failure->id, 0) << c.text;
        EXPECT_EQ(model.failure->text, c.failure) << c.text;
    }
}

TEST_F(SessionTest, AFitThatFailsLeavesNoFitHeld)
{
    // One Y below 0: log(Y) stops with the math message, then the design's.
    Open("logform.txt");
    // Form 0 leaves Y untransformed, so it can be fitted here in spite of the negative value.
    HoldBothFits();
    const auto model = m_session.ParseLinearModel("log(Response) ~ Dose");
    ASSERT_TRUE(model.ok());
    const auto fit = m_session.FitLinear(*model);
    ASSERT_FALSE(fit.ok());
    // Two messages arise: the one that ended the fit becomes the failure, and the one before it
    // stays in the list of messages.
    EXPECT_EQ(fit.failure->id, IDS_TRANSFORM_UNSUITABLE);
    EXPECT_EQ(Ids(fit.messages), std::vector<int>{IDS_MATH_NEGATIVE});
    EXPECT_FALSE(m_doc.m_analysis.HasRegression());
    EXPECT_FALSE(m_doc.m_nonlinear.HasFit());
}

TEST_F(SessionTest, ALinearFitReplacesTheFitHeld)
{
    Open("linear.txt");
    HoldBothFits();
    const auto model = m_session.ParseLinearModel("Y ~ X");
    ASSERT_TRUE(model.ok());
    const auto fit = m_session.FitLinear(*model);
    ASSERT_TRUE(fit.ok());
    EXPECT_FALSE(m_doc.m_nonlinear.HasFit());
    // A Build Equation fit carries this value where a simple form would give its own number.
    EXPECT_EQ(fit->form, kBuildEquationForm);
    // Y = 2 4 5 4 5 on X = 1 ... 5: y = 2.2 + 0.6 x, SSE 2.4, SST 6.
    EXPECT_NEAR(fit->rSquare, 0.6, 1e-15);
    // SSE 2.4 over 5 - 2 = 3 degrees of freedom is 0.8. The count p includes the constant, hence 2
    // for a single term.
    EXPECT_NEAR(fit->stdError, std::sqrt(0.8), 1e-15);
    EXPECT_EQ(fit->n, 5u);
    EXPECT_EQ(fit->p, 2u);
    const FitDescription held = m_session.DescribeLinearFit();
    EXPECT_EQ(held.model, "Y ~ X");
    EXPECT_EQ(held.dependent, "Y");
    EXPECT_EQ(held.df, 3);
}

TEST_F(SessionTest, CalculateOfASimpleFormFailsAsTheDialogDoes)
{
    Open("short.txt");
    HoldBothFits();
    struct Case {
        int x, y, form;
        int id;
        bool silent;
        bool fitKept;
    };
    const Case cases[] = {
        // No form chosen, and X = Y: refused before anything is fitted.
        {0, 1, -1, IDS_SELECT_EQUATION, false, true},
        {1, 1, 0, IDS_SELECT_X_AND_Y, false, true},
        // Form 10 has three coefficients: three rows fail without a word.
        {0, 1, kTwoTermForm, 0, true, false},
    };
    for (const Case& c : cases) {
        // Fitted anew for each case, since a failing fit takes the held one with it and would
        // spoil fitKept for the cases after it.
        HoldBothFits();
        auto state = CSession::FormState(c.x, c.y, c.form);
        const auto fit = m_session.CalculateForm(state);
        ASSERT_FALSE(fit.ok()) << c.form;
        EXPECT_EQ(fit.failure->id, c.id) << c.form;
        EXPECT_EQ(fit.failure->silent, c.silent) << c.form;
        EXPECT_EQ(m_doc.m_analysis.HasRegression(), c.fitKept) << c.form;
        // A calculation that fails is not noted as the last one calculated, whether it was refused
        // or tried.
        EXPECT_EQ(state.lastCalculatedForm, -1);
    }
    // A silent failure still has a text: a front end may keep quiet as the dialog does, or tell
    // the user the reason.
    auto state = CSession::FormState(0, 1, kTwoTermForm);
    EXPECT_EQ(m_session.CalculateForm(state).failure->text,
              "form 10, y = ax^(b)e^(cx), needs at least 4 rows");
}

TEST_F(SessionTest, ASimpleFormReplacesTheFitHeld)
{
    Open("linear.txt");
    HoldBothFits();
    auto state = CSession::FormState(0, 1, 5);
    const auto fit = m_session.CalculateForm(state);
    ASSERT_TRUE(fit.ok());
    EXPECT_EQ(fit->form, 5);
    EXPECT_EQ(state.lastCalculatedForm, 5);
    // The figures go to two places, the returned outcome and the state's entry for the form, and
    // both must agree.
    EXPECT_EQ(fit->rSquare, state.rSquare[5]);
    EXPECT_EQ(fit->stdError, state.stdError[5]);
    EXPECT_EQ(m_doc.m_analysis.m_nSimpleForm, 5);
    EXPECT_FALSE(m_doc.m_nonlinear.HasFit());
}

TEST_F(SessionTest, TheSearchKeepsTheMessagesOfTheFormsItWentPast)
{
    // The five log-Y forms fail on the negative Y, each with its two
    // messages; form 5 wins both searches.
    Open("logform.txt");
    HoldBothFits();
    auto state = CSession::FormState(0, 1);
    // One call tries the forms and keeps their figures in the state. The flag picks which of the
    // two searches gives the answer, so a later call with the other flag can answer from the same
    // state.
    const auto best = m_session.ChooseBestForm(state, true);
    ASSERT_TRUE(best.ok());
    EXPECT_EQ(best->form, 5);
    // The search only compares: it leaves no fit in the document, so there is nothing to record
    // until a form is calculated.
    EXPECT_FALSE(best->canRecord);
    // Five forms with two messages each.
    EXPECT_EQ(best.messages.size(), 10u);
    // Steps through the pairs. Testing k + 1 < size() also holds for an empty list, where size() -
    // 1 would wrap.
    for (size_t k = 0; k + 1 < best.messages.size(); k += 2)
        EXPECT_EQ(Ids({best.messages[k], best.messages[k + 1]}),
                  (std::vector<int>{IDS_MATH_NEGATIVE, IDS_TRANSFORM_UNSUITABLE}));
    EXPECT_FALSE(m_doc.m_analysis.HasRegression());
    EXPECT_FALSE(m_doc.m_nonlinear.HasFit());
    // A second press reuses the search: nothing is fitted, nothing said.
    const auto again = m_session.ChooseBestForm(state, false);
    EXPECT_EQ(again->form, 5);
    EXPECT_TRUE(again.messages.empty());
}

TEST_F(SessionTest, TheSearchStopsAtOnceWithoutXAndY)
{
    Open("linear.txt");
    auto state = CSession::FormState(1, 1);
    const auto best = m_session.ChooseBestForm(state, true);
    ASSERT_FALSE(best.ok());
    EXPECT_EQ(best.failure->id, IDS_SELECT_X_AND_Y);
    EXPECT_TRUE(best.messages.empty());
    // The figures can be read after a failure as well; -1 stands for no form chosen.
    EXPECT_EQ(best->form, -1);
}

// Forms without a transform of Y are fitted on Y's own scale already: the
// two pairs of figures agree. The others are measured against Y itself.
TEST_F(SessionTest, FormsOnYScaleAgreeWhereYIsNotTransformed)
{
    Open("power.txt");
    const std::vector<FormOnYScale> rows = m_session.FormsOnYScale(0, 1).figures;
    ASSERT_EQ(rows.size(), size_t(kSimpleForms));
    // These are the forms checked here that leave Y as it is.
    for (int form : {0, 5, 7}) {
        const FormOnYScale& row = rows[size_t(form)];
        ASSERT_TRUE(row.fitted && row.onYScale) << form;
        EXPECT_NEAR(row.yScaleRSquare, row.rSquare, 1e-13) << form;
        // The standard error is in the units of Y, so its tolerance grows with its size; R square
        // has no unit and takes a fixed one.
        EXPECT_NEAR(row.yScaleStdError, row.stdError, 1e-12 * row.stdError) << form;
    }
    // Form 3, y = a x^b, on Y = 2 x^1.5 with noise: close on both scales.
    EXPECT_GT(rows[3].yScaleRSquare, 0.999);
    // Filling the table fits the forms without leaving any of them in the document.
    EXPECT_FALSE(m_doc.m_analysis.HasRegression());
}

TEST_F(SessionTest, RefineAndTheTableNeedTwoColumnsAndAForm)
{
    Open("linear.txt");
    HoldBothFits();
    struct Case {
        int x, y, form;
        int refusal;
    };
    // In turn: no X column, the same column twice, a Y index out of range, and no form.
    const Case cases[] = {
        {-1, 1, 0, IDS_SELECT_X_AND_Y},
        {1, 1, 0, IDS_SELECT_X_AND_Y},
        {0, 7, 0, IDS_SELECT_X_AND_Y},
        {0, 1, -1, IDS_SELECT_EQUATION},
    };
    for (const Case& c : cases) {
        const auto refined = m_session.RefineForm(c.x, c.y, c.form);
        ASSERT_FALSE(refined.ok());
        EXPECT_EQ(refined.failure->id, c.refusal);
        EXPECT_TRUE(refined.failure->refused);
        // The table covers every form and takes no form number, so only the cases with bad columns
        // apply to it.
        if (c.refusal == IDS_SELECT_X_AND_Y) {
            EXPECT_EQ(m_session.FormsOnYScale(c.x, c.y).failure->id, IDS_SELECT_X_AND_Y);
        }
    }
    // Refining holds nothing new: the fits held stay.
    const auto refined = m_session.RefineForm(0, 1, 1);
    ASSERT_TRUE(refined.ok()) << refined.failure->text;
    EXPECT_TRUE(refined->fit.ok);
    EXPECT_TRUE(m_doc.m_analysis.HasRegression());
    EXPECT_TRUE(m_doc.m_nonlinear.HasFit());
}

TEST_F(SessionTest, FormsOnYScaleGiveTheReasonOfAFailedForm)
{
    Open("short.txt");
    const std::vector<FormOnYScale> rows = m_session.FormsOnYScale(0, 1).figures;
    EXPECT_FALSE(rows[kTwoTermForm].fitted);
    // One form's failure does not fail the table: its row gives the reason, here without the
    // form's number and equation that CalculateForm puts in front.
    EXPECT_EQ(rows[kTwoTermForm].reason, "needs at least 4 rows");
}

TEST_F(SessionTest, EstimateNeedsOneValuePerIndependentVariable)
{
    Open("linear.txt");
    ASSERT_TRUE(m_session.FitSimpleForm(0, 1, 0).ok());
    const EstimateInputs inputs = m_session.BeginEstimate();
    ASSERT_EQ(inputs.names, std::vector<std::string>{"X"});
    // The mean of X = 1 ... 5.
    EXPECT_DOUBLE_EQ(inputs.means[0], 3);
    EXPECT_EQ(inputs.dependent, "Y");
    // The equation has one independent variable, so no value is too few and two are too many.
    for (const std::vector<double>& values : {std::vector<double>{}, std::vector<double>{1, 2}}) {
        const auto estimate = m_session.Estimate(inputs, values, 95);
        ASSERT_FALSE(estimate.ok());
        EXPECT_EQ(estimate.failure->id, IDS_WRONG_VALUE_COUNT);
        EXPECT_EQ(estimate->nResults, 0);
    }
    // One value is the right number, but "Z" is not in the equation, and that is refused with the
    // same id.
    const auto named = m_session.EstimateAt({{"Z", 3}}, 95);
    ASSERT_FALSE(named.ok());
    EXPECT_EQ(named.failure->id, IDS_WRONG_VALUE_COUNT);
}

TEST_F(SessionTest, EstimateAtAPoint)
{
    Open("linear.txt");
    ASSERT_TRUE(m_session.FitSimpleForm(0, 1, 0).ok());
    // 3 is the mean of X, where the line passes through the mean of Y, so the estimate is 4.
    const auto estimate = m_session.EstimateAt({{"X", 3}}, 95);
    ASSERT_TRUE(estimate.ok());
    // y = 2.2 + 0.6 * 3; the untransformed Y needs no note.
    EXPECT_NEAR(estimate->predicted, 4, 1e-14);
    EXPECT_EQ(estimate->nResults, 3);
    EXPECT_TRUE(estimate.messages.empty());
}

TEST_F(SessionTest, EstimateOnATransformedScaleEndsWithTheNote)
{
    Open("power.txt");
    // Form 3, y = a x^b, is fitted with Y transformed, so the estimate has to be brought back to
    // the scale of Y.
    ASSERT_TRUE(m_session.FitSimpleForm(0, 1, 3).ok());
    const auto estimate = m_session.EstimateAt({{"Length", 4.5}}, 95);
    ASSERT_TRUE(estimate.ok());
    // The estimate succeeds and the note comes along as a message, so callers must look at the
    // messages even when ok() is true.
    EXPECT_EQ(Ids(estimate.messages), std::vector<int>{IDS_ORIGINAL_SCALE_ESTIMATE});
    EXPECT_EQ(estimate.messages[0].icon, MsgIcon::Information);
    EXPECT_LT(estimate->confidenceInterval[0], estimate->predicted);
    EXPECT_GT(estimate->confidenceInterval[1], estimate->predicted);
}

TEST_F(SessionTest, DescribeGivesTheColumnsStatistics)
{
    Open("linear.txt");
    const auto described = m_session.Describe(1);
    ASSERT_TRUE(described.ok());
    EXPECT_EQ(described->n, 5u);
    // Column 1 is Y: (2 + 4 + 5 + 4 + 5) / 5 = 4.
    EXPECT_DOUBLE_EQ(described->mean, 4);
}

} // namespace

namespace {

std::string WeightsFile(const std::string& name)
{
    return std::string(TARVO_FIXTURES) + "/weights/" + name;
}

// A weighted Build Equation fit: its weights described for the reports;
// weights that cannot be used are refused as a value, the fit held kept.
TEST_F(SessionTest, FitLinearWeighsByTheColumnAndRefusesBadWeights)
{
    ASSERT_TRUE(m_session.Open(WeightsFile("stackloss-weights.txt")).ok());
    const auto model = m_session.ParseLinearModel("Loss ~ Air + Water + Acid");
    ASSERT_TRUE(model.ok());
    LinearFitOptions options;
    // Column 4 is w; columns 0 to 3 are the variables of the equation, with Loss at 3.
    options.weights = {WeightKind::Weight, 4, false};
    const auto fitted = m_session.FitLinear(*model, options);
    ASSERT_TRUE(fitted.ok());
    // The row of weight 0 does not count in n. Three terms and the constant then leave 20 - 4 = 16
    // degrees of freedom.
    EXPECT_EQ(fitted->n, 20u);
    const FitDescription held = m_session.DescribeLinearFit();
    EXPECT_EQ(held.df, 16);
    EXPECT_EQ(held.weights.column, "w");
    EXPECT_EQ(held.weights.rowsLeftOut, 1u);

    // The response as the weights: refused, the weighted fit still held.
    options.weights.column = 3;
    // Only the weights column differs from the fit that worked, so the refusal can come from
    // nothing else.
    const auto refused = m_session.FitLinear(*model, options);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure->id, IDS_WEIGHTS_COLUMN_IN_MODEL);
    EXPECT_EQ(refused.failure->text, "Column Loss cannot give the weights: it is a variable of the equation!");
    EXPECT_TRUE(m_session.HoldsLinearFit());
    // Still "w": the refused request has not overwritten the description of the fit held.
    EXPECT_EQ(m_session.DescribeLinearFit().weights.column, "w");
}

} // namespace

namespace {

// Builds what the dialog would hand over: the text, its parsed model and one start value for each
// parameter, such as {1, 1} for a and b. EXPECT is used because a gtest ASSERT cannot stand in a
// function that returns a value.
NonlinearState Request(const CSession& session, const std::string& text, std::vector<double> start)
{
    NonlinearState request;
    request.modelText = text;
    const auto parsed = session.ParseNonlinear(text);
    EXPECT_TRUE(parsed.ok()) << text;
    request.model = parsed.figures;
    request.start = std::move(start);
    return request;
}

// Has the signature of the fitting function in NonlinearFitOptions and takes its place. It ends in
// an abort at once, so a test can make a fit stop midway whatever the data.
NonlinearFit StopInAProbability(const NonlinearModel&, const Matrix&, size_t, const std::vector<double>&,
                                const NonlinearOptions&)
{
    AbortWithText(IDS_PROBABILITY_STOPPED, "stopped in a probability");
}

TEST_F(SessionTest, ANonlinearFitReplacesTheFitHeld)
{
    Open("linear.txt");
    HoldBothFits();
    // The model is linear in a and b, so the fit must reach the least squares line from this
    // start.
    const auto fit = m_session.FitNonlinear(Request(m_session, "Y = a + b*X", {1, 1}));
    ASSERT_TRUE(fit.ok()) << fit.failure->text;
    EXPECT_FALSE(m_doc.m_analysis.HasRegression());
    ASSERT_TRUE(m_session.HoldsNonlinearFit());
    // The straight line of the linear fit: y = 2.2 + 0.6 x.
    EXPECT_NEAR(m_session.HeldNonlinearFit().fit.estimates[0], 2.2, 1e-12);
    EXPECT_NEAR(fit->rSquare, 0.6, 1e-12);
    EXPECT_NEAR(fit->stdError, std::sqrt(0.8), 1e-12);
    const HeldFitSummary held = m_session.HeldFit();
    EXPECT_EQ(held.kind, HeldFitSummary::Kind::Nonlinear);
    // The summary gives column indexes found from the names in the model: X is 0 and Y is 1.
    EXPECT_EQ(held.xColumn, 0);
    EXPECT_EQ(held.yColumn, 1);
    EXPECT_FALSE(held.transformedY);
}

TEST_F(SessionTest, ANonlinearFitThatFailsSaysWhyAndHoldsNothing)
{
    Open("linear.txt");
    HoldBothFits();
    const auto parsed = m_session.ParseNonlinear("Y = a + b*");
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.failure->id, 0);
    // A parse failure says where in the text it stopped; the rest of the wording is left open.
    EXPECT_NE(parsed.failure->text.find("position"), std::string::npos) << parsed.failure->text;

    NonlinearFitOptions options;
    options.fit = StopInAProbability;
    const auto fit = m_session.FitNonlinear(Request(m_session, "Y = a + b*X", {1, 1}), options);
    ASSERT_FALSE(fit.ok());
    // The abort raised inside the fit must arrive here as a failure with the same id and text, not
    // as an exception.
    EXPECT_EQ(fit.failure->id, IDS_PROBABILITY_STOPPED);
    EXPECT_EQ(fit.failure->text, "stopped in a probability");
    EXPECT_FALSE(m_doc.m_analysis.HasRegression());
    EXPECT_FALSE(m_session.HoldsNonlinearFit());
}

// What the Nonlinear dialog's worker does: the fit on another thread, whose
// own services must hear nothing.
TEST_F(SessionTest, ANonlinearFitOnAnotherThreadShowsNothingThere)
{
    Open("linear.txt");
    NonlinearFitOptions options;
    options.fit = StopInAProbability;
    // Written by the worker and read only after join(), so neither variable needs a lock.
    Outcome<NonlinearState> run;
    std::vector<int> shownThere;
    std::thread worker([&] {
        CRecordingServices there;
        CScopedServices scope(there);
        // A static call that is given the data and returns the finished state, so the worker
        // stores nothing in the document. It must also turn the abort into a failure: an exception
        // leaving the thread's function would end the process.
        run = CSession::RunNonlinearFit(m_doc.m_data, Request(m_session, "Y = a + b*X", {1, 1}), options);
        shownThere = there.MessageIds();
    });
    worker.join();
    EXPECT_TRUE(shownThere.empty());
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.failure->id, IDS_PROBABILITY_STOPPED);
    // The state records the same error as the outcome, so it can be read from either.
    EXPECT_EQ(run->fit.error.id, IDS_PROBABILITY_STOPPED);
}

TEST_F(SessionTest, ANonlinearEstimateOnATransformedScaleEndsWithTheNote)
{
    Open("power.txt");
    ASSERT_TRUE(m_session.FitNonlinear(Request(m_session, "log(Weight) = a + b*log(Length)", {1, 1})).ok());
    EXPECT_TRUE(m_session.HeldFit().transformedY);
    // The count is right, but Weight is the response and not an independent variable, so the value
    // is refused.
    const auto wrong = m_session.NonlinearValuesAt({{"Weight", 2}});
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.failure->id, IDS_WRONG_VALUE_COUNT);
    const auto values = m_session.NonlinearValuesAt({{"Length", 4.5}});
    ASSERT_TRUE(values.ok());
    const auto estimate = m_session.EstimateNonlinear(*values, 95);
    ASSERT_TRUE(estimate.ok());
    EXPECT_EQ(Ids(estimate.messages), std::vector<int>{IDS_ORIGINAL_SCALE_ESTIMATE});
    const NonlinearFit& fit = m_session.HeldNonlinearFit().fit;
    // The model gives log(Weight), so the estimate is exp(a + b log(4.5)).
    EXPECT_NEAR(estimate->predicted, std::exp(fit.estimates[0] + fit.estimates[1] * std::log(4.5)), 1e-12);
}

// sqrt(y) falls below 0 at x = 12 on the falling line: both engines' estimates
// tell the words of the report after the note on the scale, for a front end
// that shows no report (the Point Estimate dialogs).
TEST_F(SessionTest, EstimatesBelowZeroOnTheSqrtScaleSaySoAfterTheNote)
{
    Open("falling.txt");
    // Both engines fit the same line to the same data, so one text, digits included, serves for
    // both.
    const std::string words = "The estimate is -1.8486555 on the scale of sqrt(y), below 0, "
                              "which no square root reaches: y is shown as 0.";
    const auto model = m_session.ParseLinearModel("sqrt(y) ~ x");
    ASSERT_TRUE(model.ok());
    ASSERT_TRUE(m_session.FitLinear(*model).ok());
    const auto linear = m_session.EstimateAt({{"x", 12}}, 95);
    ASSERT_TRUE(linear.ok());
    // Compared exactly: a value below 0 on the square root scale is replaced by 0, not squared,
    // which would give about 3.42.
    EXPECT_EQ(linear->predicted, 0);
    // The order is part of the check: the note on the scale first, the words about the value after
    // it.
    ASSERT_EQ(Ids(linear.messages), (std::vector<int>{IDS_ORIGINAL_SCALE_ESTIMATE, IDS_ESTIMATE_BELOW_ZERO}));
    EXPECT_EQ(linear.messages[1].text, words);
    EXPECT_EQ(linear.messages[1].icon, MsgIcon::Information);
    // Above 0 there is only the note.
    EXPECT_EQ(Ids(m_session.EstimateAt({{"x", 2}}, 95).messages), std::vector<int>{IDS_ORIGINAL_SCALE_ESTIMATE});

    // This fit replaces the linear one. The start has a negative slope, as the data fall.
    ASSERT_TRUE(m_session.FitNonlinear(Request(m_session, "sqrt(y) = a + b*x", {1, -1})).ok());
    const auto values = m_session.NonlinearValuesAt({{"x", 12}});
    ASSERT_TRUE(values.ok());
    const auto nonlinear = m_session.EstimateNonlinear(*values, 95);
    ASSERT_TRUE(nonlinear.ok());
    EXPECT_EQ(nonlinear->predicted, 0);
    ASSERT_EQ(Ids(nonlinear.messages), (std::vector<int>{IDS_ORIGINAL_SCALE_ESTIMATE, IDS_ESTIMATE_BELOW_ZERO}));
    EXPECT_EQ(nonlinear.messages[1].text, words);
}

TEST_F(SessionTest, TheFitHeldIsSampledWithItsBands)
{
    Open("linear.txt");
    // Nothing is fitted yet, so there is no curve to sample.
    EXPECT_EQ(m_session.SampleHeldFit({1, 2}, 95).failure->id, IDS_SESSION_NO_CURVE);
    ASSERT_TRUE(m_session.FitSimpleForm(0, 1, 0).ok());
    // 0 and 6 lie equally far from the mean of X, 3. The leverage is 1/5 at the mean and 1/5 +
    // 9/10 = 1.1 at either end, so the middle band is the narrowest.
    const auto curve = m_session.SampleHeldFit({0, 3, 6}, 95);
    ASSERT_TRUE(curve.ok());
    EXPECT_EQ(curve->xColumn, 0);
    EXPECT_EQ(curve->yColumn, 1);
    ASSERT_EQ(curve->samples.size(), 3u);
    for (const FitSample& s : curve->samples) {
        EXPECT_NEAR(s.fitted, 2.2 + 0.6 * s.x, 1e-13);
        // A straight line: the bands lie evenly about it, the prediction's wider.
        EXPECT_NEAR(s.fitted - s.confidenceLow, s.confidenceHigh - s.fitted, 1e-12);
        // The prediction interval adds the scatter of a single observation, so it lies strictly
        // outside the confidence interval.
        EXPECT_LT(s.predictionLow, s.confidenceLow);
        EXPECT_GT(s.predictionHigh, s.confidenceHigh);
    }
    // Narrowest at the mean of X.
    EXPECT_LT(curve->samples[1].confidenceHigh - curve->samples[1].confidenceLow,
              curve->samples[0].confidenceHigh - curve->samples[0].confidenceLow);

    // The samples taken before are values of their own and stay usable for comparison once this
    // fit has replaced the linear one.
    ASSERT_TRUE(m_session.FitNonlinear(Request(m_session, "Y = a + b*X", {1, 1})).ok());
    const auto nonlinear = m_session.SampleHeldFit({0, 3, 6}, 95);
    ASSERT_TRUE(nonlinear.ok());
    EXPECT_TRUE(nonlinear->nonlinear);
    for (size_t k = 0; k < 3; ++k) {
        // Looser than the 1e-13 used for the linear fit, as these estimates are reached from start
        // values.
        EXPECT_NEAR(nonlinear->samples[k].fitted, curve->samples[k].fitted, 1e-11);
        EXPECT_NEAR(nonlinear->samples[k].predictionHigh, curve->samples[k].predictionHigh, 1e-10);
    }
}

} // namespace
