// The document operations the window layer runs: load a data file into a
// new document, start an empty one, write it to a file.
#pragma once

#include <string>

class CKeloDoc;

// Loads `path`; false (with the reader's message shown) when it fails.
bool OpenDocumentData(CKeloDoc& doc, const std::string& path);
// Prepares an empty document; false when it cannot be made.
bool NewDocumentData(CKeloDoc& doc);
// Writes the document (the Results, or the revised data in data-save mode) to `path`.
bool SaveDocumentData(CKeloDoc& doc, const std::string& path);
