// Numbers to text and back in bulk, as the C library's snprintf and strtod
// in the C locale give them, byte for byte and bit for bit, at a fraction of
// their cost: the reports append every figure through these, and the
// readers convert every value.
//
// A width follows printf's '*' argument: the field is at least |width|
// characters, padded with blanks on the left, or on the right when the
// width is negative (the '-' flag).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <locale.h>

// Appends snprintf("%*.*g", width, precision, value).
void AppendGeneral(std::string& out, double value, int width, int precision);

// Appends snprintf("%*.*f", width, precision, value).
void AppendFixed(std::string& out, double value, int width, int precision);

// Appends snprintf("%*d", width, value).
void AppendInteger(std::string& out, long long value, int width);

// Appends snprintf("%*.*s", width, maxChars, text.c_str()) of UTF-8 text,
// counting characters where printf counts bytes: the text up to its first
// zero byte, at most `maxChars` characters of it when that is not negative,
// padded to `width` characters (on the right when `width` is negative).
void AppendText(std::string& out, std::string_view text, int width, int maxChars = -1);
// The same as a string of its own.
std::string FitText(std::string_view text, int width, int maxChars = -1);

// strtod in the C locale on `text`: skips leading white space, reads the
// longest number it can and stores its value in `value` (0 when there is
// none), and returns the number of characters read (0 when there is none).
// An overflow gives ±HUGE_VAL and an underflow the nearest subnormal or 0,
// as strtod gives them.
size_t ParseDouble(std::string_view text, double& value);

// Routes the functions above through snprintf and strtod themselves, for the
// benchmark and the tests that compare both ways; off by default.
void UseLibcConversions(bool on);

// The C locale, for the C library's conversions that must not follow the
// locale the GUI takes from the environment: a report, a message and the
// readers all write and read numbers with a decimal point.
locale_t ClassicLocale();

// Makes the C locale the calling thread's own while it lives.
class CClassicLocaleScope {
public:
    CClassicLocaleScope() : m_previous(uselocale(ClassicLocale())) {}
    ~CClassicLocaleScope() { uselocale(m_previous); }
    CClassicLocaleScope(const CClassicLocaleScope&) = delete;
    CClassicLocaleScope& operator=(const CClassicLocaleScope&) = delete;

private:
    locale_t m_previous;
};
