#pragma once

// A bare clap_host for driving the engine, the preset manager or the editor
// directly, with no plug-in module. It offers "clap.params" (or nothing) and
// records what it is asked. Every function pointer is public, so a test can
// take one away to play a careless host.
//
// Threads: request_callback may come from any thread; everything else is
// for the thread that owns the test.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <clap/ext/params.h>
#include <clap/host.h>

namespace drevani_test
{

// Fills what every clap_host needs: its version, `data`, `name`, empty texts
// and callbacks that do nothing. get_extension is left for the caller.
void initBareHost(clap_host &host, void *data, const char *name);

struct FakeHost
{
    explicit FakeHost(bool offerParams = true);
    FakeHost(const FakeHost &) = delete;
    FakeHost &operator=(const FakeHost &) = delete;

    const clap_host *clap() const { return &host; }

    // Each request_flush records how many messages wait in `ring` at that
    // moment (0 while nothing is watched).
    template <typename Ring> void watch(const Ring *ring)
    {
        pending = [ring] { return ring->size(); };
    }

    clap_host host{};
    clap_host_params params{};
    bool offerParams;

    // The params calls in order: "rescan:<flags>", "clear", "flush".
    std::vector<std::string> calls;
    std::vector<std::uint32_t> rescans; // flags of each rescan
    std::vector<std::size_t> flushes;   // watched messages at each request_flush
    int extensionQueries{0};            // get_extension calls for "clap.params"
    std::atomic<int> callbackRequests{0};

  private:
    std::function<std::size_t()> pending;
};

} // namespace drevani_test
