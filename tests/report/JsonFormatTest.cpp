#include "report/JsonFormat.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(JsonFormat, ANumberThatIsNotFiniteIsNullWithItsReason)
{
    JsonValue object = JsonValue::object();
    SetJsonNumber(object, "x", 0.1);
    SetJsonNumber(object, "t", HUGE_VAL, NotFiniteReason(HUGE_VAL, "the standard error is 0").c_str());
    SetJsonNumber(object, "r", NAN);
    SetJsonNumber(object, "low", -HUGE_VAL);
    EXPECT_EQ(object.dump(), "{\"x\":0.1,\"t\":null,\"t_reason\":\"infinite: the standard error is 0\","
                             "\"r\":null,\"r_reason\":\"not a number\","
                             "\"low\":null,\"low_reason\":\"negative infinite\"}");
}

// The reasons of an array stand at the same places as its nulls.
TEST(JsonFormat, AnArrayWithNullsHasItsReasonsBeside)
{
    JsonValue object = JsonValue::object();
    SetJsonNumbers(object, "finite", {1, 2.5});
    SetJsonNumbers(object, "r", {1, NAN, HUGE_VAL});
    EXPECT_EQ(object.dump(), "{\"finite\":[1.0,2.5],\"r\":[1.0,null,null],"
                             "\"r_reason\":[null,\"not a number\",\"infinite\"]}");
}

// A matrix keeps its rows; its reasons take the same shape, and a matrix
// without a null has none.
TEST(JsonFormat, AMatrixWithNullsHasItsReasonsInRows)
{
    JsonValue object = JsonValue::object();
    SetJsonMatrix(object, "finite", {1, 2, 3, 4}, 2);
    SetJsonMatrix(object, "cov", {1, NAN, -HUGE_VAL, 4}, 2);
    SetJsonMatrix(object, "none", {}, 0);
    EXPECT_EQ(object.dump(), "{\"finite\":[[1.0,2.0],[3.0,4.0]],\"cov\":[[1.0,null],[null,4.0]],"
                             "\"cov_reason\":[[null,\"not a number\"],[\"negative infinite\",null]],"
                             "\"none\":[]}");
}

// A reason given for a finite value says it is not defined: null all the same.
TEST(JsonFormat, AValueThatIsNotDefinedIsNullWithItsReason)
{
    JsonValue object = JsonValue::object();
    SetJsonNumber(object, "aicc", 1.5, "not defined when n <= p + 2");
    EXPECT_EQ(object.dump(), "{\"aicc\":null,\"aicc_reason\":\"not defined when n <= p + 2\"}");
}

} // namespace
