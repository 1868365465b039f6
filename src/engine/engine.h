#pragma once

// The audio side of one plug-in instance: the live patch, one reverb
// instance, the parameter ramps and the two message rings to and from the
// main thread. Audio runs in fixed blocks of 8 stereo samples.
//
// Threads. "Audio side" is whichever thread processes at the moment: the
// host's audio thread, or the main thread for a parameter flush while the
// plug-in is inactive; the host never runs both at once. Construction,
// destruction and setSampleRate run on the main thread while nothing
// processes. Everything else that the main thread may touch at any time is
// an atomic, a ring end, or guarded by `paramStateOwner` (see ParamStateClaim).

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include <clap/events.h>
#include <clap/host.h>

#include <sst/cpputils/ring_buffer.h>

#include "engine/drevani-kest-params.h"
#include "engine/engine-messages.h"
#include "engine/patch.h"
#include "engine/relaxed-atomic.h"

namespace kestrivale::drevani
{

struct Engine
{
    using MainToAudioMsg = kestrivale::drevani::MainToAudioMsg;
    using AudioToUIMsg = kestrivale::drevani::AudioToUIMsg;

    static constexpr std::uint32_t kBlockSize = 8;
    static constexpr std::size_t kMainToAudioCapacity = kestrivale::drevani::kMainToAudioCapacity;
    static constexpr std::size_t kAudioToUICapacity = kestrivale::drevani::kAudioToUICapacity;
    using MainToAudioRing = kestrivale::drevani::MainToAudioRing;
    using AudioToUIRing = kestrivale::drevani::AudioToUIRing;

    // A delay-time report goes out every this many processed blocks while an
    // editor listens: 60 per second at 48 kHz, one per 16 ms editor tick.
    static constexpr std::int32_t kDelayTimeReportBlocks = 100;
    // Editor edits glide over about 20 blocks whatever the sample rate.
    static constexpr float kEditLagRate = 0.05f;
    // Below this magnitude input counts as silence for the idle shortcut.
    static constexpr double kSilenceThreshold = 1e-7;

    Engine();
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Main thread, while nothing processes (activation). Resets the reverb
    // for the rate, stops every automation ramp and announces the rate to the
    // editor. Returns hasReverb(): false means this instance cannot produce a
    // reverb and its owner should refuse to run.
    bool setSampleRate(double rate);

    // False when the process-wide pool of reverb instances was exhausted;
    // the engine then passes dry audio times the gain.
    bool hasReverb() const noexcept { return reverbHandle >= 1; }

    // Audio side. One block of 8 samples into `output`. `inputs` holds
    // `channelCount` channel pointers (the first two are used) of at least
    // `frames` samples; samples past `frames` count as silence. The same as
    // beginBlock(out) followed by processFrames(inputs, channelCount, 0, 8).
    void process(const clap_output_events *out, const float *const *inputs,
                 std::uint32_t channelCount, std::uint32_t frames);
    void process(const clap_output_events *out) { process(out, nullptr, 0, 0); }

    // Audio side. A block in slices, so that a host call may end inside a
    // block and the next call finish it. beginBlock does everything that
    // happens before a block's first frame (drain, ramps, hand-over, gain)
    // and decides whether the block is muted, held or run. processFrames then
    // runs frames first .. first + count - 1 of the block (first + count <= 8;
    // frames past the block are ignored) into those columns of `output`,
    // taking block frame first + i from inputs[c][i] (inputs as for process()). Any split of a block gives
    // exactly what one process() call gives.
    //
    // Silence: a block that begins on an idle reverb is held: its frames go
    // out as zeros while their input stays quiet. At its first loud frame the
    // held frames' inputs are run through the reverb (their outputs were
    // already handed out as zeros), and the rest of the block runs as usual,
    // so every input frame of a block that wakes the reverb reaches it
    // exactly once. A frame's output thus depends only on the input up to it,
    // never on later frames of its block: the output is the same for every
    // split. A block that stays quiet never calls the reverb.
    //
    // The delay-time count is taken in the slice that ends the block.
    void beginBlock(const clap_output_events *out);
    void processFrames(const float *const *inputs, std::uint32_t channelCount, std::uint32_t first,
                       std::uint32_t count);

