// Services for the command-line front end: messages go to standard error as
// their text, questions take their default answer, nothing is prompted for.
#pragma once

#include <string>

#include "platform/Services.h"

// A message's text as lines for a terminal: each CR LF or CR a newline, none
// at the end.
std::string MessageLines(const std::string& text);

class CStderrServices : public IServices {
public:
    MsgAnswer MessageBox(int id, const std::string& text, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::string> PromptFileName(const FilePrompt& prompt) override;
    std::optional<std::string> ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    void Beep() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void AddToRecentFileList(const std::string&) override {}
    void SendFrameCommand(int) override {}
    void StatusNote(const std::string& text) override;

    // Number of messages shown so far (the CLI's exit code depends on it).
    int MessageCount() const { return m_nMessages; }

private:
    int m_nMessages = 0;
    std::string m_clipboard;
};
