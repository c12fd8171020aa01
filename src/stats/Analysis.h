// The analysis slice of the document: the equation model, the regression
// result with its X and Y, the regression state and simple-form index of the
// stored fit, and the simple-regression and point-estimate states. Reports,
// graphs and dialogs read exactly what a fit left here.
#pragma once

#include "numeric/Matrix.h"
#include "stats/EquationModel.h"
#include "stats/PointEstimate.h"
#include "stats/Regression.h"
#include "stats/SimpleForms.h"

// Regression state while no fit is stored.
constexpr int kNoRegression = -2;
// Simple-form index of a Build Equation fit.
constexpr int kBuildEquationForm = -1;

class CAnalysis {
public:
    // Called when the document's contents go: no regression, no form.
    void Reset();

    bool HasRegression() const { return m_nRegressionState != kNoRegression; }

    EquationModel m_model;
    RegressionResult m_result;
    Matrix m_X;   // design matrix of the last fit, n x p
    Matrix m_Y;   // response of the last fit, n x 1, on the transformed scale
    Matrix m_W;   // weight of each row of X, n x 1; empty for an unweighted fit
    // The dependent variable's column once a fit is stored, -2 when none.
    int m_nRegressionState = kNoRegression;
    // The simple form of the stored fit (0 to 11), -1 for a Build Equation fit.
    int m_nSimpleForm = kBuildEquationForm;
    SimpleRegressionState m_simple;
    PointEstimateState m_pointEstimate;
    // Set by a command that fits only to draw the fitted curve: a fit with
    // as many observations as coefficients is then kept (exact, its F
    // probability undefined) instead of ending the command.
    bool m_bCurveOnly = false;
};
