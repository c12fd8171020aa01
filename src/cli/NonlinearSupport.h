// The nonlinear fit tarvo-cli runs, as Calculate of the Nonlinear
// Regression dialog runs it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "session/Session.h"

class CKeloDoc;

// What the command line asks of the fit besides its starts, by parameter
// name: bounds (--bounds NAME=LO:HI, -inf and inf for an open side), the
// parameters held at their starts (--fix) and the iterations of each
// solver run (--max-iterations).
struct NonlinearCliRequest {
    std::vector<std::pair<std::string, std::pair<double, double>>> bounds;
    std::vector<std::string> fixed;
    unsigned maxIterations = 1000;
    // --sigma, --weights, --absolute-sigma and --sigma-x.
    Weighting weights;
    int sigmaXColumn = -1;
};

// --bounds NAME=LO:HI,... and --fix NAME,... read as lists; --max-iterations
// N as a count from 1. A malformed item is a usage error.
std::vector<std::pair<std::string, std::pair<double, double>>> ParseBounds(const std::string& list);
std::vector<std::string> ParseNames(const std::string& list, const std::string& option);
unsigned ParseIterations(const std::string& text);

// Parses `model` against the document's columns, takes each parameter's
// start from `starts` and its limits from `request` (a parameter without a
// start, or a start, bound or fixed name for no parameter, is a usage
// error) and fits; a fit that runs over a second tells its progress on
// standard error each second. On success the document holds the fit
// (m_nonlinear) in place of any other; false after the message.
bool CalculateNonlinear(CKeloDoc& doc, const std::string& model,
                        const std::vector<std::pair<std::string, double>>& starts,
                        const NonlinearCliRequest& request = {});
