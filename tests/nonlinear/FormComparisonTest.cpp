/*
 * Feeds RankForms hand-built results, so its ordering and weights are checked without any fitting.
 * Each test passes a list in scrambled order with an empty FormComparison, then reads back the
 * ranked forms, the failed forms or the best form number. Expected values are exact where the
 * arithmetic allows, and within 1e-12 where rounding enters.
 */
#include "nonlinear/FormComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The default RSS is the same for each form, so forms with equal AICc also tie on RSS and only the
// form number can separate them.
ComparedForm Fitted(int form, double aicc, double rss = 1)
{
    ComparedForm f;
    f.form = form;
    f.hasAicc = true;
    f.aicc = aicc;
    f.rss = rss;
    return f;
}

ComparedForm Failed(int form)
{
    ComparedForm f;
    f.form = form;
    f.failed = true;
    f.reason = "did not fit";
    return f;
}

TEST(RankForms, SortsByAiccWithWeightsThatSumToOneHundred)
{
    FormComparison c;
    RankForms(c, {Fitted(0, 10), Failed(6), Fitted(1, 4), Fitted(2, 6), Failed(3), Fitted(4, 6)});
    ASSERT_EQ(c.ranked.size(), 4u);
    // Ties keep the form order: 2 before 4.
    const int order[] = {1, 2, 4, 0};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(c.ranked[i].form, order[i]);
    EXPECT_EQ(c.best, 1);
    EXPECT_EQ(c.ranked[0].deltaAicc, 0);
    EXPECT_EQ(c.ranked[3].deltaAicc, 6);
    // Weights worked out by hand: exp(-Δ/2) for Δ = 0, 2, 2, 6.
    const double terms[] = {1, std::exp(-1.0), std::exp(-1.0), std::exp(-3.0)};
    // The sum is about 1.7855, giving weights near 56.0, 20.6, 20.6 and 2.8.
    const double sum = terms[0] + terms[1] + terms[2] + terms[3];
    double total = 0;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(c.ranked[i].weight, 100 * terms[i] / sum, 1e-12);
        total += c.ranked[i].weight;
    }
    EXPECT_NEAR(total, 100, 1e-12);
    ASSERT_EQ(c.failed.size(), 2u);
    EXPECT_EQ(c.failed[0].form, 3);
    EXPECT_EQ(c.failed[1].form, 6);
}

TEST(RankForms, FormsWithoutAnAiccFollowByRssAndCarryNoWeight)
{
    FormComparison c;
    // The AICc of 0 must be ignored once hasAicc is false; if it counted, this form would rank
    // ahead of form 0 with its 3.
    ComparedForm noAicc = Fitted(10, 0, 0.5);
    noAicc.hasAicc = false;
    ComparedForm worse = noAicc;
    worse.form = 9;
    // The larger RSS goes to the lower form number, so sorting by number instead of RSS would
    // fail.
    worse.rss = 0.7;
    RankForms(c, {worse, noAicc, Fitted(0, 3), Fitted(1, 100003)});
    ASSERT_EQ(c.ranked.size(), 4u);
    EXPECT_EQ(c.ranked[0].form, 0);
    EXPECT_EQ(c.ranked[1].form, 1);
    EXPECT_EQ(c.ranked[2].form, 10);
    EXPECT_EQ(c.ranked[3].form, 9);
    // A form far behind has a weight that underflows to 0, not NaN.
    EXPECT_EQ(c.ranked[1].weight, 0);
    EXPECT_EQ(c.ranked[0].weight, 100);
    EXPECT_EQ(c.ranked[2].weight, 0);
}

TEST(RankForms, ExactFitsShareTheWeightAndLeaveTheRestInfinitelyBehind)
{
    // RSS 0 makes AICc minus infinity.
    const double exact = -std::numeric_limits<double>::infinity();
    FormComparison c;
    RankForms(c, {Fitted(1, -300), Fitted(5, exact), Fitted(0, exact)});
    ASSERT_EQ(c.ranked.size(), 3u);
    EXPECT_EQ(c.ranked[0].form, 0);
    EXPECT_EQ(c.ranked[1].form, 5);
    // Minus infinity less itself is NaN, so plain subtraction could not give this 0.
    EXPECT_EQ(c.ranked[0].deltaAicc, 0);
    EXPECT_EQ(c.ranked[1].deltaAicc, 0);
    EXPECT_EQ(c.ranked[2].deltaAicc, std::numeric_limits<double>::infinity());
    EXPECT_EQ(c.ranked[0].weight, 50);
    EXPECT_EQ(c.ranked[1].weight, 50);
    EXPECT_EQ(c.ranked[2].weight, 0);
}

TEST(RankForms, NothingFittedHasNoBest)
{
    FormComparison c;
    RankForms(c, {Failed(2), Failed(1)});
    EXPECT_TRUE(c.ranked.empty());
    // Form numbers start at 0, so -1 cannot be mistaken for a form.
    EXPECT_EQ(c.best, -1);
    ASSERT_EQ(c.failed.size(), 2u);
    EXPECT_EQ(c.failed[0].form, 1);
}

} // namespace
