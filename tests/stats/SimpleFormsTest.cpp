/*
 * Checks the twelve simple regression forms: the table that turns each into a linear model, the
 * fit of one form, the search for the best, and the state behind Calculate, Record and the best
 * buttons. SimpleRegressionState holds the chosen columns, the cached figures and the ranking,
 * while CAnalysis holds the one regression currently in force. A search fits its trials in that
 * same CAnalysis and leaves no regression there, so a form must be calculated again before it can
 * be recorded. Failures appear as result codes, recorded messages or a CUserAbort.
 */
#include "stats/SimpleForms.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "MessageExpect.h"
#include "platform/Abort.h"

namespace {

// One message serves three cases: X not chosen, Y not chosen, and the same column chosen for both.
const ExpectedMessage kMsgSelectXY{32803, "Please select a variable for both X and Y!", MsgIcon::Stop};

// x and y are column numbers and form is an index into the form table; -1 stands for nothing
// chosen in each of them. The cached figures and the ranking keep their initial values, so a state
// made here has not been searched.
SimpleRegressionState Chosen(int x, int y, int form)
{
    SimpleRegressionState s;
    s.xVariable = x;
    s.yVariable = y;
    s.currentForm = form;
    return s;
}

// y = 2 e^(1/x), disturbed by a few percent: forms 2 and 4 (the same linear
// model ln y = c0 + c1/x) fit it best.
CDataSet ExponentialOfInverse()
{
    // No x is 0 and every y is positive, so logarithms and reciprocals exist and all twelve forms
    // can be fitted. Six rows also leave form 10, with its three coefficients, some residual
    // degrees of freedom.
    const double x[6] = {1, 2, 3, 4, 5, 6};
    const double disturbance[6] = {1, 1.02, 0.97, 1.03, 0.98, 1.0};
    std::vector<double> xs, ys;
    for (int i = 0; i < 6; ++i) {
        xs.push_back(x[i]);
        ys.push_back(2 * std::exp(1 / x[i]) * disturbance[i]);
    }
    return MakeDataSet({"x", "y"}, {xs, ys});
}

TEST(SimpleForms, TheFormTable)
{
    const char* names[kSimpleForms] = {
        "y = a + bx",       "y = ae^(bx)",      "y = ae^(b/x)",      "y = ax^b",
        "y = ab^(1/x)",     "y = a + b(log(x))", "y = x / (ax - b)", "y = a + b/x",
        "y = a / (b + x)",  "y = ax / (b + x)", "y = ax^(b)e^(cx)",  "y = 1 / (a + be^(-x))"};
    // Each row gives the transforms of Y, of the first X term and of the second. Form 6 is an
    // example: y = x / (ax - b) becomes 1/y = a - b/x, so Y and X both take code 3. Forms 2 and 4
    // have equal rows because they differ only in how the slope is read, as b or as ln b.
    const int transforms[kSimpleForms][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {2, 2, 0},
                                             {2, 3, 0}, {0, 2, 0}, {3, 3, 0}, {0, 3, 0},
                                             {0, 5, 0}, {0, 6, 0}, {2, 2, 0}, {3, 7, 0}};
    for (int f = 0; f < kSimpleForms; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(std::string(kSimpleFormTable[f].name), names[f]);
        // The longest name, that of form 11, has exactly 21 characters.
        EXPECT_LE(std::string(names[f]).size(), 21u);
        // The second transform is 0 in every row, which also means a plain X, so only xTerms tells
        // that form 10 has a second term: ln y = ln a + b ln x + cx.
        EXPECT_EQ(kSimpleFormTable[f].xTerms, f == 10 ? 2 : 1);
        EXPECT_EQ(kSimpleFormTable[f].yTransform, transforms[f][0]);
        EXPECT_EQ(kSimpleFormTable[f].firstTransform, transforms[f][1]);
        EXPECT_EQ(kSimpleFormTable[f].secondTransform, transforms[f][2]);
    }
}

TEST(SimpleForms, FittedFormIsLeftInTheSlice)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = LineData();
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 1, 0);
    EXPECT_EQ(FitSimpleForm(s, data, a), kFormFitted);
    // The line of the fit tests: R^2 = 0.6, s = sqrt(0.8).
    EXPECT_NEAR(s.rSquare[0], 0.6, 1e-12);
    EXPECT_NEAR(s.stdError[0], std::sqrt(0.8), 1e-12);
    EXPECT_EQ(a.m_nRegressionState, 1);
    EXPECT_EQ(a.m_nSimpleForm, 0);
    // Slot 0 holds Y, slot 1 the constant and slot 2 the X term. Form 10 adds a fourth slot.
    EXPECT_EQ(a.m_model.slotCount, 3);
    EXPECT_EQ(a.m_model.variable[0], 1);
    EXPECT_EQ(a.m_model.variable[1], kVarConstant);
    EXPECT_EQ(a.m_model.variable[2], 0);
    EXPECT_EQ(a.m_model.transform[0], kTransNone);
    EXPECT_EQ(a.m_model.singleXColumn, 0);
    EXPECT_NEAR(a.m_result.coefficients(1, 0), 0.6, 1e-12);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(SimpleForms, FormModelsCarryTheFormsTransforms)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = ExponentialOfInverse();
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 1, 10);
    ASSERT_EQ(FitSimpleForm(s, data, a), kFormFitted);
    EXPECT_EQ(a.m_model.slotCount, 4);
    EXPECT_EQ(a.m_model.transform[0], kTransLog);
    EXPECT_EQ(a.m_model.transform[2], kTransLog);
    EXPECT_EQ(a.m_model.variable[3], 0);
    // The second term is the same column as the first but untransformed: it is the cx in the
    // exponent.
    EXPECT_EQ(a.m_model.transform[3], kTransNone);
    EXPECT_EQ(a.m_result.p, 3);
    // The same slice is used again without a reset in between, so this also shows that a new form
    // replaces the model of the previous one.
    s.currentForm = 8;
    ASSERT_EQ(FitSimpleForm(s, data, a), kFormFitted);
    // y = a / (b + x) rearranges to y = a/b - (1/b)xy, so the X term is multiplied by Y and the
    // model has to be marked as using Y.
    EXPECT_EQ(a.m_model.transform[2], kTransTimesY);
    EXPECT_EQ(a.m_model.usesY, 1);
    EXPECT_EQ(a.m_nSimpleForm, 8);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(SimpleForms, VariablesMustBeChosenAndDiffer)
{
    const ExpectedMessage tooFar{43000, "Only the first 100 data columns can be used in an equation!",
                                 MsgIcon::Stop};
    struct Case {
        int x, y;
        ExpectedMessage message;
    };
    // The limit is tested on each side separately: column 100 is the first one refused, as X here,
    // and 120 is refused as Y. Neither column exists in the data, yet the message is about the
    // limit.
    const Case cases[] = {
        {-1, 1, kMsgSelectXY}, {0, -1, kMsgSelectXY}, {1, 1, kMsgSelectXY},
        {100, 1, tooFar},      {0, 120, tooFar},
    };
    const CDataSet data = LineData();
    for (const auto& c : cases) {
        // The trace packs both columns into one number: X = 100 with Y = 1 reads 100001.
        SCOPED_TRACE(c.x * 1000 + c.y);
        CRecordingServices rec;
        CScopedServices scope(rec);
        CAnalysis a;
        ASSERT_TRUE(FitLine(data, a));
        SimpleRegressionState s = Chosen(c.x, c.y, 0);
        EXPECT_EQ(FitSimpleForm(s, data, a), kFormNoVariables);
        ExpectMessages(rec, {c.message});
    }
}

