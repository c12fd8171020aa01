// What a command of the session gives back: its figures, or the failure that
// stopped it, and the messages it has for the user, all as values. Nothing
// below the front ends shows them; the front end does, when and how it
// shows its messages (a message box, a line on standard error, a JSON
// "messages" entry).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/MutedMessages.h"

// Why a command gave no figures: the message the user is told, by its
// string-table number (0 for a text the table has no entry for). Where the
// desktop stays silent (form 10 on fewer than four rows) `silent` is set and
// the text says why, for a front end that must say something. `refused`
// says the command stopped at its checks, before it changed anything: the
// fit held is the one held before.
struct SessionFailure {
    int id = 0;
    std::string text;
    MsgIcon icon = MsgIcon::Stop;
    bool silent = false;
    bool refused = false;
};

template <typename Figures>
struct Outcome {
    // Complete when ok(); after a failure, whatever the command reached
    // (the point estimate keeps the results computed before the stop).
    Figures figures{};
    std::optional<SessionFailure> failure;
    // Shown while the command ran, in order, before its figures or its
    // failure: notes ("ill conditioned", "in terms of original scale data")
    // and the messages of forms a search went past.
    std::vector<KeptMessage> messages;

    bool ok() const { return !failure; }
    const Figures* operator->() const { return &figures; }
    const Figures& operator*() const { return figures; }
};

// A failure that is a message of the string table.
SessionFailure FailureOf(int id, MsgIcon icon = MsgIcon::Stop);
// A failure with a text made for it (a format filled in).
SessionFailure FailureOf(int id, std::string text, MsgIcon icon = MsgIcon::Stop);
// A refusal at a command's checks, with message `id`.
SessionFailure RefusalOf(int id);

// Shows `outcome`'s messages and then its failure (unless silent) through the
// calling thread's services, as the desktop shows them one box after another.
void ShowMessages(const std::vector<KeptMessage>& messages);
void ShowFailure(const SessionFailure& failure);
template <typename Figures>
void ShowOutcome(const Outcome<Figures>& outcome)
{
    ShowMessages(outcome.messages);
    if (outcome.failure) ShowFailure(*outcome.failure);
}

// Moves what `from` told into `to`: its messages after those of `to`, and
// its failure, if any. For a command made of other commands.
template <typename To, typename From>
void TakeMessages(Outcome<To>& to, Outcome<From>& from)
{
    for (KeptMessage& m : from.messages) to.messages.push_back(std::move(m));
    from.messages.clear();
    if (from.failure && !to.failure) to.failure = std::move(from.failure);
}
