// How much each observation sways a least-squares fit: the leverage, the
// internally and externally studentized residuals, Cook's distance,
// DFFITS, COVRATIO and DFBETAS, with the marks of an influential case, as
// R's influence.measures, rstandard and rstudent define them (weighted fits
// too). The same formulas serve a nonlinear fit with its Jacobian at the
// solution as the design.
#pragma once

#include <cstddef>
#include <vector>

class CAnalysis;

struct InfluenceRow {
    size_t obs = 0;               // row of the design, from 0
    double hat = 0;               // leverage h
    double rStandard = 0;         // sqrt(w) e / (s sqrt(1 - h))
    double rStudent = 0;          // sqrt(w) e / (s_(i) sqrt(1 - h))
    double cook = 0;
    double dffits = 0;
    double covRatio = 0;
    std::vector<double> dfbetas;  // one per coefficient
    // R's marks: |DFBETAS| > 1, |DFFITS| > 3 sqrt(p / (n - p)),
    // |1 - COVRATIO| > 3p / (n - p), Cook's distance above the median of
    // F(p, n - p), h > 3p / n. A figure that is not a number is not marked.
    std::vector<bool> dfbetasFlag;
    bool dffitsFlag = false;
    bool covRatioFlag = false;
    bool cookFlag = false;
    bool hatFlag = false;

    bool Influential() const;
};

struct InfluenceFigures {
    size_t n = 0;                 // observations of weight above 0
    size_t p = 0;                 // coefficients
    double s = 0;                 // sqrt(sum w e^2 / (n - p))
    std::vector<InfluenceRow> rows;  // the observations of weight above 0, in order
    // The marks' cut-offs, over the m observations of leverage above 0;
    // none is marked when m <= p.
    size_t marked = 0;            // m
    double dffitsCut = 0;         // 3 sqrt(p / (m - p))
    double covRatioCut = 0;       // 3p / (m - p)
    double hatCut = 0;            // 3p / m
};

// The design of a fit as it was solved:
//   x  rows x p, row-major: the design (or Jacobian) rows, unweighted;
//   w  one weight per row, or null for weight 1 everywhere; a row of
//      weight 0 is left out, as R leaves it out;
//   e  one raw residual y - yhat per row;
//   g  p x p, row-major: (X'WX)^-1.
// Leave-one-out figures come from the closed forms (no refits). Figures
// that are infinite (h = 1) come back as NaN, as R gives them.
InfluenceFigures ComputeInfluence(const double* x, size_t rows, size_t p, const double* w,
                                  const double* e, const double* g);

// The influence of the analysis slice's linear fit.
InfluenceFigures LinearInfluence(const CAnalysis& analysis);
