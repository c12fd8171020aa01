// Messages raised while a window paints. A message box cannot open inside a
// paint (it would paint the window again, and ask again, without end), so
// the messages are kept while painting and shown afterwards, once for each
// change of what the window shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Services.h"

class CPaintMessages : public IServices {
public:
    // Collects the messages of `paint`, which runs with these services installed.
    void Collect(const std::function<void()>& paint);
    // The window's contents changed: its messages may be shown again.
    void Reset() { m_bShown = false; }
    // Shows the collected messages through the services installed before,
    // unless they were shown since the last Reset.
    void ShowPending();
    bool HasPending() const { return !m_pending.empty(); }
    // Whether a collected message is an error (the stop icon): what was
    // painted lacks a part.
    bool HasErrors() const
    {
        for (const Pending& p : m_pending)
            if (p.icon == MsgIcon::Stop) return true;
        return false;
    }

    MsgAnswer MessageBox(int id, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
    std::optional<std::string> PromptFileName(const FilePrompt&) override { return std::nullopt; }
    std::optional<std::string> ClipboardText() override { return m_pOuter->ClipboardText(); }
    void SetClipboardText(const std::string& text) override { m_pOuter->SetClipboardText(text); }
    void Beep() override { m_pOuter->Beep(); }
    void BeginWaitCursor() override { m_pOuter->BeginWaitCursor(); }
    void EndWaitCursor() override { m_pOuter->EndWaitCursor(); }
    void AddToRecentFileList(const std::string& path) override { m_pOuter->AddToRecentFileList(path); }
    // Painting never opens windows.
    void SendFrameCommand(int) override {}
    void StatusNote(const std::string& text) override { m_pOuter->StatusNote(text); }

private:
    struct Pending {
        int id;
        std::string text;
        MsgIcon icon;
    };
    IServices* m_pOuter = nullptr;
    std::vector<Pending> m_pending;
    bool m_bShown = false;
};
