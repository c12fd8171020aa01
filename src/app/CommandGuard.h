// Runs a dialog's handler so that the abort exception ends only the handler:
// its message has been shown and the dialog stays open. Qt's event loop must
// never see an exception.
#pragma once

#include <exception>
#include <new>

#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"

template <typename Handler>
void RunGuarded(Handler handler)
{
    try {
        handler();
    } catch (const CUserAbort&) {
    } catch (const std::bad_alloc&) {
        ShowMessage(IDS_OUT_OF_MEMORY, MsgIcon::Stop);
    } catch (const std::exception& e) {
        // Any other failure ends the handler with a message too.
        ShowText(IDS_COMMAND_FAILED, FormatString(LoadString(IDS_COMMAND_FAILED).c_str(), e.what()));
    }
}
