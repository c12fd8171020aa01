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
    double weight = 0;            // Akaike weight of its family, percent; 0 for a form
                                  // that does not stand for its family
    // Forms that are one curve on the scale of Y (2 = 4, 6 = 9) share a
    // rank: `family` lists the fitted ones, the one that stands for them
    // (the least RSS, the earlier of equal ones) first.
    int rank = 0;                 // 1 ... , of the fitted forms
    std::vector<int> family;
    bool standsForFamily = true;
    bool hasLinearized = false;   // the figures Best R^2 and Best Std Err compare
    double linearizedR2 = 0;
    double linearizedS = 0;
};

struct FormComparison {
    std::string xName;
    std::string yName;
    unsigned n = 0;
    // Fitted forms in rank order, the members of a family together; failed
    // forms in form order.
    std::vector<ComparedForm> ranked;
    std::vector<ComparedForm> failed;
    // The form of the first line, -1 when no form could be fitted.
    int best = -1;
    // How every form was weighted (kind None: not), by the column
    // weightColumn; with errors in x the column of sigma of x. n counts
    // the rows of weight above 0.
    Weighting weights;
    std::string weightColumn, sigmaXColumn;
    unsigned rowsLeftOut = 0;
};

// Splits `forms` into fitted and failed, gathers the fitted ones into
// families (one curve on the scale of Y), ranks the families by the AICc of
// the form that stands for each (ties by form number; families without an
// AICc after the others, by RSS), and sets each form's ΔAICc and each
// family's Akaike weight exp(-Δ/2) / Σ exp(-Δ/2) in percent, over the
// families that have an AICc: a curve reached from two forms counts once.
void RankForms(FormComparison& comparison, std::vector<ComparedForm> forms);
