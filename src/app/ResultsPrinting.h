// Printed pages of the Results: a header line with the data file and the
// date, a rule, the text, and the page number below it.
#pragma once

#include <string>

#include <QFont>
#include <QStringList>

class CKeloDoc;
class QPrinter;

// The Results font, on screen and on paper: "Courier New", 10 points at
// `pixelsPerInch`.
QFont ResultsFont(int pixelsPerInch);

// The geometry of a printed Results page, in printer pixels from the top
// left of the printable area.
struct ResultsPageLayout {
    int left, right, top, bottom;
    int lineHeight;
    int headerWidth; // characters
};
ResultsPageLayout MakeResultsPageLayout(int px, int py, int charHeight, int externalLeading,
                                        int averageCharWidth);

// The printed lines of `text` (CR LF lines, tabs expanded, lines longer than
// `width` characters broken at a blank where there is one).
QStringList ResultsPrintLines(const QString& text, int width);

// Prints `text` as Results pages of `doc`; returns the number of pages.
int PrintResultsText(CKeloDoc& doc, const std::string& text, QPrinter& printer);