TEST(SimpleForms, ColumnsFromTheHundredthOnStayOutOfEquations)
{
    // 105 columns; column 99 is the last one an equation can use.
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns;
    for (int c = 0; c < 105; ++c) {
        names.push_back("V" + std::to_string(c));
        columns.push_back({1, 2, 3, 5});
    }
    // Y gets values of its own; otherwise it would equal the X column and be fitted without any
    // residual.
    columns[99] = {2, 4, 7, 10};
    const CDataSet data = MakeDataSet(names, columns);
    CRecordingServices rec;
    CScopedServices scope(rec);
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 99, 0);
    EXPECT_EQ(FitSimpleForm(s, data, a), kFormFitted);
    s = Chosen(104, 99, 0);
    // Column 104 exists in the data but lies beyond the limit. The single message expected below
    // shows that the search gives up at once instead of repeating the complaint for each of the
    // twelve forms.
    FindBestForms(s, data, a);
    EXPECT_EQ(s.bestRSquareForm, -1);
    ExpectMessages(rec, {{43000, "Only the first 100 data columns can be used in an equation!",
                          MsgIcon::Stop}});
}

TEST(SimpleForms, FormTenWithThreeRowsFailsSilently)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2, 3}, {2, 3, 5}});
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 1, 0);
    // A fit that works comes first, so the checks at the end show that the failure removes it.
    ASSERT_EQ(FitSimpleForm(s, data, a), kFormFitted);
    s.currentForm = 10;
    // A made-up figure is planted so that the 0 expected below must have been written by the
    // failing fit.
    s.rSquare[10] = 0.5;
    // Three rows and three coefficients leave no residual degrees of freedom. Here that gives a
    // quiet failure, whereas form 0 on two rows ends in an abort.
    EXPECT_EQ(FitSimpleForm(s, data, a), kFormFailed);
    EXPECT_TRUE(rec.m_messages.empty());
    EXPECT_EQ(s.rSquare[10], 0);
    EXPECT_EQ(s.stdError[10], 0);
    // A failed fit leaves no regression behind.
    EXPECT_EQ(a.m_nRegressionState, kNoRegression);
    EXPECT_EQ(a.m_nSimpleForm, kBuildEquationForm);
    EXPECT_EQ(a.m_model.slotCount, 1);
    EXPECT_TRUE(a.m_result.coefficients.IsEmpty());
}

