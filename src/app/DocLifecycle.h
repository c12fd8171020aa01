// The document operations the window layer runs: load a data file into a
// new document, start an empty one, write it to a file.
#pragma once

#include <string>

#include "platform/Services.h"

class CKeloDoc;

// Loads `path`; false (with the reader's message shown) when it fails.
bool OpenDocumentData(CKeloDoc& doc, const std::string& path);
// Prepares an empty document; false when it cannot be made.
bool NewDocumentData(CKeloDoc& doc);
// Writes the document (the Results, or the revised data in data-save mode) to `path`.
bool SaveDocumentData(CKeloDoc& doc, const std::string& path);
// The Save As prompt for the document's data or Results, proposing `name`
// (a new data set: its title as a data file, "Tarvo2.dat") under the
// filter of its extension.
FilePrompt SaveAsPrompt(const CKeloDoc& doc, const std::string& name);
