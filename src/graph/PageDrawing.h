// Drawing the document's graph page: every slot of the layout as a scatter
// graph or the histogram, on the screen or on a printed sheet under its
// header line.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "graph/GraphDoc.h"
#include "graph/PageGeometry.h"

class CDeviceContext;

// The graphs of the page into their slots' rectangles, as they are.
void DrawPageGraphs(CDeviceContext& dc, GraphDoc doc);

// Lays the page out for the screen and draws it; nothing for an empty page.
std::optional<PageLayout> DrawScreenPage(CDeviceContext& dc, GraphDoc doc);

// Lays the page out on paper, moves the slots onto it, prints the header
// (its text from buildHeader for a width in characters) and the graphs. A
// page without graphs gets its header alone; nothing is returned for it.
std::optional<PageLayout> PrintGraphPage(CDeviceContext& dc, GraphDoc doc,
                                         const std::function<std::string(int width)>& buildHeader);

// The screen page's size in pixels at 96 pixels per inch (the scroll area of
// the graph window); 640 x 480 for an empty page.
DCSize ScreenPageSize(int graphsPerPage);
