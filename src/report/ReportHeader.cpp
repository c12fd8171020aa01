/*
 * Joins the program name, title and date into one header line, with English month names from a
 * fixed table rather than the locale.
 */
#include "report/ReportHeader.h"

#include "platform/Strings.h"

namespace {

const char* const kMonths[12] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

} // namespace

std::string FormatReportDate(const std::tm& date)
{
    // An out-of-range month falls back to January, so the table is not read outside its 12
    // entries.
    const int month = date.tm_mon >= 0 && date.tm_mon < 12 ? date.tm_mon : 0;
    return FormatString("%s %02d, %04d", kMonths[month], date.tm_mday, date.tm_year + 1900);
}

std::tm Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string BuildReportHeader(const std::string& title, int width, const std::tm& date)
{
    std::string header = "Tarvo - Data File: " + title;
    const std::string dateText = FormatReportDate(date);
    // Signed arithmetic gives an overlong title a negative count, which adds no blanks, instead of
    // wrapping to a huge size. Width 80, a 30-character start and a 14-character date leave 36
    // blanks.
    const long blanks = long(width) - long(header.size()) - long(dateText.size());
    if (blanks > 0) header.append(size_t(blanks), ' ');
    return header + dateText;
}

std::string BuildReportHeader(const std::string& title, int width)
{
    return BuildReportHeader(title, width, Today());
}
