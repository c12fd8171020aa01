/*
 * Makes failure values from a string-table number or a ready text, and shows kept messages and
 * failures through ShowText, passing over a silent failure.
 */
#include "session/Outcome.h"

#include "platform/Strings.h"

SessionFailure FailureOf(int id, MsgIcon icon)
{
    return SessionFailure{id, LoadString(id), icon, false};
}

SessionFailure FailureOf(int id, std::string text, MsgIcon icon)
{
    return SessionFailure{id, std::move(text), icon, false};
}

SessionFailure RefusalOf(int id)
{
    // FailureOf leaves refused false, so it is set afterwards.
    SessionFailure failure = FailureOf(id);
    failure.refused = true;
    return failure;
}

void ShowMessages(const std::vector<KeptMessage>& messages)
{
    for (const KeptMessage& m : messages) ShowText(m.id, m.text, m.icon);
}

void ShowFailure(const SessionFailure& failure)
{
    if (!failure.silent) ShowText(failure.id, failure.text, failure.icon);
}
