#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <locale.h>

namespace {

// A small fast generator (splitmix64), so a million values cost little even
// under the sanitizers.
class CRandom {
public:
    explicit CRandom(uint64_t seed) : m_state(seed) {}
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % uint64_t(n)); }

private:
    uint64_t m_state;
};

double FromBits(uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// 10^e for e in -360 ... 320 (0 and inf beyond the range of double), taken
// from a table: pow for every random value would cost more than the checks.
double PowerOfTen(int e)
{
    static const std::vector<double> powers = [] {
        std::vector<double> p;
        for (int k = -360; k <= 320; ++k) p.push_back(std::pow(10.0, k));
        return p;
    }();
    return powers[size_t(e + 360)];
}

// Values where printf's rules are easy to get wrong: zeros of both signs,
// the ends of the range, subnormals, the infinities and NaNs of both signs,
// powers of ten with their neighbours, and values that round up to the next
// decade at some precision (9.9999999995 at nine digits).
std::vector<double> EdgeValues()
{
    std::vector<double> v = {0.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, DBL_TRUE_MIN,
                             -DBL_TRUE_MIN, 1e308, -1e308, 1e-308, 1e-320, 2.5e-324, HUGE_VAL,
                             -HUGE_VAL, std::nan(""), -std::nan(""), 9.9999999995, 0.5, 1.5, 2.5,
                             0.15, 0.25, 0.35, 1e15, 123456789012.0, 0.0001, 0.00001, 99999.5};
    for (int e = -324; e <= 308; ++e) {
        const double p = PowerOfTen(e);
        for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)}) {
            v.push_back(x);
            v.push_back(-x);
        }
        // 9.99…95 × 10^e for one to seventeen nines: the half-way points of
        // rounding to the next decade.
        double nines = 0;
        for (int k = 1; k <= 17; ++k) {
            nines = nines * 10 + 9;
            v.push_back((nines + 0.5) * PowerOfTen(e - k));
        }
    }
    return v;
}

// A random double of one of several kinds: any bit pattern (subnormals, NaNs
// and infinities included), a short decimal such as 12.345 (ties and exact
// decimals), or a value of ordinary size.
double RandomValue(CRandom& random)
{
    const uint64_t bits = random.Next();
    switch (bits & 3) {
    case 0:
        return FromBits(random.Next());
    case 1: {
        const double digits = double(random.Next() % 100000000);
        return (bits & 4 ? -digits : digits) * PowerOfTen(random.Below(40) - 25);
    }
    case 2:
        return FromBits(random.Next() >> 12 | 0x3ff0000000000000ULL) * PowerOfTen(random.Below(24) - 12);
    default:
        return double(int64_t(random.Next()) >> random.Below(64));
    }
}

std::vector<double> TestValues(size_t count)
{
    std::vector<double> values = EdgeValues();
    CRandom random(20261224);
    while (values.size() < count) values.push_back(RandomValue(random));
    return values;
}

constexpr size_t kValueCount = 1000000;

struct Conversion {
    char style;  // 'g' or 'f'
    int width;
    int precision;
};

// Every conversion of a number the reports write: the fixed-width columns,
// the left-aligned descriptive statistics, the bare "%.9g" of equations and
// the INPUT DATA cells whose width is also their precision.
std::vector<Conversion> ReportConversions()
{
    std::vector<Conversion> c = {
        {'g', 0, 9},   {'g', 14, 8},  {'g', 16, 8},  {'g', 15, 9},  {'g', 17, 8},  {'g', 12, 5},
        {'g', 12, 4},  {'g', 13, 5},  {'g', 13, 4},  {'g', 9, 3},   {'g', 12, 6},  {'g', 8, 8},
        {'g', -16, 9}, {'g', -14, 9}, {'g', -15, 9}, {'g', 0, 8},   {'g', 0, 6},   {'g', 0, 4},
        {'g', 0, 0},   {'g', 0, 17},
    };
    for (int w = 7; w <= 10; ++w) {
        c.push_back({'g', w, 4});
        c.push_back({'f', w, 4});
    }
    for (int w = 1; w <= 24; ++w) c.push_back({'g', -w, w});
    return c;
}

std::string Libc(const Conversion& c, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, c.style == 'g' ? "%*.*g" : "%*.*f", c.width, c.precision, value);
    return buffer;
}

std::string Fast(const Conversion& c, double value)
{
    std::string out;
    if (c.style == 'g')
        AppendGeneral(out, value, c.width, c.precision);
    else
        AppendFixed(out, value, c.width, c.precision);
    return out;
}

