#include "report/CsvReport.h"

#include <cmath>

#include <gtest/gtest.h>

#include "ReportTestData.h"

namespace {

// A dBase field name may hold a quote or a comma; names are Latin-1 bytes.
TEST(CsvReport, QuotesTextDoublesItsQuotesAndWritesNamesAsUtf8)
{
    CDataSet data;
    FillDataSet(data, {"A\"B", "C,D", "L\xe4nge"}, {{1, -0.5, 1e-7}, {0.1, 2, 1e300}});
    EXPECT_EQ(FormatCsv(InputDataCsv(data)),
              "\"A\"\"B\",\"C,D\",\"L\xc3\xa4nge\"\r\n"
              "1,-0.5,1e-07\r\n"
              "0.1,2,1e+300\r\n");
}

// Numbers: the shortest text that reads back to the same double; values
// that are not finite as the words Python's float() reads.
TEST(CsvReport, WritesNumbersAtFullPrecision)
{
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.30000000000000004"}, {1.0 / 3, "0.3333333333333333"}, {-0.0, "-0"},
        {5e-324, "5e-324"}, {HUGE_VAL, "inf"}, {-HUGE_VAL, "-inf"}, {NAN, "nan"},
        {-NAN, "nan"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(CsvNumber(value).text, text) << text;
}

} // namespace
