#include "platform/NumberText.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/TextEncoding.h"

namespace {

std::atomic<bool> g_bLibc{false};

// Longer precisions than this go to snprintf; no report comes near it, and
// below it every text fits the buffer (a fixed 1e308 with its decimals).
constexpr int kMaxFastPrecision = 120;
constexpr size_t kBufferSize = 512;

bool UseLibc() { return g_bLibc.load(std::memory_order_relaxed); }

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void AppendPadded(std::string& out, std::string_view text, int width)
{
    const bool left = width < 0;
    const long long w = left ? -static_cast<long long>(width) : width;
    const size_t pad = static_cast<size_t>(w) > text.size() ? static_cast<size_t>(w) - text.size() : 0;
    if (!left) out.append(pad, ' ');
    out.append(text);
    if (left) out.append(pad, ' ');
}

// The snprintf way, for one conversion taking a width, a precision and a
// double.
void AppendLibcDouble(std::string& out, const char* format, double value, int width, int precision)
{
    const CClassicLocaleScope classic;
    char buffer[kBufferSize];
    const int n = std::snprintf(buffer, sizeof buffer, format, width, precision, value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
        return;
    }
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(n) + 1);
    std::snprintf(&out[start], static_cast<size_t>(n) + 1, format, width, precision, value);
    out.resize(start + static_cast<size_t>(n));
}

void AppendDouble(std::string& out, double value, int width, int precision, std::chars_format style,
                  const char* libcFormat)
{
    if (UseLibc() || precision < 0 || precision > kMaxFastPrecision) {
        AppendLibcDouble(out, libcFormat, value, width, precision);
        return;
    }
    char buffer[kBufferSize];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, style, precision);
    if (r.ec != std::errc()) {
        AppendLibcDouble(out, libcFormat, value, width, precision);
        return;
    }
    AppendPadded(out, std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)), width);
}

size_t LibcParse(std::string_view text, double& value)
{
    // strtod needs a terminated copy; a zero byte in the text ends it there
    // as it would end the C string.
    char small[128];
    std::string large;
    const char* copy;
    if (text.size() < sizeof small) {
        text.copy(small, text.size());
        small[text.size()] = '\0';
        copy = small;
    } else {
        large.assign(text);
        copy = large.c_str();
    }
    char* end = nullptr;
    value = strtod_l(copy, &end, ClassicLocale());
    return static_cast<size_t>(end - copy);
}

bool IsHexPrefix(std::string_view s)
{
    return s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
}

} // namespace

void AppendGeneral(std::string& out, double value, int width, int precision)
{
    AppendDouble(out, value, width, precision, std::chars_format::general, "%*.*g");
}

void AppendFixed(std::string& out, double value, int width, int precision)
{
    AppendDouble(out, value, width, precision, std::chars_format::fixed, "%*.*f");
}

void AppendInteger(std::string& out, long long value, int width)
{
    char buffer[32];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    AppendPadded(out, std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)), width);
}

void AppendText(std::string& out, std::string_view text, int width, int maxChars)
{
    text = text.substr(0, text.find('\0'));
    // Names are UTF-8: cut and padded by characters, never inside one.
    if (maxChars >= 0) text = Utf8Prefix(text, static_cast<size_t>(maxChars));
    const size_t characters = Utf8Length(text);
    const bool left = width < 0;
    const size_t w = static_cast<size_t>(left ? -static_cast<long long>(width) : width);
    const size_t pad = w > characters ? w - characters : 0;
    if (!left) out.append(pad, ' ');
    out.append(text);
    if (left) out.append(pad, ' ');
}

std::string FitText(std::string_view text, int width, int maxChars)
{
    std::string out;
    AppendText(out, text, width, maxChars);
    return out;
}

size_t ParseDouble(std::string_view text, double& value)
{
    if (UseLibc()) return LibcParse(text, value);
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    // from_chars takes no '+' sign; after one, strtod takes no second sign.
    if (i < text.size() && text[i] == '+') {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            value = 0;
            return 0;
        }
    }
    const std::string_view rest = text.substr(i);
    // Hexadecimal numbers are strtod's alone; values out of range are left
    // for strtod to round to ±HUGE_VAL, a subnormal or zero.
    if (IsHexPrefix(rest) || (rest.size() > 0 && rest[0] == '-' && IsHexPrefix(rest.substr(1))))
        return LibcParse(text, value);
    if (rest.empty()) {
        value = 0;
        return 0;
    }
    const char* const first = &rest.front();
    const std::from_chars_result r = std::from_chars(first, first + rest.size(), value);
    if (r.ec == std::errc::result_out_of_range) return LibcParse(text, value);
    if (r.ec != std::errc()) {
        value = 0;
        return 0;
    }
    return i + static_cast<size_t>(r.ptr - first);
}

locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

void UseLibcConversions(bool on)
{
    g_bLibc.store(on, std::memory_order_relaxed);
}
