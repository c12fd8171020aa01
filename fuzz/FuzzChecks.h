// Checks the reader fuzzers share: a failed check aborts, which libFuzzer
// reports as a crash with the input that caused it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "data/DataSet.h"
#include "platform/TextEncoding.h"

// The failing check's line goes to stderr, beside libFuzzer's report.
inline void Check(bool condition, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s:%u\n", file, line);
        std::abort();
    }
}

// What every successful load must leave: counts within the limits, one name
// per column, a matrix of exactly that shape and no value too large to hold.
inline void CheckLoaded(const CDataSet& data)
{
    Check(data.m_nRows >= 2 && data.m_nCols >= 1);
    Check(data.m_nCols <= CDataSet::kMaxColumns && data.m_nRows <= CDataSet::kMaxValues / data.m_nCols);
    Check(std::ssize(data.m_names) == data.m_nCols);
    Check(data.theDataMatrix.Rows() == data.m_nRows && data.theDataMatrix.Cols() == data.m_nCols);
    for (int64_t k = 0; k < data.theDataMatrix.Size(); ++k)
        Check(std::isfinite(data.theDataMatrix.Data()[k]));
    // Names: UTF-8, at most 255 characters, each column's its own.
    std::set<std::string> distinct(data.m_names.begin(), data.m_names.end());
    Check(distinct.size() == data.m_names.size());
    for (const auto& name : data.m_names)
        Check(IsValidUtf8(name) && Utf8Length(name) <= CDataSet::kMaxNameLength);
}
