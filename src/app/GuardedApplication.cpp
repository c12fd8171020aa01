/*
 * Delivers each event through RunGuarded; one cut short by an exception returns false.
 */
#include "app/GuardedApplication.h"

#include "app/CommandGuard.h"

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
