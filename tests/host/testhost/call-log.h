#pragma once

#include "testhost/thread-roles.h"

#include <clap/ext/log.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace kestrivale::drevani::testhost
{
// One call the plug-in made on the host side, e.g. "params.rescan" with detail "flags=1".
struct HostCall
{
    std::string function;
    ThreadRole thread{ThreadRole::Other};
    std::string detail;
};

// One line the plug-in wrote through the host's log extension.
struct LogLine
{
    clap_log_severity severity{CLAP_LOG_INFO};
    std::string message;
    ThreadRole thread{ThreadRole::Other};
};

// Everything the plug-in asked of the host. Written from any thread (the plug-in may call
// from main, audio or its own threads), so it locks; this is host code, not audio code.
class CallLog
{
  public:
    void record(std::string function, std::string detail = {});
    void recordLog(clap_log_severity severity, const char *message);

    std::vector<HostCall> calls() const;
    std::vector<LogLine> logLines() const;
    std::size_t count(const std::string &function) const;
    std::size_t countOnThread(const std::string &function, ThreadRole thread) const;
    std::size_t countLogs(clap_log_severity severity) const;
    bool anyLogContains(const std::string &text) const;
    bool anyLogContains(clap_log_severity severity, const std::string &text) const;
    std::string describeLogs() const; // all log lines, one per line, for test failure output
    void clear();

    // Thread-check queries are counted, not listed: the plug-in asks them on every call.
    std::atomic<std::size_t> mainThreadChecks{0};
    std::atomic<std::size_t> audioThreadChecks{0};

    bool echoToStderr{false}; // set before the plug-in runs

  private:
    mutable std::mutex mutex;
    std::vector<HostCall> entries; // guarded by mutex
    std::vector<LogLine> lines;    // guarded by mutex
};
} // namespace kestrivale::drevani::testhost
