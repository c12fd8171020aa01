// The twelve simple forms compared on the scale of Y: each refined by
// nonlinear least squares, ranked by AICc, with the Akaike weights; the
// figures the FORM COMPARISON report and its JSON are written from.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "stats/Weights.h"

struct ComparedForm {
    int form = 0;                 // 0 ... 11
    std::string model;            // "Y = a*exp(b*X)"
    // A form that could not be fitted has only its reason, on one line.
    bool failed = false;
    std::string reason;
    // The linearized fit failed, so the refinement started from a search.
    bool searchedStart = false;
    std::vector<std::pair<std::string, double>> parameters;   // a, b, c
    std::string equation;         // the model with its constants, "%.6g"
    double rss = 0;
    double s = 0;
    double r2 = 0;                // on the scale of Y
    bool hasAicc = false;         // AICc needs n > k + 1
    double aicc = 0;
    double deltaAicc = 0;         // to the best form
    double weight = 0;            // Akaike weight, percent
    bool hasLinearized = false;   // the figures Best R^2 and Best Std Err compare
    double linearizedR2 = 0;
    double linearizedS = 0;
};

struct FormComparison {
    std::string xName;
    std::string yName;
    unsigned n = 0;
    // Fitted forms in rank order, then nothing else; failed forms in form
    // order.
    std::vector<ComparedForm> ranked;
    std::vector<ComparedForm> failed;
    // The form of the first line, -1 when no form could be fitted.
    int best = -1;
    // How every form was weighted (kind None: not), by the column
    // weightColumn; with errors in x the column of sigma of x. n counts
    // the rows of weight above 0.
    WeightSpec weights;
    std::string weightColumn, sigmaXColumn;
    unsigned rowsLeftOut = 0;
};

// Splits `forms` into fitted and failed, ranks the fitted ones by AICc
// (ties by form number; forms without an AICc after the others, by RSS),
// and sets each one's ΔAICc and Akaike weight exp(-Δ/2) / Σ exp(-Δ/2) in
// percent, over the forms that have an AICc.
void RankForms(FormComparison& comparison, std::vector<ComparedForm> forms);
