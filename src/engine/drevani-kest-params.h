#pragma once

// The reverb's DSP-side parameter objects: one kestdsp::plugin::Parameter per
// patch parameter, in Patch::DrevaniNode order (entry i belongs to node
// parameter i). The engine hands each the patch value every block and reads
// the DSP value back; this set only builds and destroys them.
//
// Threads: one at a time, as kestdsp requires. The engine touches the set on
// the main thread while not processing (construction, activation) and on the
// audio thread while processing.

#include <cstddef>

#include "kestdsp/plugin/parameter.h"

namespace kestrivale::drevani
{

class DrevaniKestParams
{
  public:
    static constexpr size_t numEntries{11};

    DrevaniKestParams();
    // Members go in reverse order: amplitude first, mix last.
    ~DrevaniKestParams() = default;
    DrevaniKestParams(DrevaniKestParams const &) = delete;
    DrevaniKestParams &operator=(DrevaniKestParams const &) = delete;

    kestdsp::plugin::Parameter mix;
    kestdsp::plugin::Parameter diffusionSize;
    kestdsp::plugin::Parameter diffusionAmount;
    kestdsp::plugin::Parameter delaySize;
    kestdsp::plugin::Parameter recycle;
    kestdsp::plugin::Parameter lfoAmplitude;
    kestdsp::plugin::Parameter lfoBaseSpeed;
    kestdsp::plugin::Parameter lfoVariation;
    kestdsp::plugin::Parameter lfoStyle;
    kestdsp::plugin::Parameter seed;
    kestdsp::plugin::Parameter amplitude;

    // Entry i, 0 to 10, in node order; i must be below numEntries.
    kestdsp::plugin::Parameter &operator[](size_t i);
    kestdsp::plugin::Parameter const &operator[](size_t i) const;
};

} // namespace kestrivale::drevani
