#include "app/DocLifecycle.h"

#include <fstream>

#include "app/KeloApp.h"
#include "app/KeloView.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"

bool OpenDocumentData(CKeloDoc& doc, const std::string&)
{
    doc.DeleteContents();
    return false;
}

bool NewDocumentData(CKeloDoc& doc)
{
    doc.DeleteContents();
    doc.SetModifiedFlag(false);
    return true;
}

bool SaveDocumentData(CKeloDoc& doc, const std::string& path)
{
    for (CViewBase* view : doc.Views()) {
        auto* results = dynamic_cast<CKeloView*>(view);
        if (!results) continue;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string text = results->GetResultsText();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return static_cast<bool>(out);
    }
    return false;
}
