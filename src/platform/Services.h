// What the engine needs of the desktop: message boxes, questions, file
// prompts, the clipboard, a beep, the wait cursor, the recent-file list and
// the main frame's window commands. The GUI, the CLI and the tests each
// install their own implementation.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class MsgIcon { None, Stop, Exclamation, Information, Question };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct FilePrompt {
    bool save = false;              // a save dialog rather than an open dialog
    std::string title;
    std::string defaultName;        // proposed file name, may be empty
    std::vector<std::string> filters; // "Text Files (*.txt)" style entries
    size_t selectedFilter = 0;      // the entry of `filters` shown at first
    bool confirmOverwrite = true;
    // When not empty, the front end starts in the folder and on the filter
    // last chosen in prompts of this name, and keeps the new ones.
    std::string rememberAs;
};

class IServices {
public:
    virtual ~IServices() = default;

    // A message box. `id` is the string-table number the text came from (0
    // for a text that has none); `text` is what is shown.
    virtual MsgAnswer MessageBox(int id, const std::string& text, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    // A file name chosen by the user, or nothing when the prompt is cancelled.
    virtual std::optional<std::string> PromptFileName(const FilePrompt& prompt) = 0;
    virtual std::optional<std::string> ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual void Beep() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void AddToRecentFileList(const std::string& path) = 0;
    // A window command (32774 graph, 32775 Results, 32791 Build Equation)
    // sent to the main frame. Front ends without windows ignore it.
    virtual void SendFrameCommand(int command) = 0;
    // A line for the status bar (GUI) or standard error (CLI).
    virtual void StatusNote(const std::string& text) = 0;
};

// The services installed on the calling thread. Until something is installed
// there, a stderr implementation answers.
IServices& Services();
// Installs `services` (not owned) on the calling thread; nullptr restores the
// default.
void SetServices(IServices* services);

// Message `id` from the string table.
MsgAnswer ShowMessage(int id, MsgIcon icon = MsgIcon::Stop,
                      MsgButtons buttons = MsgButtons::Ok);
// A text built from message `id` (a format, or a computed text).
MsgAnswer ShowText(int id, const std::string& text, MsgIcon icon = MsgIcon::Stop,
                   MsgButtons buttons = MsgButtons::Ok);
// Shows message `id` with the stop icon, then throws the abort exception.
[[noreturn]] void AbortWithMessage(int id);
[[noreturn]] void AbortWithText(int id, const std::string& text);

// The wait cursor for the lifetime of the object.
class CWaitCursor {
public:
    CWaitCursor() { Services().BeginWaitCursor(); }
    ~CWaitCursor() { Services().EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Installs services on the calling thread for the lifetime of the object,
// restoring the previous ones.
class CScopedServices {
public:
    explicit CScopedServices(IServices& services);
    ~CScopedServices();
    CScopedServices(const CScopedServices&) = delete;
    CScopedServices& operator=(const CScopedServices&) = delete;
private:
    IServices* m_pPrevious;
};
