// The nonlinear point estimate returns why it stopped instead of showing a
// message: another number of values, a point the model has no value at, a
// figure the inverse transform rejects.
#include <gtest/gtest.h>

#include "../stats/AnalysisFixture.h"
#include "nonlinear/NonlinearEstimate.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

TEST(NonlinearEstimate, StopsWithTheReasonAsAValue)
{
    const CDataSet data = MakeDataSet({"x", "y"}, {{1, 2, 3, 4, 5, 6}, {0.1, 0.8, 1.2, 1.3, 1.7, 1.8}});
    struct Case {
        const char* model;
        std::vector<double> start;
        std::vector<double> values;
        int error;
    };
    const Case cases[] = {
        {"y = a + b*log(x)", {0, 1}, {}, IDS_WRONG_VALUE_COUNT},
        {"y = a + b*log(x)", {0, 1}, {2, 3}, IDS_WRONG_VALUE_COUNT},
        {"y = a + b*log(x)", {0, 1}, {-1}, IDS_NLS_LOG_NEGATIVE},
        // 1/y = a*x is 0 at x = 0: no y has it.
        {"1/y = a*x", {1}, {0}, IDS_TRANSFORM_UNSUITABLE},
    };
    CRecordingServices shown;
    CScopedServices scope(shown);
    for (const Case& c : cases) {
        NonlinearModel model;
        ModelError error;
        ASSERT_TRUE(ParseNonlinearModel(c.model, data.m_names, model, error)) << c.model;
        const NonlinearFit fit = FitNonlinearModel(model, data.theDataMatrix, data.m_nRows, c.start);
        ASSERT_TRUE(fit.ok) << c.model << ": " << fit.error.text;
        NonlinearPointEstimate estimate;
        EXPECT_FALSE(ComputeNonlinearPointEstimate(model, fit, data, c.values, 95, estimate, error)) << c.model;
        EXPECT_EQ(error.id, c.error) << c.model;
        EXPECT_FALSE(error.text.empty()) << c.model;
    }
    EXPECT_TRUE(shown.m_messages.empty());
}

} // namespace
