// Runs a handler (a button, a command, an event, a paint) so that the abort
// exception ends only the handler: its message has been shown and the dialog
// or window stays open. No exception may reach Qt's event loop, which would
// end the program and lose the user's Results: any other failure is shown and
// ends the handler too.
#pragma once

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Services.h"
#include "platform/Strings.h"

template <typename Handler>
void RunGuarded(Handler&& handler)
{
    try {
        handler();
    } catch (const CUserAbort&) {
    } catch (const std::bad_alloc&) {
        ShowMessage(IDS_OUT_OF_MEMORY, MsgIcon::Stop);
    } catch (const std::exception& e) {
        ShowText(IDS_COMMAND_FAILED, FormatString(LoadString(IDS_COMMAND_FAILED).c_str(), e.what()));
    }
}

// What a fit run off the window thread stopped with, for the window thread
// to show: the message it showed as it aborted, or the one RunGuarded would
// show for any other failure.
struct WorkerFailure {
    int id = 0;
    std::string text;
};

// Runs a fit on a worker thread under that thread's own services, which keep
// its messages rather than open a box off the window thread; no exception
// leaves it, since one leaving a thread's function ends the program.
template <typename Handler>
std::optional<WorkerFailure> RunFitOffWindowThread(Handler&& handler)
{
    try {
        CRecordingServices kept;
        CScopedServices scope(kept);
        try {
            handler();
            return std::nullopt;
        } catch (const CUserAbort&) {
            if (kept.m_messages.empty())
                return WorkerFailure{IDS_FORM_FIT_STOPPED, LoadString(IDS_FORM_FIT_STOPPED)};
            return WorkerFailure{kept.m_messages.back().id, kept.m_messages.back().text};
        }
    } catch (const std::bad_alloc&) {
        return WorkerFailure{IDS_OUT_OF_MEMORY, LoadString(IDS_OUT_OF_MEMORY)};
    } catch (const std::exception& e) {
        return WorkerFailure{IDS_COMMAND_FAILED, FormatString(LoadString(IDS_COMMAND_FAILED).c_str(), e.what())};
    } catch (...) {
        return WorkerFailure{IDS_FORM_FIT_STOPPED, LoadString(IDS_FORM_FIT_STOPPED)};
    }
}
