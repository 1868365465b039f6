#pragma once

// Misbehaviour reports, once per kind and instance. A host that breaks a rule
// on every call (a render path that is not its audio thread calls process a
// thousand times a second) would otherwise flood its own log with identical
// lines. The first report of a kind goes out; its repeats are only counted,
// and the plug-in's destruction says how often each kind recurred. A kind is
// the report's severity and text.
//
// Threads: reports may come from any thread, the audio thread included, so
// noting one takes no lock and allocates nothing. The summary is read on the
// main thread when the host destroys the plug-in, after its last other call.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include <clap/ext/log.h>

namespace clap::helpers
{

class ReportTally
{
  public:
    // Far more kinds than the checks can tell apart; past this every report
    // goes out, as without a tally.
    static constexpr std::size_t kKinds{64};
    // Reports are built in buffers of at most this size.
    static constexpr std::size_t kTextSize{256};

    ReportTally() noexcept = default;
    ReportTally(const ReportTally &) = delete;
    ReportTally &operator=(const ReportTally &) = delete;

    // True when the report is the first of its kind and should go out.
    bool firstOf(clap_log_severity severity, const char *text) noexcept;

    // One line naming every kind that recurred and how often, and the
    // severity it takes (host misbehaviour when any of them is the host's);
    // an empty text when nothing recurred.
    std::string recurrences(clap_log_severity &severity) const;

  private:
    struct Kind
    {
        std::atomic<std::uint64_t> key{0};     // 0: free
        std::atomic<bool> described{false};    // text and severity are written
        std::atomic<std::uint64_t> repeats{0}; // reports after the first
        clap_log_severity severity{CLAP_LOG_HOST_MISBEHAVING};
        char text[kTextSize]{};
    };
    Kind kinds_[kKinds];
};

} // namespace clap::helpers
