/*
 * Empties the document's data set, looks up its variable names, and checks or repairs what is to
 * go into it. The two checks return quietly when the data is acceptable and otherwise end in an
 * abort with a message. The name helpers work on plain strings and touch no data set.
 */
#include "data/DataSet.h"

#include <cmath>
#include <unordered_set>

#include "platform/Services.h"
#include "platform/Strings.h"

void CDataSet::DeleteContents()
{
    ++m_nGeneration;
    m_nRows = m_nCols = 0;
    theDataMatrix.Release();
    m_strNamesLine.clear();
    ClearNames();
    m_strDataPath.clear();
    m_bSavingData = false;
    m_dialect.reset();
    m_sheet.reset();
    m_nSkippedRows = 0;
    m_renamed.clear();
    m_nBlankLines = 0;
    m_textColumns.clear();
    m_dateColumns.clear();
    m_refusedAt = RefusedCell{};
    // Drops only this data set's share; another holder of the pointer keeps the source alive.
    m_pDelimitedSource.reset();
}

void CDataSet::ClearNames()
{
    m_names.clear();
}

const std::string& CDataSet::VariableName(unsigned index) const
{
    // Static, because the function returns references that must outlive the call. With 3 columns,
    // index 4 becomes 1 and gives "Residuals".
    static const std::string kDerived[kDerivedVariables] = {
        "Predicted Y", "Residuals", "Std. Residuals", "Normal Z"};
    static const std::string kNone;
    if (index < m_nCols) return index < m_names.size() ? m_names[index] : kNone;
    index -= m_nCols;
    return index < kDerivedVariables ? kDerived[index] : kNone;
}

void CheckValuesInRange(const Matrix& values)
{
    const int64_t cols = values.Cols();
    for (int64_t k = 0, n = values.Size(); k < n; ++k) {
        if (std::isfinite(values.Data()[k])) continue;
        // Values lie row by row, so with 3 columns k = 7 is reported as row 7 / 3 + 1 = 3. NaN is
        // refused here too.
        AbortWithText(IDS_NUMBER_OUT_OF_RANGE,
                      FormatString(LoadString(IDS_NUMBER_OUT_OF_RANGE).c_str(), unsigned(k / cols + 1)));
    }
}

void CheckDataSetShape(int64_t rows, int64_t cols)
{
    if (cols > CDataSet::kMaxColumns)
        AbortWithText(IDS_DATA_TOO_MANY_COLUMNS,
                      FormatString(LoadString(IDS_DATA_TOO_MANY_COLUMNS).c_str(), (long long)cols,
                                   (long long)CDataSet::kMaxColumns));
    // The product is formed only once FitsMatrix has accepted the shape.
    if (!FitsMatrix(rows, cols) || rows * cols > CDataSet::kMaxValues)
        AbortWithText(IDS_DATA_TOO_MANY_VALUES,
                      FormatString(LoadString(IDS_DATA_TOO_MANY_VALUES).c_str(), (long long)rows, (long long)cols,
                                   (long long)CDataSet::kMaxValues));
}

std::vector<std::string> MakeNamesUnique(std::vector<std::string>& names)
{
    // Starts with every original name, so a suffix never claims a later column's own: x, x, x_2
    // becomes x, x_3, x_2.
    std::unordered_set<std::string> taken(names.begin(), names.end());
    std::unordered_set<std::string> seen;
    std::vector<std::string> renamed;
    for (std::string& name : names) {
        if (seen.insert(name).second) continue;
        std::string unique;
        for (size_t k = 2;; ++k) {
            unique = name + "_" + std::to_string(k);
            if (!taken.count(unique)) break;
        }
        taken.insert(unique);
        seen.insert(unique);
        name = unique;
        renamed.push_back(unique);
    }
    return renamed;
}

std::string BlankFreeName(std::string_view name)
{
    std::string out(name);
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    for (char& c : out)
        if (c == ' ' || (c >= '\t' && c <= '\r')) c = '_';
    return out;
}

std::string JoinNamesLine(const std::vector<std::string>& names)
{
    std::string line;
    for (size_t j = 0; j < names.size(); ++j) {
        if (j) line += ' ';
        line += BlankFreeName(names[j]);
    }
    return line;
}
