/*
 * Collects a sheet's cells and texts, writes a cell's position as a reference, and turns ISO date
 * text into a day number. A text cell takes two steps: AddText stores the string and gives its
 * index, which belongs in the cell passed to AddCell. ParseIsoDate checks the fields through
 * Digits before DaysFromCivil counts the days.
 */
#include "data/Workbook.h"

#include <cmath>

#include "data/WorkbookParts.h"

uint32_t AddText(SheetCells& sheet, std::string text)
{
    sheet.texts.push_back(std::move(text));
    return uint32_t(sheet.texts.size() - 1);
}

void AddCell(SheetCells& sheet, const SheetCell& cell, const WorkbookLimits& limits)
{
    // Tested before the append, so the cell past the limit throws and is not stored.
    if (sheet.cells.size() >= limits.maxCells)
        throw CWorkbookTooLarge("the sheet holds more than " + std::to_string(limits.maxCells) + " cells");
    sheet.cells.push_back(cell);
}

std::string CellReference(uint32_t row, uint32_t col)
{
    std::string letters;
    // Letters have no zero, hence c - 1: col 27 starts at c = 28, giving 'B', then c = 1, giving
    // 'A': "AB".
    for (uint64_t c = uint64_t(col) + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(uint64_t(row) + 1);
}

namespace {

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years run from March, so a leap day comes last; January and February belong to the year
    // before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + int64_t(doe) - 719468;
}

bool Digits(std::string_view text, size_t at, size_t count, unsigned& value)
{
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + unsigned(text[i] - '0');
    }
    return true;
}

} // namespace

bool ParseIsoDate(std::string_view text, double& days)
{
    unsigned y, m, d;
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) at = 1;
    // The length test comes before the separators are indexed, so short text is refused without
    // reading past its end.
    if (!Digits(text, at, 4, y) || text.size() < at + 10 || text[at + 4] != '-' || !Digits(text, at + 5, 2, m) ||
        text[at + 7] != '-' || !Digits(text, at + 8, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    const int64_t year = negative ? -int64_t(y) : int64_t(y);
    static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (d > kDays[m - 1] || (m == 2 && d == 29 && !leap)) return false;
    at += 10;
    double seconds = 0;
    if (at < text.size()) {
        unsigned h, mi, s = 0;
        if ((text[at] != 'T' && text[at] != ' ') || !Digits(text, at + 1, 2, h) || text.size() < at + 6 ||
            text[at + 3] != ':' || !Digits(text, at + 4, 2, mi) || h > 24 || mi > 59)
            return false;
        at += 6;
        if (at < text.size() && text[at] == ':') {
            if (!Digits(text, at + 1, 2, s) || s > 60) return false;
            at += 3;
        }
        seconds = h * 3600.0 + mi * 60.0 + s;
        if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
            double scale = 0.1;
            size_t k = at + 1;
            for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k, scale /= 10) seconds += (text[k] - '0') * scale;
            if (k == at + 1) return false;
            at = k;
        }
        // Anything left over, such as a zone letter, refuses the whole text.
        if (at != text.size()) return false;
    }
    // "2024-01-15T12:00" gives 19737.5; days is set only on success.
    days = double(DaysFromCivil(year, m, d)) + seconds / 86400.0;
    return true;
}
