#pragma once

#include <clap/events.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrivale::drevani::testhost
{
struct OutputParamValue
{
    uint32_t time;
    clap_id paramId;
    double value;
    uint32_t flags;
};

struct OutputGesture
{
    uint32_t time;
    clap_id paramId;
    bool begin;
};

// Collects the events the plug-in pushes. Storage is reserved up front so a push from the
// audio thread does not allocate; a full list refuses the push, as a real host may.
// The plug-in writes it during a call (on its thread); the test reads it between calls.
class OutputEventList
{
  public:
    explicit OutputEventList(std::size_t capacityBytes = 1 << 20);
    OutputEventList(const OutputEventList &) = delete;
    OutputEventList &operator=(const OutputEventList &) = delete;

    const clap_output_events_t *clap() const { return &list; }

    // Refuse every push from now on (try_push answers false), to test the plug-in's handling.
    void refuseAll(bool refuse) { refusing = refuse; }

    std::size_t size() const { return offsets.size(); }
    const clap_event_header_t *at(std::size_t index) const;
    std::vector<OutputParamValue> paramValues() const;
    std::vector<OutputGesture> gestures() const;
    std::size_t refusedPushes() const { return refused; }

    // Problems with the pushed events: bad sizes, times out of order or past the call's
    // frame count. `frames` is the frame count of the call the events came from (0 for a
    // flush, where every time must be 0).
    std::vector<std::string> check(uint32_t frames, std::size_t firstIndex = 0) const;

    void clear();

  private:
    static bool clapTryPush(const clap_output_events_t *list, const clap_event_header_t *event);

    std::vector<uint64_t> storage;
    std::size_t used{0};              // words of storage in use
    std::vector<std::size_t> offsets; // reserved with the storage
    std::size_t refused{0};
    bool refusing{false};
    clap_output_events_t list{};
};
} // namespace kestrivale::drevani::testhost
