/*
 * Records, under one mutex, each host function the plug-in calls and each log line it writes, both
 * tagged with the thread role of the calling thread, and answers the tests' counting and search
 * queries. Writers are host callbacks on any thread, readers are test code; every reader either
 * copies a whole list or scans it while holding the lock, so results never include a half-appended
 * entry. The two thread-check counters are atomics outside the lock, reset only by clear.
 */
#include "testhost/call-log.h"

#include <cstdio>

namespace kestrivale::drevani::testhost
{
void CallLog::record(std::string function, std::string detail)
{
    std::lock_guard lock(mutex);
    entries.push_back({std::move(function), currentThreadRole(), std::move(detail)});
}

void CallLog::recordLog(clap_log_severity severity, const char *message)
{
    // A null message becomes a fixed placeholder, and the echo to stderr happens before the lock
    // is taken.
    std::string text = message ? message : "(null message)";
    if (echoToStderr)
        std::fprintf(stderr, "[plug-in log %d] %s\n", int(severity), text.c_str());
    std::lock_guard lock(mutex);
    lines.push_back({severity, std::move(text), currentThreadRole()});
}

std::vector<HostCall> CallLog::calls() const
{
    std::lock_guard lock(mutex);
    // A copy, so the caller can iterate while the plug-in keeps appending.
    return entries;
}

std::vector<LogLine> CallLog::logLines() const
{
    std::lock_guard lock(mutex);
    return lines;
}

std::size_t CallLog::count(const std::string &function) const
{
    std::lock_guard lock(mutex);
    std::size_t n = 0;
    for (const auto &e : entries)
        n += e.function == function;
    return n;
}

std::size_t CallLog::countOnThread(const std::string &function, ThreadRole thread) const
{
    std::lock_guard lock(mutex);
    std::size_t n = 0;
    for (const auto &e : entries)
        n += e.function == function && e.thread == thread;
    return n;
}

std::size_t CallLog::countLogs(clap_log_severity severity) const
{
    std::lock_guard lock(mutex);
    std::size_t n = 0;
    for (const auto &l : lines)
        n += l.severity == severity;
    return n;
}

// Ignores severity; the overload below filters on it.
bool CallLog::anyLogContains(const std::string &text) const
{
    std::lock_guard lock(mutex);
    for (const auto &l : lines)
        if (l.message.find(text) != std::string::npos)
            return true;
    return false;
}

bool CallLog::anyLogContains(clap_log_severity severity, const std::string &text) const
{
    std::lock_guard lock(mutex);
    for (const auto &l : lines)
        if (l.severity == severity && l.message.find(text) != std::string::npos)
            return true;
    return false;
}

std::string CallLog::describeLogs() const
{
    std::lock_guard lock(mutex);
    std::string out;
    for (const auto &l : lines)
    {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on chained operator+.
        out += '[';
        out += std::to_string(l.severity);
        out += ' ';
        out += threadRoleName(l.thread);
        out += "] ";
        out += l.message;
        out += '\n';
    }
    return out;
}

// Also resets both thread-check counters, so counts restart from zero for the next phase of a
// test.
void CallLog::clear()
{
    std::lock_guard lock(mutex);
    entries.clear();
    lines.clear();
    mainThreadChecks = 0;
    audioThreadChecks = 0;
}
} // namespace kestrivale::drevani::testhost
