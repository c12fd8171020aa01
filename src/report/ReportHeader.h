// The header line of printed pages: the program, the data file's title and,
// at the right margin, the date.
#pragma once

#include <ctime>
#include <string>

// "%B %d, %Y" in the C locale (full English month name, two-digit day,
// four-digit year), whatever the process's locale.
std::string FormatReportDate(const std::tm& date);

// Today's date, local time.
std::tm Today();

// "Tarvo - Data File: " and `title`, then blanks so that the date ends the
// line at `width` characters (none when the text is already that long),
// then the date.
std::string BuildReportHeader(const std::string& title, int width, const std::tm& date);
// The same with today's date.
std::string BuildReportHeader(const std::string& title, int width);