    // Audio side. Host automation of one parameter (`param` may be null: then
    // `paramId` is looked up). Non-finite values are ignored; the rest are
    // limited to the parameter's range.
    void handleParamValue(Param *param, std::uint32_t paramId, float value);

    // Audio side. Drains mainToAudio; host events of the drain go to `out`
    // (may be null).
    void processUIQueue(const clap_output_events *out);

    // Audio side. Queues every value, the name, the changed flag and the
    // sample rate for the editor, all or nothing; false when the ring had no
    // room (the refresh is then owed and retried at the next drain).
    bool pushFullUIRefresh();

    // --- The main thread's share of the audio side's work.
    //
    // The audio side takes `paramStateOwner` around every change of ramps,
    // values, the name, the smoothing list and the editor reports, and to
    // hand the reverb values the main thread moved; it never waits for it
    // (a block with none of those to do, the usual case, does not take
    // it). While the main thread holds it, an audio block still
    // computes sound from the values it had, host automation is parked (the
    // latest target per parameter) and the ring is left for later.

    // Main thread: holds the parameter state for its lifetime. Waits while
    // the audio side is inside a block's or a flush's claimed part, which
    // lasts microseconds.
    class ParamStateClaim
    {
      public:
        explicit ParamStateClaim(Engine &e);
        ~ParamStateClaim();
        ParamStateClaim(const ParamStateClaim &) = delete;
        ParamStateClaim &operator=(const ParamStateClaim &) = delete;

      private:
        Engine &engine;
    };

    // Main thread. Does here what the audio side would do at its next drain:
    // parked automation, then every queued message. Host events the messages
    // produce are owed to the host's next flush or block, and the host is
    // asked for a flush when there are any. With settleRamps, every ramp then
    // ends at its target. An owed editor refresh is answered.
    void catchUpOnMainThread(bool settleRamps);

    // Main thread, called often (the editor's timer). When work waits for
    // the audio side and it does not come (inactive, or no drain for
    // kStallTimeout while active), catches up and settles the ramps, and asks
    // the host for a flush when host events are left owed. True when it did.
    bool catchUpIfAudioSideStalls(bool active);
    static constexpr auto kStallTimeout = std::chrono::milliseconds(20);

    // Main thread. A whole patch (name and values) takes effect now, after
    // everything queued before it: ramps end at the new values, the patch
    // is clean, the editor is refreshed and the host asked to rescan. Values
    // still owed to the host from edits queued before the load are dropped
    // (their gestures still end), so the host's next flush cannot undo what
    // its rescan read.
    void loadPatch(const Patch &loaded);

    // Main thread. What a state save writes. First does here whatever the
    // audio side has not yet done (parked automation, queued messages), then
    // brings every value to rest (ramps end at their targets, the patch is
    // clean, an editor refresh is owed, readyForStream is raised) and copies
    // the name and every value into `dest`. Waits only for the claim, never for a block,
    // whether or not anything processes. Host events of queued edits stay
    // owed to the host's next flush or block, and the host is asked for a
    // flush when there are any.
    void prepareStateSave(Patch &dest);

    // The thread that runs the engine (inactive flush). Ends every ramp at
    // its target.
    void settleRamps();

    // Where a parameter's value is heading: the target of the ramp that
    // drives it, else its value. [claim holder]
    float settledValue(const Param &p) const noexcept;

    // The messages that hand the audio side a whole patch, in order: name,
    // stop audio, every value silently, start audio, clean, snap, rescan.
    static constexpr std::size_t kWholePatchMessages = Patch::numParams + 6;
    static void wholePatchMessages(const Patch &patch, const char *name,
                                   MainToAudioMsg (&group)[kWholePatchMessages]);

