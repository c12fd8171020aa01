// Saving the Results text. The document's path normally names the data
// file; for a Results save it is switched to the Results file name and back.
#pragma once

#include <string>

class CKeloDoc;

// Writes the document to `pathName`, asking for a name first when
// `pathName` is empty or `replace` is set; with `replace` the document then
// takes the chosen path. False when cancelled or when the write fails.
bool DoSave(CKeloDoc& doc, const std::string& pathName, bool replace);
// Save Results: straight to the Results file once it has been chosen,
// otherwise asking for a name.
void OnFileSaveResults(CKeloDoc& doc);
// Save Results As: always asks, proposing the current Results name.
void OnFileSaveResultsAs(CKeloDoc& doc);
// Asks about unsaved Results before the document closes; false when the
// close must stop.
bool SaveModified(CKeloDoc& doc);
