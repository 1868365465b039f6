/*
 * Keeps the tally in a fixed table of 64 slots, probed linearly from a hash of severity and kind
 * text. firstOf claims a free slot by compare-exchange on its key, so two threads reporting one
 * new kind at once print it only once, and later matches only count. recurrences reads the counts
 * afterwards into a single line.
 */
#include <clap/helpers/report-tally.hh>

#include <cstring>

namespace clap::helpers
{

namespace
{
// FNV-1a over the severity and the kind; never 0, which marks a free slot.
std::uint64_t keyOf(clap_log_severity severity, const char *kind) noexcept
{
    // Severity is mixed in before the text, so one text under two severities makes two kinds.
    std::uint64_t h{1469598103934665603ull};
    auto mix = [&h](unsigned char c)
    {
        h ^= c;
        h *= 1099511628211ull;
    };
    mix(static_cast<unsigned char>(severity));
    for (const auto *p = kind; *p; ++p)
        mix(static_cast<unsigned char>(*p));
    return h == 0 ? 1 : h;
}
} // namespace

bool ReportTally::firstOf(clap_log_severity severity, const char *kind) noexcept
{
    const auto key = keyOf(severity, kind);
    for (std::size_t i = 0; i < kKinds; ++i)
    {
        // A key whose remainder is 63 tries slots 63, 0, 1 and so on.
        auto &slot = kinds_[(key + i) % kKinds];
        auto seen = slot.key.load(std::memory_order_acquire);
        if (seen == 0)
        {
            if (slot.key.compare_exchange_strong(seen, key, std::memory_order_acq_rel))
            {
                // Copies at most 255 bytes; the last byte of text is zero from construction and
                // never written, so a longer kind is cut but stays terminated.
                std::strncpy(slot.text, kind, kTextSize - 1);
                slot.severity = severity;
                // Stored last, with release: recurrences reads text and severity only once this is
                // true.
                slot.described.store(true, std::memory_order_release);
                return true;
            }
            // Another thread took the slot meanwhile; `seen` holds its key.
        }
        // Also reached when the compare-exchange lost to a thread reporting this same kind.
        if (seen == key)
        {
            slot.repeats.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
    }
    // Full: printing from here on would bring back the flood the tally is for.
    untallied_.fetch_add(1, std::memory_order_relaxed);
    if (severity == CLAP_LOG_HOST_MISBEHAVING)
        untalliedHost_.store(true, std::memory_order_relaxed);
    return false;
}

std::string ReportTally::recurrences(clap_log_severity &severity) const
{
    std::string line;
    bool anyHost{false};
    for (const auto &kind : kinds_)
    {
        const auto repeats = kind.repeats.load(std::memory_order_relaxed);
        if (repeats == 0 || !kind.described.load(std::memory_order_acquire))
            continue;
        line += line.empty() ? "Reported once, then repeated: " : "; ";
        line += "\"";
        line += kind.text;
        line += "\" ";
        line += std::to_string(repeats);
        line += repeats == 1 ? " more time" : " more times";
        anyHost |= kind.severity == CLAP_LOG_HOST_MISBEHAVING;
    }
    if (const auto untallied = untallied_.load(std::memory_order_relaxed); untallied > 0)
    {
        line += line.empty() ? "" : "; ";
        line += std::to_string(untallied);
        line += untallied == 1 ? " further report was" : " further reports were";
        line += " not printed: all " + std::to_string(kKinds) + " kinds the tally keeps were taken";
        anyHost |= untalliedHost_.load(std::memory_order_relaxed);
    }
    // Set even when the line is empty.
    severity = anyHost ? CLAP_LOG_HOST_MISBEHAVING : CLAP_LOG_PLUGIN_MISBEHAVING;
    return line;
}

} // namespace clap::helpers
