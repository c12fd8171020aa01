// The abort exception: thrown after a message has been shown, it unwinds to
// the command dispatch, which ends the command without a further message.
#pragma once

#include <exception>

class CUserAbort : public std::exception {
public:
    const char* what() const noexcept override { return "command abandoned"; }
};

[[noreturn]] inline void ThrowUserAbort() { throw CUserAbort(); }
