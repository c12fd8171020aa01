// Profile-likelihood intervals against R's (each root of tau solved to full
// precision in tests/fixtures/nonlinear/r-reference.R), and the sides that
// do not close, with their reasons.
#include <cmath>

#include <gtest/gtest.h>

#include "../stats/AnalysisFixture.h"
#include "nonlinear/ProfileIntervals.h"
#include "platform/Strings.h"
#include "support/NonlinearReference.h"

namespace {

struct Fitted {
    NonlinearModel model;
    CDataSet data;
    NonlinearFit fit;
};

Fitted FitOf(const std::string& text, CDataSet data, const std::vector<double>& start)
{
    Fitted f;
    f.data = std::move(data);
    ModelError error;
    EXPECT_TRUE(ParseNonlinearModel(text, f.data.m_names, f.model, error)) << error.text;
    f.fit = FitNonlinearModel(f.model, f.data.theDataMatrix, f.data.m_nRows, start);
    EXPECT_TRUE(f.fit.ok) << f.fit.error.text;
    return f;
}

CDataSet Puromycin()
{
    return MakeDataSet({"conc", "rate"},
                       {{0.02, 0.02, 0.06, 0.06, 0.11, 0.11, 0.22, 0.22, 0.56, 0.56, 1.10, 1.10},
                        {76, 47, 97, 107, 123, 139, 159, 152, 191, 201, 207, 200}});
}

CDataSet Bod()
{
    return MakeDataSet({"Time", "demand"}, {{1, 2, 3, 4, 5, 7}, {8.3, 10.3, 19.0, 16.0, 15.6, 19.8}});
}

// Puromycin (treated): Vm [197.302, 229.289] where Wald gives [197.20,
// 228.16]; BOD: A [14.049, 38.456], far from symmetric about 19.14.
TEST(ProfileIntervals, RootsAgreeWithRsExactProfile)
{
    const CNonlinearReference r;
    const struct { const char* kase; const char* model; CDataSet data; std::vector<double> start;
                   std::vector<const char*> names; } cases[] = {
        {"puromycin", "rate = Vm*conc/(K + conc)", Puromycin(), {200, 0.1}, {"Vm", "K"}},
        {"bod", "demand = A*(1-exp(-exp(lrc)*Time))", Bod(), {20, -1}, {"A", "lrc"}},
    };
    for (const auto& c : cases) {
        const Fitted f = FitOf(c.model, c.data, c.start);
        ASSERT_TRUE(f.fit.ok);
        const std::vector<ProfileInterval> intervals =
            ProfileIntervals(f.model, f.data.theDataMatrix, f.data.m_nRows, f.fit, 95);
        ASSERT_EQ(intervals.size(), c.names.size());
        for (size_t k = 0; k < c.names.size(); ++k) {
            const ProfileInterval& interval = intervals[k];
            ASSERT_TRUE(interval.computed && interval.lower.closed && interval.upper.closed)
                << c.kase << " " << c.names[k] << ": " << interval.lower.reason << interval.upper.reason;
            const double lower = r(c.kase, "profile_lower", c.names[k]);
            const double upper = r(c.kase, "profile_upper", c.names[k]);
            EXPECT_NEAR(interval.lower.value, lower, 1e-9 * std::fabs(lower)) << c.kase << " " << c.names[k];
            EXPECT_NEAR(interval.upper.value, upper, 1e-9 * std::fabs(upper)) << c.kase << " " << c.names[k];
        }
    }
}

// A side that cannot close says why: past the smallest x the model
// a*sqrt(x - b) has no value, so b's profile has no upper end; a held
// parameter has no profile.
TEST(ProfileIntervals, OpenSidesAndHeldParametersSayWhy)
{
    const Fitted f = FitOf("y = a*sqrt(x - b)",
                           MakeDataSet({"x", "y"}, {{1, 2, 3, 4, 5, 6}, {0.1, 2.1, 2.9, 3.4, 4.1, 4.4}}), {1, 0.5});
    ASSERT_TRUE(f.fit.ok);
    const std::vector<ProfileInterval> intervals =
        ProfileIntervals(f.model, f.data.theDataMatrix, f.data.m_nRows, f.fit, 99.9);
    ASSERT_TRUE(intervals[1].computed);
    EXPECT_TRUE(intervals[1].lower.closed);
    EXPECT_FALSE(intervals[1].upper.closed);
    EXPECT_EQ(intervals[1].upper.reasonId, IDS_NLS_PROFILE_NO_FIT);
    EXPECT_EQ(intervals[1].upper.reason.rfind("open: no fit with b beyond 1 (The model cannot be evaluated", 0), 0u) << intervals[1].upper.reason;

    // Data on the straight part of a saturation curve: as Vm and K grow
    // together the curve tends to a line whose sum of squares stays within
    // the level, so Vm's profile never reaches t above.
    const Fitted line = FitOf("y = Vm*x/(K + x)", MakeDataSet({"x", "y"}, {{0.02, 0.04, 0.06, 0.08, 0.1, 0.12},
                                                                           {10, 19, 31, 38, 52, 57}}),
                              {500, 1});
    const std::vector<ProfileInterval> flat =
        ProfileIntervals(line.model, line.data.theDataMatrix, line.data.m_nRows, line.fit, 95);
    EXPECT_TRUE(flat[0].lower.closed);
    EXPECT_FALSE(flat[0].upper.closed);
    EXPECT_EQ(flat[0].upper.reasonId, IDS_NLS_PROFILE_LEVELS_OFF);
    EXPECT_EQ(flat[0].upper.reason.rfind("open: the sum of squares levels off; with Vm at ", 0), 0u)
        << flat[0].upper.reason;

    NonlinearOptions options;
    options.limits.fixed = {false, true};
    CDataSet data = Puromycin();
    NonlinearModel model;
    ModelError error;
    ASSERT_TRUE(ParseNonlinearModel("rate = Vm*conc/(K + conc)", data.m_names, model, error));
    const NonlinearFit fixed = FitNonlinearModel(model, data.theDataMatrix, data.m_nRows, {200, 0.06}, options);
    ASSERT_TRUE(fixed.ok) << fixed.error.text;
    const std::vector<ProfileInterval> held = ProfileIntervals(model, data.theDataMatrix, data.m_nRows, fixed, 95, options);
    EXPECT_TRUE(held[0].computed && held[0].lower.closed && held[0].upper.closed);
    EXPECT_FALSE(held[1].computed);
}

}  // namespace
