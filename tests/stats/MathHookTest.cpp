/*
 * Checks the math wrappers on ordinary arguments, domain errors, overflow, underflow and
 * non-finite input. A table pairs each call with its result and the messages it should show: an
 * error gives DBL_MAX and one message, while an underflow gives 0 in silence. Each call runs with
 * a recorder installed, so nothing carries over between cases.
 */
#include "stats/MathHook.h"

#include <cfloat>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "MessageExpect.h"

namespace {

struct HookCase {
    const char* what;
    // Held as a callable so that it runs inside the loop, once the recorder is in place; a value
    // computed in the table would send its message too early.
    std::function<double()> call;
    double expected;
    std::vector<ExpectedMessage> messages;
};

TEST(MathHook, ErrorsShowTheirClassAndGiveDblMax)
{
    const HookCase cases[] = {
        {"sqrt(4)", [] { return MathSqrt(4); }, 2, {}},
        {"sqrt(-1)", [] { return MathSqrt(-1); }, DBL_MAX, {kMsgNegative}},
        {"sqrt(-0)", [] { return MathSqrt(-0.0); }, 0, {}},
        {"log(1)", [] { return MathLog(1); }, 0, {}},
        {"log(0)", [] { return MathLog(0); }, DBL_MAX, {kMsgZero}},
        {"log(-2)", [] { return MathLog(-2); }, DBL_MAX, {kMsgNegative}},
        {"exp(0)", [] { return MathExp(0); }, 1, {}},
        {"exp(1000)", [] { return MathExp(1000); }, DBL_MAX, {kMsgTooLarge}},
        // Underflow is no error: the result is 0.
        {"exp(-1000)", [] { return MathExp(-1000); }, 0, {}},
        {"pow(-8, 2)", [] { return MathPow(-8, 2); }, 64, {}},
        {"pow(-8, 0.5)", [] { return MathPow(-8, 0.5); }, DBL_MAX, {kMsgNegative}},
        {"pow(0, -1)", [] { return MathPow(0, -1); }, DBL_MAX, {kMsgZero}},
        {"pow(0, 2)", [] { return MathPow(0, 2); }, 0, {}},
        {"pow(1e200, 2)", [] { return MathPow(1e200, 2); }, DBL_MAX, {kMsgTooLarge}},
        {"pow(1e-200, 2)", [] { return MathPow(1e-200, 2); }, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingServices rec;
        CScopedServices scope(rec);
        EXPECT_EQ(c.call(), c.expected);
        ExpectMessages(rec, c.messages);
    }
}

TEST(MathHook, NonFiniteArgumentsPassWithoutAMessage)
{
    // A fit with no residual degrees of freedom takes sqrt of NaN or infinity;
    // the probability function reports that case itself.
    CRecordingServices rec;
    CScopedServices scope(rec);
    // NaN is unequal even to itself, so it needs isnan where the infinities can be compared
    // directly.
    EXPECT_TRUE(std::isnan(MathSqrt(NAN)));
    EXPECT_EQ(MathSqrt(INFINITY), INFINITY);
    EXPECT_EQ(MathExp(INFINITY), INFINITY);
    EXPECT_TRUE(rec.m_messages.empty());
}

} // namespace
