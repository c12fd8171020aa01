// The state of the Caps Lock, Num Lock and Scroll Lock keys, for the status
// bar's indicator panes. All off where the window system cannot tell.
#pragma once

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

LockKeyState QueryLockKeys();
