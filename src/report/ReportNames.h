// Variable names as the reports print them.
#pragma once

#include <string>

#include "data/DataSet.h"

// The data-set name of column `code`; an empty text for a code that names
// no column, so a stale model cannot read outside the name list.
inline const std::string& VariableName(const CDataSet& data, int code)
{
    static const std::string none;
    return code >= 0 && size_t(code) < data.m_names.size() ? data.m_names[size_t(code)] : none;
}
