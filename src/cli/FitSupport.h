// The fits tarvo-cli runs, as the GUI runs them: Calculate of the Simple
// Linear Regression dialog, the best-form search, and Calculate of the
// Build Equation form.
#pragma once

#include <string>

class CKeloDoc;

// Calculate of simple form `form` of Y on X; false after the engine's
// message (or silently, as form 10 with fewer than four rows fails).
bool CalculateSimple(CKeloDoc& doc, int x, int y, int form);

// Best R^2 (byRSquare) or Best Std Err: the search, then Calculate of the
// chosen form, as the dialog is used. Prints the per-form table and the
// choice on standard error. False when no form qualified or the chosen
// form does not fit.
bool CalculateBest(CKeloDoc& doc, int x, int y, bool byRSquare);

// Calculate of the Build Equation form with the model of `text` (MODEL
// syntax); a malformed model is a usage error, what the form refuses gets
// its message and false.
bool CalculateModel(CKeloDoc& doc, const std::string& text);
