/*
 * Implements a fixed-capacity sink for events the plug-in pushes, with accessors that pick
 * parameter values and gestures out of it and a checker that reports malformed or mistimed events.
 * A push copies the event into a preallocated word array at the next free word and records where
 * it starts in offsets, whose capacity is also reserved, so no push grows either vector. clear
 * only rewinds the counters and keeps the memory for the next call.
 */
#include "testhost/output-event-list.h"

#include <cstring>

namespace kestrivale::drevani::testhost
{
OutputEventList::OutputEventList(std::size_t capacityBytes)
{
    // The default 1 << 20 bytes gives 131072 words; other sizes round up, so 20 bytes gives 3
    // words.
    storage.resize((capacityBytes + 7) / 8);
    // The smallest event is a 16-byte header.
    offsets.reserve(capacityBytes / 16 + 1);
    list.ctx = this;
    list.try_push = &OutputEventList::clapTryPush;
}

bool OutputEventList::clapTryPush(const clap_output_events_t *list,
                                  const clap_event_header_t *event)
{
    auto *self = static_cast<OutputEventList *>(list->ctx);
    // Events smaller than a header are refused before their size is used for the copy.
    if (!event || self->refusing || event->size < sizeof(clap_event_header_t))
    {
        ++self->refused;
        return false;
    }
    const std::size_t words = (event->size + 7) / 8;
    // The capacity check on offsets keeps the push_back below from reallocating. A 56-byte event
    // needs 7 words and is refused if fewer are free.
    if (self->used + words > self->storage.size() ||
        self->offsets.size() == self->offsets.capacity())
    {
        ++self->refused;
        return false;
    }
    // Each accepted event starts on a word boundary, so every stored event is 8-byte aligned.
    std::memcpy(self->storage.data() + self->used, event, event->size);
    self->offsets.push_back(self->used);
    self->used += words;
    return true;
}

const clap_event_header_t *OutputEventList::at(std::size_t index) const
{
    if (index >= offsets.size())
        return nullptr;
    return reinterpret_cast<const clap_event_header_t *>(storage.data() + offsets[index]);
}

std::vector<OutputParamValue> OutputEventList::paramValues() const
{
    std::vector<OutputParamValue> out;
    for (std::size_t i = 0; i < size(); ++i)
    {
        auto *h = at(i);
        // The size check keeps the field reads within the bytes that were copied.
        if (h->space_id == CLAP_CORE_EVENT_SPACE_ID && h->type == CLAP_EVENT_PARAM_VALUE &&
            h->size >= sizeof(clap_event_param_value_t))
        {
            auto *ev = reinterpret_cast<const clap_event_param_value_t *>(h);
            out.push_back({h->time, ev->param_id, ev->value, h->flags});
        }
    }
    return out;
}

std::vector<OutputGesture> OutputEventList::gestures() const
{
    std::vector<OutputGesture> out;
    for (std::size_t i = 0; i < size(); ++i)
    {
        auto *h = at(i);
        if (h->space_id == CLAP_CORE_EVENT_SPACE_ID &&
            (h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
             h->type == CLAP_EVENT_PARAM_GESTURE_END) &&
            h->size >= sizeof(clap_event_param_gesture_t))
        {
            auto *ev = reinterpret_cast<const clap_event_param_gesture_t *>(h);
            out.push_back({h->time, ev->param_id, h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN});
        }
    }
    return out;
}

namespace
{
// The size a core event of this type must have; 0 for types we do not know.
uint32_t coreEventSize(uint16_t type)
{
    switch (type)
    {
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
    case CLAP_EVENT_NOTE_CHOKE:
    case CLAP_EVENT_NOTE_END:
        return sizeof(clap_event_note_t);
    case CLAP_EVENT_NOTE_EXPRESSION:
        return sizeof(clap_event_note_expression_t);
    case CLAP_EVENT_PARAM_VALUE:
        return sizeof(clap_event_param_value_t);
    case CLAP_EVENT_PARAM_MOD:
        return sizeof(clap_event_param_mod_t);
    case CLAP_EVENT_PARAM_GESTURE_BEGIN:
    case CLAP_EVENT_PARAM_GESTURE_END:
        return sizeof(clap_event_param_gesture_t);
    case CLAP_EVENT_TRANSPORT:
        return sizeof(clap_event_transport_t);
    case CLAP_EVENT_MIDI:
        return sizeof(clap_event_midi_t);
    case CLAP_EVENT_MIDI_SYSEX:
        return sizeof(clap_event_midi_sysex_t);
    case CLAP_EVENT_MIDI2:
        return sizeof(clap_event_midi2_t);
    default:
        return 0;
    }
}
} // namespace

std::vector<std::string> OutputEventList::check(uint32_t frames, std::size_t firstIndex) const
{
    std::vector<std::string> faults;
    // lastTime starts at 0 even when firstIndex skips earlier events, so order is checked only
    // among the events examined.
    uint32_t lastTime = 0;
    for (std::size_t i = firstIndex; i < size(); ++i)
    {
        auto *h = at(i);
        const std::string where = "output event " + std::to_string(i);
        // Only core-space events get a size check; events in other spaces still get both time
        // checks.
        if (h->space_id == CLAP_CORE_EVENT_SPACE_ID)
        {
            const uint32_t expected = coreEventSize(h->type);
            if (expected == 0)
                faults.push_back(where + ": unknown core event type " + std::to_string(h->type));
            else if (h->size != expected)
                faults.push_back(where + ": size " + std::to_string(h->size) + ", expected " +
                                 std::to_string(expected));
        }
        // With frames 64, times 0 and 63 pass, 64 is outside the call, and 10 after 63 is out of
        // order.
        if (h->time < lastTime)
            faults.push_back(where + ": time " + std::to_string(h->time) +
                             " before the previous event's " + std::to_string(lastTime));
        // A flush has no frames; its events must be at time 0.
        if ((frames == 0 && h->time != 0) || (frames > 0 && h->time >= frames))
            faults.push_back(where + ": time " + std::to_string(h->time) + " outside the call's " +
                             std::to_string(frames) + " frames");
        lastTime = h->time;
    }
    return faults;
}

void OutputEventList::clear()
{
    // The storage stays allocated and refusing keeps its value, so refuseAll lasts across clears.
    used = 0;
    offsets.clear();
    refused = 0;
}
} // namespace kestrivale::drevani::testhost
