// Text data files: a first line of names, then one line of numbers per
// observation. Validate checks the whole file before anything is stored;
// Read then fills the data set; Write saves revised data; LoadForEdit gives
// Edit Data the names and values as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Archive.h"
#include "data/DataSet.h"

class CTextDataFile {
public:
    static constexpr size_t kMaxNames = 127;
    // The largest file Edit Data takes, in bytes.
    static constexpr uint64_t kMaxEditLength = 29500;
    // What LoadForEdit gives, with no message, for a data file longer than
    // it takes: the caller says so and offers the data grid.
    static constexpr int kTooLargeForEdit = 2;

    explicit CTextDataFile(CDataSet& data);

    // Checks the whole file; on success stores m_nRows and m_nCols in the
    // data set and rewinds. A rejection shows its message and throws the
    // abort exception.
    void Validate(CArchive& ar);
    // Reads a file that passed Validate into the matrix and the names; the
    // values are those Validate read, so only the names line is read again.
    void Read(CArchive& ar);
    // The names line, CR LF, then the pending values text byte for byte.
    void Write(CArchive& ar);
    // 0 with the names and values text of the data file m_strDataPath, or 1
    // after a message; kTooLargeForEdit for a file longer than `maxLength`
    // bytes (Edit Data's box takes kMaxEditLength; the data grid any).
    int LoadForEdit(std::string& names, std::string& values, uint64_t maxLength = kMaxEditLength);

    int64_t m_nCols = 0;
    int64_t m_nRows = 0;
    uint64_t m_nFileLength = 0;
    std::string m_strPath;

private:
    void ValidateNames(const std::string& line);
    // `editorLine`: the line an editor shows the row on.
    void ValidateRow(const std::string& line, int64_t row, int64_t editorLine);

    CDataSet& m_data;
    // The values as Validate read them, row after row.
    std::vector<double> m_values;
};

// Shows the "cannot open" message for `path`; used by every loader.
void ReportOpenFailure(const std::string& path);
