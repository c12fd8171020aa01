/*
 * Writes messages and status notes to stderr through PrintLines, which normalizes line breaks with
 * MessageLines and ends the text with one newline. Questions are answered at once, and the
 * clipboard is a string held in the object.
 */
#include "platform/StderrServices.h"

#include <cstdio>

namespace {

void PrintLines(const std::string& text)
{
    std::fprintf(stderr, "%s\n", MessageLines(text).c_str());
}

} // namespace

// Message texts carry the CR LF and LF line breaks of the message boxes; on a
// terminal each break becomes one newline.
std::string MessageLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF pair is dropped and its LF kept, while a lone CR becomes LF:
        // "a\r\nb\rc\n" ends as "a\nb\nc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

MsgAnswer CStderrServices::MessageBox(int, const std::string& text, MsgIcon,
                                      MsgButtons buttons)
{
    ++m_nMessages;
    PrintLines(text);
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    }
    return MsgAnswer::Ok;
}

std::optional<std::string> CStderrServices::PromptFileName(const FilePrompt&)
{
    return std::nullopt;
}

std::optional<std::string> CStderrServices::ClipboardText()
{
    // Before any text is set this gives an empty string, not nullopt.
    return m_clipboard;
}

void CStderrServices::SetClipboardText(const std::string& text)
{
    m_clipboard = text;
}

void CStderrServices::StatusNote(const std::string& text)
{
    // Unlike MessageBox, a note leaves m_nMessages unchanged.
    PrintLines(text);
}
