// The data set of the document: names, counts, the values and the data
// file they came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/Matrix.h"

class CDataSet {
public:
    // Empties the data set (everything but m_bDBase and m_pPendingText).
    void DeleteContents();
    void ClearNames();

    double Value(uint16_t row, uint16_t col) const { return theDataMatrix(row, col); }

    // Variable `index`: a data column below m_nCols, then the four derived
    // variables of a fit ("Predicted Y", "Residuals", "Std. Residuals",
    // "Normal Z"); an empty name past them.
    const std::string& VariableName(unsigned index) const;
    static constexpr unsigned kDerivedVariables = 4;

    std::string m_strNamesLine;
    std::vector<std::string> m_names;
    uint16_t m_nRows = 0;
    uint16_t m_nCols = 0;
    std::string m_strDataPath;
    bool m_bDBase = false;
    bool m_bSavingData = false;
    // Text waiting for the next save (revised values) or report (a prepared report).
    const std::string* m_pPendingText = nullptr;
    // The values, m_nRows x m_nCols, row-major. One data set exists at a
    // time, so the program-wide matrix is kept here.
    Matrix theDataMatrix;
};

// Refuses values too large for a double, which read as infinite and would
// turn every figure computed from them into inf or nan: message 41100 with
// the first such row (counted from 1), then the abort exception.
void CheckValuesInRange(const Matrix& values);
