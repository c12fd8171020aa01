#include "report/JsonReport.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// A linear equation broken between slots (CR LF and 11 blanks before the
// slot's own " + ") reads as one line again; names are Latin-1.
TEST(JsonReport, AnEquationIsOneLineOfUtf8)
{
    EquationFigures figures;
    figures.linearEquation = "Gr\xf6\xdf" "e = 0.5 + 0.25X1 + 0.125X2\r\n            + 2X3\r\n";
    figures.coefficients.push_back({"L\xe4nge", 1, 0, NAN, 1, {}});
    const JsonValue json = EquationJson(figures);
    EXPECT_EQ(json["linear_equation"], "Gr\xc3\xb6\xc3\x9f" "e = 0.5 + 0.25X1 + 0.125X2 + 2X3");
    EXPECT_EQ(json["coefficients"][0]["term"], "L\xc3\xa4nge");
    EXPECT_EQ(json["coefficients"][0]["t_reason"], "not a number: the standard error is 0");
    EXPECT_FALSE(json.contains("constants"));
    EXPECT_FALSE(json.contains("fitted_equation"));
}

} // namespace
