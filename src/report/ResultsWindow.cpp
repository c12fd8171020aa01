/*
 * Keeps one process-wide finder function that tells which Results window is active, and reaches
 * the window only through it. Scoped finders move the current one aside and put it back when
 * destroyed, so nested ones must end in reverse order.
 */
#include "report/ResultsWindow.h"

#include <utility>

#include "platform/Commands.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

ResultsViewFinder& Finder()
{
    static ResultsViewFinder finder;
    return finder;
}

} // namespace

void SetResultsViewFinder(ResultsViewFinder finder)
{
    Finder() = std::move(finder);
}

IResultsWindow* FindActiveResultsView()
{
    // Calling an empty std::function would throw, so no finder counts as no window.
    return Finder() ? Finder()() : nullptr;
}

IResultsWindow& GetResultsView()
{
    Services().SendFrameCommand(kCmdResultsWindow);
    IResultsWindow* view = FindActiveResultsView();
    if (!view) AbortWithMessage(IDS_NO_RESULTS_WINDOW);
    return *view;
}

CScopedResultsViewFinder::CScopedResultsViewFinder(ResultsViewFinder finder)
    : m_previous(std::move(Finder()))
{
    Finder() = std::move(finder);
}

// The finder captures a reference, so `window` must outlive this object.
CScopedResultsViewFinder::CScopedResultsViewFinder(IResultsWindow& window)
    : CScopedResultsViewFinder(ResultsViewFinder([&window] { return &window; }))
{
}

CScopedResultsViewFinder::~CScopedResultsViewFinder()
{
    Finder() = std::move(m_previous);
}
