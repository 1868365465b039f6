#pragma once

// An output event list that keeps what the engine pushes, so engine tests
// can read the host events back.

#include <clap/events.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace drevani_test
{

// Keeps a byte copy of every pushed event; refuses none.
struct EventSink
{
    clap_output_events list{};
    std::vector<std::vector<std::uint8_t>> events;

    EventSink()
    {
        list.ctx = this;
        list.try_push = [](const clap_output_events *l, const clap_event_header *ev)
        {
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
