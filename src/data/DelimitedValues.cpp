/*
 * Decides what one cell of a delimited file means: no value, a number or a date. The entry points
 * trim blanks and tabs, then match the whole cell, so stray characters at the end make a number or
 * date fail. ParseCellNumber hands cells with a decimal point and no grouping to ParseNumberToken
 * and the rest to ParseFormattedNumber, which checks the grammar by hand before rewriting the cell
 * for ParseDouble. ParseCellDate turns calendar fields into days since 1970. No state is kept
 * between calls.
 */
#include "data/DelimitedValues.h"

#include <string>

#include "data/TokenScanner.h"
#include "platform/NumberText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The digits of the integer part of `s` from `i`, grouped by threes with
// `thousands` between the groups or not grouped at all; `i` moves past them.
size_t IntegerDigits(std::string_view s, size_t& i, char thousands)
{
    const size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    size_t digits = i - start;
    // A run not followed by the mark may have any length, so 1234567 passes ungrouped even when a
    // mark is set.
    if (thousands == 0 || i >= s.size() || s[i] != thousands) return digits;
    // Grouped: 1 to 3 digits first, then each separator followed by exactly 3.
    if (digits == 0 || digits > 3) return 0;
    // A group counts only when no fourth digit follows. For "1,234.5", i moves from 1 to 5 and
    // digits from 1 to 4; for "1,2345" the loop stops with i still on the mark.
    while (i + 3 < s.size() + 0 && s[i] == thousands && IsDigit(s[i + 1]) && IsDigit(s[i + 2]) &&
           IsDigit(s[i + 3]) && (i + 4 >= s.size() || !IsDigit(s[i + 4]))) {
        i += 4;
        digits += 3;
    }
    // A mark left here belongs to a malformed group; the 0 makes ParseFormattedNumber refuse the
    // cell.
    if (i < s.size() && s[i] == thousands) return 0;
    return digits;
}

// The number of `n` digits at `s[i]`, or -1.
int Digits(std::string_view s, size_t i, size_t n)
{
    // Reading past the end gives -1 too, so ParseCellDate can probe fixed positions before it
    // knows the cell's length.
    if (i + n > s.size()) return -1;
    int value = 0;
    for (size_t k = 0; k < n; ++k) {
        if (!IsDigit(s[i + k])) return -1;
        value = value * 10 + (s[i + k] - '0');
    }
    return value;
}

// Days from 1970-01-01 to year-month-day of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. 1970-01-01 gives era 4, year 369 of it and day 306, so
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

} // namespace

bool IsMissingCell(std::string_view cell)
{
    cell = Trimmed(cell);
    return cell.empty() || cell == "NA" || cell == "NaN" || cell == "nan" || cell == "NAN" || cell == "?" ||
           cell == "N/A" || cell == "n/a" || cell == "#N/A" || cell == "NULL" || cell == "null" || cell == "-";
}

bool ParseCellNumber(std::string_view cell, const NumberFormat& format, double& value)
{
    cell = Trimmed(cell);
    // The most common cell: a number as the data files write it.
    if (!format.decimalComma && format.thousands == 0) return ParseNumberToken(cell, value);
    return ParseFormattedNumber(cell, format, value);
}

bool ParseFormattedNumber(std::string_view cell, const NumberFormat& format, double& value)
{
    cell = Trimmed(cell);
    const char mark = format.decimalComma ? ',' : '.';
    // A thousands mark equal to the decimal mark is ignored, and the character is read as the
    // decimal mark.
    const char thousands = format.thousands != mark ? format.thousands : 0;
    size_t i = 0;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
    size_t digits = IntegerDigits(cell, i, thousands);
    if (i < cell.size() && cell[i] == mark) {
        ++i;
        while (i < cell.size() && IsDigit(cell[i])) ++i, ++digits;
    }
    // Digits on both sides of the mark are counted together, so ".5" and "5." pass and a lone "."
    // fails.
    if (digits == 0) return false;
    if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
        ++i;
        if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < cell.size() && IsDigit(cell[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    if (i != cell.size()) return false;
    std::string number;
    number.reserve(cell.size());
    // With a decimal comma and points between groups, "1.234,5" becomes "1234.5".
    for (char c : cell) {
        if (thousands != 0 && c == thousands) continue;
        number += c == mark ? '.' : c;
    }
    value = 0;
    ParseDouble(number, value);
    return true;
}

bool ParseCellDate(std::string_view cell, double& days)
{
    cell = Trimmed(cell);
    const int year = Digits(cell, 0, 4), month = Digits(cell, 5, 2), day = Digits(cell, 8, 2);
    // The month is checked before DaysInMonth uses it as an array index, so the order of these
    // tests matters.
    if (year < 0 || month < 1 || month > 12 || day < 1 || cell.size() < 10 || cell[4] != '-' || cell[7] != '-' ||
        day > DaysInMonth(year, month))
        return false;
    double seconds = 0;
    size_t i = 10;
    if (i < cell.size()) {
        if (cell[i] != 'T' && cell[i] != ' ') return false;
        const int hour = Digits(cell, i + 1, 2), minute = Digits(cell, i + 4, 2);
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || cell.size() < i + 6 || cell[i + 3] != ':')
            return false;
        seconds = hour * 3600.0 + minute * 60.0;
        i += 6;
        if (i < cell.size() && cell[i] == ':') {
            const int second = Digits(cell, i + 1, 2);
            // A leap second is let through: 23:59:60 comes to 86400 seconds, midnight of the next
            // day.
            if (second < 0 || second > 60) return false;
            i += 3;
            size_t fraction = i;
            if (i < cell.size() && cell[i] == '.') {
                ++i;
                while (i < cell.size() && IsDigit(cell[i])) ++i;
                if (i == fraction + 1) return false;
            }
            double part = second;
            // Steps back over the two digits of the seconds, so that "10:30:00.25" parses "00.25"
            // as one number.
            if (i > fraction) ParseDouble(std::string(cell.substr(fraction - 2, i - fraction + 2)), part);
            seconds += part;
        }
        // UTC, or an offset from it.
        if (i < cell.size() && cell[i] == 'Z') {
            ++i;
        } else if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) {
            const int sign = cell[i] == '+' ? 1 : -1;
            const int offsetHours = Digits(cell, i + 1, 2);
            size_t m = i + 3;
            if (m < cell.size() && cell[m] == ':') ++m;
            const int offsetMinutes = Digits(cell, m, 2);
            if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59) return false;
            // An offset ahead of UTC is taken away, which can make the seconds negative:
            // 00:30+02:00 gives -5400, 22:30 of the day before.
            seconds -= sign * (offsetHours * 3600.0 + offsetMinutes * 60.0);
            i = m + 2;
        }
        if (i != cell.size()) return false;
    }
    days = double(DaysFromCivil(year, month, day)) + seconds / 86400.0;
    return true;
}