TEST(SimpleForms, TwoObservationsEndTheCommandAfterTheSolve)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2}, {2, 5}});
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 1, 0);
    EXPECT_THROW(FitSimpleForm(s, data, a), CUserAbort);
    ASSERT_EQ(rec.m_messages.size(), 1u);
    EXPECT_EQ(rec.m_messages[0].text, "Probability calculation(1) stopped due to bad equation data!");
    EXPECT_EQ(a.m_nRegressionState, kNoRegression);
    // A search ended the same way is no longer running.
    EXPECT_THROW(FindBestForms(s, data, a), CUserAbort);
    EXPECT_FALSE(s.searching);
    EXPECT_EQ(s.bestRSquareForm, -1);
}

TEST(SimpleForms, SearchTiesGoToTheEarlierForm)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = ExponentialOfInverse();
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 1, 3);
    FindBestForms(s, data, a);
    EXPECT_TRUE(rec.m_messages.empty());
    // Exact equality is right here: both forms build the same linear model from the same data, so
    // the same arithmetic is carried out. Form 2 wins because a later form has to be strictly
    // better.
    EXPECT_EQ(s.rSquare[2], s.rSquare[4]);
    EXPECT_EQ(s.stdError[2], s.stdError[4]);
    EXPECT_EQ(s.bestRSquareForm, 2);
    // The standard errors are on the scale of each form's Y transform; 1/y
    // makes form 6's the smallest.
    EXPECT_EQ(s.bestStdErrorForm, 6);
    for (int f = 0; f < kSimpleForms; ++f) {
        SCOPED_TRACE(f);
        EXPECT_GT(s.rSquare[f], 0);
        // Y lies between about 2.4 and 5.4, so 1/y spans only 0.18 to 0.42 and its errors are
        // small in absolute terms. That is why the form with the least standard error need not be
        // the one with the highest R^2.
        EXPECT_LE(s.rSquare[f], s.rSquare[2]);
        EXPECT_GE(s.stdError[f], s.stdError[6]);
    }
    // Every trial reset the slice; none of them is held as the regression.
    EXPECT_FALSE(s.searching);
    EXPECT_EQ(a.m_nRegressionState, kNoRegression);
    EXPECT_EQ(a.m_nSimpleForm, kBuildEquationForm);
    EXPECT_EQ(s.lastCalculatedForm, -1);
}

