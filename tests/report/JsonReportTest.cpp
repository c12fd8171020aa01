#include "report/JsonReport.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(JsonReport, ANumberThatIsNotFiniteIsNullWithItsReason)
{
    JsonValue object = JsonValue::object();
    SetJsonNumber(object, "x", 0.1);
    SetJsonNumber(object, "t", HUGE_VAL, "the standard error is 0");
    SetJsonNumber(object, "r", NAN);
    SetJsonNumber(object, "low", -HUGE_VAL);
    EXPECT_EQ(object.dump(), "{\"x\":0.1,\"t\":null,\"t_reason\":\"infinite: the standard error is 0\","
                             "\"r\":null,\"r_reason\":\"not a number\","
                             "\"low\":null,\"low_reason\":\"negative infinite\"}");
}

// The reasons of an array stand at the same places as its nulls.
TEST(JsonReport, AnArrayWithNullsHasItsReasonsBeside)
{
    JsonValue object = JsonValue::object();
    SetJsonNumbers(object, "finite", {1, 2.5});
    SetJsonNumbers(object, "r", {1, NAN, HUGE_VAL});
    EXPECT_EQ(object.dump(), "{\"finite\":[1.0,2.5],\"r\":[1.0,null,null],"
                             "\"r_reason\":[null,\"not a number\",\"infinite\"]}");
}

// A linear equation broken between slots (CR LF and 11 blanks before the
// slot's own " + ") reads as one line again; names are Latin-1.
TEST(JsonReport, AnEquationIsOneLineOfUtf8)
{
    EquationFigures figures;
    figures.linearEquation = "Gr\xf6\xdf" "e = 0.5 + 0.25X1 + 0.125X2\r\n            + 2X3\r\n";
    figures.coefficients.push_back({"L\xe4nge", 1, 0, NAN, 1});
    const JsonValue json = EquationJson(figures);
    EXPECT_EQ(json["linear_equation"], "Gr\xc3\xb6\xc3\x9f" "e = 0.5 + 0.25X1 + 0.125X2 + 2X3");
    EXPECT_EQ(json["coefficients"][0]["term"], "L\xc3\xa4nge");
    EXPECT_EQ(json["coefficients"][0]["t_reason"], "not a number: the standard error is 0");
    EXPECT_FALSE(json.contains("constants"));
    EXPECT_FALSE(json.contains("fitted_equation"));
}

} // namespace
