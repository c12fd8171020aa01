// The fits tarvo-cli runs, as the GUI runs them: Calculate of the Simple
// Linear Regression dialog, the best-form search, and Calculate of the
// Build Equation form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "report/ReportSink.h"
#include "session/Session.h"

class CCliOutput;
class CKeloDoc;

// Calculate of simple form `form` of Y on X; false after the engine's
// message (or silently, as form 10 with fewer than four rows fails).
bool CalculateSimple(CKeloDoc& doc, int x, int y, int form, const LinearFitOptions& options = {});

// Best R^2 (byRSquare) or Best Std Err: the search, then Calculate of the
// chosen form, as the dialog is used. Prints the per-form table and the
// choice on standard error. False when no form qualified or the chosen
// form does not fit.
bool CalculateBest(CKeloDoc& doc, int x, int y, bool byRSquare, const LinearFitOptions& options = {});

// Calculate of the Build Equation form with the model of `text` (MODEL
// syntax); a malformed model is a usage error, what the form refuses gets
// its message and false.
bool CalculateModel(CKeloDoc& doc, const std::string& text, const LinearFitOptions& options = {});

// Adds to the JSON document what describes the stored fit: "model" (in the
// MODEL syntax, simple forms too), "form" and "form_name" for a simple form,
// "dependent", "n", "df" (n - p) and "level".
void AddFitHeader(CKeloDoc& doc, CCliOutput& output, double level);

// The CSV tables the reports of `flags` make.
size_t CountTables(const std::array<uint8_t, kReportFlagCount>& flags);

// The reports of `flags` for the stored fit, in the output's format: as
// Record appends them to the Results window, or as JSON or CSV of the same
// figures.
void WriteFitReports(CKeloDoc& doc, CCliOutput& output, const std::array<uint8_t, kReportFlagCount>& flags,
                     double level);
