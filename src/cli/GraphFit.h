// The fit a drawing command draws from, as `graph` and `figure` take it:
// --x COL --y COL --form N [--refine], --model MODEL, or --nonlinear MODEL
// --start NAME=VALUE,... The fit is run for its curve: a fit of as many rows
// as coefficients is kept, exact, without the probabilities it cannot have.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CliArgs;
class CKeloDoc;

struct FitRequest {
    std::string x, y;
    int form = -1;
    bool refine = false;
    std::string model;
    std::string nonlinear;
    std::vector<std::pair<std::string, double>> starts;
    // --sigma COL, --weights COL, --absolute-sigma, --sigma-x COL.
    std::string sigma, weights, sigmaX;
    bool absolute = false;

    bool Any() const { return form >= 0 || !model.empty() || !nonlinear.empty(); }
};

// The fit options of `parsed`; a usage error for a combination that is not
// one fit.
FitRequest ReadFitRequest(const CliArgs& parsed);

// Runs the fit in the document. Returns the exit code: 0 when the document
// holds the fit, 1 after its message, 2 after a usage error (printed with
// `synopsis`).
int RunFitRequest(CKeloDoc& doc, const FitRequest& request, const char* synopsis);

// The options of ReadFitRequest, for ParseArgs: those that take a value,
// and the flags.
extern const char* const kFitOptionNames[10];
extern const char* const kFitFlagNames[2];
