/*
 * Logs each request before answering it from the front of a scripted queue.
 */
#include "platform/RecordingServices.h"

MsgAnswer CRecordingServices::MessageBox(int id, const std::string& text, MsgIcon icon,
                                         MsgButtons buttons)
{
    m_messages.push_back({id, text, icon, buttons});
    // An Ok box returns here without using up a scripted answer.
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    if (m_answers.empty()) return MsgAnswer::Yes;
    MsgAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<std::string> CRecordingServices::PromptFileName(const FilePrompt& prompt)
{
    m_filePrompts.push_back(prompt);
    if (m_fileAnswers.empty()) return std::nullopt;
    auto answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

std::vector<int> CRecordingServices::MessageIds() const
{
    std::vector<int> ids;
    for (const auto& m : m_messages) ids.push_back(m.id);
    return ids;
}

// Assigning a fresh object also drops unused scripted answers, the clipboard and the wait depth,
// so an open wait cursor would later end at -1.
void CRecordingServices::Clear()
{
    *this = CRecordingServices();
}
