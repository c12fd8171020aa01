// Keeps the messages shown while it lives, passing everything on to the
// services it wraps: a command that reports its messages as values (the
// command line's JSON) still shows them as it runs.
#pragma once

#include <string>
#include <vector>

#include "platform/Services.h"

// A message that was shown: its string-table number (0 for a text the table
// has no entry for) and its text.
struct LoggedMessage {
    int number;
    std::string text;
};

class CMessageLog : public IServices {
public:
    explicit CMessageLog(IServices& inner) : m_inner(inner) {}
    MsgAnswer MessageBox(int id, const std::string& text, MsgIcon icon, MsgButtons buttons) override
    {
        m_messages.push_back({id, text});
        return m_inner.MessageBox(id, text, icon, buttons);
    }
    std::optional<std::string> PromptFileName(const FilePrompt& p) override { return m_inner.PromptFileName(p); }
    std::optional<std::string> ClipboardText() override { return m_inner.ClipboardText(); }
    void SetClipboardText(const std::string& t) override { m_inner.SetClipboardText(t); }
    void Beep() override { m_inner.Beep(); }
    void BeginWaitCursor() override { m_inner.BeginWaitCursor(); }
    void EndWaitCursor() override { m_inner.EndWaitCursor(); }
    void AddToRecentFileList(const std::string& p) override { m_inner.AddToRecentFileList(p); }
    void SendFrameCommand(int c) override { m_inner.SendFrameCommand(c); }
    void StatusNote(const std::string& t) override { m_inner.StatusNote(t); }

    std::vector<LoggedMessage> m_messages;

private:
    IServices& m_inner;
};
