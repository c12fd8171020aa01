// What every window of a document offers the main frame: its widget, its
// first update and the commands it handles itself (which come before the
// document's in the routing).
#pragma once

#include <optional>

#include <QString>

#include "platform/DocView.h"

class QMdiSubWindow;
class QSize;
class QWidget;
class CKeloDoc;

class CAppView : public CViewBase {
public:
    virtual QWidget* Widget() = 0;
    // After the view is placed in its frame: sets the caption and draws.
    virtual void OnInitialUpdate() {}
    // Runs command `id` if the view handles it; false when it does not.
    virtual bool OnCommand(int /*id*/) { return false; }
    // Whether command `id` is enabled, or nothing when the view does not
    // handle it.
    virtual std::optional<bool> CommandEnabled(int /*id*/) { return std::nullopt; }
    // The menu text of command `id` while the view is active, where it
    // differs from the menu's own (File / Save saves what the view holds).
    virtual std::optional<QString> CommandText(int /*id*/) { return std::nullopt; }
    // Whether closing the view's window closes the document (the Results
    // window lives as long as its document).
    virtual bool ClosesDocument() const { return false; }
    // Before the view's window or its document closes: asks about what the
    // view holds unsaved; false when the user keeps it open.
    virtual bool QueryClose() { return true; }

    CKeloDoc* Doc() const;
    // The child frame the view sits in, or nullptr.
    QMdiSubWindow* Frame() const;
    // The caption of the view's frame: the document title and `suffix`.
    void SetFrameCaption(const char* suffix);
};

// Gives `window` the size `wanted`, or less where the screen it opens on has
// not that much room, so that its edges and buttons stay in view.
void FitToScreen(QWidget& window, const QSize& wanted);
// The most a window may take of a screen whose available area is `available`.
QSize WindowRoom(const QSize& available);
