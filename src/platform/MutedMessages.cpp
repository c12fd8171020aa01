/*
 * Answers message boxes without showing them and counts each one, so the caller can learn how many
 * came up.
 */
#include "platform/MutedMessages.h"

MsgAnswer CMutedMessages::MessageBox(int, const std::string&, MsgIcon, MsgButtons buttons)
{
    ++m_nMessages;
    // The answer a closed box gives.
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
    }
    return MsgAnswer::Ok;
}
