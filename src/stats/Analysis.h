// The analysis slice of the document: what the last fit left.
#pragma once

class CAnalysis {
public:
    void Reset();

    // The dependent variable's column once a fit is stored, -2 when none.
    int m_nRegressionState = -2;
    // The simple form of the stored fit (0 to 11), -1 for a Build Equation fit.
    int m_nSimpleForm = -1;
};