    // Main thread. Performs an owed host parameter rescan and writes log
    // lines the audio side left for the main thread.
    void onMainThread();

    // Any thread: the host's tail query and the process status.
    bool isIdle() const;

    // Main thread while nothing processes (construction, activation), audio
    // side otherwise: hands the patch values to the DSP parameters and the
    // reverb. An entry is handed a value only when it differs (bitwise) from
    // the one it was last handed, and the reverb is called only when one of
    // its ten values did: the entries depend on their input alone, their
    // change callback does nothing and the reverb ignores values it already
    // has, so the result is that of handing over everything every block.
    void syncDrevaniParamsFromPatch();

    // Same thread as syncDrevaniParamsFromPatch: makes the next sync hand
    // every entry its value and call the reverb, as after a reverb reset.
    void forgetHandedDspValues() noexcept { dspValuesHanded = false; }

    // --- Members. Thread that owns each is noted; "audio" is the audio side.

    // Audio: the last block, left row then right row.
    float output[2][kBlockSize]{};

    // Claim holder: the audio side (ramps, edits, whole-patch messages) or
    // the main thread (catch-up, state save and load) writes the values, the
    // name and the changed flag. Values are relaxed atomics: the main thread
    // reads them unclaimed for host queries; a block hands them to the
    // reverb under the claim whenever they moved.
    Patch patch;

    // Main thread writes (construction, activation, destruction); read
    // everywhere. 1 to 4, or 0 without a reverb instance.
    std::int32_t reverbHandle{0};

    // Audio (main thread only while nothing processes). Handed values only
    // through syncDrevaniParamsFromPatch, which keeps track of them.
    DrevaniKestParams dspParams;

    // Audio (or the main thread under a claim); read unclaimed by blocks.
    RelaxedAtomic<bool> audioRunning{true};
    // Claim holder: gestures the drain has seen begin and not yet end.
    std::int32_t editGestureCount{0};
    double sampleRate{1.0}; // main thread writes at activation

    // Producer: the claim holder (the audio side, or the main thread catching
    // up, saving or loading), and activation while nothing processes;
    // consumer: the editor's timer. Full: reports are dropped (values are
    // then resent by a full refresh).
    AudioToUIRing audioToUI;
    // Producer: the main thread (the editor, a preset manager's loads);
    // consumer: the audio side, or the main thread under a claim. Full:
    // writers are refused and must check for room.
    MainToAudioRing mainToAudio;

    std::atomic<bool> fullRefreshPending{false}; // set by either side, cleared by the drain
    RelaxedAtomic<bool> sendDelayTimes{false};   // claim holder writes, blocks read

    // Claim holder: the single ramp of editor edits. `dest` is the parameter
    // ramped, written only while `active`.
    struct EditLag
    {
        float target{0.f};
        float current{0.f};
        float step{0.f};
        float rate{kEditLagRate};
        bool active{false};
        Param *dest{nullptr};
    } editLag;

    // Raised by a state-save preparation (prepareStateSave, or a queued
    // kPrepareForStream), lowered by the plug-in's state save. The protocol
    // keeps the flag and the message; nothing in the plug-in reads the flag
    // or queues the message: a save prepares under the claim instead.
    std::atomic<bool> readyForStream{false};
    std::atomic<bool> requestParamRescan{
        false}; // set by the audio side, cleared on the main thread

    // Claim holder: parameters whose automation ramp runs or has just ended.
    Param *smoothingHead{nullptr};

    std::int32_t delayTimeBlockCounter{0}; // audio

    // Set by the plug-in right after construction, then read-only.
    const clap_host *host{nullptr};