TEST(SimpleForms, SearchGoesOnPastFormsTheDataDoesNotSuit)
{
    // x = 0 defeats 1/x (forms 2, 4, 6, 7), y/x (9) and log(x) (3, 5, 10).
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = MakeDataSet({"x", "y"}, {{0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}});
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 1, -1);
    FindBestForms(s, data, a);
    // The order of the messages follows the form numbers. A failing logarithm raises two messages
    // and the other failures one, so eight failing forms give eleven messages.
    ExpectMessages(rec, {kMsgEquation,                 // 2
                         kMsgZero, kMsgTransform,      // 3
                         kMsgEquation,                 // 4
                         kMsgZero, kMsgTransform,      // 5
                         kMsgEquation,                 // 6
                         kMsgEquation,                 // 7
                         kMsgEquation,                 // 9
                         kMsgZero, kMsgTransform});    // 10
    // A form that could not be fitted keeps an R^2 of 0, which can never win the ranking.
    for (int f : {2, 3, 4, 5, 6, 7, 9, 10}) EXPECT_EQ(s.rSquare[f], 0) << f;
    for (int f : {0, 1, 8, 11}) EXPECT_GT(s.rSquare[f], 0) << f;
    EXPECT_NE(s.bestRSquareForm, -1);
    EXPECT_GT(s.rSquare[s.bestRSquareForm], 0);
}

// e^-x of x = 800 underflows to 0: form 11, the last one searched, ends the
// command with 32807.
CDataSet ExponentialUnderflowAtTheEnd()
{
    return MakeDataSet({"x", "y"}, {{1, 2, 3, 4, 800}, {2, 3, 5, 4, 6}});
}

