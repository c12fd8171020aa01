// The figures R computed for the weighted fits and the influence
// diagnostics (tests/fixtures/weights/reference.R wrote reference.txt), and
// the small data files they were computed on.
#pragma once

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FixtureFile.h"
#include "support/NistAccuracy.h"

inline std::string WeightsFixture(const std::string& name)
{
    return std::string(TARVO_FIXTURES) + "/weights/" + name;
}

// Every line of reference.txt: a name and a number.
inline const std::map<std::string, double>& RReference()
{
    static const std::map<std::string, double> figures = [] {
        std::map<std::string, double> m;
        std::string text;
        if (!ReadFixtureFile(WeightsFixture("reference.txt"), text)) return m;
        std::istringstream in(text);
        std::string name, value;
        while (in >> name >> value) m[name] = std::strtod(value.c_str(), nullptr);
        return m;
    }();
    return figures;
}

// One figure; a test failure naming it when R did not write it.
inline double RValue(const std::string& name)
{
    const auto& m = RReference();
    const auto it = m.find(name);
    if (it == m.end()) {
        ADD_FAILURE() << "reference.txt has no " << name;
        return NAN;
    }
    return it->second;
}

// The figures name.1, name.2, ... in order (R's indexes from 1).
inline std::vector<double> RValues(const std::string& name)
{
    std::vector<double> values;
    const auto& m = RReference();
    for (size_t k = 1;; ++k) {
        const auto it = m.find(name + "." + std::to_string(k));
        if (it == m.end()) break;
        values.push_back(it->second);
    }
    if (values.empty()) ADD_FAILURE() << "reference.txt has no " << name << ".1";
    return values;
}

// A computed figure agrees with R's to at least `digits` significant
// digits; a figure R computes as 0 must be below 10^-digits.
inline void ExpectDigits(double computed, double reference, double digits, const std::string& what)
{
    if (std::isnan(reference)) {
        EXPECT_TRUE(std::isnan(computed)) << what << " = " << computed << ", R gives NaN";
        return;
    }
    EXPECT_GE(LogRelativeError(computed, reference), digits)
        << what << ": " << computed << " against R's " << reference;
}

inline void ExpectAllDigits(const std::vector<double>& computed, const std::vector<double>& reference,
                            double digits, const std::string& what)
{
    ASSERT_EQ(computed.size(), reference.size()) << what;
    for (size_t k = 0; k < computed.size(); ++k)
        ExpectDigits(computed[k], reference[k], digits, what + "[" + std::to_string(k + 1) + "]");
}

// A names line, then one row of numbers per observation, as columns.
struct FixtureTable {
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns;
};

inline FixtureTable ReadFixtureTable(const std::string& path)
{
    FixtureTable table;
    std::string text;
    if (!ReadFixtureFile(path, text)) return table;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::istringstream head(line);
    for (std::string name; head >> name;) table.names.push_back(name);
    table.columns.resize(table.names.size());
    while (std::getline(in, line)) {
        std::istringstream row(line);
        double v;
        for (size_t j = 0; j < table.names.size() && row >> v; ++j) table.columns[j].push_back(v);
    }
    return table;
}
