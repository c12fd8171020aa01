// The fewest significant digits (log relative error) the least-squares fit
// reaches on each NIST StRD linear set, for the coefficients and for their
// standard errors; the solver's accuracy test and the JSON output's test
// both hold the program to them.
#pragma once

struct NistFloor { const char* name; double coefficients, stdErrors; };

inline constexpr NistFloor kNistFloors[] = {
    {"Norris", 13.0, 13.0},   {"Pontius", 12.5, 12.5},  {"Longley", 11.5, 12.0},
    {"Wampler1", 12.5, 13.5}, {"Wampler2", 12.0, 14.0}, {"Wampler3", 10.0, 12.5},
    {"Wampler4", 8.0, 12.5},  {"Wampler5", 6.0, 12.5},
};
