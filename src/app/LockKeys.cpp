/*
 * Asks the X server which keyboard lock lights are on. All three stay off when there is no X11
 * display to ask or the query fails.
 */
#include "app/LockKeys.h"

#include <QGuiApplication>

#ifdef TARVO_HAVE_X11
#include <X11/XKBlib.h>
#endif

LockKeyState QueryLockKeys()
{
    LockKeyState state;
#ifdef TARVO_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return state;
    unsigned int indicators = 0;
    if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &indicators) != Success) return state;
    // The core keyboard's indicators: 1 Caps Lock, 2 Num Lock, 4 Scroll Lock.
    state.caps = indicators & 1u;
    // Any nonzero mask result converts to true, so 2 means on.
    state.num = indicators & 2u;
    state.scroll = indicators & 4u;
#endif
    return state;
}
