#include "nonlinear/FormComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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
    RankForms(c, {Fitted(0, 10), Failed(6), Fitted(1, 4), Fitted(3, 6), Failed(2), Fitted(7, 6)});
    ASSERT_EQ(c.ranked.size(), 4u);
    // Ties keep the form order: 3 before 7.
    const int order[] = {1, 3, 7, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c.ranked[i].form, order[i]);
        EXPECT_EQ(c.ranked[i].rank, int(i + 1));
    }
    EXPECT_EQ(c.best, 1);
    EXPECT_EQ(c.ranked[0].deltaAicc, 0);
    EXPECT_EQ(c.ranked[3].deltaAicc, 6);
    // Weights worked out by hand: exp(-Δ/2) for Δ = 0, 2, 2, 6.
    const double terms[] = {1, std::exp(-1.0), std::exp(-1.0), std::exp(-3.0)};
    const double sum = terms[0] + terms[1] + terms[2] + terms[3];
    double total = 0;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(c.ranked[i].weight, 100 * terms[i] / sum, 1e-12);
        total += c.ranked[i].weight;
    }
    EXPECT_NEAR(total, 100, 1e-12);
    ASSERT_EQ(c.failed.size(), 2u);
    EXPECT_EQ(c.failed[0].form, 2);
    EXPECT_EQ(c.failed[1].form, 6);
}

// Forms 2 = 4 and 6 = 9 are one curve each on the scale of Y: one rank and
// one weight a family, the weights over the families, the member with the
// least RSS first (the earlier of two equal within rounding).
TEST(RankForms, EquivalentFormsShareARankAndOneWeight)
{
    FormComparison c;
    RankForms(c, {Fitted(9, 6, 2.0), Fitted(6, 6 + 1e-12, 2.0 * (1 + 1e-12)), Fitted(5, 4, 1.0),
                  Fitted(2, 10.5, 3.2), Fitted(4, 10, 3.1), Fitted(10, 6.1, 2.1)});
    struct Expected {
        int form, rank;
        std::vector<int> family;
        bool stands;
    };
    const Expected expected[] = {
        {5, 1, {5}, true}, {6, 2, {6, 9}, true}, {9, 2, {6, 9}, false},
        {10, 3, {10}, true}, {4, 4, {4, 2}, true}, {2, 4, {4, 2}, false},
    };
    ASSERT_EQ(c.ranked.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.ranked[i].form, expected[i].form);
        EXPECT_EQ(c.ranked[i].rank, expected[i].rank);
        EXPECT_EQ(c.ranked[i].family, expected[i].family);
        EXPECT_EQ(c.ranked[i].standsForFamily, expected[i].stands);
    }
    // Δ = 0, 2, 2.1, 6 over the four families (form 6's 2 + 1e-12 within
    // the tolerance).
    const double terms[] = {1, std::exp(-1.0), std::exp(-1.05), std::exp(-3.0)};
    const double sum = terms[0] + terms[1] + terms[2] + terms[3];
    EXPECT_NEAR(c.ranked[0].weight, 100 * terms[0] / sum, 1e-9);
    EXPECT_NEAR(c.ranked[1].weight, 100 * terms[1] / sum, 1e-9);
    EXPECT_EQ(c.ranked[2].weight, 0);
    EXPECT_NEAR(c.ranked[3].weight, 100 * terms[2] / sum, 1e-9);
    EXPECT_NEAR(c.ranked[4].weight, 100 * terms[3] / sum, 1e-9);
    EXPECT_EQ(c.ranked[5].weight, 0);
    // Each member keeps its own distance to the best.
    EXPECT_NEAR(c.ranked[5].deltaAicc, 6.5, 1e-12);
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
