// Runs a handler (a button, a command, an event, a paint) so that the abort
// exception ends only the handler: its message has been shown and the dialog
// or window stays open. No exception may reach Qt's event loop, which would
// end the program and lose the user's Results: any other failure is shown and
// ends the handler too.
#pragma once

#include <exception>
#include <new>

#include "platform/Abort.h"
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
