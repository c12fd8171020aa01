// Window commands the engine sends to the main frame (through the services'
// SendFrameCommand). The GUI's menus carry the same numbers.
#pragma once

// Shows the Edit Data dialog.
constexpr int kCmdEditData = 32771;
// Shows the document's Results window.
constexpr int kCmdResultsWindow = 32775;