std::string Describe(const Conversion& c, double value, const std::string& fast, const std::string& libc)
{
    char head[128];
    std::snprintf(head, sizeof head, "value %a, format \"%%%d.%d%c\": ", value, c.width, c.precision, c.style);
    return head + ("\"" + fast + "\" where snprintf gives \"" + libc + "\"");
}

// The first value whose text differs from snprintf's, described; empty when
// all agree.
std::string FirstMismatch(const Conversion& c, const std::vector<double>& values, size_t begin,
                          size_t step)
{
    for (size_t i = begin; i < values.size(); i += step) {
        const std::string fast = Fast(c, values[i]);
        const std::string libc = Libc(c, values[i]);
        if (fast != libc) return Describe(c, values[i], fast, libc);
    }
    return {};
}

TEST(NumberText, FormatsEveryReportConversionAsSnprintf)
{
    const std::vector<double> values = TestValues(kValueCount);
    const std::vector<Conversion> conversions = ReportConversions();
    const std::vector<double> edges = EdgeValues();
    // Every edge value goes through every conversion; the random ones are
    // dealt out over the conversions, so each value is checked once and each
    // conversion sees thousands of them.
    for (size_t k = 0; k < conversions.size(); ++k) {
        EXPECT_EQ(FirstMismatch(conversions[k], edges, 0, 1), "");
        EXPECT_EQ(FirstMismatch(conversions[k], values, edges.size() + k, conversions.size()), "");
    }
}

// The digits themselves, for all the values at each precision the columns
// use: padding is the same for every width. One test per precision, so
// each stays short under the sanitizers.
class RoundingTest : public ::testing::TestWithParam<int> {};

TEST_P(RoundingTest, RoundsEveryValueAsSnprintf)
{
    const std::vector<double> values = TestValues(kValueCount);
    const Conversion c{'g', 0, GetParam()};
    char libc[64];
    std::string fast;
    for (double value : values) {
        fast.clear();
        AppendGeneral(fast, value, 0, c.precision);
        std::snprintf(libc, sizeof libc, "%.*g", c.precision, value);
        if (fast != libc) {
            ADD_FAILURE() << Describe(c, value, fast, libc);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReportPrecisions, RoundingTest, ::testing::Values(3, 4, 5, 6, 8, 9));

TEST(NumberText, PadsIntegersAndTextAsPrintf)
{
    struct IntegerCase {
        long long value;
        int width;
        const char* text;
    };
    const IntegerCase integers[] = {
        {0, 0, "0"}, {1, -5, "1    "}, {6553, -5, "6553 "}, {65535, -5, "65535"},
        {9, 7, "      9"}, {-12, 4, " -12"}, {-9223372036854775807LL - 1, 0, "-9223372036854775808"},
    };
    for (const auto& c : integers) {
        std::string out = "|";
        AppendInteger(out, c.value, c.width);
        EXPECT_EQ(out, std::string("|") + c.text) << c.value << " " << c.width;
    }
    struct TextCase {
        std::string text;
        int width;
        int maxChars;
        const char* expected;
    };
    const TextCase texts[] = {
        {"Regression", -10, -1, "Regression"}, {"Total", -10, -1, "Total     "},
        {"< .0001", 13, -1, "      < .0001"}, {"LONGNAME12", -9, 8, "LONGNAME "},
        {"abc", 2, -1, "abc"}, {"", 3, -1, "   "}, {std::string("ab\0cd", 5), -4, -1, "ab  "},
        {"PI = [", 45, -1, "                                       PI = ["},
    };
    for (const auto& c : texts) {
        std::string out;
        AppendText(out, c.text, c.width, c.maxChars);
        char libc[128];
        std::snprintf(libc, sizeof libc, "%*.*s", c.width, c.maxChars, c.text.c_str());
        EXPECT_EQ(out, c.expected) << c.text;
        EXPECT_EQ(out, libc) << c.text;
    }
    // UTF-8 names are laid out by characters where printf counts bytes, and
    // never cut inside a character.
    const TextCase utf8[] = {
        {"T (\xC2\xB0" "C)", -8, -1, "T (\xC2\xB0" "C)  "},
        {"\xC2\xB0\xC2\xB0\xC2\xB0", 5, 2, "   \xC2\xB0\xC2\xB0"},
        {"\xE6\xB8\xA9\xE5\xBA\xA6x", -3, 2, "\xE6\xB8\xA9\xE5\xBA\xA6 "},
    };
    for (const auto& c : utf8) {
        std::string out;
        AppendText(out, c.text, c.width, c.maxChars);
        EXPECT_EQ(out, c.expected) << c.text;
        EXPECT_EQ(FitText(c.text, c.width, c.maxChars), c.expected) << c.text;
    }
}

TEST(NumberText, TakesPrecisionsOutsideTheFastRangeAsSnprintf)
{
    // No report asks for these; printf's meaning still holds: a negative
    // precision is the default 6, a long one gives all its digits.
    for (int precision : {-1, 121, 400}) {
        for (double value : {1.0 / 3, 1e300, -2.5e-300}) {
            for (const Conversion& c : {Conversion{'g', 10, precision}, Conversion{'f', -10, precision}}) {
                const std::string fast = Fast(c, value);
                std::string libc(1000, '\0');
                libc.resize(size_t(std::snprintf(libc.data(), libc.size(), c.style == 'g' ? "%*.*g" : "%*.*f",
                                                 c.width, c.precision, value)));
                EXPECT_EQ(fast, libc) << Describe(c, value, fast, libc);
            }
        }
    }
}

TEST(NumberText, UsesSnprintfWhenAsked)
{
    UseLibcConversions(true);
    std::string out;
    AppendGeneral(out, 9.9999999995, 14, 9);
    AppendFixed(out, -0.00005, 8, 4);
    UseLibcConversions(false);
    EXPECT_EQ(out, "            10 -0.0001");
}

// strtod in the C locale, with the number of characters it read.
size_t Strtod(const std::string& text, double& value)
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    value = strtod_l(text.c_str(), &end, c);
    return size_t(end - text.c_str());
}

bool SameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b) &&
                                                  std::signbit(a) == std::signbit(b));
}

