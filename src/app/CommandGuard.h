// Runs a dialog's handler so that the abort exception ends only the handler:
// its message has been shown and the dialog stays open. Qt's event loop must
// never see an exception.
#pragma once

#include "platform/Abort.h"

template <typename Handler>
void RunGuarded(Handler handler)
{
    try {
        handler();
    } catch (const CUserAbort&) {
    }
}
