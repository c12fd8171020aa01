// The user guide bundled with the program, shown by the Help commands.
#pragma once

class QWidget;

// Shows the guide (one window, raised when already open) at `anchor`, or at
// its top when `anchor` is empty.
void ShowUserGuide(QWidget* parent, const char* anchor);
