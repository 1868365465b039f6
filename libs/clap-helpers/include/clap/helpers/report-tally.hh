#pragma once

// Misbehaviour reports, once per kind and instance. A host that breaks a rule
// on every call (a render path that is not its audio thread calls process a
// thousand times a second) would otherwise flood its own log with identical
// lines. The first report of a kind goes out; its repeats are only counted,
// and the plug-in's destruction says how often each kind recurred.
//
// A kind is what went wrong: the severity and a fixed text naming the call
// and the rule it broke. Values a report carries (a sample rate, say) are no
// part of it, or a host passing a new value each time would make each report
// a kind of its own and fill the tally.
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
    // Far more kinds than one host is likely to break; once they are all
    // taken, reports of further kinds are counted together, not printed.
    static constexpr std::size_t kKinds{64};
    // Reports are built in buffers of at most this size.
    static constexpr std::size_t kTextSize{256};

    ReportTally() noexcept = default;
    ReportTally(const ReportTally &) = delete;
    ReportTally &operator=(const ReportTally &) = delete;

    // True when the report is the first of its kind and should go out.
    bool firstOf(clap_log_severity severity, const char *kind) noexcept;

    // One line naming every kind that recurred and how often, and how many
    // reports found the tally full, with the severity it takes (host
    // misbehaviour when any of them is the host's); an empty text when
    // nothing recurred.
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
    // Reports of kinds that found no free slot, none of them printed.
    std::atomic<std::uint64_t> untallied_{0};
    std::atomic<bool> untalliedHost_{false};
};

} // namespace clap::helpers
