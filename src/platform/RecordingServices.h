// Services for tests: every message is kept with its number, text, icon and
// buttons; questions and file prompts are answered from scripts, so no test
// ever waits on a modal window.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Services.h"

struct RecordedMessage {
    int id;
    std::string text;
    MsgIcon icon;
    MsgButtons buttons;
};

class CRecordingServices : public IServices {
public:
    MsgAnswer MessageBox(int id, const std::string& text, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::string> PromptFileName(const FilePrompt& prompt) override;
    std::optional<std::string> ClipboardText() override { return m_clipboard; }
    void SetClipboardText(const std::string& text) override { m_clipboard = text; }
    void Beep() override { ++m_nBeeps; }
    void BeginWaitCursor() override { ++m_nWaitDepth; }
    void EndWaitCursor() override { --m_nWaitDepth; }
    void AddToRecentFileList(const std::string& path) override { m_recentFiles.push_back(path); }
    void SendFrameCommand(int command) override { m_frameCommands.push_back(command); }
    void StatusNote(const std::string& text) override { m_statusNotes.push_back(text); }

    // Answers for questions, taken in order; with none left a question gets
    // its first button (Yes, or Ok).
    std::deque<MsgAnswer> m_answers;
    // Answers for file prompts, taken in order; nothing (cancel) when empty.
    std::deque<std::optional<std::string>> m_fileAnswers;

    std::vector<RecordedMessage> m_messages;
    std::vector<FilePrompt> m_filePrompts;
    std::vector<std::string> m_recentFiles;
    std::vector<int> m_frameCommands;
    std::vector<std::string> m_statusNotes;
    std::optional<std::string> m_clipboard;
    int m_nBeeps = 0;
    int m_nWaitDepth = 0;

    // The message numbers shown so far, in order.
    std::vector<int> MessageIds() const;
    void Clear();
};
