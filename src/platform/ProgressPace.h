// When a long piece of work says how far it has come: nothing in its first
// second (a quick run stays quiet), then at most once a second.
#pragma once

#include <chrono>

class CProgressPace {
public:
    using Clock = std::chrono::steady_clock;

    explicit CProgressPace(Clock::time_point started) : m_started(started), m_told(started) {}

    // Whether to tell at `now`; a yes starts the next second's wait.
    bool Due(Clock::time_point now)
    {
        if (now - m_started < std::chrono::seconds(1) || now - m_told < std::chrono::seconds(1)) return false;
        m_told = now;
        return true;
    }

    double SecondsAt(Clock::time_point now) const { return std::chrono::duration<double>(now - m_started).count(); }

private:
    Clock::time_point m_started;
    Clock::time_point m_told;
};