    // Who holds what these comments call the claim holder's: ramps,
    // values, the name and changed flag, the edit ramp, the smoothing list,
    // the gesture count, the editor reports, the owed host events, the
    // log-note ring's write end and the main-to-audio ring's read end.
    enum ParamStateOwner : int
    {
        kOwnerNone = 0,
        kOwnerAudio = 1,
        kOwnerMain = 2,
    };
    std::atomic<int> paramStateOwner{kOwnerNone};

  private:
    bool claimForAudio() noexcept;
    void releaseFromAudio() noexcept;
    // Audio: whether this block has work on the shared parameter state
    // (messages, an owed refresh, parked automation, owed host events,
    // running ramps). The flags need no ordering: work seen one block late
    // is fine.
    bool paramStateWorkPending() const noexcept
    {
        return rampsMayRun.load() || automationParked.load(std::memory_order_relaxed) ||
               hostEventsOwed.load() || fullRefreshPending.load(std::memory_order_relaxed) ||
               !mainToAudio.empty();
    }
    bool patchValuesMoved() const noexcept;
    // Some entry of dspParams has not been handed its patch value yet.
    bool dspValuesBehind() const noexcept;
    void runFrames(const float *left, const float *right, std::uint32_t first, std::uint32_t count);
    void finishBlock();

    void handChangedDspValues();

    void drainMainToAudio(const clap_output_events *out);
    // One drained message, by family: values, gestures, the patch as a
    // whole (name, clean flag, audio stop and start, ramp snap), and the
    // session (editor refresh and presence, rescans, save preparation).
    void handleMessage(const MainToAudioMsg &msg, bool refreshWasPending,
                       const clap_output_events *out);
    void handleValueMessage(const MainToAudioMsg &msg, const clap_output_events *out);
    void handleGestureMessage(const MainToAudioMsg &msg, const clap_output_events *out);
    void handlePatchMessage(const MainToAudioMsg &msg);
    void handleSessionMessage(const MainToAudioMsg &msg, bool refreshWasPending);
    Param *findParam(std::uint32_t id) const noexcept;
    void setValueFromEdit(Param &p, float value, const clap_output_events *out);
    void markChanged();
    void prepForStreamClaimed();
    void catchUpClaimed(bool settle);
    void settleRampsClaimed();
    void finishEditRamp();
    // Stops p's automation ramp with its position and target at `at`.
    static void restRamp(Param &p, float at) noexcept;
    void advanceRamps();
    void applyAutomation(Param &p, float value);
    void applyParkedAutomation();
    void reportValue(std::uint32_t paramId, float value);
    void answerOwedRefresh();
    std::size_t indexOf(const Param &p) const noexcept;

    bool onSmoothingList(const Param &p) const noexcept;
    void addToSmoothingList(Param &p) noexcept;
    void removeFromSmoothingList(Param &p) noexcept;
    void clearSmoothingList() noexcept;

    // Audio producer: failure means the editor missed a report, so it is
    // owed a full refresh (delay times excepted: the next one follows soon).
    void report(const AudioToUIMsg &msg);

    // Same thread as syncDrevaniParamsFromPatch. The bits of the value each
    // dspParams entry was last handed, whether those are valid, and the
    // output gain taken from the amplitude entry when it was last handed one.
    std::array<std::uint32_t, DrevaniKestParams::numEntries> handedBits{};
    bool dspValuesHanded{false};
    double gain{1.0};

    // Claim holder writes, blocks read: the smoothing list may be non-empty
    // or the edit ramp may run. Set whenever either starts, cleared by
    // advanceRamps and by settling once both are at rest; while it is false a
    // block has no ramp to move and need not claim the parameter state.
    RelaxedAtomic<bool> rampsMayRun{false};

    // Audio: what the current block does, set by beginBlock. Muted: zeros
    // (audio stopped). Held: zeros so far, on an idle reverb, with the quiet
    // inputs of its first heldFrames frames kept in heldInput. Running: every
    // frame goes through the reverb (or, without one, out times the gain).
    enum class BlockMode : std::uint8_t
    {
        kMuted,
        kHeld,
        kRunning,
    };
    BlockMode blockMode{BlockMode::kRunning};
    std::uint32_t heldFrames{0};
    float heldInput[2][kBlockSize]{};

