// The cells of a delimited file, one at a time: whether a cell is missing,
// the number it holds (with a decimal comma or thousands separators), the
// date it holds. Both the delimited reader and the Import preview ask here,
// so a cell means one thing everywhere.
#pragma once

#include <cstdint>
#include <string_view>

// How the numbers of a file are written.
struct NumberFormat {
    bool decimalComma = false;
    char thousands = 0;   // ',', '.', ' ' or '\'' between groups of three digits; 0: none
};

// A cell without a value: empty, NA, NaN, nan, NAN, ?, N/A, n/a, #N/A,
// NULL, null or a lone "-" (blanks around it aside).
bool IsMissingCell(std::string_view cell);

// The whole cell, blanks around it aside, as one number of `format`: sign,
// digits (grouped by threes when the format has a thousands separator),
// the decimal mark and digits, an exponent. The double is correctly
// rounded; a magnitude past the doubles is infinite. False for any other
// cell.
bool ParseCellNumber(std::string_view cell, const NumberFormat& format, double& value);
// The same read by the grammar alone, digits grouped by `format.thousands`
// and the decimal mark as `format` says, whatever the mark.
bool ParseFormattedNumber(std::string_view cell, const NumberFormat& format, double& value);

// An ISO 8601 date or date-time, blanks around it aside: 2024-01-15,
// 2024-01-15T10:30, 2024-01-15 10:30:00.25, with an optional Z or offset
// (+02:00, -0500). `days` is the time since 1970-01-01 00:00 UTC in days,
// fractional for a time of day. False for any other cell, and for a date
// that does not exist (2023-02-29).
bool ParseCellDate(std::string_view cell, double& days);
