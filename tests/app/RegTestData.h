// Small data sets for the regression dialog and Build Equation tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "doc/KeloDoc.h"

// A document holding `names` and `rows` (one vector per observation).
inline std::unique_ptr<CKeloDoc> MakeRegDoc(const std::vector<std::string>& names,
                                            const std::vector<std::vector<double>>& rows)
{
    auto doc = std::make_unique<CKeloDoc>();
    CDataSet& data = doc->m_data;
    data.m_names = names;
    data.m_nCols = int64_t(names.size());
    data.m_nRows = int64_t(rows.size());
    data.theDataMatrix.Resize(data.m_nRows, data.m_nCols);
    for (int64_t i = 0; i < data.m_nRows; ++i)
        for (int64_t j = 0; j < data.m_nCols; ++j)
            data.theDataMatrix(i, j) = rows[i][j];
    doc->SetTitle("fixture.txt");
    return doc;
}

// Another window of the document, counting what it is told.
struct CUpdateCounter : CViewBase {
    explicit CUpdateCounter(CKeloDoc& doc) { doc.AddView(this); }
    void OnUpdate(CViewBase*, long) override { ++updates; }
    int updates = 0;
};

// x = 1 ... 5 against Y = 2, 4, 5, 4, 5: b = (2.2, 0.6), R^2 = 0.6, s = 0.894427.
inline std::unique_ptr<CKeloDoc> MakeLineDoc()
{
    return MakeRegDoc({"X", "Y"}, {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 5}});
}
