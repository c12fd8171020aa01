#include "report/InputDataReport.h"

#include <gtest/gtest.h>

#include "ReportTestData.h"

namespace {

struct InputDataCase {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;
    const char* expected;
};

// Widths worked out by hand: max(longest "%.9g" + 2, min(name length + 1, 9)).
const InputDataCase kInputDataCases[] = {
    // Temperature: values 1 and 10 (2 + 2) but name 11 + 1 -> 9; cut to 8 in
    // the names line. Y: "-3.25" + 2 = 7. The last column has no padding.
    {"long name cut to eight, last column unpadded",
     {"Temperature", "Y"},
     {{1, 2.5}, {10, -3.25}},
     "\r\n\r\nINPUT DATA\r\n\r\n"
     "Temperat Y      \r\n"
     "1        2.5\r\n"
     "10       -3.25\r\n"},
    // "0.123456789" is 11 characters, width 13; printed with precision 13 the
    // value takes 15 characters and pushes the next column right.
    {"precision equal to the width prints wider than the column",
     {"A", "B"},
     {{0.1234567891234, 5}, {1, 6}},
     "\r\n\r\nINPUT DATA\r\n\r\n"
     "A            B  \r\n"
     "0.12345678912345\r\n"
     "1            6\r\n"},
    // Ten columns of width 9: eight fit in 72 characters, the ninth would
    // make 81, so it starts a continuation line after three blanks.
    {"wrap before 78 characters",
     {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"},
     {std::vector<double>(10, 1234567), std::vector<double>(10, -1)},
     "\r\n\r\nINPUT DATA\r\n\r\n"
     "C0       C1       C2       C3       C4       C5       C6       C7       \r\n"
     "   C8       C9       \r\n"
     "1234567  1234567  1234567  1234567  1234567  1234567  1234567  1234567  \r\n"
     "   1234567  1234567\r\n"
     "-1       -1       -1       -1       -1       -1       -1       -1       \r\n"
     "   -1       -1\r\n"},
    // "-1.5e-07" is 8 characters: width 10.
    {"exponent forms",
     {"Value"},
     {{1e20}, {-1.5e-7}},
     "\r\n\r\nINPUT DATA\r\n\r\n"
     "Value     \r\n"
     "1e+20\r\n"
     "-1.5e-07\r\n"},
};

TEST(InputDataReport, MatchesTheLayoutWorkedOutByHand)
{
    for (const auto& c : kInputDataCases) {
        CDataSet data;
        FillDataSet(data, c.names, c.rows);
        std::string out;
        WriteInputDataReport(out, data);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(InputDataReport, AppendsToWhatIsThere)
{
    CDataSet data;
    FillDataSet(data, {"X"}, {{1}, {2}});
    std::string out = "old";
    WriteInputDataReport(out, data);
    EXPECT_EQ(out, "old\r\n\r\nINPUT DATA\r\n\r\nX  \r\n1\r\n2\r\n");
}

TEST(InputDataReport, WritesTheBytesOfSnprintf)
{
    CDataSet data;
    FillDataSet(data, {"X1", "X2", "Y"}, WideRangeRows(3000));
    const auto [fast, libc] = WriteBothWays([&](std::string& out) { WriteInputDataReport(out, data); });
    EXPECT_GT(fast.size(), 3000u * 30);
    EXPECT_TRUE(fast == libc);
}

} // namespace
