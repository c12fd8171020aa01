// Saving revised data: the document's save machinery writes the data file
// instead of the Results while a CDataSaveMode lives.
#pragma once

#include <string>

#include "doc/KeloDoc.h"

// Data-save mode for the lifetime of the object: the names line and the
// pending values text are the caller's; the mode and the reference to the
// caller's text end with it, whatever happens in between. Unless the save
// is kept, the names line goes back to the one of the data set in memory.
class CDataSaveMode {
public:
    CDataSaveMode(CKeloDoc& doc, const std::string& names, const std::string& values)
        : m_doc(doc), m_strOldNames(doc.m_data.m_strNamesLine)
    {
        m_doc.m_data.m_bSavingData = true;
        m_doc.m_data.m_strNamesLine = names;
        m_doc.m_data.m_pPendingText = &values;
    }
    ~CDataSaveMode()
    {
        m_doc.m_data.m_pPendingText = nullptr;
        m_doc.m_data.m_bSavingData = false;
        if (!m_bKept) m_doc.m_data.m_strNamesLine = m_strOldNames;
    }
    CDataSaveMode(const CDataSaveMode&) = delete;
    CDataSaveMode& operator=(const CDataSaveMode&) = delete;

    void Keep() { m_bKept = true; }

private:
    CKeloDoc& m_doc;
    std::string m_strOldNames;
    bool m_bKept = false;
};

// Writes `names` and `values` to `path` as Edit Data saves revised data (a
// dBase table for a name ending in .dbf, else text, never harming the old
// file). The names line is kept only when the save succeeds.
inline bool SaveRevisedData(CKeloDoc& doc, const std::string& path, const std::string& names,
                            const std::string& values)
{
    CDataSaveMode mode(doc, names, values);
    const bool saved = doc.OnSaveDocument(path);
    if (saved) mode.Keep();
    return saved;
}