TEST(SimpleForms, SearchEndedByAnAbortKeepsTheFormsItRanked)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = ExponentialUnderflowAtTheEnd();
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 1, 0);
    // Calculating form 0 first gives lastCalculatedForm a value that the aborted search then has
    // to clear.
    ASSERT_EQ(CalculateSimpleForm(s, data, a), kFormFitted);
    ASSERT_EQ(s.lastCalculatedForm, 0);

    EXPECT_THROW(ChooseBestForm(s, data, a, true), CUserAbort);
    ExpectMessages(rec, {kMsgEquation});
    EXPECT_FALSE(s.searching);
    EXPECT_EQ(a.m_nRegressionState, kNoRegression);
    // The trials reset the slice: the form calculated before is not held.
    EXPECT_EQ(s.lastCalculatedForm, -1);
    // Forms 0 to 10 were ranked before form 11 ended the search.
    int bestR = -1, bestS = -1;
    // The ranking is worked out again from the cached figures. Strict comparisons leave ties with
    // the earlier form, and a figure of 0 marks a form that was not fitted and is passed over.
    // Form 11 is left out because it never finished.
    for (int f = 0; f < 11; ++f) {
        if (s.rSquare[f] > (bestR < 0 ? 0 : s.rSquare[bestR])) bestR = f;
        if (s.stdError[f] != 0 && (bestS < 0 || s.stdError[f] < s.stdError[bestS])) bestS = f;
    }
    ASSERT_NE(bestR, -1);
    EXPECT_EQ(s.bestRSquareForm, bestR);
    EXPECT_EQ(s.bestStdErrorForm, bestS);

    // The next press takes that ranking without searching again, and Record
    // waits for Calculate.
    rec.Clear();
    // The last argument picks the criterion: true for R^2, false for the standard error. A second
    // search would run into form 11 again and throw, so a quiet return proves that the stored
    // ranking was used.
    EXPECT_FALSE(ChooseBestForm(s, data, a, true));
    EXPECT_EQ(s.currentForm, bestR);
    EXPECT_FALSE(ChooseBestForm(s, data, a, false));
    EXPECT_EQ(s.currentForm, bestS);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(SimpleForms, CalculateAndTheBestButtons)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = ExponentialOfInverse();
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 1, -1);
    // Without a chosen form the call returns -1 before anything is fitted.
    EXPECT_EQ(CalculateSimpleForm(s, data, a), -1);
    ExpectMessages(rec, {{32804, "Please select an equation to fit!", MsgIcon::Stop}});
    rec.Clear();

    s.currentForm = 2;
    EXPECT_EQ(CalculateSimpleForm(s, data, a), kFormFitted);
    EXPECT_EQ(s.lastCalculatedForm, 2);
    EXPECT_EQ(a.m_nSimpleForm, 2);
    // The best form is the form calculated before the search, yet the
    // search forgot that calculation: Record waits for Calculate.
    EXPECT_FALSE(ChooseBestForm(s, data, a, true));
    EXPECT_EQ(s.currentForm, 2);
    EXPECT_EQ(a.m_nRegressionState, kNoRegression);
    EXPECT_EQ(CalculateSimpleForm(s, data, a), kFormFitted);
    // Further presses reuse the search: a marked cached figure stays.
    s.rSquare[6] = 2;
    // True means that the form now selected is the one last calculated, form 2 in both cases. The
    // next press selects form 6 by standard error, which has not been calculated, so it returns
    // false.
    EXPECT_TRUE(ChooseBestForm(s, data, a, true));
    EXPECT_FALSE(ChooseBestForm(s, data, a, false));
    EXPECT_EQ(s.currentForm, 6);
    EXPECT_EQ(s.rSquare[6], 2);
    // A new X or Y searches again.
    ResetFormResults(s);
    EXPECT_EQ(s.rSquare[6], 0);
    EXPECT_EQ(s.bestRSquareForm, -1);
    EXPECT_EQ(s.bestStdErrorForm, -1);
    EXPECT_EQ(s.lastCalculatedForm, -1);
    // Clearing the ranking is what makes this press search again: the planted 2 gives way to the
    // real figure.
    ChooseBestForm(s, data, a, true);
    EXPECT_NEAR(s.rSquare[6], 0.977, 1e-3);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(SimpleForms, AFailedCalculateForgetsTheFormCalculatedBefore)
{
    // Form 0 fits both data sets; form 3 (log x) fails on x = 0, form 11
    // ends the command on x = 800.
    struct Case {
        const char* name;
        CDataSet data;
        int failing;
        bool aborts;
    };
    const Case cases[] = {
        {"fails", MakeDataSet({"x", "y"}, {{0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}}), 3, false},
        {"aborts", ExponentialUnderflowAtTheEnd(), 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingServices rec;
        CScopedServices scope(rec);
        CAnalysis a;
        SimpleRegressionState s = Chosen(0, 1, 0);
        // A successful calculation of form 0 comes first. If the failure left lastCalculatedForm
        // at 0, selecting form 0 again would look like a fit that is still held.
        ASSERT_EQ(CalculateSimpleForm(s, c.data, a), kFormFitted);
        s.currentForm = c.failing;
        // The two failures leave differently: a form the data does not suit returns a code, while
        // an abort unwinds past the return. The state afterwards has to be the same.
        if (c.aborts)
            EXPECT_THROW(CalculateSimpleForm(s, c.data, a), CUserAbort);
        else
            EXPECT_EQ(CalculateSimpleForm(s, c.data, a), kFormFailed);
        EXPECT_FALSE(rec.m_messages.empty());
        // The slice holds no fit, so choosing form 0 again must not enable
        // Record.
        EXPECT_EQ(a.m_nRegressionState, kNoRegression);
        EXPECT_EQ(s.lastCalculatedForm, -1);
    }
}

TEST(SimpleForms, NoQualifyingFormLeavesNoBest)
{
    // Y has no spread: every form fails with "does not fit".
    CRecordingServices rec;
    CScopedServices scope(rec);
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2, 3, 4}, {2, 2, 2, 2}});
    CAnalysis a;
    SimpleRegressionState s = Chosen(0, 1, 0);
    // With no winner the selection is cleared to -1. Nothing has been calculated either, and two
    // values of -1 must not count as a match, so the answer is false.
    EXPECT_FALSE(ChooseBestForm(s, data, a, true));
    EXPECT_EQ(s.currentForm, -1);
    EXPECT_EQ(s.bestRSquareForm, -1);
    EXPECT_EQ(s.bestStdErrorForm, -1);
    for (const auto& m : rec.m_messages) EXPECT_EQ(m.id, 32798);
    // One message per form: transforming a constant Y leaves it constant, so none of the twelve
    // escapes, and a failure does not stop the search.
    EXPECT_EQ(rec.m_messages.size(), 12u);
}

} // namespace
