#pragma once

// A bare clap_host for editor tests: it offers only "clap.params" (or
// nothing) and records each flush request and rescan, with the number of
// messages waiting on the main-to-audio ring at that moment.

#include <cstdint>
#include <vector>

#include <clap/ext/params.h>
#include <clap/host.h>

#include "ui/plugin-editor.h"

namespace kestrivale::drevani::uitest
{

class FakeParamsHost
{
  public:
    explicit FakeParamsHost(bool offerParams = true);

    const clap_host *clap() const { return &host; }
    void watch(const ui::MainToAudioRing *ring) { watched = ring; }

    bool offerParams;
    int extensionQueries{0};
    std::vector<std::size_t> flushes; // ring size at each request_flush
    std::vector<uint32_t> rescans;    // flags of each rescan

  private:
    static const void *getExtension(const clap_host *h, const char *id);
    static void rescan(const clap_host *h, clap_param_rescan_flags flags);
    static void clear(const clap_host *, clap_id, clap_param_clear_flags) {}
    static void requestFlush(const clap_host *h);

    clap_host host{};
    clap_host_params params{};
    const ui::MainToAudioRing *watched{nullptr};
};

// Every message waiting on the ring, oldest first; the ring is left empty.
std::vector<MainToAudioMsg> drain(ui::MainToAudioRing &ring);
std::vector<uint32_t> typesOf(const std::vector<MainToAudioMsg> &msgs);

} // namespace kestrivale::drevani::uitest
