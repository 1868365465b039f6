#pragma once

#include <clap/events.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrivale::drevani::testhost
{
// Events the host hands the plug-in in one process or flush call, kept sorted by time
// (stable: events with equal times keep the order they were added in). The test fills it
// between calls; the plug-in only reads it during a call (and bumps the bad-get count).
class InputEventList
{
  public:
    InputEventList();
    InputEventList(const InputEventList &) = delete;
    InputEventList &operator=(const InputEventList &) = delete;

    void addParamValue(uint32_t time, clap_id paramId, double value, void *cookie = nullptr);
    void addParamMod(uint32_t time, clap_id paramId, double amount);
    void addGesture(uint32_t time, clap_id paramId, bool begin);
    void addNoteOn(uint32_t time, int16_t key, double velocity);
    // Any event, copied by its header's size: other event spaces, transport, MIDI...
    void addRaw(const clap_event_header_t &event);

    void clear();
    uint32_t size() const { return static_cast<uint32_t>(offsets.size()); }
    const clap_event_header_t *at(uint32_t index) const;

    const clap_input_events_t *clap() const { return &list; }

    // get() calls the plug-in made with an index outside the list (answered with null).
    std::size_t outOfRangeGets() const { return badGets; }

  private:
    static uint32_t clapSize(const clap_input_events_t *list);
    static const clap_event_header_t *clapGet(const clap_input_events_t *list, uint32_t index);

    // Events live in 8-byte aligned slots: every CLAP event is 8-byte aligned at most.
    std::vector<uint64_t> storage;
    std::vector<std::size_t> offsets; // in storage words, in time order
    mutable std::size_t badGets{0};
    clap_input_events_t list{};
};
} // namespace kestrivale::drevani::testhost
