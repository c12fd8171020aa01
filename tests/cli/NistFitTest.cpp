// The NIST StRD linear regression sets that the program can fit, run
// through 'tarvo-cli fit' with their certified models; every printed
// coefficient, standard error, R^2, residual standard deviation and
// analysis-of-variance figure is compared with the certified value as the
// report's own format prints it, and the JSON output's coefficients and
// standard errors with the certified values to the solver's digits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/FixtureFile.h"
#include "support/NistAccuracy.h"

namespace {

std::string RunCommand(const std::string& command, int& code)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The value of `"key": ` after `pos` in the certified file: a quoted string
// or a bare number. `pos` moves past it. Empty when there is none.
std::string JsonValue(const std::string& json, size_t& pos, const std::string& key)
{
    const size_t at = pos < json.size() ? json.find("\"" + key + "\":", pos) : std::string::npos;
    if (at == std::string::npos) return std::string();
    size_t v = json.find_first_not_of(" ", at + key.size() + 3);
    if (v == std::string::npos) return std::string();
    std::string value;
    if (json[v] == '"') {
        const size_t end = json.find('"', v + 1);
        value = json.substr(v + 1, end - v - 1);
        pos = end + 1;
    } else {
        const size_t end = json.find_first_of(",}\n", v);
        value = json.substr(v, end - v);
        pos = end;
    }
    return value;
}

struct Certified {
    std::vector<std::string> estimates, stdDevs;
    std::string s, r2;
    std::string regDf, ssr, msr, f, resDf, sse, mse;
};

// Empty estimates when the file cannot be read or has no set of that name.
Certified ReadCertified(const std::string& name)
{
    Certified c;
    std::string json;
    if (!ReadFixtureFile(NistLinearFile("certified.json"), json)) return c;
    size_t pos = json.find("\"" + name + "\": {");
    if (pos == std::string::npos) {
        ADD_FAILURE() << "certified.json has no set " << name;
        return c;
    }
    const size_t end = json.find("\"data_lines\"", pos);
    size_t p = json.find("\"parameters\":", pos);
    while (true) {
        size_t q = p;
        const std::string estimate = JsonValue(json, q, "estimate");
        if (estimate.empty() || q > json.find("\"residual_standard_deviation\"", pos)) break;
        c.estimates.push_back(estimate);
        c.stdDevs.push_back(JsonValue(json, q, "std_dev"));
        p = q;
    }
    c.s = JsonValue(json, p, "residual_standard_deviation");
    c.r2 = JsonValue(json, p, "r_squared");
    c.regDf = JsonValue(json, p, "df");
    c.ssr = JsonValue(json, p, "sum_of_squares");
    c.msr = JsonValue(json, p, "mean_square");
    c.f = JsonValue(json, p, "f_statistic");
    c.resDf = JsonValue(json, p, "df");
    c.sse = JsonValue(json, p, "sum_of_squares");
    c.mse = JsonValue(json, p, "mean_square");
    EXPECT_LT(p, end) << name;
    return c;
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> tokens;
    std::string t;
    while (in >> t) tokens.push_back(t);
    return tokens;
}

// The line of `report` that starts with `prefix`.
std::string LineStarting(const std::string& report, const std::string& prefix)
{
    size_t at = report.rfind("\n" + prefix);
    if (at == std::string::npos) return std::string();
    at += 1;
    return report.substr(at, report.find('\r', at) - at);
}

// Printed figures must be the certified value in the report's format; where
// rounding of the computed value goes the other way at the last printed
// digit (a value within 1e-9 relative of a rounding boundary), one unit of
// that digit is allowed. With `digits`, both are first cut to that many
// significant digits.
void ExpectPrinted(std::string printed, const std::string& certified, const char* format,
                   const std::string& what, int digits = 0)
{
    const double value = std::strtod(certified.c_str(), nullptr);
    char expected[64];
    if (digits > 0) {
        char cut[64];
        std::snprintf(cut, sizeof cut, "%.*g", digits, std::strtod(printed.c_str(), nullptr));
        printed = cut;
        std::snprintf(expected, sizeof expected, "%.*g", digits, value);
    } else {
        std::snprintf(expected, sizeof expected, format, value);
    }
    const std::string want = Tokens(expected).empty() ? "" : Tokens(expected)[0];
    if (printed == want) return;
    // One unit of the last printed digit of `printed`.
    const size_t e = printed.find('e');
    const std::string mantissa = printed.substr(0, e);
    const size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
    const int exponent = e == std::string::npos ? 0 : std::atoi(printed.c_str() + e + 1);
    const double unit = std::pow(10.0, exponent - decimals);
    EXPECT_LE(std::fabs(std::strtod(printed.c_str(), nullptr) - value), unit * (1 + 1e-9))
        << what << ": printed " << printed << ", certified " << certified << " prints " << want;
}

struct NistCase {
    const char* name;
    const char* file;
    const char* model;
    // Significant digits of the coefficients checked: all nine printed, but
    // for Wampler5. Its residuals are 10^7 times its smallest coefficients,
    // and a least-squares solution in doubles keeps about seven digits of
    // them (the certified values come from 500-digit arithmetic).
    int coefficientDigits = 0;
};

const NistCase kNistCases[] = {
    {"Norris", "norris.txt", "Y ~ X"},
    {"Pontius", "pontius.txt", "Y ~ X + X^2"},
    {"Longley", "longley.txt", "Y ~ X1 + X2 + X3 + X4 + X5 + X6"},
    {"Wampler1", "wampler1.txt", "Y ~ X + X^2 + X^3 + X^4 + X^5"},
    {"Wampler2", "wampler2.txt", "Y ~ X + X^2 + X^3 + X^4 + X^5"},
    {"Wampler3", "wampler3.txt", "Y ~ X + X^2 + X^3 + X^4 + X^5"},
    {"Wampler4", "wampler4.txt", "Y ~ X + X^2 + X^3 + X^4 + X^5"},
    {"Wampler5", "wampler5.txt", "Y ~ X + X^2 + X^3 + X^4 + X^5", 7},
};

TEST(NistFit, ReportsPrintTheCertifiedValues)
{
    for (const auto& c : kNistCases) {
        SCOPED_TRACE(c.name);
        const Certified cert = ReadCertified(c.name);
        ASSERT_FALSE(cert.estimates.empty());
        int code = -1;
        const std::string data = NistLinearFile(c.file);
        const std::string report = RunCommand(std::string("'") + TARVO_CLI + "' fit '" + data +
                                                  "' --model '" + c.model +
                                                  "' --reports equation,anova 2>/dev/null",
                                              code);
        ASSERT_EQ(code, 0) << data;

        // Coefficient rows: label, coefficient (%15.9g), standard error (%17.8g).
        const size_t table = report.find("Prob > |T|\r\n\r\n");
        ASSERT_NE(table, std::string::npos);
        std::istringstream rows(report.substr(table + 14));
        std::string row;
        const double sst = std::strtod(cert.ssr.c_str(), nullptr) + std::strtod(cert.sse.c_str(), nullptr);
        for (size_t k = 0; k < cert.estimates.size(); ++k) {
            ASSERT_TRUE(std::getline(rows, row));
            const auto t = Tokens(row);
            ASSERT_GE(t.size(), 3u) << row;
            ExpectPrinted(t[1], cert.estimates[k], "%15.9g", "B" + std::to_string(k), c.coefficientDigits);
            if (std::strtod(cert.stdDevs[k].c_str(), nullptr) == 0) {
                // An exact fit: what is left is rounding, far below the coefficient.
                EXPECT_LE(std::fabs(std::strtod(t[2].c_str(), nullptr)),
                          1e-9 * std::fabs(std::strtod(cert.estimates[k].c_str(), nullptr)))
                    << "SE of B" << k;
            } else {
                ExpectPrinted(t[2], cert.stdDevs[k], "%17.8g", "SE of B" + std::to_string(k));
            }
        }

        const auto r2 = Tokens(LineStarting(report, "R Square"));
        ASSERT_GE(r2.size(), 4u);
        ExpectPrinted(r2[3], cert.r2, "%14.8g", "R^2");
        const auto s = Tokens(LineStarting(report, "Adj R Square"));
        ASSERT_GE(s.size(), 9u);
        if (std::strtod(cert.s.c_str(), nullptr) == 0)
            EXPECT_LE(std::strtod(s[8].c_str(), nullptr), 1e-9 * std::sqrt(sst)) << "s";
        else
            ExpectPrinted(s[8], cert.s, "%14.8g", "s");

        const auto reg = Tokens(LineStarting(report, "Regression"));
        ASSERT_GE(reg.size(), 5u);
        EXPECT_EQ(reg[1], cert.regDf);
        ExpectPrinted(reg[2], cert.ssr, "%16.8g", "SSR");
        ExpectPrinted(reg[3], cert.msr, "%16.8g", "MSR");
        if (cert.f == "Infinity")
            EXPECT_GT(std::strtod(reg[4].c_str(), nullptr), 1e20) << "F";
        else
            ExpectPrinted(reg[4], cert.f, "%13.5g", "F");
        const auto res = Tokens(LineStarting(report, "Residual"));
        ASSERT_GE(res.size(), 4u);
        EXPECT_EQ(res[1], cert.resDf);
        if (std::strtod(cert.sse.c_str(), nullptr) == 0) {
            EXPECT_LE(std::strtod(res[2].c_str(), nullptr), 1e-18 * sst) << "SSE";
            EXPECT_LE(std::strtod(res[3].c_str(), nullptr), 1e-18 * sst) << "MSE";
        } else {
            ExpectPrinted(res[2], cert.sse, "%16.8g", "SSE");
            ExpectPrinted(res[3], cert.mse, "%16.8g", "MSE");
        }
    }
}

// 'fit --format json' carries the coefficients and standard errors at full
// precision, so they must reach the certified values to the digits the
// solver reaches (the floors of its accuracy test), far beyond the nine
// digits the text prints.
// The certified model in the MODEL syntax: the set's terms ("x", "x^3") with
// the file's column names.
std::string ModelOf(const nlohmann::json& set)
{
    const auto& nist = set["nist_columns"];
    const auto& columns = set["columns"];
    auto column = [&](const std::string& name) {
        const size_t k = size_t(std::find(nist.begin(), nist.end(), name) - nist.begin());
        return columns.at(k).get<std::string>();
    };
    std::string model = column("y") + " ~";
    bool first = true;
    for (const auto& term : set["terms"]) {
        const std::string text = term.get<std::string>();
        const size_t caret = text.find('^');
        model += first ? " " : " + ";
        model += column(text.substr(0, caret)) + (caret == std::string::npos ? "" : text.substr(caret));
        first = false;
    }
    return model;
}

TEST(NistJson, CoefficientsReachTheCertifiedValuesToTheSolversDigits)
{
    std::string text;
    ASSERT_TRUE(ReadFixtureFile(NistLinearFile("certified.json"), text));
    const nlohmann::json certified = nlohmann::json::parse(text)["datasets"];
    for (const NistFloor& floor : kNistFloors) {
        SCOPED_TRACE(floor.name);
        const nlohmann::json& set = certified.at(floor.name);
        int code = -1;
        const std::string out =
            RunCommand(std::string("'") + TARVO_CLI + "' fit '" + NistLinearFile(set["data_file"].get<std::string>()) +
                           "' --model '" + ModelOf(set) + "' --reports equation --format json 2>/dev/null",
                       code);
        ASSERT_EQ(code, 0);
        const nlohmann::json document = nlohmann::json::parse(out);
        const auto& coefficients = document["equation"]["coefficients"];
        const auto& parameters = set["parameters"];
        ASSERT_EQ(coefficients.size(), parameters.size());
        double minB = 15, minSe = 15;
        for (size_t k = 0; k < parameters.size(); ++k) {
            const double estimate = std::stod(parameters[k]["estimate"].get<std::string>());
            const double stdDev = std::stod(parameters[k]["std_dev"].get<std::string>());
            minB = std::min(minB, LogRelativeError(coefficients[k]["estimate"].get<double>(), estimate));
            minSe = std::min(minSe, LogRelativeError(coefficients[k]["std_error"].get<double>(), stdDev));
        }
        std::printf("%-9s LRE b %5.2f  se %5.2f\n", floor.name, minB, minSe);
        EXPECT_GE(minB, floor.coefficients);
        EXPECT_GE(minSe, floor.stdErrors);
    }
}

} // namespace
