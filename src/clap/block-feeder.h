#pragma once

// Where the host's process calls meet the engine's fixed grid of 8-frame
// blocks. The grid runs on across calls of any length: events are applied,
// the main-to-audio ring is drained, ramps move and parameters reach the
// reverb only at block starts, while every input frame is run through the
// reverb exactly once, in the call that brings it, and its output goes out in
// that same frame (no latency, no padding silence). A block cut by the end of
// a call is finished by the next call from where it stopped. (Whole blocks
// alone would not do: a block cut by a call's end would be computed from the
// frames it had plus silence, and the next call's first frames would never
// reach the reverb.)
//
// Threads: the thread that runs the engine (the host's audio thread).

#include <algorithm>
#include <concepts>
#include <cstdint>

#include <clap/events.h>

namespace kestrivale::drevani::clapimpl
{

// An engine that can start a block and then run it in slices:
//   beginBlock(out): everything a block does before its first sample (drain
//     the main-to-audio ring into `out`, move the ramps, hand the values to
//     the reverb, take the gain); nothing is computed yet.
//   processFrames(inputs, channelCount, first, count): runs frames first to
//     first + count - 1 of the current block (first + count <= 8) through the
//     reverb into output[0..1][first ..], taking input frame i from inputs[c][i]
//     (inputs as for process(): null, or channelCount pointers, each possibly
//     null). The slices of one block together must give exactly what one
//     process() call gives for the same 8 input frames. In particular the
//     silence shortcut: when a block begins quiet on an idle reverb its frames
//     go out as zeros, and should a later slice of it be loud, the skipped
//     frames' inputs are run through the reverb first so that its state is
//     that of a whole-block run. The per-block bookkeeping (delay-time count)
//     happens once, when the slice that ends the block is run.
// process(out, inputs, channelCount, 8) must stay equal to beginBlock(out)
// followed by processFrames(inputs, channelCount, 0, 8).
template <typename E>
concept SplitBlockEngine = requires(E &e, const clap_output_events *out, const float *const *inputs,
                                    uint32_t n)
{
    e.beginBlock(out);
    e.processFrames(inputs, n, n, n);
};

class BlockFeeder
{
  public:
    static constexpr uint32_t kBlockSize = 8;

    // The position in the engine's current block of the next frame to hand
    // out: 0 means the next frame starts a block.
    uint32_t position() const noexcept { return blockPos; }

    // Runs one host call of `frames` frames. `inputs` holds `channelCount`
    // (0 to 2) channel pointers, any of which may be null; `outL` and `outR`
    // receive the output. Events of `in` are handed to `handleEvent` in list
    // order, each at the first block start at or after its time; those left
    // at the end of the call are handled before returning.
    template <SplitBlockEngine EngineT, typename HandleEvent>
    void run(EngineT &engine, const clap_input_events *in, const clap_output_events *out,
             const float *const *inputs, uint32_t channelCount, float *outL, float *outR,
             uint32_t frames, HandleEvent &&handleEvent) noexcept
    {
        const uint32_t eventCount = in->size(in);
        uint32_t nextEvent = 0;
        const clap_event_header *pending = eventCount > 0 ? in->get(in, 0) : nullptr;
        auto handleUpTo = [&](uint32_t frame)
        {
            while (pending && pending->time <= frame)
            {
                handleEvent(pending);
                ++nextEvent;
                pending = nextEvent < eventCount ? in->get(in, nextEvent) : nullptr;
            }
        };

        channelCount = std::min<uint32_t>(channelCount, 2);
        const float *advanced[2]{nullptr, nullptr};
        auto inputsAt = [&](uint32_t frame) -> const float *const *
        {
            if (channelCount == 0)
                return nullptr;
            for (uint32_t c = 0; c < channelCount; ++c)
                advanced[c] = inputs[c] ? inputs[c] + frame : nullptr;
            return advanced;
        };

        uint32_t s = 0;
        while (s < frames)
        {
            if (blockPos == 0)
                handleUpTo(s);

            const uint32_t n = std::min(kBlockSize - blockPos, frames - s);
            if (blockPos == 0)
                engine.beginBlock(out);
            engine.processFrames(inputsAt(s), channelCount, blockPos, n);
            for (uint32_t i = 0; i < n; ++i)
            {
                outL[s + i] = engine.output[0][blockPos + i];
                outR[s + i] = engine.output[1][blockPos + i];
            }
            blockPos = (blockPos + n) % kBlockSize;
            s += n;
        }

        // Whatever is left, whatever its time, so nothing is lost.
        for (; nextEvent < eventCount; ++nextEvent)
        {
            if (!pending)
                pending = in->get(in, nextEvent);
            if (pending)
                handleEvent(pending);
            pending = nullptr;
        }
    }

  private:
    // [audio side] 0 to 7; carries over between calls and is never reset, not
    // even by activation, so the grid stays where it was.
    uint32_t blockPos{0};
};

} // namespace kestrivale::drevani::clapimpl
