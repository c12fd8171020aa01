// The pace of a long fit's progress lines: quiet through its first second,
// then a line at most once a second, each second counted from the last line.
#include <chrono>

#include <gtest/gtest.h>

#include "platform/ProgressPace.h"

namespace {

TEST(ProgressPace, QuietForASecondThenOnceASecond)
{
    using std::chrono::milliseconds;
    const CProgressPace::Clock::time_point start{};
    CProgressPace pace(start);
    const struct { int at; bool due; } calls[] = {
        {0, false}, {400, false}, {999, false}, {1000, true}, {1300, false},
        {1999, false}, {2500, true}, {3400, false}, {3500, true}, {9000, true},
    };
    for (const auto& call : calls)
        EXPECT_EQ(pace.Due(start + milliseconds(call.at)), call.due) << "at " << call.at << " ms";
    EXPECT_DOUBLE_EQ(pace.SecondsAt(start + milliseconds(2500)), 2.5);
}

}  // namespace
