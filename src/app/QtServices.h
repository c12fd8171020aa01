// The desktop's services: message boxes, file dialogs, the clipboard, the
// beep, the wait cursor, the recent-file list and the main frame's window
// commands.
#pragma once

#include <QString>

#include "platform/Services.h"

class CKeloApp;

class CQtServices : public IServices {
public:
    explicit CQtServices(CKeloApp& app) : m_app(app) {}

    MsgAnswer MessageBox(int id, const std::string& text, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::string> PromptFileName(const FilePrompt& prompt) override;
    std::optional<std::string> ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    void Beep() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void AddToRecentFileList(const std::string& path) override;
    void SendFrameCommand(int command) override;
    void StatusNote(const std::string& text) override;

private:
    CKeloApp& m_app;
};

// A filter entry of a file prompt as the file dialog takes it. An entry
// "Name|*.ext" shows Name and matches *.ext; any other entry is passed on.
QString QtFileFilter(const std::string& entry);

class QFileDialog;
// The folder and filter last chosen in file prompts named `name` (a
// FilePrompt's rememberAs), from the settings; a folder gone or a filter not
// offered is passed over.
void RestoreFileDialog(QFileDialog& dialog, const std::string& name);
void StoreFileDialog(const QFileDialog& dialog, const std::string& name);
