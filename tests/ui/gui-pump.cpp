/*
 * Runs a host main loop for every served host on the calling thread. Each step first fires the
 * timers that are due, then polls all registered descriptors at once and sends each event to the
 * callback of the host that owns it. runFor and runUntil repeat steps of up to 5 ms each. Each
 * served host tracks its timers in lastFired, keyed by timer id.
 */
#include "gui-pump.h"

#include <algorithm>
#include <poll.h>

namespace kestrivale::drevani::uitest
{

void GuiPump::serve(testhost::Host &host, FdCall onFd, TimerCall onTimer)
{
    served.push_back({&host, std::move(onFd), std::move(onTimer), {}});
}

void GuiPump::stopServing(testhost::Host &host)
{
    served.erase(
        std::remove_if(served.begin(), served.end(), [&](auto &s) { return s.host == &host; }),
        served.end());
}

void GuiPump::step(int timeoutMs)
{
    using clock = std::chrono::steady_clock;
    // Timers first: a timer that is due runs even when no descriptor wakes.
    auto now = clock::now();
    for (auto &s : served)
    {
        for (const auto &t : s.host->timers())
        {
            auto it = std::find_if(s.lastFired.begin(), s.lastFired.end(),
                                   [&](auto &p) { return p.first == t.id; });
            // A timer seen for the first time only has its start recorded, so it first fires a
            // full period later. For example, with periodMs 20 first seen at t=0, it fires in the
            // first step at or after t=20.
            if (it == s.lastFired.end())
            {
                s.lastFired.emplace_back(t.id, now);
                continue;
            }
            // A timer fires at most once per step. Resetting to now drops any periods that were
            // missed.
            if (now - it->second >= std::chrono::milliseconds(t.periodMs))
            {
                it->second = now;
                ++timerCalls;
                s.onTimer(t.id);
            }
        }
    }

    std::vector<pollfd> pfds;
    // owner[k] is the index in served of the host that registered pfds[k].
    std::vector<size_t> owner;
    for (size_t i = 0; i < served.size(); ++i)
        for (auto [fd, flags] : served[i].host->fds())
        {
            short ev = 0;
            if (flags & CLAP_POSIX_FD_READ)
                ev |= POLLIN;
            if (flags & CLAP_POSIX_FD_WRITE)
                ev |= POLLOUT;
            pfds.push_back({fd, ev, 0});
            owner.push_back(i);
        }
    if (pfds.empty())
    {
        // Even with nothing to watch, this still sleeps for the timeout, so runFor does not spin.
        poll(nullptr, 0, timeoutMs);
        return;
    }
    // A timeout or an error ends the step without any descriptor callbacks.
    if (poll(pfds.data(), pfds.size(), timeoutMs) <= 0)
        return;
    for (size_t k = 0; k < pfds.size(); ++k)
    {
        if (pfds[k].revents == 0)
            continue;
        uint32_t flags = 0;
        if (pfds[k].revents & POLLIN)
            flags |= CLAP_POSIX_FD_READ;
        if (pfds[k].revents & POLLOUT)
            flags |= CLAP_POSIX_FD_WRITE;
        // Error and hang-up bits come through as CLAP_POSIX_FD_ERROR, possibly together with read
        // or write.
        if (pfds[k].revents & (POLLERR | POLLHUP | POLLNVAL))
            flags |= CLAP_POSIX_FD_ERROR;
        auto &s = served[owner[k]];
        // The registration may have gone in an earlier callback of this round.
        if (!s.host->fds().count(pfds[k].fd))
            continue;
        ++fdCalls;
        s.onFd(pfds[k].fd, flags);
    }
}

void GuiPump::runFor(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The loop can overrun ms by up to one step plus the time spent in callbacks.
    while (std::chrono::steady_clock::now() < end)
        step(5);
}

bool GuiPump::runUntil(const std::function<bool()> &done, int maxMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done() && std::chrono::steady_clock::now() < end)
        step(5);
    // done is checked once more, so the result matches the state at return even after the
    // deadline.
    return done();
}

} // namespace kestrivale::drevani::uitest
