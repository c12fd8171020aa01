// Message boxes held back while a computation tries values that may fail
// (a curve sampled at every x, where an undefined sample is simply left out),
// or while a command of the older engine runs whose messages its caller
// returns as values for the front end to show. Everything else goes on to the
// services that were installed before.
#pragma once

#include <string>
#include <vector>

#include "platform/Services.h"

// A message that would have been shown: its string-table number (0 for a
// text the table has no entry for), its text and its icon.
struct KeptMessage {
    int id = 0;
    std::string text;
    MsgIcon icon = MsgIcon::Stop;
};

class CMutedMessages : public IServices {
public:
    // Status-bar notes go on as well, unless held too (a preview that reads
    // a file again at every change of its choices).
    enum class Notes { PassOn, Hold };
    explicit CMutedMessages(Notes notes = Notes::PassOn)
        : m_previous(Services()), m_scope(*this), m_notes(notes)
    {
    }

    // Messages that would have been shown.
    int Count() const { return int(m_messages.size()); }
    // The same, in the order they came.
    const std::vector<KeptMessage>& Messages() const { return m_messages; }
    // The status-bar notes held.
    const std::vector<std::string>& HeldNotes() const { return m_heldNotes; }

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
    void StatusNote(const std::string& text) override
    {
        if (m_notes == Notes::Hold)
            m_heldNotes.push_back(text);
        else
            m_previous.StatusNote(text);
    }

private:
    IServices& m_previous;
    CScopedServices m_scope;
    Notes m_notes;
    std::vector<KeptMessage> m_messages;
    std::vector<std::string> m_heldNotes;
};
