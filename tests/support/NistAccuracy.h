// How closely a fit reaches the certified values of the NIST StRD linear
// sets: the log relative error, and the fewest significant digits the
// least-squares fit reaches on each set for the coefficients and for their
// standard errors. The solver's accuracy test and the JSON output's test
// both hold the program to these floors.
#pragma once

#include <algorithm>
#include <cmath>

// Digits of agreement with a certified value, capped at 15.
inline double LogRelativeError(double computed, double certified)
{
    const double error = certified == 0 ? std::fabs(computed)
                                        : std::fabs(computed - certified) / std::fabs(certified);
    if (error == 0) return 15;
    return std::clamp(-std::log10(error), 0.0, 15.0);
}

struct NistFloor { const char* name; double coefficients, stdErrors; };

inline constexpr NistFloor kNistFloors[] = {
    {"Norris", 13.0, 13.0},   {"Pontius", 12.5, 12.5},  {"Longley", 14.0, 13.0},
    {"Wampler1", 13.0, 14.0}, {"Wampler2", 12.0, 14.0}, {"Wampler3", 13.0, 14.0},
    {"Wampler4", 12.0, 14.0}, {"Wampler5", 8.5, 14.0},
};