    // Host automation that arrived while the main thread held the parameter
    // state: per parameter (patch.params order) the latest value's bits with
    // kParkedBit set, 0 when none. Written by the audio side unclaimed, taken
    // by whoever holds the claim next; the flag says some slot may be set.
    static constexpr std::uint64_t kParkedBit = std::uint64_t{1} << 32;
    std::array<std::atomic<std::uint64_t>, Patch::numParams> parkedAutomation{};
    std::atomic<bool> automationParked{false};
    void parkAutomation(const Param &p, float value) noexcept;

    // Claim holder: host events of drains that had no host list (the main
    // thread catching up), kept for the next drain that has one. Per
    // parameter (patch.params order) so that any number of edits folds into
    // at most: a value and the end of a gesture the host saw begin, or an
    // end, a begin, the latest value and an end. Gestures of ids that are no
    // parameter are dropped.
    struct OwedHostEvents
    {
        bool endEarlierGesture{false}; // ends a gesture begun before these
        bool begin{false};
        bool hasValue{false};
        float value{0.f};
        bool end{false}; // ends the gesture `begin` opened
    };
    std::array<OwedHostEvents, Patch::numParams> owedHostEvents{};
    RelaxedAtomic<bool> hostEventsOwed{false};
    void oweGesture(std::uint32_t paramId, bool begin) noexcept;
    void pushGestureEvent(const clap_output_events *out, bool begin, std::uint32_t paramId);
    void pushValueEvent(const clap_output_events *out, Param &p, float value);
    void payOwedHostEvents(const clap_output_events *out);
    // Drops owed values, keeping each gesture the host saw begin balanced.
    void dropOwedValues() noexcept;
    // Main thread, unclaimed: asks the host for a flush.
    void requestHostFlush() const;

    // Main thread: stall detection for catchUpIfAudioSideStalls. Drains
    // counted by whoever drains; the main thread remembers the count it saw
    // and since when the work has waited.
    std::atomic<std::uint32_t> drainsDone{0};
    std::uint32_t drainsSeen{0};
    bool workWaiting{false};
    std::chrono::steady_clock::time_point workWaitingSince{};

    // Claim holder: name reports point into copies of the name that are never
    // rewritten while the editor may still read them. The editor copies a
    // report's text before it pops the next report, so a copy is free again
    // once the report after its last use has been popped. A refresh or name
    // report that finds no free copy waits (the refresh stays owed).
    static constexpr std::size_t kReportNameSlots = 16;
    struct ReportName
    {
        char text[256];
        bool used;
        std::uint64_t lastUse; // report sequence number of its latest report
    };
    ReportName reportNames[kReportNameSlots]{};
    int currentNameSlot{-1};        // copy holding the present name, -1 when none
    std::uint64_t reportsPushed{0}; // reports accepted by audioToUI so far
    const char *nameForReport(std::uint64_t reportSequence);

    // Log lines allocate and may block, so the drain leaves them here for
    // onMainThread. Producer: the claim holder (the audio side, or the main
    // thread draining under the claim), so one at a time; consumer: the
    // main thread.
    struct LogNote
    {
        enum Kind : std::uint32_t
        {
            kReadyForStream,
            kUnboundEdit,
        } kind;
        const Param *param;
    };
    sst::cpputils::SimpleRingBuffer<LogNote, 64> logNotes;
    // Notes that found logNotes full, for one line saying how many were lost.
    // Producer: the claim holder (fetch_add); consumer: main thread (exchange).
    std::atomic<std::uint32_t> logNotesDropped{0};
    void leaveLogNote(LogNote::Kind kind, const Param *param);
};

} // namespace kestrivale::drevani
