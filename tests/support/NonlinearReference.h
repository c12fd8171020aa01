// The figures R computed for the nonlinear fits
// (tests/fixtures/nonlinear/r-reference.R and its output r-reference.csv):
// each line case,quantity,name,value.
#pragma once

#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "support/FixtureFile.h"

class CNonlinearReference {
public:
    CNonlinearReference()
    {
        std::string text;
        if (!ReadFixtureFile(std::string(TARVO_FIXTURES) + "/nonlinear/r-reference.csv", text))
            return;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
            // A name may hold commas (atan2(1,2)); the value follows the last.
            const size_t c3 = line.rfind(',');
            if (c1 == std::string::npos || c2 == std::string::npos || c3 <= c2)
                continue;
            m_values[line.substr(0, c2) + "," + line.substr(c2 + 1, c3 - c2 - 1)] =
                std::stod(line.substr(c3 + 1));
        }
    }

    // The value of quantity `quantity` of `name` in case `kase`; a test
    // failure (and NaN) when R gave none.
    double operator()(const std::string& kase, const std::string& quantity, const std::string& name = "") const
    {
        const auto found = m_values.find(kase + "," + quantity + "," + name);
        if (found == m_values.end()) {
            ADD_FAILURE() << "no R figure " << kase << "," << quantity << "," << name;
            return std::numeric_limits<double>::quiet_NaN();
        }
        return found->second;
    }

private:
    std::map<std::string, double> m_values;
};
