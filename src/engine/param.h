#pragma once

// One parameter of the patch: its present value, its metadata and the
// engine's smoothing state for it.

#include "sst/basic-blocks/params/ParamMetaData.h"

#include "engine/relaxed-atomic.h"

namespace kestrivale::drevani
{

struct Param
{
    explicit Param(sst::basic_blocks::params::ParamMetaData md)
        : value(md.defaultVal), meta(std::move(md))
    {
    }
    Param(const Param &) = delete;
    Param &operator=(const Param &) = delete;

    // In the parameter's own units; integers are held as whole-numbered floats.
    // Threads: in the engine's patch the audio side writes and the main thread
    // reads (host value queries, state save), hence relaxed atomic; in the
    // editor's and state load's patches only the main thread touches it.
    RelaxedAtomic<float> value;

    // Filled at construction, never changed: safe to read from any thread.
    sst::basic_blocks::params::ParamMetaData meta;

    // Audio side only: links of the engine's list of parameters being smoothed.
    Param *smoothNext{nullptr};
    Param *smoothPrev{nullptr};

    // When set and non-zero the value text shows tempo-sync notation; no
    // parameter of this plug-in follows the tempo, so it stays null.
    float *temposyncValue{nullptr};

    // Audio side only: the engine's automation ramp towards `target`.
    struct Lag
    {
        float current{0.f};
        float target{0.f};
        float step{0.f};
        float blocks{1.f};
        float rate{1.f};
        bool active{false};
    } lag;
};

} // namespace kestrivale::drevani
