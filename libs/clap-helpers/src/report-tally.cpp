#include <clap/helpers/report-tally.hh>

#include <cstring>

namespace clap::helpers
{

namespace
{
// FNV-1a over the severity and the text; never 0, which marks a free slot.
std::uint64_t keyOf(clap_log_severity severity, const char *text) noexcept
{
    std::uint64_t h{1469598103934665603ull};
    auto mix = [&h](unsigned char c)
    {
        h ^= c;
        h *= 1099511628211ull;
    };
    mix(static_cast<unsigned char>(severity));
    for (const auto *p = text; *p; ++p)
        mix(static_cast<unsigned char>(*p));
    return h == 0 ? 1 : h;
}
} // namespace

bool ReportTally::firstOf(clap_log_severity severity, const char *text) noexcept
{
    const auto key = keyOf(severity, text);
    for (std::size_t i = 0; i < kKinds; ++i)
    {
        auto &kind = kinds_[(key + i) % kKinds];
        auto seen = kind.key.load(std::memory_order_acquire);
        if (seen == 0)
        {
            if (kind.key.compare_exchange_strong(seen, key, std::memory_order_acq_rel))
            {
                std::strncpy(kind.text, text, kTextSize - 1);
                kind.severity = severity;
                kind.described.store(true, std::memory_order_release);
                return true;
            }
            // Another thread took the slot meanwhile; `seen` holds its key.
        }
        if (seen == key)
        {
            kind.repeats.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
    }
    return true;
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
    severity = anyHost ? CLAP_LOG_HOST_MISBEHAVING : CLAP_LOG_PLUGIN_MISBEHAVING;
    return line;
}

} // namespace clap::helpers
