// The Results window as the report sink sees it: a text that can be read and
// replaced. The GUI's Results view implements it; CMemoryResultsWindow keeps
// the text in memory for tarvo-cli and the tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The most text the Results window takes when reports are loaded into it.
constexpr size_t kResultsTextLimit = 52000;

class IResultsWindow {
public:
    virtual ~IResultsWindow() = default;
    // The whole current text.
    virtual std::string GetText() const = 0;
    // Replaces the whole text.
    virtual void SetText(const std::string& text) = 0;
    // The largest text the window is loaded with; a larger one is offered for
    // saving to a file instead.
    virtual size_t TextLimit() const { return kResultsTextLimit; }
};

class CMemoryResultsWindow : public IResultsWindow {
public:
    // `limit` 0 means no limit: every report is taken whole.
    explicit CMemoryResultsWindow(size_t limit = kResultsTextLimit) : m_nLimit(limit) {}

    std::string GetText() const override { return m_strText; }
    void SetText(const std::string& text) override { m_strText = text; }
    size_t TextLimit() const override { return m_nLimit ? m_nLimit : std::string::npos; }

    const std::string& Text() const { return m_strText; }

private:
    std::string m_strText;
    size_t m_nLimit;
};

// Finds the active Results view: the active view of the main frame's active
// child window when that view is a Results view, else nullptr. The GUI
// installs one that looks at its windows; tarvo-cli and the tests install one
// that answers with their in-memory window.
using ResultsViewFinder = std::function<IResultsWindow*()>;

void SetResultsViewFinder(ResultsViewFinder finder);
IResultsWindow* FindActiveResultsView();

// Sends the Results window command (32775) to the main frame, which shows the
// document's Results window, then returns the active Results view. With none:
// message 22 and the abort exception.
IResultsWindow& GetResultsView();

// Installs a finder for the lifetime of the object, restoring the previous one.
class CScopedResultsViewFinder {
public:
    explicit CScopedResultsViewFinder(ResultsViewFinder finder);
    // A finder that always answers `window`.
    explicit CScopedResultsViewFinder(IResultsWindow& window);
    ~CScopedResultsViewFinder();
    CScopedResultsViewFinder(const CScopedResultsViewFinder&) = delete;
    CScopedResultsViewFinder& operator=(const CScopedResultsViewFinder&) = delete;

private:
    ResultsViewFinder m_previous;
};
