// Message boxes held back while a computation tries values that may fail
// (a curve sampled at every x, where an undefined sample is simply left out).
// Everything else goes on to the services that were installed before.
#pragma once

#include "platform/Services.h"

class CMutedMessages : public IServices {
public:
    CMutedMessages() : m_previous(Services()), m_scope(*this) {}

    // Messages that would have been shown.
    int Count() const { return m_nMessages; }

    MsgAnswer MessageBox(int id, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
    std::optional<std::string> PromptFileName(const FilePrompt& prompt) override
    {
        return m_previous.PromptFileName(prompt);
    }
    std::optional<std::string> ClipboardText() override { return m_previous.ClipboardText(); }
    void SetClipboardText(const std::string& text) override { m_previous.SetClipboardText(text); }
    void Beep() override { m_previous.Beep(); }
    void BeginWaitCursor() override { m_previous.BeginWaitCursor(); }
    void EndWaitCursor() override { m_previous.EndWaitCursor(); }
    void AddToRecentFileList(const std::string& path) override { m_previous.AddToRecentFileList(path); }
    void SendFrameCommand(int command) override { m_previous.SendFrameCommand(command); }
    void StatusNote(const std::string& text) override { m_previous.StatusNote(text); }

private:
    IServices& m_previous;
    CScopedServices m_scope;
    int m_nMessages = 0;
};
