/*
 * Stores the events the plug-in reads as a flat array of 64-bit words, with a separate list of
 * word offsets kept in time order. addRaw is the single way in: each typed add method builds a
 * full CLAP event on the stack and passes its header, and addRaw copies the whole event by its
 * size. The plug-in reaches the list only through the clap_input_events_t, whose ctx points back
 * at this object for clapSize and clapGet.
 */
#include "testhost/input-event-list.h"

#include <algorithm>
#include <cstring>

namespace kestrivale::drevani::testhost
{
InputEventList::InputEventList()
{
    // The static callbacks find this object through ctx; copying is deleted, so no copy can carry
    // a ctx that points at another instance.
    list.ctx = this;
    list.size = &InputEventList::clapSize;
    list.get = &InputEventList::clapGet;
}

void InputEventList::addRaw(const clap_event_header_t &event)
{
    // Reads event.size bytes starting at the header, so callers must pass the header of a complete
    // event. Sizes round up to whole words: a 20-byte event takes 3 words, and the 4 spare bytes
    // stay zero from the resize.
    const std::size_t bytes = std::max<std::size_t>(event.size, sizeof(clap_event_header_t));
    const std::size_t words = (bytes + 7) / 8;
    const std::size_t offset = storage.size();
    storage.resize(offset + words, 0);
    std::memcpy(storage.data() + offset, &event, bytes);

    // Insert after every event with a time not later than this one.
    auto pos = std::upper_bound(
        offsets.begin(), offsets.end(), event.time,
        [this](uint32_t t, std::size_t off)
        { return t < reinterpret_cast<const clap_event_header_t *>(storage.data() + off)->time; });
    // With times 0, 10, 10, 20, a new event at time 10 goes in at index 3, after both earlier 10s.
    offsets.insert(pos, offset);
}

void InputEventList::addParamValue(uint32_t time, clap_id paramId, double value, void *cookie)
{
    clap_event_param_value_t ev{};
    ev.header = {sizeof(ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    ev.param_id = paramId;
    ev.cookie = cookie;
    ev.note_id = -1;
    ev.port_index = -1;
    ev.channel = -1;
    ev.key = -1;
    ev.value = value;
    addRaw(ev.header);
}

void InputEventList::addParamMod(uint32_t time, clap_id paramId, double amount)
{
    clap_event_param_mod_t ev{};
    ev.header = {sizeof(ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, 0};
    ev.param_id = paramId;
    ev.note_id = -1;
    ev.port_index = -1;
    ev.channel = -1;
    ev.key = -1;
    ev.amount = amount;
    addRaw(ev.header);
}

void InputEventList::addGesture(uint32_t time, clap_id paramId, bool begin)
{
    clap_event_param_gesture_t ev{};
    ev.header = {sizeof(ev), time, CLAP_CORE_EVENT_SPACE_ID,
                 uint16_t(begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END),
                 0};
    ev.param_id = paramId;
    addRaw(ev.header);
}

void InputEventList::addNoteOn(uint32_t time, int16_t key, double velocity)
{
    clap_event_note_t ev{};
    ev.header = {sizeof(ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0};
    ev.note_id = -1;
    ev.port_index = 0;
    ev.channel = 0;
    ev.key = key;
    ev.velocity = velocity;
    addRaw(ev.header);
}

void InputEventList::clear()
{
    storage.clear();
    offsets.clear();
    // The out-of-range count is reset here too, so it counts per filling of the list.
    badGets = 0;
}

const clap_event_header_t *InputEventList::at(uint32_t index) const
{
    if (index >= offsets.size())
        return nullptr;
    return reinterpret_cast<const clap_event_header_t *>(storage.data() + offsets[index]);
}

uint32_t InputEventList::clapSize(const clap_input_events_t *list)
{
    return static_cast<const InputEventList *>(list->ctx)->size();
}

const clap_event_header_t *InputEventList::clapGet(const clap_input_events_t *list, uint32_t index)
{
    auto *self = static_cast<const InputEventList *>(list->ctx);
    auto *ev = self->at(index);
    // clapGet works through a const pointer; badGets is mutable so the count can still be raised.
    if (!ev)
        ++self->badGets;
    return ev;
}
} // namespace kestrivale::drevani::testhost
