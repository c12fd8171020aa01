// How the session calls the older engine, which shows its messages as it
// goes: they are held back and come out as the command's messages and its
// failure. Used by the session's own sources only.
#pragma once

#include <exception>
#include <new>
#include <utility>

#include "platform/Abort.h"
#include "platform/MutedMessages.h"
#include "platform/Strings.h"
#include "session/Outcome.h"

// Runs `body` (true when it gave its figures) with the calling thread's
// messages held. When it returns false or throws the abort exception, the
// last message held is the failure (the message the engine stopped with)
// and those before it are notes; a failure `body` set itself is kept, and
// one that stopped without a word becomes `quiet`. No exception leaves it,
// not even on a worker thread: running out of memory and a failure of a
// library become failures with their messages.
template <typename Figures, typename Body>
void CallEngine(Outcome<Figures>& outcome, const SessionFailure& quiet, Body&& body)
{
    std::vector<KeptMessage> held;
    bool done = false;
    {
        CMutedMessages muted;
        try {
            done = body();
        } catch (const CUserAbort&) {
            done = false;
        } catch (const std::bad_alloc&) {
            if (!outcome.failure) outcome.failure = FailureOf(IDS_OUT_OF_MEMORY);
        } catch (const std::exception& e) {
            if (!outcome.failure)
                outcome.failure = FailureOf(
                    IDS_COMMAND_FAILED, FormatString(LoadString(IDS_COMMAND_FAILED).c_str(), e.what()));
        } catch (...) {
            if (!outcome.failure) outcome.failure = FailureOf(IDS_FORM_FIT_STOPPED);
        }
        held = muted.Messages();
    }
    if (!done && !outcome.failure) {
        if (held.empty()) {
            outcome.failure = quiet;
        } else {
            const KeptMessage& last = held.back();
            outcome.failure = SessionFailure{last.id, last.text, last.icon, false};
            held.pop_back();
        }
    }
    for (KeptMessage& m : held) outcome.messages.push_back(std::move(m));
}

// A stop without a word, as the desktop makes it (form 10 on three rows).
inline SessionFailure QuietFailure(std::string why = {})
{
    return SessionFailure{0, std::move(why), MsgIcon::Stop, true};
}
