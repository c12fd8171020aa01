#include "report/ReportHeader.h"

#include <clocale>

#include <gtest/gtest.h>

namespace {

std::tm Date(int year, int month, int day)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    return date;
}

struct HeaderCase {
    const char* title;
    int width;
    std::tm date;
    const char* expected;
};

const HeaderCase kHeaderCases[] = {
    // 19 + 10 characters of text, 16 of date: 60 - 45 = 15 blanks.
    {"norris.txt", 60, Date(2027, 1, 5), "Tarvo - Data File: norris.txt               January 05, 2027"},
    // Exactly as wide as text plus date: no blanks.
    {"norris.txt", 47, Date(2026, 9, 30), "Tarvo - Data File: norris.txtSeptember 30, 2026"},
    // Narrower than text plus date: still no blanks, nothing cut.
    {"norris.txt", 20, Date(2026, 12, 22), "Tarvo - Data File: norris.txtDecember 22, 2026"},
    {"", 0, Date(2026, 5, 1), "Tarvo - Data File: May 01, 2026"},
};

TEST(ReportHeader, PutsTheDateAtTheRightMargin)
{
    for (const auto& c : kHeaderCases)
        EXPECT_EQ(BuildReportHeader(c.title, c.width, c.date), c.expected) << c.width;
}

TEST(ReportHeader, MonthNamesStayEnglishUnderAnotherLocale)
{
    // The GUI takes the user's locale; the header must not follow it.
    const char* previous = std::setlocale(LC_TIME, nullptr);
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_TIME, "de_DE.UTF-8");
    EXPECT_EQ(FormatReportDate(Date(2026, 3, 7)), "March 07, 2026");
    std::setlocale(LC_TIME, saved.c_str());
}

} // namespace
