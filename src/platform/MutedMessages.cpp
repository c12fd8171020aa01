/*
 * Records each message box instead of showing it, and answers at once so that the calling code
 * runs on without waiting.
 */
#include "platform/MutedMessages.h"

MsgAnswer CMutedMessages::MessageBox(int id, const std::string& text, MsgIcon icon, MsgButtons buttons)
{
    m_messages.push_back({id, text, icon});
    // The answer a closed box gives.
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
    }
    return MsgAnswer::Ok;
}
