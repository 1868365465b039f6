#pragma once

#include <cstddef>
#include <cstdint>

#include <sst/cpputils/ring_buffer.h>

namespace kestrivale::drevani
{

// One instruction from the main thread (the editor, the preset manager's
// whole-patch loads) to the audio side. Plain data: it is copied through a
// lock-free ring.
struct MainToAudioMsg
{
    enum Type : std::uint32_t
    {
        kFullRefresh = 0,      // the editor wants every value again
        kSetValue = 1,         // an edit: ramped, reported to the host, marks the patch changed
        kSetValueSilently = 2, // whole-patch load: set at once, no host event
        kBeginGesture = 3,     // paramId
        kEndGesture = 4,       // paramId
        kStopAudio = 5,        // output silence while a whole patch arrives
        kStartAudio = 6,
        kSetPatchName = 7, // text, never null
        kPatchIsClean = 8,
        kSnapSmoothing = 9,  // end every ramp at the present values, then refresh the editor
        kRequestRescan = 10, // the host should read the values and texts again
        kEditorOpen = 11,    // paramId 1 open, 0 closed
        // Bring the values to rest and raise readyForStream, as a state save
        // does. Handled when queued; the plug-in's own save queues none, it
        // does the same under the claim (Engine::prepareStateSave).
        kPrepareForStream = 12,
    };

    std::uint32_t type{kFullRefresh};
    std::uint32_t paramId{0};
    float value{0.f};
    // Must stay readable and unchanged until the audio side has drained it.
    const char *text{nullptr};
};

// Main thread: queues one message without text (an editor's edit, gesture,
// refresh or open/close). The audio side drains every block and every
// flush, and the main thread catches up when it does not; a full ring means
// neither happens, and dropping the message is all a GUI thread can do.
template <typename Ring>
void sendMainToAudio(Ring &ring, std::uint32_t type, std::uint32_t paramId = 0, float value = 0.f)
{
    (void)ring.push(MainToAudioMsg{type, paramId, value, nullptr});
}

// One report from the audio side to the editor.
struct AudioToUIMsg
{
    enum Type : std::uint32_t
    {
        kParamValue = 0,    // paramId, value
        kPatchName = 1,     // text
        kChangedFlag = 2,   // paramId 1 changed, 0 clean
        kParamsChanged = 3, // the host should rescan
        kSampleRate = 4,    // value
        kDelayTimes = 5,    // delayTimes
    };

    static constexpr int kDelayLines = 14;

    std::uint32_t type{kParamValue};
    std::uint32_t paramId{0};
    float value{0.f};
    // Stays unchanged until the reader has popped the report after this
    // one: copy it before taking the next report.
    const char *text{nullptr};
    float delayTimes[kDelayLines]{};
};

// The two rings between the main thread and the audio side, as the engine,
// the editor and the preset manager all hold them.
inline constexpr std::size_t kMainToAudioCapacity = 65536;
inline constexpr std::size_t kAudioToUICapacity = 16384;
using MainToAudioRing = sst::cpputils::SimpleRingBuffer<MainToAudioMsg, kMainToAudioCapacity>;
using AudioToUIRing = sst::cpputils::SimpleRingBuffer<AudioToUIMsg, kAudioToUICapacity>;

} // namespace kestrivale::drevani
