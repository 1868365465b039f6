#pragma once

// The host's main loop for GUI tests: waits on the file descriptors the
// plug-ins registered (poll, level-triggered, as Linux hosts do) and fires
// their timers when due, all on the calling thread (the host's main thread).

#include <chrono>
#include <functional>
#include <vector>

#include <clap/id.h>

#include "testhost/host.h"

namespace kestrivale::drevani::uitest
{

class GuiPump
{
  public:
    using FdCall = std::function<void(int fd, uint32_t flags)>;
    using TimerCall = std::function<void(clap_id id)>;

    // One plug-in instance's host and where its callbacks go.
    void serve(testhost::Host &host, FdCall onFd, TimerCall onTimer);
    void stopServing(testhost::Host &host);

    // Runs the loop for about `ms` milliseconds.
    void runFor(int ms);
    // Runs until `done` is true or `maxMs` pass; returns `done()`.
    bool runUntil(const std::function<bool()> &done, int maxMs);

    // Callbacks made so far, for checks that nothing fires without end.
    long fdCallbacks() const { return fdCalls; }
    long timerCallbacks() const { return timerCalls; }

  private:
    struct Served
    {
        testhost::Host *host;
        FdCall onFd;
        TimerCall onTimer;
        std::vector<std::pair<clap_id, std::chrono::steady_clock::time_point>> lastFired;
    };
    void step(int timeoutMs);

    std::vector<Served> served;
    long fdCalls{0};
    long timerCalls{0};
};

} // namespace kestrivale::drevani::uitest