// The first text that ParseDouble reads otherwise than strtod, described.
std::string FirstParseMismatch(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        double fast = -7, libc = -7;
        const size_t fastLength = ParseDouble(text, fast);
        const size_t libcLength = Strtod(text, libc);
        if (fastLength != libcLength || !SameDouble(fast, libc)) {
            char line[256];
            std::snprintf(line, sizeof line, "\"%s\": %a (%zu characters) where strtod gives %a (%zu)",
                          text.c_str(), fast, fastLength, libc, libcLength);
            return line;
        }
    }
    return {};
}

TEST(NumberText, ParsesEveryTokenAsStrtod)
{
    std::vector<std::string> texts = {
        "+.5", "1e", "1e+", "1e-", "-", "+", ".", "-.", "+-5", "-+5", "++1", "--1", "5.", ".5e3",
        "e5", "1e400", "-1e400", "1e-400", "-1e-400", "1e-320", "-4.9e-324", "2.4703282292062327e-324",
        "2.4703282292062328e-324", "1.7976931348623157e308", "1.7976931348623159e308",
        "2.2250738585072011e-308", "9.9999999995", "0", "-0", "+0", "-0.0e5", "00000.00001",
        " \t\n\v\f\r12", "  +.5e-3x", "1.5.2", "3-4", "1e5e5", "0x1p3", "-0x1.8p1", "0x", "+0x10",
        "inf", "-inf", "+infinity", "infinit", "INF", "nan", "-nan", "NaN(123)", "nan(", "nan(a b)",
        "nanx", "1,5",
        std::string(79, '9'), "0." + std::string(77, '0'), "1." + std::string(77, '5'),
        "-." + std::string(70, '0') + "1e-300", std::string(78, '1') + "e", std::string(200, '7'),
        std::string("12\0" "34", 5), "1e99999999999999999999", "-1e-99999999999999999999",
        "0e99999", "0." + std::string(400, '0') + "1", "1" + std::string(400, '0'),
        "0." + std::string(322, '0') + "24703282292062327208828439643411068618252990130716238221279284"
        "1250158084166404850",
    };
    // Random strings over the characters a data file may hold, up to the
    // 79 a token may have, and every way %.17g, %.9g and %g write a value.
    CRandom random(79);
    const char alphabet[] = "0123456789.-+eE";
    std::vector<double> values = TestValues(200000);
    for (size_t i = 0; i < 400000; ++i) {
        std::string token(size_t(random.Below(79) + 1), ' ');
        for (char& ch : token) ch = alphabet[random.Below(15)];
        texts.push_back(std::move(token));
    }
    char buffer[64];
    for (double v : values) {
        for (const char* format : {"%.17g", "%.9g", "%g"}) {
            std::snprintf(buffer, sizeof buffer, format, v);
            texts.emplace_back(buffer);
        }
    }
    EXPECT_EQ(FirstParseMismatch(texts), "");
}

} // namespace
