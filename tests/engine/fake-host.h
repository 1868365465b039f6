/*
 * Stands in for a CLAP host during engine tests. FakeHost fills a clap_host whose host_data points
 * back at itself, so each callback lambda can recover the object and record the call. EventSink
 * does the same for an output event list through ctx. Tests pass &host or out() to engine code,
 * then read callbackRequests, rescans, lastRescanFlags or the copied events. Both objects must
 * outlive every pointer handed out, and neither may be copied.
 */
#pragma once

// A CLAP host and an output event list that only record what the engine
// asks of them, so engine tests need no plug-in module.

#include <clap/events.h>
#include <clap/ext/params.h>
#include <clap/host.h>
#include <clap/version.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace drevani_test
{

struct FakeHost
{
    clap_host host{};
    clap_host_params params{};
    // When false, get_extension hides the params extension, so code asking for it gets nullptr and
    // no rescans are ever counted.
    bool offersParams{true};

    // Atomic because CLAP lets request_callback be called from any thread, including the audio
    // thread.
    std::atomic<int> callbackRequests{0};
    int rescans{0};
    std::uint32_t lastRescanFlags{0};

    explicit FakeHost(bool withParams = true) : offersParams(withParams)
    {
        host.clap_version = CLAP_VERSION;
        host.host_data = this;
        host.name = "engine test host";
        host.vendor = "";
        host.url = "";
        host.version = "1";
        host.get_extension = [](const clap_host *h, const char *id) -> const void * {
            auto *self = static_cast<FakeHost *>(h->host_data);
            if (self->offersParams && std::strcmp(id, CLAP_EXT_PARAMS) == 0)
                return &self->params;
            return nullptr;
        };
        host.request_restart = [](const clap_host *) {};
        host.request_process = [](const clap_host *) {};
        host.request_callback = [](const clap_host *h) { ++static_cast<FakeHost *>(h->host_data)->callbackRequests; };
        params.rescan = [](const clap_host *h, clap_param_rescan_flags flags) {
            auto *self = static_cast<FakeHost *>(h->host_data);
            ++self->rescans;
            self->lastRescanFlags = flags;
        };
        params.clear = [](const clap_host *, clap_id, clap_param_clear_flags) {};
        params.request_flush = [](const clap_host *) {};
    }
    // Copying is deleted because host_data holds this; a copy's callbacks would still update the
    // original.
    FakeHost(const FakeHost &) = delete;
    FakeHost &operator=(const FakeHost &) = delete;
};

// Keeps a byte copy of every pushed event; refuses none.
struct EventSink
{
    clap_output_events list{};
    std::vector<std::vector<std::uint8_t>> events;

    EventSink()
    {
        list.ctx = this;
        // Copies exactly ev->size bytes, so an event keeps its payload beyond the header; as<T>
        // later reads sizeof(T) bytes, which must fit in that stored size.
        list.try_push = [](const clap_output_events *l, const clap_event_header *ev) {
            auto *self = static_cast<EventSink *>(l->ctx);
            auto *bytes = reinterpret_cast<const std::uint8_t *>(ev);
            self->events.emplace_back(bytes, bytes + ev->size);
            return true;
        };
    }
    EventSink(const EventSink &) = delete;
    EventSink &operator=(const EventSink &) = delete;

    const clap_output_events *out() const { return &list; }

    const clap_event_header &header(std::size_t i) const
    {
        return *reinterpret_cast<const clap_event_header *>(events.at(i).data());
    }
    template <typename T> T as(std::size_t i) const
    {
        T ev{};
        std::memcpy(&ev, events.at(i).data(), sizeof(T));
        return ev;
    }
};

} // namespace drevani_test
